// The commands of aerolume-sim, contributed by each part of the simulated Mac.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ferramenta {

using Argumentos = std::vector<std::string>;

struct Comando {
    std::string nome;
    std::string uso;        // the arguments, as shown by --help
    std::string descricao;  // one line
    // Returns the exit status; errors are written to standard error with status 2.
    std::function<int(const Argumentos&)> executar;
};

// The SMC, its keys, the fan and lid model and the clock.
std::vector<Comando> comandosSmc();
// launchd, the authentication answer, external displays, sleep and the script tools.
std::vector<Comando> comandosSistema();

// Pieces of the commands that span both parts.
void imprimirStatusSmc();
void imprimirStatusSistema();
int resetSmc(const std::string& modelo);
void resetSistema();
// After the clock moved: runs what became due (launchd's jobs) before returning.
void relogioAvancou();

int erro(const std::string& mensagem);  // prints "aerolume-sim: <mensagem>" and returns 2

}  // namespace ferramenta
