// The language rule itself, apart from the once-per-run choice that Idioma::ingles keeps.
#pragma once

namespace Idioma::interno {

// Reads AEROLUME_LANG and the preferred languages now.
bool escolherIngles();

// Forgets the choice, so that the next text decides again. Only tests call it, between
// cases that each stand for a run of their own.
void esquecerEscolha();

}  // namespace Idioma::interno
