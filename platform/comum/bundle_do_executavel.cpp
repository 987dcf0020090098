#include "platform/comum/bundle_do_executavel.h"

#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace hospedeiro {

BundleDoExecutavel::BundleDoExecutavel(int niveisAcimaDoExecutavel, fs::path pastaDosRecursos)
    : niveis_(niveisAcimaDoExecutavel), recursos_(std::move(pastaDosRecursos)) {}

void BundleDoExecutavel::definir(const fs::path& pasta) {
    std::lock_guard bloqueio(trava_);
    definido_ = pasta;
}

fs::path BundleDoExecutavel::principal() {
    {
        std::lock_guard bloqueio(trava_);
        if (definido_) return *definido_;
    }
    std::error_code erro;
    fs::path pasta = fs::read_symlink("/proc/self/exe", erro);
    for (int i = 0; i < niveis_; ++i) pasta = pasta.parent_path();
    return pasta;
}

std::optional<fs::path> BundleDoExecutavel::recurso(std::string_view nome) {
    if (nome.empty() || nome.find('/') != std::string_view::npos) return std::nullopt;
    fs::path candidato = principal() / recursos_ / fs::path(nome);
    std::error_code erro;
    if (!fs::is_regular_file(candidato, erro)) return std::nullopt;
    return candidato;
}

}  // namespace hospedeiro
