// A binary list whose trailer, offset table or objects point anywhere they should not is
// refused before the reader sees it, and nothing outside the bytes is read (the sanitizer
// build would tell).
#include <gtest/gtest.h>

#include <functional>

#include "lista_propriedades/estrutura_plist.h"
#include "lista_propriedades/lista_propriedades.h"
#include "tests/apoio/lista_binaria.h"

namespace {

// { "ProgramArguments": ["/a", "1500"] }: objects 0 "/a", 1 "1500", 2 the array, 3 the key,
// 4 the dictionary; one-byte offsets and references.
std::string valida() {
    teste::ListaBinaria lista;
    auto argumentos = lista.lista({lista.texto("/a"), lista.texto("1500")});
    return lista.bytes(lista.dicionario({{lista.texto("ProgramArguments"), argumentos}}));
}

std::size_t trailer(const std::string& bytes) { return bytes.size() - 32; }
std::size_t inicioTabela(const std::string& bytes) { return static_cast<unsigned char>(bytes.back()); }
std::size_t objeto(const std::string& bytes, std::size_t indice) {
    return static_cast<unsigned char>(bytes[inicioTabela(bytes) + indice]);
}

struct CasoEstrutura {
    const char* nome;
    std::function<void(std::string&)> estragar;
};

void PrintTo(const CasoEstrutura& caso, std::ostream* saida) { *saida << caso.nome; }

class EstruturaBinaria : public ::testing::TestWithParam<CasoEstrutura> {};

TEST(EstruturaBinariaValida, LidaInteira) {
    const std::string bytes = valida();
    ASSERT_TRUE(lista_propriedades::binarioDentroDosLimites(bytes, {}));
    auto arvore = lista_propriedades::ler(bytes);
    ASSERT_TRUE(arvore);
    plist_t argumentos = plist_dict_get_item(arvore.get(), "ProgramArguments");
    EXPECT_EQ(lista_propriedades::texto(plist_array_get_item(argumentos, 1)), "1500");
}

TEST_P(EstruturaBinaria, Recusada) {
    std::string bytes = valida();
    GetParam().estragar(bytes);
    EXPECT_FALSE(lista_propriedades::binarioDentroDosLimites(bytes, {}));
    EXPECT_FALSE(lista_propriedades::ler(bytes));
}

INSTANTIATE_TEST_SUITE_P(
    Casos, EstruturaBinaria,
    ::testing::Values(
        CasoEstrutura{"SoOCabecalho", [](std::string& b) { b.resize(8); }},
        CasoEstrutura{"OffsetDeTresBytes", [](std::string& b) { b[trailer(b) + 6] = 3; }},
        CasoEstrutura{"ReferenciaDeZeroBytes", [](std::string& b) { b[trailer(b) + 7] = 0; }},
        CasoEstrutura{"NenhumObjeto", [](std::string& b) { b[trailer(b) + 15] = 0; }},
        CasoEstrutura{"MaisObjetosQueATabela", [](std::string& b) { b[trailer(b) + 15] = 100; }},
        CasoEstrutura{"RaizForaDosObjetos", [](std::string& b) { b[trailer(b) + 23] = 5; }},
        CasoEstrutura{"TabelaDentroDoCabecalho", [](std::string& b) { b.back() = 2; }},
        CasoEstrutura{"TabelaAlemDoTrailer", [](std::string& b) { b.back() = char(b.size()); }},
        CasoEstrutura{"OffsetNaTabela", [](std::string& b) { b[inicioTabela(b) + 2] = char(inicioTabela(b)); }},
        CasoEstrutura{"ReferenciaForaDosObjetos", [](std::string& b) { b[objeto(b, 2) + 2] = 9; }},
        CasoEstrutura{"ListaQueSeContem", [](std::string& b) { b[objeto(b, 2) + 2] = 2; }},
        // The key's 16 characters follow a marker and a one-byte integer count.
        CasoEstrutura{"TextoAlemDosObjetos", [](std::string& b) { b[objeto(b, 3) + 2] = char(0xFF); }},
        CasoEstrutura{"TextoComNulo", [](std::string& b) { b[objeto(b, 1) + 3] = 0; }},
        CasoEstrutura{"ContagemLongaAlemDosObjetos",
                      [](std::string& b) {
                          b[objeto(b, 2)] = char(0xAF);
                          b[objeto(b, 2) + 1] = 0x13;
                      }},
        CasoEstrutura{"ContagemLongaDeDezesseisBytes",
                      [](std::string& b) {
                          b[objeto(b, 2)] = char(0xAF);
                          b[objeto(b, 2) + 1] = 0x14;
                      }}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
