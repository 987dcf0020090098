#include "tests/apoio/sistema_de_teste.h"

#include "platform/caminhos.h"
#include "platform/sim/sistema/donos.h"
#include "platform/sim/sistema/launchd/cliente.h"

namespace teste::mac {

std::optional<std::string> dono(const std::string& caminhoMac) {
    return mac_simulado::sistema::donoDoArquivo(caminhos::local(caminhoMac));
}

bool carregado(const std::string& rotulo) { return mac_simulado::launchd::trabalho(rotulo).has_value(); }

}  // namespace teste::mac
