#include "sensing/fan.h"

#include <array>
#include <cstdint>

#include "smc/chaves.h"
#include "smc/smc.h"
#include "smc/valores.h"

namespace Fan {

namespace {

// Key information first, then the value: nothing is kept between calls, since another
// program may change a key's type or size at any time.
std::optional<double> ler(const char* chave) {
    std::uint32_t tamanho = 0;
    char tipo[5] = {};
    std::uint8_t bytes[32] = {};
    if (!smc_key_info(chave, &tamanho, tipo)) return std::nullopt;
    if (tamanho == 0 || tamanho > sizeof bytes) return std::nullopt;
    if (!smc_read_bytes(chave, tamanho, bytes)) return std::nullopt;
    double valor;
    if (!decodificar_valor_smc(tipo, tamanho, bytes, &valor)) return std::nullopt;
    return valor;
}

std::optional<double> lerDoFan0(grandeza_do_fan grandeza) { return ler(chave_do_fan(0, grandeza).nome); }

constexpr std::array temperaturasDoProcessador = {CHAVES_TEMPERATURA_DO_PROCESSADOR};

}  // namespace

despacho::FilaSerial& fila() {
    // Never destroyed: a reading may still be running while the process exits.
    static auto* const unica = new despacho::FilaSerial("aerolume.smc");
    return *unica;
}

std::optional<FanReading> leitura() {
    if (!smc_open()) return std::nullopt;
    const auto atual = lerDoFan0(fan_atual);
    if (!atual) return std::nullopt;
    const auto minimo = lerDoFan0(fan_minimo);
    if (!minimo) return std::nullopt;
    const auto maximo = lerDoFan0(fan_maximo);
    if (!maximo) return std::nullopt;
    std::optional<double> temperatura;
    for (const char* chave : temperaturasDoProcessador) {
        const auto t = ler(chave);
        if (t && *t > 5.0 && *t < 125.0) {
            temperatura = t;
            break;
        }
    }
    return FanReading(*atual, *minimo, *maximo, temperatura);
}

}  // namespace Fan
