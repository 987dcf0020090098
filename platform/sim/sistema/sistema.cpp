#include "platform/sistema.h"

#include "platform/sim/sistema/estado.h"

namespace sistema {

bool telaExternaConectada() { return mac_simulado::sistema::telaExterna(); }

bool dormir() { return mac_simulado::sistema::registrarSono(); }

// The simulated SMC keeps the written bytes as they are.
double toleranciaDoMinimo() { return 0; }

}  // namespace sistema
