// Any bytes at the property list's path: the reader answers or declines, never crashes,
// and a number it reads is the one the text spells. Whatever tree the bounded reader
// hands over stays within its limits, so its checks see what libplist builds.
#include "lista_propriedades/lista_propriedades.h"
#include "service/launchd/launchd_interno.h"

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

// Nodes of the tree, counted no deeper than one level past the limit.
std::size_t nos(plist_t no, std::size_t nivel, const lista_propriedades::Limites& limites) {
    if (nivel > limites.profundidade) std::abort();
    std::size_t total = 1;
    if (plist_get_node_type(no) == PLIST_ARRAY) {
        for (std::uint32_t i = 0; i < plist_array_get_size(no); ++i)
            total += nos(plist_array_get_item(no, i), nivel + 1, limites);
    } else if (plist_get_node_type(no) == PLIST_DICT) {
        plist_dict_iter iterador = nullptr;
        plist_dict_new_iter(no, &iterador);
        for (plist_t valor = nullptr;;) {
            plist_dict_next_item(no, iterador, nullptr, &valor);
            if (!valor) break;
            total += 1 + nos(valor, nivel + 1, limites);
        }
        std::free(iterador);
    }
    return total;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    std::string_view conteudo(reinterpret_cast<const char*>(dados), tamanho);
    const lista_propriedades::Limites limites;
    if (auto arvore = lista_propriedades::ler(conteudo, limites); arvore && nos(arvore.get(), 1, limites) > limites.nos)
        std::abort();
    auto argumentos = Servico::interno::argumentosDoPrograma(conteudo);
    if (!argumentos) return 0;
    for (const auto& argumento : *argumentos) {
        auto valor = Servico::interno::inteiroDecimal(argumento);
        if (valor && std::to_string(*valor) != formaCanonica(argumento)) std::abort();
    }
    return 0;
}
