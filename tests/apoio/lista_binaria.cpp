#include "tests/apoio/lista_binaria.h"

#include <cstdint>

namespace teste {

namespace {

std::size_t larguraPara(std::uint64_t maior) {
    if (maior < (1u << 8)) return 1;
    if (maior < (1u << 16)) return 2;
    if (maior < (std::uint64_t(1) << 32)) return 4;
    return 8;
}

void inteiroGrande(std::string& saida, std::uint64_t valor, std::size_t largura) {
    for (std::size_t i = largura; i-- > 0;) saida.push_back(char((valor >> (8 * i)) & 0xFF));
}

// The marker with the count in its low bits, or followed by an integer object.
void marcador(std::string& saida, unsigned char tipo, std::size_t contagem) {
    if (contagem < 15) {
        saida.push_back(char((tipo << 4) | contagem));
        return;
    }
    saida.push_back(char((tipo << 4) | 0x0F));
    const std::size_t largura = larguraPara(contagem);
    saida.push_back(char(0x10 | (largura == 1 ? 0 : largura == 2 ? 1 : largura == 4 ? 2 : 3)));
    inteiroGrande(saida, contagem, largura);
}

const std::string rotulo = "Label";
const std::string argumentosChave = "ProgramArguments";

}  // namespace

ListaBinaria::Indice ListaBinaria::acrescentar(Objeto objeto) {
    objetos_.push_back(std::move(objeto));
    return objetos_.size() - 1;
}

ListaBinaria::Indice ListaBinaria::texto(std::string_view ascii) {
    return acrescentar({0x5, std::string(ascii), ascii.size(), {}});
}

ListaBinaria::Indice ListaBinaria::textoUtf16(std::u16string_view unidades) {
    std::string conteudo;
    for (char16_t u : unidades) inteiroGrande(conteudo, u, 2);
    return acrescentar({0x6, conteudo, unidades.size(), {}});
}

ListaBinaria::Indice ListaBinaria::lista(std::vector<Indice> elementos) {
    return acrescentar({0xA, "", 0, std::move(elementos)});
}

ListaBinaria::Indice ListaBinaria::listaVazia() { return lista({}); }

void ListaBinaria::preencher(Indice lista, std::vector<Indice> elementos) {
    objetos_[lista].referencias = std::move(elementos);
}

ListaBinaria::Indice ListaBinaria::dicionario(std::vector<std::pair<Indice, Indice>> entradas) {
    std::vector<Indice> referencias;
    for (const auto& entrada : entradas) referencias.push_back(entrada.first);
    for (const auto& entrada : entradas) referencias.push_back(entrada.second);
    Objeto objeto{0xD, "", 0, std::move(referencias)};
    objeto.unidades = entradas.size();
    return acrescentar(std::move(objeto));
}

std::string ListaBinaria::bytes(Indice raiz) const {
    const std::size_t larguraReferencia = larguraPara(objetos_.size());
    std::string saida = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (const auto& objeto : objetos_) {
        offsets.push_back(saida.size());
        if (objeto.tipo == 0x5 || objeto.tipo == 0x6) {
            marcador(saida, objeto.tipo, objeto.unidades);
            saida += objeto.conteudo;
        } else {
            marcador(saida, objeto.tipo, objeto.tipo == 0xD ? objeto.unidades : objeto.referencias.size());
            for (Indice referencia : objeto.referencias) inteiroGrande(saida, referencia, larguraReferencia);
        }
    }
    const std::uint64_t inicioTabela = saida.size();
    const std::size_t larguraOffset = larguraPara(inicioTabela);
    for (std::uint64_t offset : offsets) inteiroGrande(saida, offset, larguraOffset);
    saida.append(6, '\0');
    saida.push_back(char(larguraOffset));
    saida.push_back(char(larguraReferencia));
    inteiroGrande(saida, objetos_.size(), 8);
    inteiroGrande(saida, raiz, 8);
    inteiroGrande(saida, inicioTabela, 8);
    return saida;
}

namespace {

// The service's list with "Lixo" beside its arguments; lixo adds the extra objects and
// gives the first.
template <typename Lixo>
std::string listaDoServico(Lixo lixo) {
    ListaBinaria lista;
    auto argumentos = lista.lista(
        {lista.texto("/Library/Application Support/Aerolume/aerolume"), lista.texto("1500"), lista.texto("--tampa")});
    auto chaveRotulo = lista.texto(rotulo);
    auto valorRotulo = lista.texto("com.quillmoss.aerolume");
    auto chaveArgumentos = lista.texto(argumentosChave);
    auto chaveLixo = lista.texto("Lixo");
    auto primeiro = lixo(lista);
    auto raiz = lista.dicionario({{chaveRotulo, valorRotulo}, {chaveArgumentos, argumentos}, {chaveLixo, primeiro}});
    return lista.bytes(raiz);
}

}  // namespace

std::string listaAninhada(std::size_t niveis) {
    return listaDoServico([niveis](ListaBinaria& lista) {
        auto primeiro = lista.listaVazia();
        auto atual = primeiro;
        for (std::size_t i = 1; i < niveis; ++i) {
            auto proximo = lista.listaVazia();
            lista.preencher(atual, {proximo});
            atual = proximo;
        }
        return primeiro;
    });
}

std::string listaCompartilhada(std::size_t niveis, std::size_t largura) {
    return listaDoServico([niveis, largura](ListaBinaria& lista) {
        auto primeiro = lista.listaVazia();
        auto atual = primeiro;
        for (std::size_t i = 1; i < niveis; ++i) {
            auto proximo = lista.listaVazia();
            lista.preencher(atual, std::vector<ListaBinaria::Indice>(largura, proximo));
            atual = proximo;
        }
        lista.preencher(atual, {lista.texto("ha")});
        return primeiro;
    });
}

std::string listaComArgumentos(const std::vector<std::string>& argumentos) {
    ListaBinaria lista;
    std::vector<ListaBinaria::Indice> elementos;
    for (const auto& argumento : argumentos) elementos.push_back(lista.texto(argumento));
    auto valor = lista.lista(elementos);
    auto raiz = lista.dicionario(
        {{lista.texto(rotulo), lista.texto("com.quillmoss.aerolume")}, {lista.texto(argumentosChave), valor}});
    return lista.bytes(raiz);
}

}  // namespace teste
