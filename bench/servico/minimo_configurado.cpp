// The inspection runs on the main thread on every movement of the minimum slider and
// reads the property lists from disk each time, uncached.
#include "bench/apoio/mac_de_benchmark.h"
#include "platform/caminhos.h"
#include "service/launchd/launchd.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

void escrever(std::string_view caminhoMac, const std::string& texto) {
    fs::path local = caminhos::local(caminhoMac);
    fs::create_directories(local.parent_path());
    std::ofstream(local, std::ios::binary) << texto;
}

void MinimoConfiguradoListaAtual(benchmark::State& estado) {
    for (auto _ : estado) benchmark::DoNotOptimize(Servico::minimoConfigurado());
}
BENCHMARK(MinimoConfiguradoListaAtual);

void TemTampaListaAtual(benchmark::State& estado) {
    for (auto _ : estado) benchmark::DoNotOptimize(Servico::temTampa());
}
BENCHMARK(TemTampaListaAtual);

}  // namespace

// A simulated Mac of its own, with the current list as installation writes it.
int main(int argc, char** argv) {
    const MacDeBenchmark mac;
    if (!mac.pronto()) return 1;
    escrever(Servico::plist, Servico::plistXML(1500));
    if (Servico::minimoConfigurado() != 1500) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
