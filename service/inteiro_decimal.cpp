#include "service/inteiro_decimal.h"

#include <algorithm>
#include <charconv>

namespace Servico::interno {

namespace {

bool ehDigito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::int64_t> inteiroDecimal(std::string_view texto) {
    std::string_view digitos = texto;
    if (!digitos.empty() && (digitos.front() == '+' || digitos.front() == '-')) digitos.remove_prefix(1);
    if (digitos.empty() || !std::all_of(digitos.begin(), digitos.end(), ehDigito)) return std::nullopt;

    // from_chars reads a "-" but not a "+".
    const char* inicio = texto.front() == '+' ? texto.data() + 1 : texto.data();
    const char* fim = texto.data() + texto.size();
    std::int64_t valor = 0;
    auto [parada, erro] = std::from_chars(inicio, fim, valor);
    if (erro != std::errc() || parada != fim) return std::nullopt;
    return valor;
}

}  // namespace Servico::interno
