// One administrator script run on the simulated Mac: the cost of giving the shell its view of
// the Mac's paths, then the cost of a script shaped like the installation's middle lines.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

#include "bench/apoio/mac_de_benchmark.h"
#include "platform/sim/sistema/execucao.h"
#include "platform/sim/sistema/launchd/cliente.h"

namespace {

void ScriptVazio(benchmark::State& estado) {
    for (auto _ : estado) {
        auto resultado = mac_simulado::sistema::executarComoRoot("exit 0");
        if (auto* motivo = std::get_if<std::string>(&resultado)) estado.SkipWithError(motivo->c_str());
    }
}
BENCHMARK(ScriptVazio)->Unit(benchmark::kMillisecond);

void ScriptDeInstalacao(benchmark::State& estado) {
    const std::string script =
        "/bin/mkdir -p '/Library/Application Support/Aerolume'\n"
        "/bin/cp /bin/true '/Library/Application Support/Aerolume/aerolume'\n"
        "/usr/sbin/chown -R root:wheel '/Library/Application Support/Aerolume'\n"
        "/bin/chmod 755 '/Library/Application Support/Aerolume/aerolume'\n"
        "/bin/launchctl bootout system/com.exemplo.nada 2>/dev/null\n"
        "exit 0";
    for (auto _ : estado) {
        auto resultado = mac_simulado::sistema::executarComoRoot(script);
        auto* rodou = std::get_if<mac_simulado::sistema::ResultadoScript>(&resultado);
        if (!rodou || rodou->status != 0) estado.SkipWithError("the script failed");
    }
}
BENCHMARK(ScriptDeInstalacao)->Unit(benchmark::kMillisecond);

}  // namespace

// A simulated Mac of its own, removed afterwards with its launchd.
int main(int argc, char** argv) {
    const MacDeBenchmark mac;
    if (!mac.pronto()) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    mac_simulado::launchd::encerrar();
    return 0;
}
