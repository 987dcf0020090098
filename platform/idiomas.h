// The user's preferred languages, most preferred first, as identifiers like "pt-BR".
#pragma once

#include <string>
#include <vector>

namespace idiomas {

std::vector<std::string> preferidos();

}  // namespace idiomas
