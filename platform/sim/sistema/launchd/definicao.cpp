#include "platform/sim/sistema/launchd/definicao.h"

#include "lista_propriedades/lista_propriedades.h"

namespace mac_simulado::launchd {

using lista_propriedades::texto;

std::optional<Definicao> lerDefinicao(std::string_view conteudo) {
    // A list too deep or too large, or with a text holding a NUL, is skipped like any
    // other unusable one.
    auto dono = lista_propriedades::ler(conteudo);
    plist_t raiz = dono.get();
    if (!raiz || plist_get_node_type(raiz) != PLIST_DICT) return std::nullopt;

    Definicao definicao;
    auto rotulo = texto(plist_dict_get_item(raiz, "Label"));
    if (!rotulo || rotulo->empty()) return std::nullopt;
    definicao.rotulo = *rotulo;

    if (plist_t lista = plist_dict_get_item(raiz, "ProgramArguments")) {
        if (plist_get_node_type(lista) != PLIST_ARRAY) return std::nullopt;
        for (std::uint32_t i = 0; i < plist_array_get_size(lista); ++i) {
            auto argumento = texto(plist_array_get_item(lista, i));
            if (!argumento) return std::nullopt;
            definicao.argumentos.push_back(*argumento);
        }
    }
    if (plist_t programa = plist_dict_get_item(raiz, "Program")) {
        auto caminho = texto(programa);
        if (!caminho) return std::nullopt;
        definicao.programa = *caminho;
        if (definicao.argumentos.empty()) definicao.argumentos.push_back(*caminho);
    } else if (!definicao.argumentos.empty()) {
        definicao.programa = definicao.argumentos.front();
    }
    if (definicao.programa.empty()) return std::nullopt;

    if (plist_t aoCarregar = plist_dict_get_item(raiz, "RunAtLoad")) {
        if (plist_get_node_type(aoCarregar) != PLIST_BOOLEAN) return std::nullopt;
        std::uint8_t valor = 0;
        plist_get_bool_val(aoCarregar, &valor);
        definicao.executarAoCarregar = valor != 0;
    }
    if (plist_t intervalo = plist_dict_get_item(raiz, "StartInterval")) {
        if (plist_get_node_type(intervalo) != PLIST_UINT) return std::nullopt;
        std::uint64_t segundos = 0;
        plist_get_uint_val(intervalo, &segundos);
        // Negative integers come back wrapped around; launchd ignores an interval it cannot use.
        if (segundos > 0 && segundos <= INT32_MAX) definicao.intervalo = std::uint32_t(segundos);
    }
    if (plist_t erro = plist_dict_get_item(raiz, "StandardErrorPath")) {
        auto caminho = texto(erro);
        if (!caminho) return std::nullopt;
        definicao.caminhoErro = *caminho;
    }
    return definicao;
}

}  // namespace mac_simulado::launchd
