// Inspection of property lists made to crash, hang or balloon the reader, on the main
// thread's path: each must cost no more than a few milliseconds. Beside them, the largest
// lists that still read, to show what the limits let through.
#include "bench/apoio/mac_de_benchmark.h"
#include "platform/caminhos.h"
#include "service/launchd/launchd.h"
#include "tests/apoio/lista_binaria.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

void escrever(const std::string& bytes) {
    fs::path local = caminhos::local(Servico::plist);
    fs::remove(local);
    fs::create_directories(local.parent_path());
    std::ofstream(local, std::ios::binary) << bytes;
}

// Measures the inspection with that list in place; stops the run when its answer is not
// the expected one.
void medir(benchmark::State& estado, const std::function<void()>& preparar, std::optional<std::int64_t> esperado) {
    preparar();
    if (Servico::minimoConfigurado() != esperado) {
        estado.SkipWithError("unexpected answer");
        return;
    }
    for (auto _ : estado) benchmark::DoNotOptimize(Servico::minimoConfigurado());
}

void HostilAninhada(benchmark::State& estado) {
    medir(
        estado, [] { escrever(teste::listaAninhada(100000)); }, std::nullopt);
}
BENCHMARK(HostilAninhada)->Unit(benchmark::kMicrosecond);

void HostilCompartilhada(benchmark::State& estado) {
    medir(
        estado, [] { escrever(teste::listaCompartilhada(30, 2)); }, std::nullopt);
}
BENCHMARK(HostilCompartilhada)->Unit(benchmark::kMicrosecond);

void HostilFifo(benchmark::State& estado) {
    medir(
        estado,
        [] {
            fs::remove(caminhos::local(Servico::plist));
            ::mkfifo(caminhos::local(Servico::plist).c_str(), 0644);
        },
        std::nullopt);
}
BENCHMARK(HostilFifo)->Unit(benchmark::kMicrosecond);

void HostilNulo(benchmark::State& estado) {
    medir(
        estado,
        [] {
            escrever(teste::listaComArgumentos({std::string(Servico::binario), "1500\0"s, "--tampa"}));
        },
        std::nullopt);
}
BENCHMARK(HostilNulo)->Unit(benchmark::kMicrosecond);

std::string xmlLargo(std::size_t elementos) {
    std::string xml = Servico::plistXML(1500);
    std::string lixo = "<key>Lixo</key><array>";
    for (std::size_t i = 0; i < elementos; ++i) lixo += "<true/>";
    return xml.insert(xml.rfind("</dict>"), lixo + "</array>\n");
}

void LegivelCompartilhada(benchmark::State& estado) {
    medir(
        estado, [] { escrever(teste::listaCompartilhada(12, 2)); }, 1500);
}
BENCHMARK(LegivelCompartilhada)->Unit(benchmark::kMicrosecond);

void LegivelXmlLargo(benchmark::State& estado) {
    medir(
        estado, [] { escrever(xmlLargo(8000)); }, 1500);
}
BENCHMARK(LegivelXmlLargo)->Unit(benchmark::kMicrosecond);

}  // namespace

// A simulated Mac of its own, with only the current list's path in use.
int main(int argc, char** argv) {
    const MacDeBenchmark mac;
    if (!mac.pronto()) return 1;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
