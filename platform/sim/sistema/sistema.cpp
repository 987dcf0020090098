#include "platform/sistema.h"

#include "platform/sim/sistema/estado.h"

namespace sistema {

bool telaExternaConectada() { return sistema_sim::telaExterna(); }

bool dormir() { return sistema_sim::registrarSono(); }

}  // namespace sistema
