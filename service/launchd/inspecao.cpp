#include "lista_propriedades/lista_propriedades.h"
#include "platform/caminhos.h"
#include "service/launchd/launchd.h"
#include "service/launchd/launchd_interno.h"

#include <algorithm>
#include <filesystem>

namespace Servico {

namespace {

bool existe(std::string_view caminhoMac) {
    std::error_code erro;
    return std::filesystem::exists(caminhos::local(caminhoMac), erro);
}

}  // namespace

namespace interno {

std::optional<std::vector<std::string>> argumentosDoArquivo(std::string_view caminhoMac) {
    auto conteudo = lista_propriedades::lerArquivo(caminhos::local(caminhoMac));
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
    return argumentos && std::find(argumentos->begin(), argumentos->end(), opcaoTampa) != argumentos->end();
}

bool soAntigo() { return !existe(plist) && existe(plistAntigo); }

}  // namespace Servico
