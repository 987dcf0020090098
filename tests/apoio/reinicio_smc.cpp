// The SMC connection belongs to the case's simulated Mac; the next case opens its own.
#include "smc/smc.h"
#include "tests/apoio/mac_de_teste.h"

namespace {

const bool registrado = teste::aoReiniciar(teste::Etapa::conexoes, [] { smc_close(); });

}  // namespace
