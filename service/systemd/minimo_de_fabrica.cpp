#include "platform/caminhos.h"
#include "service/inteiro_decimal.h"
#include "service/systemd/systemd.h"
#include "service/systemd/systemd_interno.h"

namespace Servico {

namespace {

// A number and a line feed.
constexpr std::size_t limiteDoGuardado = 32;

std::optional<std::int64_t> guardado() {
    auto texto = systemd::interno::lerArquivoPequeno(caminhos::local(systemd::minimoGuardado), limiteDoGuardado);
    if (!texto) return std::nullopt;
    std::string_view numero = *texto;
    if (numero.ends_with('\n')) numero.remove_suffix(1);
    auto valor = interno::inteiroDecimal(numero);
    if (!valor || *valor <= 0) return std::nullopt;
    return valor;
}

}  // namespace

// The minimum kept before the first change: the package keeps it when installed, the
// installation script before it first sets one. The SMC is not asked here: every SMC access
// of the application runs on the reading's queue, and this is called from the interface.
// Without a kept value, the usual factory figure is the best guess.
std::int64_t minimoDeFabrica() {
    if (auto valor = guardado()) return *valor;
    return minimoFabrica;
}

}  // namespace Servico
