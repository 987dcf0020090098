// Any type code and value bytes: the fan's decoding gives a number only for "fpe2", "flt "
// and "sp78", within what each type can hold, and the same number as the simulated SMC's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/sim/smc/valores.h"
#include "sensing/decodificacao.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    if (tamanho < 1) return 0;
    static constexpr std::string_view conhecidos[] = {"fpe2", "flt ", "sp78"};
    char tipoLivre[4] = {};
    std::string_view tipo;
    const std::uint8_t escolha = dados[0] % 4;
    ++dados;
    --tamanho;
    if (escolha < 3) {
        tipo = conhecidos[escolha];
    } else {
        const std::size_t letras = tamanho < 4 ? tamanho : 4;
        std::memcpy(tipoLivre, dados, letras);
        tipo = std::string_view(tipoLivre, letras);
        dados += letras;
        tamanho -= letras;
    }
    std::uint8_t bytes[32] = {};
    std::memcpy(bytes, dados, tamanho < 32 ? tamanho : 32);

    const auto valor = Fan::decodificar(tipo, bytes);
    const bool conhecido = tipo == "fpe2" || tipo == "flt " || tipo == "sp78";
    if (valor.has_value() != conhecido) std::abort();
    if (!valor) return 0;
    if (tipo == "fpe2" && !(*valor >= 0 && *valor <= 16383.75)) std::abort();
    if (tipo == "sp78" && !(*valor >= -128 && *valor < 128)) std::abort();
    const auto referencia = mac_simulado::smc::decodificar(tipo, bytes);
    if (!referencia) std::abort();
    if (std::isnan(*valor) ? !std::isnan(*referencia) : *valor != *referencia) std::abort();
    return 0;
}
