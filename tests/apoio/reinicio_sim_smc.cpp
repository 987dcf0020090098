// This process's observer of the simulated SMC and its counts of IOKit calls start empty
// in every case.
#include "platform/sim/smc/smc_simulado.h"
#include "tests/apoio/mac_de_teste.h"

namespace {

const bool registrado = teste::aoReiniciar(teste::Etapa::esquecer, [] {
    mac_simulado::smc::observar({});
    mac_simulado::smc::zerarContagem();
});

}  // namespace
