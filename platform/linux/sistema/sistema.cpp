// Displays from the kernel's DRM connectors; sleep and the lid are logind's on Linux.
#include "platform/sistema.h"

#include <dirent.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/linux/sysfs/atributos.h"

namespace sistema {

namespace {

constexpr const char* pastaDrm = "/sys/class/drm";
// More connectors than any machine has; a hostile folder is not read past them.
constexpr int maximoDeEntradas = 256;

// Connectors are "card<N>-<type>-<n>"; these types are panels built into the machine.
bool conectorInterno(std::string_view nome) {
    constexpr std::array internos = {"-eDP-", "-LVDS-", "-DSI-"};
    for (const std::string_view interno : internos)
        if (nome.find(interno) != std::string_view::npos) return true;
    return false;
}

struct FecharPasta {
    void operator()(DIR* pasta) const { ::closedir(pasta); }
};

}  // namespace

bool telaExternaConectada() {
    const std::unique_ptr<DIR, FecharPasta> pasta(::opendir(pastaDrm));
    if (!pasta) return false;
    int vistas = 0;
    while (const dirent* entrada = ::readdir(pasta.get())) {
        if (++vistas > maximoDeEntradas) break;
        const std::string_view nome = entrada->d_name;
        if (nome.rfind("card", 0) != 0 || nome.find('-') == std::string_view::npos || conectorInterno(nome)) continue;
        const auto estado = sysfs::ler(std::string(pastaDrm) + "/" + std::string(nome) + "/status");
        if (estado && sysfs::semEspacosFinais(*estado) == "connected") return true;
    }
    return false;
}

// logind owns the lid on Linux: it suspends, or not (HandleLidSwitch, docked, on external
// power), by the system's own policy, and the lid key is never served, so the service program
// never finds the lid closed. A second request from here would overrule that policy.
bool dormir() { return false; }

// The driver shows fan speeds in whole RPM, cutting the SMC's quarter-RPM (fpe2) or float
// fraction off: a minimum the SMC holds as 1299.75 reads 1299, as the MacBookPro11,1's
// factory minimum does. A read-back within 1 RPM below or above is the value written.
double toleranciaDoMinimo() { return 1; }

}  // namespace sistema
