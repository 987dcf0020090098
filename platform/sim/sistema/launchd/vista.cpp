#include "platform/sim/sistema/launchd/vista.h"

namespace mac_simulado::launchd {

std::vector<std::string> comandoNaVista(const Definicao& definicao, const std::string& pastaDoMac) {
    std::vector<std::string> comando = {std::string(AEROLUME_FERRAMENTAS_SIM) + "/vista-do-mac", pastaDoMac,
                                        "--programa", definicao.programa};
    if (definicao.caminhoErro) {
        comando.push_back("--erro");
        comando.push_back(*definicao.caminhoErro);
    }
    comando.push_back("--");
    comando.insert(comando.end(), definicao.argumentos.begin(), definicao.argumentos.end());
    return comando;
}

}  // namespace mac_simulado::launchd
