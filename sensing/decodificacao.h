// Turns the bytes of an SMC key into a number, by its four-character type code.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace Fan {

// "fpe2": unsigned big-endian 16 bits × 0.25; "flt ": little-endian float; "sp78": signed
// big-endian 16 bits / 256. Any other type gives no value. Only bytes 0-1 (0-3 for "flt ")
// are used, whatever size the key reports.
std::optional<double> decodificar(std::string_view tipo, const std::uint8_t (&bytes)[32]);

}  // namespace Fan
