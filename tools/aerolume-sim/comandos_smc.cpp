// Placeholder until this part of the simulated Mac has its commands.
#include "tools/aerolume-sim/comandos.h"

namespace ferramenta {

std::vector<Comando> comandosSmc() { return {}; }
void imprimirStatusSmc() {}
int resetSmc(const std::string&) { return 0; }

}  // namespace ferramenta
