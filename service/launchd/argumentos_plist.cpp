#include "service/launchd/launchd_interno.h"

#include "lista_propriedades/lista_propriedades.h"

#include <cstring>

namespace Servico::interno {

std::optional<std::vector<std::string>> argumentosDoPrograma(std::string_view conteudo) {
    auto raiz = lista_propriedades::ler(conteudo);
    if (!raiz || plist_get_node_type(raiz.get()) != PLIST_DICT) return std::nullopt;

    plist_t lista = plist_dict_get_item(raiz.get(), "ProgramArguments");
    if (!lista || plist_get_node_type(lista) != PLIST_ARRAY) return std::nullopt;

    std::vector<std::string> argumentos;
    std::uint32_t tamanho = plist_array_get_size(lista);
    argumentos.reserve(tamanho);
    for (std::uint32_t i = 0; i < tamanho; ++i) {
        plist_t elemento = plist_array_get_item(lista, i);
        if (!elemento || plist_get_node_type(elemento) != PLIST_STRING) return std::nullopt;
        std::uint64_t comprimento = 0;
        const char* texto = plist_get_string_ptr(elemento, &comprimento);
        if (!texto) return std::nullopt;
        // An XML value may hold a NUL byte (a binary list with one is refused whole, since
        // its reader would cut the text there); libplist keeps its length but not always
        // the bytes after the NUL. The text up to the NUL and the NUL itself are what can
        // be trusted, and they are enough: such a text is never a number nor the flag.
        std::size_t confiaveis = strnlen(texto, static_cast<std::size_t>(comprimento));
        if (confiaveis < comprimento) ++confiaveis;
        argumentos.emplace_back(texto, confiaveis);
    }
    return argumentos;
}

}  // namespace Servico::interno
