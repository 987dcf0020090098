#include "platform/caminhos.h"
#include "service/inteiro_decimal.h"
#include "service/systemd/systemd.h"
#include "service/systemd/systemd_interno.h"
#include "smc/chaves.h"
#include "smc/smc.h"
#include "smc/valores.h"

#include <cmath>
#include <filesystem>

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

// Fan 0's minimum now, which is the maker's while no service of ours has changed it.
std::optional<std::int64_t> minimoAtualDoFan() {
    const chave_smc chave = chave_do_fan(0, fan_minimo);
    std::uint32_t tamanho = 0;
    char tipo[5] = {};
    std::uint8_t bytes[32] = {};
    double rpm = 0;
    if (!smc_key_info(chave.nome, &tamanho, tipo) || tamanho == 0 || tamanho > sizeof bytes ||
        !smc_read_bytes(chave.nome, tamanho, bytes) || !decodificar_valor_smc(tipo, tamanho, bytes, &rpm))
        return std::nullopt;
    if (!std::isfinite(rpm) || rpm < 1 || rpm > 100000) return std::nullopt;
    return std::llround(rpm);
}

}  // namespace

// The minimum kept before the first change wins. Without one, the fan's own minimum is the
// maker's only while no service is installed; with a service installed and nothing kept
// the fan's minimum is ours, and the usual factory figure is the best guess.
std::int64_t minimoDeFabrica() {
    if (auto valor = guardado()) return *valor;
    std::error_code erro;
    if (!std::filesystem::exists(caminhos::local(systemd::unidadeServico), erro) && !erro)
        if (auto atual = minimoAtualDoFan()) return *atual;
    return minimoFabrica;
}

}  // namespace Servico
