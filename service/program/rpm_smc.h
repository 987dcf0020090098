// Fan speeds in the SMC's own encodings: "fpe2" (unsigned big-endian, two fraction bits)
// and "flt " (a little-endian float).
#pragma once

#include <cstdint>
#include <optional>

namespace programa {

std::optional<double> decodificarRpm(const char* tipo, std::uint32_t tamanho, const std::uint8_t* bytes);
// False when the type cannot hold that speed.
bool codificarRpm(const char* tipo, std::uint32_t tamanho, std::uint32_t rpm, std::uint8_t* bytes);

}  // namespace programa
