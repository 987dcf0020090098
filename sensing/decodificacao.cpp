#include "sensing/decodificacao.h"

#include <cstring>

namespace Fan {

std::optional<double> decodificar(std::string_view tipo, const std::uint8_t (&bytes)[32]) {
    if (tipo == "fpe2") return double(std::uint16_t(bytes[0] << 8 | bytes[1])) * 0.25;
    if (tipo == "flt ") {
        const std::uint32_t bits = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 |
                                   std::uint32_t(bytes[2]) << 16 | std::uint32_t(bytes[3]) << 24;
        float valor;
        std::memcpy(&valor, &bits, sizeof valor);
        return double(valor);
    }
    if (tipo == "sp78") return double(std::int16_t(std::uint16_t(bytes[0] << 8 | bytes[1]))) * 0.00390625;
    return std::nullopt;
}

}  // namespace Fan
