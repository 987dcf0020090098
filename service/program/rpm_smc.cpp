#include "service/program/rpm_smc.h"

#include <cstring>

namespace programa {

namespace {

bool ehFpe2(const char* tipo, std::uint32_t tamanho) { return std::strcmp(tipo, "fpe2") == 0 && tamanho == 2; }
bool ehFlt(const char* tipo, std::uint32_t tamanho) { return std::strcmp(tipo, "flt ") == 0 && tamanho == 4; }

}  // namespace

std::optional<double> decodificarRpm(const char* tipo, std::uint32_t tamanho, const std::uint8_t* bytes) {
    if (ehFpe2(tipo, tamanho)) return double((unsigned(bytes[0]) << 8) | bytes[1]) / 4.0;
    if (ehFlt(tipo, tamanho)) {
        std::uint32_t bits = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                             std::uint32_t(bytes[3]) << 24;
        float valor;
        std::memcpy(&valor, &bits, sizeof valor);
        return double(valor);
    }
    return std::nullopt;
}

bool codificarRpm(const char* tipo, std::uint32_t tamanho, std::uint32_t rpm, std::uint8_t* bytes) {
    if (ehFpe2(tipo, tamanho)) {
        if (rpm > 0xFFFF / 4) return false;
        const std::uint32_t bruto = rpm * 4;
        bytes[0] = std::uint8_t(bruto >> 8);
        bytes[1] = std::uint8_t(bruto);
        return true;
    }
    if (ehFlt(tipo, tamanho)) {
        const float valor = float(rpm);
        std::uint32_t bits;
        std::memcpy(&bits, &valor, sizeof bits);
        for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(bits >> (8 * i));
        return true;
    }
    return false;
}

}  // namespace programa
