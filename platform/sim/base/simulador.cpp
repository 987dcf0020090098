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

namespace simulador {

namespace {

fs::path diretorioPadrao() {
    if (const char* estado = std::getenv("XDG_STATE_HOME"); estado && *estado)
        return fs::path(estado) / "aerolume-sim";
    if (const char* casa = std::getenv("HOME"); casa && *casa)
        return fs::path(casa) / ".local/state/aerolume-sim";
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

// A directory named in AEROLUME_SIM_DIR is made only where its parent exists: a process
// that outlives the folder holding its simulated Mac (a job, a child of a test) must not
// bring that folder back.
fs::path diretorio() {
    const char* definido = std::getenv("AEROLUME_SIM_DIR");
    std::error_code erro;
    if (definido && *definido) {
        fs::path dir(definido);
        fs::create_directory(dir, erro);
        return dir;
    }
    fs::path dir = diretorioPadrao();
    fs::create_directories(dir, erro);
    return dir;
}

fs::path raiz() {
    fs::path dir = diretorio() / "raiz";
    std::error_code erro;
    fs::create_directories(dir, erro);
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

}  // namespace simulador
