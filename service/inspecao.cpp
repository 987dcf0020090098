#include "platform/caminhos.h"
#include "service/servico.h"
#include "service/servico_interno.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>

namespace Servico {

namespace {

// A launchd property list is a few hundred bytes; anything past this is not one of ours
// and is not read into memory.
constexpr std::size_t tamanhoMaximo = 1 << 20;

std::optional<std::string> lerArquivo(const std::filesystem::path& caminho) {
    int descritor = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (descritor < 0) return std::nullopt;
    std::string conteudo;
    std::array<char, 4096> bloco;
    bool completo = false;
    while (conteudo.size() <= tamanhoMaximo) {
        ssize_t lidos = ::read(descritor, bloco.data(), bloco.size());
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos <= 0) {
            completo = lidos == 0;
            break;
        }
        conteudo.append(bloco.data(), static_cast<std::size_t>(lidos));
    }
    ::close(descritor);
    if (!completo) return std::nullopt;
    return conteudo;
}

bool existe(std::string_view caminhoMac) {
    std::error_code erro;
    return std::filesystem::exists(caminhos::local(caminhoMac), erro);
}

}  // namespace

namespace interno {

std::optional<std::vector<std::string>> argumentosDoArquivo(std::string_view caminhoMac) {
    auto conteudo = lerArquivo(caminhos::local(caminhoMac));
    if (!conteudo) return std::nullopt;
    return argumentosDoPrograma(*conteudo);
}

std::optional<std::int64_t> minimo(std::string_view em) {
    auto argumentos = argumentosDoArquivo(em);
    if (!argumentos || argumentos->size() < 2) return std::nullopt;
    return inteiroDecimal((*argumentos)[1]);
}

}  // namespace interno

// The current service's list wins, even over a previous release's list left behind.
std::optional<std::int64_t> minimoConfigurado() {
    if (auto atual = interno::minimo(plist)) return atual;
    return interno::minimo(plistAntigo);
}

bool temTampa() {
    auto argumentos = interno::argumentosDoArquivo(plist);
    return argumentos && std::find(argumentos->begin(), argumentos->end(), "--tampa") != argumentos->end();
}

bool soAntigo() { return !existe(plist) && existe(plistAntigo); }

}  // namespace Servico
