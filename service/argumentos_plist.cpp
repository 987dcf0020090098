#include "service/servico_interno.h"

#include <plist/plist.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <memory>

namespace Servico::interno {

namespace {

struct LiberarPlist {
    void operator()(plist_t no) const { plist_free(no); }
};
using Plist = std::unique_ptr<std::remove_pointer_t<plist_t>, LiberarPlist>;

bool ehDigito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::vector<std::string>> argumentosDoPrograma(std::string_view conteudo) {
    if (conteudo.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
    plist_t lido = nullptr;
    plist_from_memory(conteudo.data(), static_cast<std::uint32_t>(conteudo.size()), &lido);
    Plist raiz(lido);
    if (!raiz || plist_get_node_type(raiz.get()) != PLIST_DICT) return std::nullopt;

    plist_t lista = plist_dict_get_item(raiz.get(), "ProgramArguments");
    if (!lista || plist_get_node_type(lista) != PLIST_ARRAY) return std::nullopt;

    std::vector<std::string> argumentos;
    std::uint32_t tamanho = plist_array_get_size(lista);
    argumentos.reserve(tamanho);
    for (std::uint32_t i = 0; i < tamanho; ++i) {
        plist_t elemento = plist_array_get_item(lista, i);
        if (!elemento || plist_get_node_type(elemento) != PLIST_STRING) return std::nullopt;
        // Read by pointer and length: the value may hold NUL bytes.
        std::uint64_t comprimento = 0;
        const char* texto = plist_get_string_ptr(elemento, &comprimento);
        if (!texto) return std::nullopt;
        argumentos.emplace_back(texto, static_cast<std::size_t>(comprimento));
    }
    return argumentos;
}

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
