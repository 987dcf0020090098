// On Linux the bundle is the installation's prefix: the application in <prefix>/bin, its
// resources (the service program) in <prefix>/libexec/aerolume. The build tree has the same
// layout below <build>/usr.
#include <mutex>
#include <system_error>

#include "platform/bundle.h"

namespace fs = std::filesystem;

namespace bundle {

namespace {

std::mutex trava;
std::optional<fs::path> definido;

}  // namespace

void definirPrincipal(const fs::path& prefixo) {
    std::lock_guard bloqueio(trava);
    definido = prefixo;
}

// The executable is <prefix>/bin/aerolume, so the prefix is two levels up.
fs::path principal() {
    {
        std::lock_guard bloqueio(trava);
        if (definido) return *definido;
    }
    std::error_code erro;
    fs::path executavel = fs::read_symlink("/proc/self/exe", erro);
    return executavel.parent_path().parent_path();
}

std::optional<fs::path> recurso(std::string_view nome) {
    if (nome.empty() || nome.find('/') != std::string_view::npos) return std::nullopt;
    fs::path candidato = principal() / "libexec" / "aerolume" / fs::path(nome);
    std::error_code erro;
    if (!fs::is_regular_file(candidato, erro)) return std::nullopt;
    return candidato;
}

}  // namespace bundle
