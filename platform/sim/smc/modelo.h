// How the simulated machine lives: the processor temperature follows the host's load, and
// fan 0 turns toward the larger of its minimum and what that temperature demands.
#pragma once

#include "platform/sim/smc/estado.h"

namespace mac_simulado::smc::interno {

// Takes the moving values from the keys of a freshly built machine.
void iniciarModelo(Estado& e);

// Moves the model to the simulated instant `agora`, in one exact step however far it is.
// Values someone set are taken over first; a frozen machine keeps every value as set.
void avancar(Estado& e, double agora);

}  // namespace mac_simulado::smc::interno
