// One run of the installed service program as launchd makes it every 15 seconds, as a
// whole process with its standard error appended to the service's log, against /bin/true:
// wall time per run and the child's peak resident set.
// The targets: at most 1.5 times /bin/true's time and 2 MB of resident memory.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/caminhos.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/smc/smc_simulado.h"
#include "service/launchd/launchd.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A simulated Mac of its own, removed when the benchmark ends.
struct MacDoBenchmark {
    fs::path pasta;
    fs::path log;
    MacDoBenchmark() {
        std::string modelo = (fs::temp_directory_path() / "aerolume-bench-XXXXXX").string();
        if (!::mkdtemp(modelo.data())) std::abort();
        pasta = modelo;
        ::setenv("AEROLUME_SIM_DIR", pasta.c_str(), 1);
        ::unsetenv("AEROLUME_SIM_ROOT");
        mac_simulado::smc::reiniciar();
        mac_simulado::smc::definirValor("F0Mn", 2500);
        // A log with history: each run reads its last line.
        log = caminhos::local(Servico::log);
        fs::create_directories(log.parent_path());
        std::ofstream historico(log);
        for (int i = 0; i < 200; ++i)
            historico << "2026-01-01T00:00:00Z aerolume: fan minimum raised to 2500 RPM (was 1200 RPM)\n";
    }
    ~MacDoBenchmark() {
        std::error_code erro;
        fs::remove_all(pasta, erro);
    }
};

MacDoBenchmark& mac() {
    static MacDoBenchmark instancia;
    return instancia;
}

std::vector<char*> ponteiros(std::vector<std::string>& textos) {
    std::vector<char*> lista;
    for (auto& texto : textos) lista.push_back(texto.data());
    lista.push_back(nullptr);
    return lista;
}

// Runs it to the end; false when it could not run or failed. With `rss`, through the
// small measuring process, which prints the program's peak resident set.
bool rodar(std::vector<std::string> argv, char** ambiente, long* rss = nullptr) {
    int tubo[2] = {-1, -1};
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 2, mac().log.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    if (rss) {
        if (::pipe(tubo) != 0) return false;
        argv.insert(argv.begin(), AEROLUME_MEDIDOR_RSS);
        posix_spawn_file_actions_adddup2(&acoes, tubo[1], 1);
        posix_spawn_file_actions_addclose(&acoes, tubo[0]);
    }
    auto ponteirosArgv = ponteiros(argv);
    pid_t pid = 0;
    bool iniciou = ::posix_spawn(&pid, ponteirosArgv[0], &acoes, nullptr, ponteirosArgv.data(), ambiente) == 0;
    posix_spawn_file_actions_destroy(&acoes);
    std::string saida;
    if (rss) {
        ::close(tubo[1]);
        char bloco[64];
        for (ssize_t n; (n = ::read(tubo[0], bloco, sizeof bloco)) > 0;) saida.append(bloco, std::size_t(n));
        ::close(tubo[0]);
    }
    int estado = 0;
    if (!iniciou || ::waitpid(pid, &estado, 0) != pid || !WIFEXITED(estado) || WEXITSTATUS(estado) != 0) return false;
    if (rss) *rss = std::strtol(saida.c_str(), nullptr, 10);
    return true;
}

void medir(benchmark::State& estado, const std::vector<std::string>& argv) {
    mac();
    // The environment launchd gives a job: the simulated root's mark and the simulated Mac.
    std::vector<std::string> variaveis = {"PATH=/usr/bin:/bin:/usr/sbin:/sbin",
                                          std::string(mac_simulado::variavelRoot) + "=" + mac_simulado::marcaRoot(),
                                          std::string("AEROLUME_SIM_DIR=") + mac().pasta.string()};
    auto ambiente = ponteiros(variaveis);
    long rss = 0;
    if (!rodar(argv, ambiente.data(), &rss)) {
        estado.SkipWithError("the program did not run to success");
        return;
    }
    for (auto _ : estado) {
        if (!rodar(argv, ambiente.data())) {
            estado.SkipWithError("the program did not run to success");
            break;
        }
    }
    estado.counters["peak_rss_kB"] = double(rss);
}

void ServicoTampa(benchmark::State& estado) { medir(estado, {AEROLUME_PROGRAMA, "2500", "--tampa"}); }
void BinTrue(benchmark::State& estado) { medir(estado, {"/bin/true"}); }

BENCHMARK(ServicoTampa)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BinTrue)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
