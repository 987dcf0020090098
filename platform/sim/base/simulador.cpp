#include "platform/sim/base/simulador.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace mac_simulado {

namespace {

fs::path diretorioPadrao() {
    if (const char* estado = std::getenv("XDG_STATE_HOME"); estado && *estado) return fs::path(estado) / "aerolume-sim";
    if (const char* casa = std::getenv("HOME"); casa && *casa) return fs::path(casa) / ".local/state/aerolume-sim";
    return fs::path("/tmp") / ("aerolume-sim-" + std::to_string(getuid()));
}

std::string tokenAleatorio() {
    std::random_device fonte;
    std::ostringstream texto;
    texto << std::hex;
    for (int i = 0; i < 4; ++i) texto << fonte();
    return texto.str();
}

std::string lerArquivo(const fs::path& caminho) {
    std::ifstream entrada(caminho);
    std::string conteudo;
    std::getline(entrada, conteudo);
    return conteudo;
}

}  // namespace

// Only the per-user default is made on first use. A folder named in AEROLUME_SIM_DIR is made
// by criarDiretorio alone: a process that outlives the simulated Mac it was started for (a
// job, the application, a child of a test) must never bring that folder back.
fs::path diretorio() {
    if (const char* definido = std::getenv("AEROLUME_SIM_DIR"); definido && *definido) return definido;
    fs::path dir = diretorioPadrao();
    std::error_code erro;
    fs::create_directories(dir, erro);
    return dir;
}

bool criarDiretorio() {
    std::error_code erro;
    const fs::path dir = diretorio();
    fs::create_directories(dir, erro);
    return fs::is_directory(fs::symlink_status(dir, erro));
}

bool diretorioExiste() {
    std::error_code erro;
    return fs::is_directory(diretorio(), erro);
}

// Made inside an existing simulated Mac only, never with the folders above it.
fs::path raiz() {
    fs::path dir = diretorio() / "raiz";
    ::mkdir(dir.c_str(), 0755);
    return dir;
}

std::string marcaRoot() {
    const fs::path arquivo = diretorio() / "root.token";
    if (auto existente = lerArquivo(arquivo); !existente.empty()) return existente;
    // Written aside and linked into place, so that concurrent first uses agree on one token.
    const fs::path provisorio = arquivo.string() + "." + std::to_string(getpid()) + "." + tokenAleatorio();
    {
        std::ofstream saida(provisorio);
        saida << tokenAleatorio() << '\n';
    }
    ::chmod(provisorio.c_str(), 0600);
    ::link(provisorio.c_str(), arquivo.c_str());
    ::unlink(provisorio.c_str());
    return lerArquivo(arquivo);
}

bool ehRootSimulado() {
    const char* marca = std::getenv(variavelRoot);
    return marca && *marca && marca == marcaRoot();
}

}  // namespace mac_simulado
