// The launchd service's fixed locations, those of the two earlier releases, and its
// property list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "service/servico.h"

namespace Servico {

inline constexpr std::string_view plist = "/Library/LaunchDaemons/com.quillmoss.aerolume.plist";
inline constexpr std::string_view pasta = "/Library/Application Support/Aerolume";
inline constexpr std::string_view binario = "/Library/Application Support/Aerolume/aerolume";
inline constexpr std::string_view log = "/Library/Logs/aerolume.log";

// The previous release, recognised and removed.
inline constexpr std::string_view rotuloAntigo = "com.quillmoss.tide-wind";
inline constexpr std::string_view plistAntigo = "/Library/LaunchDaemons/com.quillmoss.tide-wind.plist";
inline constexpr std::string_view pastaAntiga = "/Library/Application Support/TideWind";
inline constexpr std::string_view programaAntigo = "/Library/Application Support/TideWind/tide-wind";
inline constexpr std::string_view logAntigo = "/Library/Logs/tide-wind.log";

// The earliest release, only ever removed.
inline constexpr std::string_view rotuloMaisAntigo = "com.quillmoss.fenmoor";
inline constexpr std::string_view plistMaisAntigo = "/Library/LaunchDaemons/com.quillmoss.fenmoor.plist";
inline constexpr std::string_view pastaMaisAntiga = "/Library/Application Support/Fenmoor";
inline constexpr std::string_view logMaisAntigo = "/Library/Logs/fenmoor.log";

// Stops and deletes both earlier releases' services: four lines, no final line feed.
extern const std::string_view limpezaAntigos;

// The launchd property list of the service for that minimum (no range check).
std::string plistXML(std::int64_t minimo);

}  // namespace Servico
