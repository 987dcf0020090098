// The systemd service: where its units, scripts, program and kept factory minimum live,
// and the text of its two units.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "service/servico.h"

namespace Servico::systemd {

// Installed by the package.
inline constexpr std::string_view programa = "/usr/libexec/aerolume/aerolume";
inline constexpr std::string_view scriptAtivar = "/usr/libexec/aerolume/ativar";
inline constexpr std::string_view scriptDesativar = "/usr/libexec/aerolume/desativar";
// What both scripts and the package's postinst source to read and keep the factory minimum.
inline constexpr std::string_view bibliotecaMinimoDeFabrica = "/usr/libexec/aerolume/minimo-de-fabrica";
inline constexpr std::string_view pkexec = "/usr/bin/pkexec";

// Written by the scripts, never shipped in the package: the units by ativar alone, the
// kept factory minimum also by the package's postinst, through the same library.
inline constexpr std::string_view unidadeServico = "/etc/systemd/system/com.quillmoss.aerolume.service";
inline constexpr std::string_view unidadeTimer = "/etc/systemd/system/com.quillmoss.aerolume.timer";
inline constexpr std::string_view pastaDeEstado = "/var/lib/aerolume";
inline constexpr std::string_view minimoGuardado = "/var/lib/aerolume/minimo-de-fabrica";
// The service's runtime directory, made by systemd and kept between runs until the service
// is removed or the machine restarts: the program remembers its last log line there, as
// the journal cannot be read back.
inline constexpr std::string_view pastaDeExecucao = "/run/aerolume";
inline constexpr std::string_view memoriaDoRegistro = "ultima-mensagem";

// Fan 0's minimum in the applesmc driver's attributes, which the installation keeps
// before its first change.
inline constexpr std::string_view minimoDoFan = "/sys/devices/platform/applesmc.768/fan1_min";

// The service unit that runs the program once with that minimum (no range check), and
// the timer that starts it at boot and every 15 seconds.
std::string textoServico(std::int64_t minimo);
std::string textoTimer();

}  // namespace Servico::systemd
