#include "platform/bundle.h"

#include <mutex>
#include <system_error>

namespace fs = std::filesystem;

namespace bundle {

namespace {

std::mutex trava;
std::optional<fs::path> definido;

}  // namespace

void definirPrincipal(const fs::path& pastaApp) {
    std::lock_guard bloqueio(trava);
    definido = pastaApp;
}

// The executable is Aerolume.app/Contents/MacOS/Aerolume, so the bundle is three levels up.
fs::path principal() {
    {
        std::lock_guard bloqueio(trava);
        if (definido) return *definido;
    }
    std::error_code erro;
    fs::path executavel = fs::read_symlink("/proc/self/exe", erro);
    return executavel.parent_path().parent_path().parent_path();
}

std::optional<fs::path> recurso(std::string_view nome) {
    if (nome.empty()) return std::nullopt;
    fs::path candidato = principal() / "Contents" / "Resources" / fs::path(nome);
    std::error_code erro;
    if (!fs::is_regular_file(candidato, erro)) return std::nullopt;
    return candidato;
}

}  // namespace bundle
