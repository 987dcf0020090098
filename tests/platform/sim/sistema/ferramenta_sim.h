// aerolume-sim run as a person runs it, through a shell, on the case's simulated Mac.
#pragma once

#include <string>

namespace teste {

struct SaidaDoSim {
    int status = -1;
    std::string texto;  // standard output and standard error together
};

SaidaDoSim rodarSim(const std::string& argumentos);

}  // namespace teste
