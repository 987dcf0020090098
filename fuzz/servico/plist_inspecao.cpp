// Any bytes at the property list's path: the reader answers or declines, never crashes,
// and a number it reads is the one the text spells.
#include "service/servico_interno.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The canonical spelling of the number the text stands for: no "+", no leading zeros,
// and no "-" before zero.
std::string formaCanonica(std::string_view texto) {
    bool negativo = texto.front() == '-';
    if (texto.front() == '+' || texto.front() == '-') texto.remove_prefix(1);
    auto primeiro = texto.find_first_not_of('0');
    std::string digitos(primeiro == std::string_view::npos ? "0" : texto.substr(primeiro));
    return (negativo && digitos != "0" ? "-" : "") + digitos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    std::string_view conteudo(reinterpret_cast<const char*>(dados), tamanho);
    auto argumentos = Servico::interno::argumentosDoPrograma(conteudo);
    if (!argumentos) return 0;
    for (const auto& argumento : *argumentos) {
        auto valor = Servico::interno::inteiroDecimal(argumento);
        if (valor && std::to_string(*valor) != formaCanonica(argumento)) std::abort();
    }
    return 0;
}
