// What tests look at on the simulated Mac's system side: owners and loaded jobs.
#pragma once

#include <optional>
#include <string>

namespace teste::mac {

// "owner:group" as chown left it, else the file's real owner; none when nothing is there.
std::optional<std::string> dono(const std::string& caminhoMac);

// Whether the case's simulated launchd has that job loaded (false when it is not running).
bool carregado(const std::string& rotulo);

}  // namespace teste::mac
