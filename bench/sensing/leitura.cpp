// A reading runs every 2 seconds for as long as the application is open, and the service
// program's every run opens the simulated SMC: both should cost little.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/apoio/mac_de_benchmark.h"
#include "platform/sim/smc/smc_simulado.h"
#include "sensing/fan.h"
#include "smc/smc.h"

namespace sim = mac_simulado::smc;

namespace {

void contarTrocas(benchmark::State& estado, unsigned antes) {
    estado.counters["trocas_por_leitura"] =
        benchmark::Counter(double(sim::contagem().chamadas - antes) / double(estado.iterations()));
}

// The live machine: the first temperature key is plausible.
void LeituraDoFan(benchmark::State& estado) {
    sim::reiniciar();
    const unsigned antes = sim::contagem().chamadas;
    for (auto _ : estado) benchmark::DoNotOptimize(Fan::leitura());
    contarTrocas(estado, antes);
}
BENCHMARK(LeituraDoFan);

// No temperature is plausible, so every key is asked: the most a reading costs.
void LeituraDoFanSemTemperatura(benchmark::State& estado) {
    sim::reiniciar();
    sim::congelar(true);
    for (const char* t : {"TC0P", "TC0D", "TC0E", "TC0F", "TCXC"}) sim::definirValor(t, 0);
    const unsigned antes = sim::contagem().chamadas;
    for (auto _ : estado) benchmark::DoNotOptimize(Fan::leitura());
    contarTrocas(estado, antes);
}
BENCHMARK(LeituraDoFanSemTemperatura);

void TrocaNoSmc(benchmark::State& estado) {
    sim::reiniciar();
    std::uint8_t bytes[2];
    for (auto _ : estado) benchmark::DoNotOptimize(smc_read_bytes("F0Ac", 2, bytes));
}
BENCHMARK(TrocaNoSmc);

// What the first process on a fresh simulated Mac pays to make the default machine.
void MaquinaNova(benchmark::State& estado) {
    for (auto _ : estado) benchmark::DoNotOptimize(sim::reiniciar());
}
BENCHMARK(MaquinaNova);

}  // namespace

// A simulated Mac of its own, deleted afterwards.
int main(int argc, char** argv) {
    const MacDeBenchmark mac;
    if (!mac.pronto() || !Fan::leitura()) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
