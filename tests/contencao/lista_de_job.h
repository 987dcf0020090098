// The XML property list of a launchd job that runs at load and every 15 seconds.
#pragma once

#include <string>
#include <vector>

namespace teste {

// No StandardErrorPath when `log` is empty.
std::string listaDeJob(const std::string& rotulo, const std::vector<std::string>& argumentos, const std::string& log);

}  // namespace teste
