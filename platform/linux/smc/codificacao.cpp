#include "platform/linux/smc/codificacao.h"

#include <bit>
#include <cmath>

namespace linux_smc {

namespace {

void grandeFim16(std::uint16_t v, std::uint8_t* bytes) {
    bytes[0] = std::uint8_t(v >> 8);
    bytes[1] = std::uint8_t(v);
}

}  // namespace

bool codificarRpm(std::uint32_t tipo, std::int64_t rpm, std::uint8_t* bytes) {
    if (rpm < 0 || rpm > rpmMaximo) return false;
    if (tipo == tipoFpe2) {
        grandeFim16(std::uint16_t(rpm * 4), bytes);
        return true;
    }
    if (tipo == tipoFlt) {
        // "flt " is kept in the host's (little-endian) order.
        const auto bits = std::bit_cast<std::uint32_t>(float(rpm));
        for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(bits >> (8 * i));
        return true;
    }
    return false;
}

std::optional<std::int64_t> decodificarRpm(std::uint32_t tipo, const std::uint8_t* bytes) {
    if (tipo == tipoFpe2) {
        const unsigned bruto = unsigned(bytes[0]) << 8 | bytes[1];
        if (bruto % 4 != 0) return std::nullopt;
        return std::int64_t(bruto / 4);
    }
    if (tipo == tipoFlt) {
        std::uint32_t bits = 0;
        for (int i = 0; i < 4; ++i) bits |= std::uint32_t(bytes[i]) << (8 * i);
        const float valor = std::bit_cast<float>(bits);
        if (!std::isfinite(valor) || valor < 0 || valor > float(rpmMaximo) || std::trunc(valor) != valor)
            return std::nullopt;
        return std::int64_t(valor);
    }
    return std::nullopt;
}

bool codificarTemperatura(std::int64_t milesimos, std::uint8_t* bytes) {
    // sp78 holds -128 °C to just under +128 °C.
    if (milesimos < -128000 || milesimos >= 128000) return false;
    const long long bruto = std::llround(double(milesimos) * 256.0 / 1000.0);
    if (bruto < -32768 || bruto > 32767) return false;
    grandeFim16(std::uint16_t(bruto), bytes);
    return true;
}

}  // namespace linux_smc
