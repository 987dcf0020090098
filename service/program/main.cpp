// The service program, run as root by launchd every 15 seconds ("N --tampa") and by the
// installation and removal scripts ("N --exato"). It logs to standard error, which launchd
// appends to the service's log, only what it changed and what failed, so the log stays
// quiet while nothing happens.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <variant>

#include "platform/sistema.h"
#include "service/program/argumentos.h"
#include "service/program/rpm_smc.h"
#include "smc/smc.h"

namespace {

using namespace programa;

constexpr int statusFalha = 1;
constexpr int statusRecusa = 2;

// One line with a UTC timestamp, written in a single call so lines of runs never mix.
[[gnu::format(printf, 1, 2)]] void registrar(const char* formato, ...) {
    char linha[512];
    std::time_t agora = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&agora, &utc);
    std::size_t usado = std::strftime(linha, sizeof linha, "%Y-%m-%dT%H:%M:%SZ aerolume: ", &utc);
    va_list argumentos;
    va_start(argumentos, formato);
    int escrito = std::vsnprintf(linha + usado, sizeof linha - usado - 1, formato, argumentos);
    va_end(argumentos);
    if (escrito < 0) return;
    usado += std::size_t(escrito) < sizeof linha - usado - 1 ? std::size_t(escrito) : sizeof linha - usado - 2;
    linha[usado++] = '\n';
    std::fwrite(linha, 1, usado, stderr);
}

struct Chave {
    const char* nome;
    std::uint32_t tamanho = 0;
    char tipo[5] = {};
};

bool conhecer(Chave& chave) { return smc_key_info(chave.nome, &chave.tamanho, chave.tipo); }

bool lerRpm(const Chave& chave, double& rpm) {
    std::uint8_t bytes[32];
    if (chave.tamanho == 0 || chave.tamanho > sizeof bytes || !smc_read_bytes(chave.nome, chave.tamanho, bytes))
        return false;
    auto valor = decodificarRpm(chave.tipo, chave.tamanho, bytes);
    if (!valor) return false;
    rpm = *valor;
    return true;
}

// Writes the minimum in the key's own type and reads it back: a value the SMC did not
// take is a failure like a refused write.
bool gravarMinimo(const Chave& minimo, std::uint32_t rpm) {
    std::uint8_t bytes[4];
    if (!codificarRpm(minimo.tipo, minimo.tamanho, rpm, bytes)) {
        registrar("F0Mn has type \"%s\" of %u bytes, which cannot hold %u RPM", minimo.tipo, minimo.tamanho, rpm);
        return false;
    }
    if (!smc_write_bytes(minimo.nome, minimo.tamanho, bytes)) {
        registrar("the SMC refused to set the fan minimum F0Mn to %u RPM", rpm);
        return false;
    }
    double lido = 0;
    if (!lerRpm(minimo, lido)) {
        registrar("set the fan minimum to %u RPM but could not read F0Mn back", rpm);
        return false;
    }
    if (lido != double(rpm)) {
        registrar("set the fan minimum to %u RPM but F0Mn reads %.2f RPM", rpm, lido);
        return false;
    }
    return true;
}

// The lid switch is "MSLD", 1 when closed. A Mac without one never has a closed lid.
bool tampaFechada() {
    std::uint32_t tamanho = 0;
    char tipo[5] = {};
    std::uint8_t valor = 0;
    return smc_key_info("MSLD", &tamanho, tipo) && tamanho == 1 && smc_read_bytes("MSLD", 1, &valor) && valor == 1;
}

// Sets (--exato) or only raises (--tampa) fan 0's minimum; 0 when it holds N afterwards.
int ajustarMinimo(const Pedido& pedido) {
    if (!smc_open()) {
        registrar("cannot open the SMC");
        return statusFalha;
    }
    Chave maximo{"F0Mx"}, minimo{"F0Mn"};
    double rpmMaximo = 0, rpmMinimo = 0;
    if (!conhecer(maximo) || !lerRpm(maximo, rpmMaximo)) {
        registrar("cannot read the fan's maximum (F0Mx)");
        return statusFalha;
    }
    if (double(pedido.minimo) > rpmMaximo) {
        registrar("refused: %u RPM is above the fan's maximum of %.0f RPM", pedido.minimo, rpmMaximo);
        return statusRecusa;
    }
    if (!conhecer(minimo) || !lerRpm(minimo, rpmMinimo)) {
        registrar("cannot read the fan's minimum (F0Mn)");
        return statusFalha;
    }

    if (pedido.modo == Modo::exato) {
        if (!gravarMinimo(minimo, pedido.minimo)) return statusFalha;
        if (rpmMinimo != double(pedido.minimo))
            registrar("fan minimum set to %u RPM (was %.0f RPM)", pedido.minimo, rpmMinimo);
        return 0;
    }

    // Only ever raises: a higher minimum that the system asked for stays.
    if (rpmMinimo >= double(pedido.minimo)) return 0;
    if (!gravarMinimo(minimo, pedido.minimo)) return statusFalha;
    registrar("fan minimum raised to %u RPM (was %.0f RPM)", pedido.minimo, rpmMinimo);
    return 0;
}

// A closed lid with no external display puts the Mac to sleep, whatever the fan gave.
int cuidarDaTampa() {
    if (!tampaFechada() || sistema::telaExternaConectada()) return 0;
    if (sistema::dormir()) {
        registrar("lid closed and no external display: sleep requested");
        return 0;
    }
    registrar("lid closed and no external display, but the sleep request failed");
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
    auto lido = lerArgumentos(argc, argv);
    if (auto* recusa = std::get_if<Recusa>(&lido)) {
        registrar("refused: %s (usage: aerolume N --exato|--tampa)", recusa->motivo);
        return statusRecusa;
    }
    return executar(std::get<Pedido>(lido));
}
