// The service program's command line: the minimum in RPM, then how to apply it.
#pragma once

#include <cstdint>
#include <variant>

namespace programa {

enum class Modo {
    exato,  // "--exato": fan 0's minimum becomes exactly N
    tampa,  // "--tampa": raise the minimum to N when lower; sleep with the lid closed
};

struct Pedido {
    std::uint32_t minimo = 0;
    Modo modo = Modo::exato;
};

// Why a command line was refused, as a line for standard error.
struct Recusa {
    const char* motivo;
};

// N must be a whole decimal number (ASCII digits only), at least the factory minimum;
// whether it is within the fan's range is known only from the SMC.
std::variant<Pedido, Recusa> lerArgumentos(int argc, const char* const* argv);

}  // namespace programa
