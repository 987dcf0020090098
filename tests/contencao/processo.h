// Starts a program of the system with extra environment and waits for it, within a limit.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace teste {

struct Execucao {
    bool terminou = false;  // within the limit; else it was killed
    int sinal = 0;          // the signal that ended it, if one did
    int status = -1;
    std::string saida;  // standard output and standard error together
};

Execucao rodar(const std::vector<std::string>& argumentos, const std::vector<std::string>& ambienteExtra = {},
               std::chrono::seconds limite = std::chrono::seconds(60));

}  // namespace teste
