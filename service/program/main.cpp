// The service program, run as root by launchd every 15 seconds ("N --tampa") and by the
// installation and removal scripts ("N --exato"). It logs to standard error, which launchd
// appends to the service's log, only what it changed, what failed and the recovery, so the
// log stays quiet while nothing happens and while the same failure lasts.
#include <cmath>
#include <cstdint>
#include <variant>

#include "descritores/descritores_padrao.h"
#include "platform/sistema.h"
#include "service/program/argumentos.h"
#include "service/program/registro.h"
#include "service/servico.h"
#include "smc/chaves.h"
#include "smc/smc.h"
#include "smc/valores.h"

namespace {

using namespace programa;

constexpr int statusFalha = 1;
constexpr int statusRecusa = 2;

struct Chave {
    chave_smc chave;
    std::uint32_t tamanho = 0;
    char tipo[5] = {};

    const char* nome() const { return chave.nome; }
};

bool conhecer(Chave& chave) { return smc_key_info(chave.nome(), &chave.tamanho, chave.tipo); }

bool lerRpm(const Chave& chave, double& rpm) {
    std::uint8_t bytes[32];
    return chave.tamanho > 0 && chave.tamanho <= sizeof bytes && smc_read_bytes(chave.nome(), chave.tamanho, bytes) &&
           decodificar_valor_smc(chave.tipo, chave.tamanho, bytes, &rpm);
}

// A minimum read as the value asked for, within the rounding between what is written and what
// the system shows (none on a Mac).
bool mesmoMinimo(double lido, std::uint32_t rpm) { return std::fabs(lido - double(rpm)) <= sistema::toleranciaDoMinimo(); }

// Writes the minimum in the key's own type and reads it back: a value the SMC did not
// take is a failure like a refused write.
bool gravarMinimo(const Chave& minimo, std::uint32_t rpm) {
    std::uint8_t bytes[32] = {};
    if (!codificar_valor_smc(minimo.tipo, minimo.tamanho, rpm, bytes)) {
        registro::falhar("%s has type \"%s\" of %u bytes, which cannot hold %u RPM", minimo.nome(), minimo.tipo,
                         minimo.tamanho, rpm);
        return false;
    }
    if (!smc_write_bytes(minimo.nome(), minimo.tamanho, bytes)) {
        registro::falhar("the SMC refused to set the fan minimum %s to %u RPM", minimo.nome(), rpm);
        return false;
    }
    double lido = 0;
    if (!lerRpm(minimo, lido)) {
        registro::falhar("set the fan minimum to %u RPM but could not read %s back", rpm, minimo.nome());
        return false;
    }
    if (!mesmoMinimo(lido, rpm)) {
        registro::falhar("set the fan minimum to %u RPM but %s reads %.2f RPM", rpm, minimo.nome(), lido);
        return false;
    }
    return true;
}

// A Mac without a lid switch never has a closed lid.
bool tampaFechada() {
    std::uint32_t tamanho = 0;
    char tipo[5] = {};
    std::uint8_t valor = 0;
    return smc_key_info(CHAVE_TAMPA, &tamanho, tipo) && tamanho == 1 && smc_read_bytes(CHAVE_TAMPA, 1, &valor) &&
           valor == 1;
}

// Sets (--exato) or only raises (--tampa) fan 0's minimum; 0 when it holds N afterwards.
int ajustarMinimo(const Pedido& pedido) {
    if (!smc_open()) {
        registro::falhar("cannot open the SMC");
        return statusFalha;
    }
    Chave maximo{chave_do_fan(0, fan_maximo)}, minimo{chave_do_fan(0, fan_minimo)};
    double rpmMaximo = 0, rpmMinimo = 0;
    // Returning the fan to its factory floor is always safe, so the removal's restore does
    // not depend on a maximum that cannot be read or makes no sense.
    const bool voltaAoMinimoDeFabrica =
        pedido.modo == Modo::exato && pedido.minimo == std::uint32_t(Servico::minimoFabrica);
    if (!voltaAoMinimoDeFabrica) {
        if (!conhecer(maximo) || !lerRpm(maximo, rpmMaximo)) {
            registro::falhar("cannot read the fan's maximum (%s)", maximo.nome());
            return statusFalha;
        }
        // NaN compares false with everything, so it is ruled out before the comparison.
        if (!std::isfinite(rpmMaximo) || rpmMaximo <= 0) {
            registro::falhar("refused: the fan's maximum (%s) reads %f RPM, which is no speed", maximo.nome(),
                             rpmMaximo);
            return statusRecusa;
        }
        if (double(pedido.minimo) > rpmMaximo) {
            registro::falhar("refused: %u RPM is above the fan's maximum of %.0f RPM", pedido.minimo, rpmMaximo);
            return statusRecusa;
        }
    }
    if (!conhecer(minimo) || !lerRpm(minimo, rpmMinimo)) {
        registro::falhar("cannot read the fan's minimum (%s)", minimo.nome());
        return statusFalha;
    }

    if (pedido.modo == Modo::exato) {
        if (!gravarMinimo(minimo, pedido.minimo)) return statusFalha;
        if (!mesmoMinimo(rpmMinimo, pedido.minimo))
            registro::informar("fan minimum set to %u RPM (was %.0f RPM)", pedido.minimo, rpmMinimo);
        return 0;
    }

    // Only ever raises: a higher minimum that the system asked for stays, and one the system
    // shows rounded is not written again every run.
    if (rpmMinimo >= double(pedido.minimo) || mesmoMinimo(rpmMinimo, pedido.minimo)) return 0;
    if (!gravarMinimo(minimo, pedido.minimo)) return statusFalha;
    registro::informar("fan minimum raised to %u RPM (was %.0f RPM)", pedido.minimo, rpmMinimo);
    return 0;
}

// A closed lid with no external display puts the Mac to sleep, whatever the fan gave.
int cuidarDaTampa() {
    if (!tampaFechada() || sistema::telaExternaConectada()) return 0;
    if (sistema::dormir()) {
        registro::informar("lid closed and no external display: sleep requested");
        return 0;
    }
    registro::falhar("lid closed and no external display, but the sleep request failed");
    return statusFalha;
}

int executar(const Pedido& pedido) {
    const int status = ajustarMinimo(pedido);
    if (pedido.modo != Modo::tampa) return status;
    const int statusTampa = cuidarDaTampa();
    return status != 0 ? status : statusTampa;
}

}  // namespace

int main(int argc, char** argv) {
    if (!descritores::garantirPadrao()) return statusFalha;
    registro::iniciar();
    auto lido = lerArgumentos(argc, argv);
    int status = statusRecusa;
    if (auto* recusa = std::get_if<Recusa>(&lido))
        registro::falhar("refused: %s (usage: aerolume N --exato|--tampa)", recusa->motivo);
    else
        status = executar(std::get<Pedido>(lido));
    registro::concluir();
    return status;
}
