// On Linux the bundle is the installation's prefix: the application in <prefix>/bin, its
// resources (the service program) in <prefix>/libexec/aerolume. The build tree has the same
// layout below <build>/usr.
#include "platform/bundle.h"

#include "platform/comum/bundle_do_executavel.h"

namespace bundle {

namespace {

// The executable is <prefix>/bin/aerolume, so the prefix is two levels up.
hospedeiro::BundleDoExecutavel& instalacao() {
    static hospedeiro::BundleDoExecutavel b(2, std::filesystem::path("libexec") / "aerolume");
    return b;
}

}  // namespace

void definirPrincipal(const std::filesystem::path& prefixo) { instalacao().definir(prefixo); }
std::filesystem::path principal() { return instalacao().principal(); }
std::optional<std::filesystem::path> recurso(std::string_view nome) { return instalacao().recurso(nome); }

}  // namespace bundle
