#include "tests/apoio/sistema_de_teste.h"

#include "platform/caminhos.h"
#include "platform/sim/sistema/donos.h"
#include "platform/sim/sistema/launchd/cliente.h"

namespace teste::mac {

std::optional<std::string> dono(const std::string& caminhoMac) {
    return sistema_sim::donoDoArquivo(caminhos::local(caminhoMac));
}

bool carregado(const std::string& rotulo) { return launchd::trabalho(rotulo).has_value(); }

}  // namespace teste::mac
