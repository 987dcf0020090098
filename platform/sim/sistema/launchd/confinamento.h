// Every path a job's property list names (its program, arguments that are paths, its log)
// must stay inside the simulated system root, by its text and through symbolic links, since
// launchd reaches them as the simulated root.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/sim/sistema/launchd/definicao.h"

namespace mac_simulado::launchd {

// None when every path stays inside `raiz`; else which path leaves it.
std::optional<std::string> caminhoQueSai(const Definicao& definicao, const std::filesystem::path& raiz);

}  // namespace mac_simulado::launchd
