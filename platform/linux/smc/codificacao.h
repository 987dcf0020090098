// The driver's whole numbers as SMC value bytes, in the types the SMC library decodes: fan
// speeds "fpe2" (before the T2) or "flt " (T2), temperatures "sp78". Strict both ways: a
// number the type cannot hold exactly is no value, never a clamped one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace linux_smc {

constexpr std::uint32_t codigo(std::string_view quatro) {
    return std::uint32_t(std::uint8_t(quatro[0])) << 24 | std::uint32_t(std::uint8_t(quatro[1])) << 16 |
           std::uint32_t(std::uint8_t(quatro[2])) << 8 | std::uint32_t(std::uint8_t(quatro[3]));
}

inline constexpr std::uint32_t tipoFpe2 = codigo("fpe2");
inline constexpr std::uint32_t tipoFlt = codigo("flt ");
inline constexpr std::uint32_t tipoSp78 = codigo("sp78");
inline constexpr std::uint32_t tipoUi8 = codigo("ui8 ");
inline constexpr std::uint32_t tipoUi32 = codigo("ui32");

// The highest speed each fan type is given in: fpe2's range, and the same bound for "flt ",
// far above any Mac's fan.
inline constexpr std::int64_t rpmMaximo = 16383;

// The value's bytes (2 for fpe2, 4 for "flt "); false for a speed out of 0..rpmMaximo.
bool codificarRpm(std::uint32_t tipo, std::int64_t rpm, std::uint8_t* bytes);
// A whole speed written in that type; none when it is not one.
std::optional<std::int64_t> decodificarRpm(std::uint32_t tipo, const std::uint8_t* bytes);
// Millidegrees Celsius as sp78, to the nearest 1/256 °C; false outside what sp78 holds.
bool codificarTemperatura(std::int64_t milesimos, std::uint8_t* bytes);

}  // namespace linux_smc
