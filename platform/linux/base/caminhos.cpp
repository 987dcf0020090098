#include "platform/caminhos.h"

namespace caminhos {

// Linux has no Mac paths of its own; a path is where it says.
std::filesystem::path local(std::string_view caminhoMac) { return std::filesystem::path(caminhoMac); }

}  // namespace caminhos
