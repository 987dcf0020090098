#include "tests/platform/sim/sistema/ferramenta_sim.h"

#include <sys/wait.h>

#include <cstdio>

namespace teste {

SaidaDoSim rodarSim(const std::string& argumentos) {
    SaidaDoSim saida;
    FILE* tubo = ::popen(("'" AEROLUME_SIM "' " + argumentos + " 2>&1").c_str(), "r");
    if (!tubo) return saida;
    char bloco[4096];
    for (std::size_t n; (n = std::fread(bloco, 1, sizeof bloco, tubo)) > 0;) saida.texto.append(bloco, n);
    int estado = ::pclose(tubo);
    saida.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    return saida;
}

}  // namespace teste
