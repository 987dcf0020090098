#include "service/systemd/systemd.h"
#include "service/systemd/systemd_interno.h"

namespace Servico {

// The minimum travels as the script's one argument: pkexec shows it in the authentication
// dialog, and the script writes it into the unit, so what the user sees is what runs.
std::optional<std::string> ativar(std::int64_t minimo) {
    return systemd::interno::admin(systemd::scriptAtivar, {std::to_string(minimo)});
}

std::optional<std::string> desativar() { return systemd::interno::admin(systemd::scriptDesativar, {}); }

}  // namespace Servico
