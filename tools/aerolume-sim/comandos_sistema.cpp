// Placeholder until this part of the simulated Mac has its commands.
#include "tools/aerolume-sim/comandos.h"

namespace ferramenta {

std::vector<Comando> comandosSistema() { return {}; }
void imprimirStatusSistema() {}
void resetSistema() {}
void relogioAvancou() {}

}  // namespace ferramenta
