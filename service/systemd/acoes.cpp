#include "service/systemd/systemd.h"
#include "service/systemd/systemd_interno.h"

namespace Servico {

// The minimum travels as the script's one argument: pkexec shows it in the authentication
// dialog, and the script writes it into the unit, so what the user sees is what runs. A run
// that ends with status 0 installed it, whatever systemctl said on the way.
std::optional<std::string> ativar(std::int64_t minimo) {
    return systemd::interno::admin(systemd::scriptAtivar, {std::to_string(minimo)},
                                   systemd::interno::ErroNoSucesso::ignorado);
}

// Once authenticated the removal counts as done, as on the Mac; a factory minimum the script
// could not put back is said all the same, since the fan keeps the raised one.
std::optional<std::string> desativar() {
    return systemd::interno::admin(systemd::scriptDesativar, {}, systemd::interno::ErroNoSucesso::aviso);
}

}  // namespace Servico
