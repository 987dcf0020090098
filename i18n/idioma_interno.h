// The language rule itself, apart from the once-per-run choice that Idioma::ingles keeps.
#pragma once

namespace Idioma::interno {

// Reads AEROLUME_LANG and the preferred languages now.
bool escolherIngles();

}  // namespace Idioma::interno
