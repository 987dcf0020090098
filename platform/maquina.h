// Which Mac this process runs on, for what must stay apart between Macs that one user runs
// side by side on the same machine (the application's single-instance socket).
#pragma once

#include <string>

namespace maquina {

// The same for every process on the same Mac, different between Macs. Empty on a real Mac,
// where a user is on one Mac only.
std::string identificador();

}  // namespace maquina
