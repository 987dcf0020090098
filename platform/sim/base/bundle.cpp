#include "platform/bundle.h"

#include "platform/comum/bundle_do_executavel.h"

namespace bundle {

namespace {

// The executable is Aerolume.app/Contents/MacOS/Aerolume, so the bundle is three levels up.
hospedeiro::BundleDoExecutavel& app() {
    static hospedeiro::BundleDoExecutavel b(3, std::filesystem::path("Contents") / "Resources");
    return b;
}

}  // namespace

void definirPrincipal(const std::filesystem::path& pastaApp) { app().definir(pastaApp); }
std::filesystem::path principal() { return app().principal(); }
std::optional<std::filesystem::path> recurso(std::string_view nome) { return app().recurso(nome); }

}  // namespace bundle
