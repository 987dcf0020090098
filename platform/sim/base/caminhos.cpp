#include "platform/caminhos.h"

#include "platform/sim/base/simulador.h"

namespace caminhos {

std::filesystem::path local(std::string_view caminhoMac) {
    std::filesystem::path mac(caminhoMac);
    return mac_simulado::raiz() / mac.relative_path();
}

}  // namespace caminhos
