// Each test process gets a fresh simulated Mac and a temporary directory of its own, both
// inside one folder that is deleted when the process ends, and a Portuguese interface
// (AEROLUME_LANG=pt until the test names another language before its first text).
// Nothing a test does reaches anything outside that folder.
#pragma once

#include <filesystem>

namespace teste {

// The folder that holds this process's simulated Mac (AEROLUME_SIM_DIR) and TMPDIR.
const std::filesystem::path& pastaDoTeste();

}  // namespace teste
