#include "tests/apoio/mac_de_teste.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "platform/bundle.h"

extern char** environ;

namespace fs = std::filesystem;

namespace teste {

namespace {

fs::path pastaAtual;

using Reinicios = std::array<std::vector<void (*)()>, std::size_t(Etapa::esquecer) + 1>;

// Filled while the program starts, read only once cases run.
Reinicios& reinicios() {
    static Reinicios porEtapa;
    return porEtapa;
}

void reiniciar(Etapa etapa) {
    for (auto* reinicio : reinicios()[std::size_t(etapa)]) reinicio();
}

fs::path criarPastaDoProcesso() {
    std::string modelo = (fs::temp_directory_path() / "aerolume-teste-XXXXXX").string();
    if (!mkdtemp(modelo.data())) std::abort();
    return modelo;
}

// The folders of one case: its simulated Mac and its TMPDIR, pointed at by the environment.
void usarPasta(const fs::path& pasta) {
    fs::create_directories(pasta / "sim");
    fs::create_directories(pasta / "tmp");
    setenv("AEROLUME_SIM_DIR", (pasta / "sim").c_str(), 1);
    setenv("TMPDIR", (pasta / "tmp").c_str(), 1);
    // The application's per-user sockets stay in the test's folder too.
    fs::create_directories(pasta / "run");
    fs::permissions(pasta / "run", fs::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (pasta / "run").c_str(), 1);
    // A case never inherits the simulated root's mark or a language choice from its caller.
    unsetenv("AEROLUME_SIM_ROOT");
    setenv("AEROLUME_LANG", "pt", 1);
    pastaAtual = pasta;
}

std::map<std::string, std::string> ambienteAtual() {
    std::map<std::string, std::string> variaveis;
    for (char** entrada = environ; *entrada; ++entrada) {
        const std::string texto = *entrada;
        const auto igual = texto.find('=');
        if (igual != std::string::npos) variaveis[texto.substr(0, igual)] = texto.substr(igual + 1);
    }
    return variaveis;
}

void restaurarAmbiente(const std::map<std::string, std::string>& inicial) {
    for (const auto& [nome, valor] : ambienteAtual())
        if (!inicial.contains(nome)) unsetenv(nome.c_str());
    for (const auto& [nome, valor] : inicial) setenv(nome.c_str(), valor.c_str(), 1);
}

class MacPorCaso : public ::testing::EmptyTestEventListener {
public:
    explicit MacPorCaso(fs::path pastaDoProcesso)
        : pastaDoProcesso_(std::move(pastaDoProcesso)),
          ambienteInicial_(ambienteAtual()),
          diretorioInicial_(fs::current_path()),
          bundleInicial_(bundle::principal()) {}

    // Numbered rather than random: a folder name is never used twice in a process, so no
    // mapping the simulator keeps per directory can outlive its Mac and meet a new one.
    void OnTestStart(const ::testing::TestInfo&) override {
        usarPasta(pastaDoProcesso_ / ("caso-" + std::to_string(++casos_)));
        reiniciar(Etapa::inicio);
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        reiniciar(Etapa::trabalho);
        reiniciar(Etapa::conexoes);
        reiniciar(Etapa::esquecer);
        bundle::definirPrincipal(bundleInicial_);
        std::error_code erro;
        fs::current_path(diretorioInicial_, erro);
        const fs::path terminada = pastaAtual;
        restaurarAmbiente(ambienteInicial_);
        pastaAtual = pastaDoProcesso_;
        if (!std::getenv("AEROLUME_MANTER_TESTE")) fs::remove_all(terminada, erro);
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        if (std::getenv("AEROLUME_MANTER_TESTE")) return;
        std::error_code erro;
        fs::remove_all(pastaDoProcesso_, erro);
    }

private:
    fs::path pastaDoProcesso_;
    std::map<std::string, std::string> ambienteInicial_;
    fs::path diretorioInicial_;
    fs::path bundleInicial_;
    unsigned casos_ = 0;
};

// CTest lists the cases of each executable before it runs them one by one; a listing runs
// no case and never reaches the end of the program's run, so it gets no folder.
// Outside every case (static set-up, environments) the process's own folder stands in, so
// that nothing ever reaches the user's simulated Mac.
const bool registrado = [] {
    if (soListando()) return false;
    const fs::path pastaDoProcesso = criarPastaDoProcesso();
    usarPasta(pastaDoProcesso);
    ::testing::UnitTest::GetInstance()->listeners().Append(new MacPorCaso(pastaDoProcesso));
    return true;
}();

}  // namespace

const fs::path& pastaDoTeste() { return pastaAtual; }

bool aoReiniciar(Etapa etapa, void (*reinicio)()) {
    reinicios()[std::size_t(etapa)].push_back(reinicio);
    return true;
}

bool soListando() {
    std::ifstream linhaDeComando("/proc/self/cmdline", std::ios::binary);
    std::string argumento;
    while (std::getline(linhaDeComando, argumento, '\0'))
        if (argumento == "--gtest_list_tests") return true;
    return false;
}

}  // namespace teste
