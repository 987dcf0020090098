// Every test case runs as if it were a run of its own, whether CTest starts one process per
// case or one process runs them all (an IDE runner, --gtest_repeat, --gtest_shuffle).
// Before each case: a fresh simulated Mac and a temporary directory of its own, in a folder
// that is deleted after the case; the environment and working directory the process started
// with; a Portuguese interface (AEROLUME_LANG=pt, the choice made again at the first text).
// After each case: the SMC readings it queued finished, its launchd stopped, the SMC
// connection closed, the authentication dialog, the SMC observer and counts and the main
// bundle back to none or their defaults.
// Nothing a test does reaches anything outside that folder.
#pragma once

#include <filesystem>

namespace teste {

// What a part keeps in the process from one case to the next is put back by a reset of
// that part (tests/apoio/reinicio_*.cpp), which calls what the part offers for it and is
// linked into every test executable that links the part. The steps run in this order.
enum class Etapa {
    inicio,    // before the case, once its folder is in place
    trabalho,  // after the case: what it left running finishes or stops
    conexoes,  // then the connections it left open close
    esquecer,  // then observers, counts and installed stand-ins go back to none
};
// Adds a reset to that step; returns true, for a namespace-scope registration.
bool aoReiniciar(Etapa etapa, void (*reinicio)());

// The folder of the running case: its simulated Mac (AEROLUME_SIM_DIR) is "sim", its TMPDIR
// "tmp". Outside a case, the process's own folder, which holds every case's.
const std::filesystem::path& pastaDoTeste();

// Whether the process only lists its cases (--gtest_list_tests) and runs none.
bool soListando();

}  // namespace teste
