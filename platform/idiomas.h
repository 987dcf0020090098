// The user's preferred languages, most preferred first, as identifiers like "pt-BR".
#pragma once

#include <string>
#include <vector>

namespace idiomas {

std::vector<std::string> preferidos();

// The language the application shows its texts in, as it chose it ("pt-BR", "en"). The
// system's own messages in this process follow it, as the Mac's frameworks follow the
// application's localisation. Empty until the application has chosen.
void definirDoAplicativo(std::string idioma);
std::string doAplicativo();

}  // namespace idiomas
