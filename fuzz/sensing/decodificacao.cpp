// Any type code and value bytes: the fan's decoding gives a number only for "fpe2", "flt "
// and "sp78", within what each type can hold, and the same number as the simulated SMC's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "platform/sim/smc/valores.h"
#include "smc/valores.h"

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
    // The key's size is as many bytes as are left, the rest of the buffer zero.
    std::uint8_t bytes[32] = {};
    const std::uint32_t tamanhoChave = std::uint32_t(tamanho < 32 ? tamanho : 32);
    std::memcpy(bytes, dados, tamanhoChave);

    const std::string tipoComNul(tipo);
    double decodificado;
    std::optional<double> valor;
    if (decodificar_valor_smc(tipoComNul.c_str(), tamanhoChave, bytes, &decodificado)) valor = decodificado;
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
