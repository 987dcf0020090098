// Inspection of property lists made to crash, hang or balloon the reader: deep nesting,
// shared references, strings holding a NUL, special files. Each reads as an unreadable
// list, so the previous release's list (1400) answers, while lists of any realistic size
// still read.
#include "platform/caminhos.h"
#include "service/launchd/launchd.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/lista_binaria.h"

#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

const std::string binario(Servico::binario);

std::string s(const std::string& texto) { return "<string>" + texto + "</string>"; }

std::string xml(const std::string& argumentos, const std::string& resto = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
           "<key>Label</key><string>com.quillmoss.aerolume</string>\n<key>ProgramArguments</key>\n<array>" +
           argumentos + "</array>\n" + resto + "</dict>\n</plist>\n";
}

std::string repetir(const std::string& texto, std::size_t vezes) {
    std::string saida;
    saida.reserve(texto.size() * vezes);
    for (std::size_t i = 0; i < vezes; ++i) saida += texto;
    return saida;
}

// The service's list in XML with "Lixo": niveis arrays, each inside the one before.
std::string xmlAninhado(std::size_t niveis) {
    return xml(s(binario) + s("1500") + s("--tampa"),
               "<key>Lixo</key>" + repetir("<array>", niveis) + repetir("</array>", niveis) + "\n");
}

std::string xmlLargo(std::size_t elementos) {
    return xml(s(binario) + s("1500") + s("--tampa"),
               "<key>Lixo</key><array>" + repetir("<true/>", elementos) + "</array>");
}

// libplist's own binary form of an XML list.
std::string binarioDe(const std::string& texto) {
    plist_t raiz = nullptr;
    plist_from_xml(texto.data(), static_cast<uint32_t>(texto.size()), &raiz);
    char* dados = nullptr;
    uint32_t tamanho = 0;
    plist_to_bin(raiz, &dados, &tamanho);
    std::string bytes(dados, tamanho);
    plist_to_bin_free(dados);
    plist_free(raiz);
    return bytes;
}

void escrever(std::string_view caminhoMac, const std::string& bytes) {
    teste::mac::escrever(std::string(caminhoMac), bytes);
}

class InspecaoHostil : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove_all(caminhos::local(Servico::plist));
        fs::remove_all(caminhos::local(Servico::plistAntigo));
        escrever(Servico::plistAntigo, xml(s("/Library/Application Support/TideWind/tide-wind") + s("1400")));
    }
};

struct CasoHostil {
    const char* nome;
    std::function<std::string()> lista;
    // Readable: the service's 1500 with the flag. Otherwise the previous release's 1400.
    bool legivel;
};

void PrintTo(const CasoHostil& caso, std::ostream* saida) { *saida << caso.nome; }

class ListaDoServico : public InspecaoHostil, public ::testing::WithParamInterface<CasoHostil> {};

TEST_P(ListaDoServico, LidaSoDentroDosLimites) {
    escrever(Servico::plist, GetParam().lista());
    EXPECT_EQ(Servico::minimoConfigurado(), GetParam().legivel ? 1500 : 1400);
    EXPECT_EQ(Servico::temTampa(), GetParam().legivel);
    EXPECT_FALSE(Servico::soAntigo());
}

// The root dictionary is level 1 and "Lixo" level 2, so n nested arrays reach level n + 1.
INSTANTIATE_TEST_SUITE_P(
    Casos, ListaDoServico,
    ::testing::Values(
        CasoHostil{"Aninhada100000Binaria", [] { return teste::listaAninhada(100000); }, false},
        CasoHostil{"Aninhada60000Binaria", [] { return teste::listaAninhada(60000); }, false},
        CasoHostil{"Aninhada32NiveisBinaria", [] { return teste::listaAninhada(32); }, false},
        CasoHostil{"Aninhada31NiveisBinaria", [] { return teste::listaAninhada(31); }, true},
        CasoHostil{"Compartilhada2Elevado30Binaria", [] { return teste::listaCompartilhada(30, 2); }, false},
        CasoHostil{"Compartilhada10Elevado9Binaria", [] { return teste::listaCompartilhada(9, 10); }, false},
        // Copied out, 13 levels of pairs are 12,287 nodes and 12 levels 6,143.
        CasoHostil{"Compartilhada2Elevado13Binaria", [] { return teste::listaCompartilhada(13, 2); }, false},
        CasoHostil{"Compartilhada2Elevado12Binaria", [] { return teste::listaCompartilhada(12, 2); }, true},
        CasoHostil{"Aninhada40000Xml", [] { return xmlAninhado(40000); }, false},
        CasoHostil{"Aninhada32NiveisXml", [] { return xmlAninhado(32); }, false},
        CasoHostil{"Aninhada31NiveisXml", [] { return xmlAninhado(31); }, true},
        CasoHostil{"Larga9000Xml", [] { return xmlLargo(9000); }, false},
        CasoHostil{"Larga8000Xml", [] { return xmlLargo(8000); }, true},
        CasoHostil{"Larga9000Binaria", [] { return binarioDe(xmlLargo(9000)); }, false},
        CasoHostil{"Larga8000Binaria", [] { return binarioDe(xmlLargo(8000)); }, true},
        // Processing instructions whose quoted text looks like closing tags: the nesting
        // hidden from the scan is found in the tree.
        CasoHostil{"AninhamentoEscondidoXml",
                   [] {
                       return xml(
                           s(binario) + s("1500") + s("--tampa"),
                           "<key>Lixo</key>" + repetir("<array><?x \"?></array>\" ?>", 40) + repetir("</array>", 40));
                   },
                   false},
        CasoHostil{"EntidadesXml",
                   [] {
                       return "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [<!ENTITY a \"1500\">]>\n" +
                              xml(s(binario) + s("&a;") + s("--tampa")).substr(39);
                   },
                   false},
        CasoHostil{
            "CicloBinario",
            [] {
                teste::ListaBinaria lista;
                auto ciclo = lista.listaVazia();
                lista.preencher(ciclo, {ciclo});
                auto argumentos = lista.lista({lista.texto(binario), lista.texto("1500"), lista.texto("--tampa")});
                return lista.bytes(
                    lista.dicionario({{lista.texto("ProgramArguments"), argumentos}, {lista.texto("Lixo"), ciclo}}));
            },
            false},
        CasoHostil{"ComoAInstalacaoEscreveBinaria", [] { return binarioDe(Servico::plistXML(1500)); }, true},
        CasoHostil{"EscritaAMaoBinaria",
                   [] {
                       return teste::listaComArgumentos({binario, "1500", "--tampa"});
                   },
                   true}),
    [](const auto& info) { return std::string(info.param.nome); });

// A NUL inside a binary string is where its reader would cut the text: such a list is
// refused whole. An XML list keeps the text whole, so the element never counts.
struct CasoNulo {
    const char* nome;
    std::string lista;
    std::optional<std::int64_t> minimo;
    bool tampa;
};

void PrintTo(const CasoNulo& caso, std::ostream* saida) { *saida << caso.nome; }

class ByteNulo : public InspecaoHostil, public ::testing::WithParamInterface<CasoNulo> {};

TEST_P(ByteNulo, ElementoComNuloNaoConta) {
    escrever(Servico::plist, GetParam().lista);
    EXPECT_EQ(Servico::minimoConfigurado(), GetParam().minimo);
    EXPECT_EQ(Servico::temTampa(), GetParam().tampa);
}

std::string utf16(const std::u16string& minimo, const std::u16string& bandeira) {
    teste::ListaBinaria lista;
    auto argumentos = lista.lista({lista.texto(binario), lista.textoUtf16(minimo), lista.textoUtf16(bandeira)});
    return lista.bytes(lista.dicionario({{lista.texto("ProgramArguments"), argumentos}}));
}

using namespace std::string_literals;

INSTANTIATE_TEST_SUITE_P(
    Casos, ByteNulo,
    ::testing::Values(CasoNulo{"MinimoComNuloNoFim", teste::listaComArgumentos({binario, "1500\0"s, "--tampa"}), 1400,
                               false},
                      CasoNulo{"MinimoComNuloNoMeio",
                               teste::listaComArgumentos({binario,
                                                          "15\0"s
                                                          "00",
                                                          "--tampa"}),
                               1400, false},
                      CasoNulo{"TampaComNulo", teste::listaComArgumentos({binario, "1500", "--tampa\0"s}), 1400, false},
                      CasoNulo{"TampaUtf16ComNulo", utf16(u"1500", u"--tampa\0"s), 1400, false},
                      CasoNulo{"Utf16SemNuloConta", utf16(u"1500", u"--tampa"), 1500, true},
                      CasoNulo{"TampaComNuloXml", xml(s(binario) + s("1500") + s("--tampa\0"s)), 1500, false},
                      CasoNulo{"MinimoComNuloXml", xml(s(binario) + s("1500\0"s) + s("--tampa")), 1400, true}),
    [](const auto& info) { return std::string(info.param.nome); });

// A FIFO has no writer here: opening it to read would wait forever. A hang ends the test
// by its timeout.
TEST_F(InspecaoHostil, FifoNoLugarDaListaAtualNaoTrava) {
    fs::create_directories(caminhos::local(Servico::plist).parent_path());
    ASSERT_EQ(::mkfifo(caminhos::local(Servico::plist).c_str(), 0644), 0);
    EXPECT_EQ(Servico::minimoConfigurado(), 1400);
    EXPECT_FALSE(Servico::temTampa());
    EXPECT_FALSE(Servico::soAntigo());
}

TEST_F(InspecaoHostil, FifoNoLugarDaListaAntigaNaoTrava) {
    fs::remove(caminhos::local(Servico::plistAntigo));
    ASSERT_EQ(::mkfifo(caminhos::local(Servico::plistAntigo).c_str(), 0644), 0);
    EXPECT_EQ(Servico::minimoConfigurado(), std::nullopt);
    EXPECT_TRUE(Servico::soAntigo());
}

// The Mac's reader follows a symbolic link; the link's target is held to the same rules.
TEST_F(InspecaoHostil, LinkSimbolicoSegueParaArquivoComum) {
    const fs::path alvo = caminhos::local("/Library/lista-real.plist");
    escrever("/Library/lista-real.plist", Servico::plistXML(1500));
    fs::create_symlink(alvo, caminhos::local(Servico::plist));
    EXPECT_EQ(Servico::minimoConfigurado(), 1500);
    EXPECT_TRUE(Servico::temTampa());

    fs::remove(alvo);
    ASSERT_EQ(::mkfifo(alvo.c_str(), 0644), 0);
    EXPECT_EQ(Servico::minimoConfigurado(), 1400);
    EXPECT_FALSE(Servico::temTampa());
}

}  // namespace
