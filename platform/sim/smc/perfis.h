// The machines the simulated SMC can be: their keys, types, sizes, writability and first values.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "platform/sim/smc/estado.h"

namespace mac_simulado::smc::interno {

struct Perfil {
    std::string_view modelo;
    void (*montar)(Estado&);
};

std::span<const Perfil> todosOsPerfis();
// Null for a model the simulator does not know.
const Perfil* perfilDe(std::string_view modelo);

// The public key table of a real MacBookPro13,1, embedded at build time (generated source).
extern const unsigned char catalogoMacBookPro13_1[];
extern const std::size_t tamanhoCatalogoMacBookPro13_1;

}  // namespace mac_simulado::smc::interno
