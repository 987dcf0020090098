// Values of SMC keys as the simulated machine stores them: four-character codes and the
// byte encodings of the numeric types (fpXY and spXY fixed point, "flt ", integers, flag).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace mac_simulado::smc {

// Packs exactly four characters, the first in the most significant byte; 0 for any other length.
std::uint32_t codigo(std::string_view quatroLetras);
std::string nomeDoCodigo(std::uint32_t codigo);

// How many value bytes a numeric type uses; 0 for a type that holds no number.
std::size_t larguraDoTipo(std::string_view tipo);

// Bytes the SMC did not fill count as zero.
std::optional<double> decodificar(std::string_view tipo, std::span<const std::uint8_t> bytes);

// Writes the value into the first bytes of `bytes`, rounded and clamped to what the type holds.
// False when the type holds no number or `bytes` is too short for it; nothing written then.
bool codificar(std::string_view tipo, double valor, std::span<std::uint8_t> bytes);

}  // namespace mac_simulado::smc
