// The inspection runs on the main thread on every movement of the minimum slider and
// reads the property lists from disk each time, uncached.
#include "platform/caminhos.h"
#include "service/servico.h"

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
    std::string modelo = (fs::temp_directory_path() / "aerolume-bench-XXXXXX").string();
    if (!mkdtemp(modelo.data())) return 1;
    setenv("AEROLUME_SIM_DIR", modelo.c_str(), 1);
    escrever(Servico::plist, Servico::plistXML(1500));
    if (Servico::minimoConfigurado() != 1500) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::error_code erro;
    fs::remove_all(modelo, erro);
    return 0;
}
