// Languages: the user's, and the one the application chose, which the system's own
// messages in this process follow.
#pragma once

#include <string>
#include <vector>

namespace idiomas {

// The user's preferred languages, most preferred first, as identifiers like "pt-BR".
std::vector<std::string> preferidos();

// The language the application shows its texts in, as it chose it ("pt-BR", "en"). The
// system's own messages in this process follow it, as the Mac's frameworks follow the
// application's localisation. Empty until the application has chosen.
void definirDoAplicativo(std::string idioma);
std::string doAplicativo();

}  // namespace idiomas
