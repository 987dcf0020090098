#include "platform/sim/sistema/launchd/confinamento.h"

#include <algorithm>
#include <vector>

namespace fs = std::filesystem;

namespace mac_simulado::launchd {

namespace {

bool sai(const std::string& caminhoMac, const fs::path& raizReal) {
    const fs::path mac(caminhoMac);
    // On a Mac "/.." is "/"; here the path is appended to the simulated root, where it climbs out.
    for (const auto& parte : mac)
        if (parte == "..") return true;
    std::error_code erro;
    const fs::path resolvido = fs::weakly_canonical(raizReal / mac.relative_path(), erro);
    if (erro) return true;
    auto [fimRaiz, fimCaminho] = std::mismatch(raizReal.begin(), raizReal.end(), resolvido.begin(), resolvido.end());
    return fimRaiz != raizReal.end();
}

}  // namespace

std::optional<std::string> caminhoQueSai(const Definicao& definicao, const fs::path& raiz) {
    std::error_code erro;
    const fs::path raizReal = fs::canonical(raiz, erro);
    if (erro) return "the simulated system root cannot be resolved";
    std::vector<std::string> caminhos = {definicao.programa};
    for (const auto& argumento : definicao.argumentos)
        if (argumento.starts_with('/')) caminhos.push_back(argumento);
    if (definicao.caminhoErro) caminhos.push_back(*definicao.caminhoErro);
    for (const auto& caminho : caminhos)
        if (sai(caminho, raizReal)) return caminho + " leaves the simulated system root";
    return std::nullopt;
}

}  // namespace mac_simulado::launchd
