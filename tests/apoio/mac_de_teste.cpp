#include "tests/apoio/mac_de_teste.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace teste {

namespace {

fs::path criarPasta() {
    std::string modelo = (fs::temp_directory_path() / "aerolume-teste-XXXXXX").string();
    if (!mkdtemp(modelo.data())) std::abort();
    fs::path pasta(modelo);
    fs::create_directories(pasta / "sim");
    fs::create_directories(pasta / "tmp");
    setenv("AEROLUME_SIM_DIR", (pasta / "sim").c_str(), 1);
    setenv("TMPDIR", (pasta / "tmp").c_str(), 1);
    // The application's per-user sockets stay in the test's folder too.
    fs::create_directories(pasta / "run");
    fs::permissions(pasta / "run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (pasta / "run").c_str(), 1);
    // A test never inherits the simulated root's mark or a language choice from its caller:
    // the interface is Portuguese unless the test names another language before its first text.
    unsetenv("AEROLUME_SIM_ROOT");
    setenv("AEROLUME_LANG", "pt", 1);
    return pasta;
}

// Removing the folder also ends the simulated launchd of this process's Mac, which
// watches its directory.
class AmbienteDoMac : public ::testing::Environment {
public:
    void TearDown() override {
        if (std::getenv("AEROLUME_MANTER_TESTE")) return;
        std::error_code erro;
        fs::remove_all(pastaDoTeste(), erro);
    }
};

// CTest lists the cases of each executable before it runs them one by one; a listing runs
// no test and never reaches the tear-down, so it gets no folder.
bool soListando() {
    std::ifstream linhaDeComando("/proc/self/cmdline", std::ios::binary);
    std::string argumento;
    while (std::getline(linhaDeComando, argumento, '\0'))
        if (argumento == "--gtest_list_tests") return true;
    return false;
}

const bool registrado = [] {
    if (soListando()) return false;
    pastaDoTeste();
    ::testing::AddGlobalTestEnvironment(new AmbienteDoMac);
    return true;
}();

}  // namespace

const fs::path& pastaDoTeste() {
    static const fs::path pasta = criarPasta();
    return pasta;
}

}  // namespace teste
