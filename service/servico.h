// The minimum-speed service: its fixed locations, its launchd property list, installing
// and removing it as root, and what is installed now.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Servico {

inline constexpr std::string_view rotulo = "com.quillmoss.aerolume";
inline constexpr std::string_view plist = "/Library/LaunchDaemons/com.quillmoss.aerolume.plist";
inline constexpr std::string_view pasta = "/Library/Application Support/Aerolume";
inline constexpr std::string_view binario = "/Library/Application Support/Aerolume/aerolume";
inline constexpr std::string_view log = "/Library/Logs/aerolume.log";
inline constexpr std::int64_t minimoFabrica = 1200;
// Seconds between two runs of the service, after the one at load.
inline constexpr std::int64_t intervalo = 15;

// The service program's command line is the minimum, then one of these.
inline constexpr std::string_view opcaoExato = "--exato";  // set exactly this minimum now
inline constexpr std::string_view opcaoTampa = "--tampa";  // keep the minimum up; sleep with the lid closed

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

// One shell word in single quotes that the shell reads back as exactly the text.
std::string aspas(std::string_view texto);

// Installs or replaces the service; removes it. No value: success. Empty text: the user
// cancelled the authentication. Any other text: a message in the interface language.
std::optional<std::string> ativar(std::int64_t minimo);
std::optional<std::string> desativar();

// What the property lists on disk say is installed.
std::optional<std::int64_t> minimoConfigurado();
bool temTampa();
bool soAntigo();

}  // namespace Servico
