// What the property lists on disk say is installed, with each list written both as XML
// and in the binary form.
#include "platform/caminhos.h"
#include "service/launchd/launchd.h"
#include "service/launchd/launchd_interno.h"
#include "tests/apoio/arquivos.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <filesystem>
#include <initializer_list>
#include <tuple>

namespace fs = std::filesystem;

namespace {

// The text is inserted without escaping, so callers pass bare values or deliberately raw bytes.
std::string s(const std::string& texto) { return "<string>" + texto + "</string>"; }

// A launchd property list whose ProgramArguments hold these XML elements.
std::string lista(std::initializer_list<std::string> elementos) {
    // Each element goes on its own line inside ProgramArguments; Label is fixed at "x".
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>Label</key><string>x</string>\n<key>ProgramArguments</key>\n<array>\n";
    for (const auto& elemento : elementos) xml += elemento + "\n";
    return xml + "</array>\n</dict>\n</plist>\n";
}

// binario is the installed program's path; programaAntigo is the previous release's program, used
// in the old list.
const std::string binario(Servico::binario);
const std::string programaAntigo = "/Library/Application Support/TideWind/tide-wind";

enum class Formato { xml, binario };

// The binary form is made by libplist from the XML; a text that is no property list is
// written as it stands in both.
void escrever(std::string_view caminhoMac, const std::string& xml, Formato formato) {
    // The bytes start as the XML text. Only for the binary format is the text parsed, and if
    // parsing leaves raiz null the text is written as it stands. This is how non-plist texts such
    // as "isto não é um plist" reach disk in both formats.
    std::string bytes = xml;
    plist_t raiz = nullptr;
    if (formato == Formato::binario) plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &raiz);
    if (raiz) {
        char* dados = nullptr;
        uint32_t tamanho = 0;
        plist_to_bin(raiz, &dados, &tamanho);
        // The bytes are copied out before libplist's buffer is freed.
        bytes.assign(dados, tamanho);
        plist_to_bin_free(dados);
        plist_free(raiz);
    }
    teste::mac::escrever(std::string(caminhoMac), bytes);
}

// atual and antigo are the contents for the current and old list paths, where nullopt means no
// file. minimo, tampa and soAntigo are the expected answers.
struct CasoInspecao {
    const char* nome;
    std::optional<std::string> atual;
    std::optional<std::string> antigo;
    std::optional<std::int64_t> minimo;
    bool tampa;
    bool soAntigo;
};

void PrintTo(const CasoInspecao& caso, std::ostream* saida) { *saida << caso.nome; }
void PrintTo(Formato formato, std::ostream* saida) { *saida << (formato == Formato::xml ? "xml" : "binario"); }

// Each case is crossed with both formats, so every row below runs twice.
class Inspecao : public ::testing::TestWithParam<std::tuple<CasoInspecao, Formato>> {
protected:
    // Every case starts from a Mac with neither list.
    void SetUp() override {
        // remove_all rather than remove, because one test puts a folder at the current list's
        // path.
        fs::remove_all(caminhos::local(Servico::plist));
        fs::remove_all(caminhos::local(Servico::plistAntigo));
    }
};

TEST_P(Inspecao, RespostasDasTresPerguntas) {
    const auto& [caso, formato] = GetParam();
    if (caso.atual) escrever(Servico::plist, *caso.atual, formato);
    if (caso.antigo) escrever(Servico::plistAntigo, *caso.antigo, formato);
    EXPECT_EQ(Servico::minimoConfigurado(), caso.minimo);
    EXPECT_EQ(Servico::temTampa(), caso.tampa);
    EXPECT_EQ(Servico::soAntigo(), caso.soAntigo);
}

// The previous release's list: minimum 1400, with no flag.
const std::string antigo1400 = lista({s(programaAntigo), s("1400")});

// The current list wins when its second element is a decimal integer. If that element is not a
// number, the old minimum answers, while --tampa is still taken from the current list. Any
// non-string element makes the whole list unreadable. A present but unparsable current file still
// makes soAntigo false. The flag is matched exactly, in any position, and only in the current
// list.
INSTANTIATE_TEST_SUITE_P(
    Casos, Inspecao,
    ::testing::Combine(
        ::testing::Values(
            CasoInspecao{"NenhumaLista", std::nullopt, std::nullopt, std::nullopt, false, false},
            CasoInspecao{"AtualComoEscrita", Servico::plistXML(1500), std::nullopt, 1500, true, false},
            CasoInspecao{"SoAntiga", std::nullopt, antigo1400, 1400, false, true},
            CasoInspecao{"AtualGanhaDaAntiga", Servico::plistXML(1700), antigo1400, 1700, true, false},
            CasoInspecao{"AtualIlegivelCaiNaAntiga", lista({s(binario), s("abc"), s("--tampa")}), antigo1400, 1400,
                         true, false},
            CasoInspecao{"AtualSemTampa", lista({s(binario), s("1500")}), std::nullopt, 1500, false, false},
            CasoInspecao{"TampaEmQualquerPosicao", lista({s("--tampa"), s("1500")}), std::nullopt, 1500, true, false},
            CasoInspecao{"TampaDiferenciaMaiusculas", lista({s(binario), s("1500"), s("--TAMPA")}), std::nullopt, 1500,
                         false, false},
            CasoInspecao{"AntigaComTampaNaoConta", std::nullopt, lista({s(programaAntigo), s("1400"), s("--tampa")}),
                         1400, false, true},
            CasoInspecao{"ComSinalMais", lista({s(binario), s("+1500")}), std::nullopt, 1500, false, false},
            CasoInspecao{"Negativo", lista({s(binario), s("-5")}), std::nullopt, -5, false, false},
            CasoInspecao{"Zero", lista({s(binario), s("0")}), std::nullopt, 0, false, false},
            CasoInspecao{"EspacoAntes", lista({s(binario), s(" 1500")}), std::nullopt, std::nullopt, false, false},
            CasoInspecao{"EspacoDepois", lista({s(binario), s("1500 ")}), std::nullopt, std::nullopt, false, false},
            CasoInspecao{"PontoDecimal", lista({s(binario), s("1.500")}), std::nullopt, std::nullopt, false, false},
            CasoInspecao{"Vazio", lista({s(binario), s("")}), std::nullopt, std::nullopt, false, false},
            CasoInspecao{"ForaDe64Bits", lista({s(binario), s("99999999999999999999")}), std::nullopt, std::nullopt,
                         false, false},
            CasoInspecao{"UmElementoSo", lista({s(binario)}), std::nullopt, std::nullopt, false, false},
            CasoInspecao{"ListaVazia", lista({}), std::nullopt, std::nullopt, false, false},
            CasoInspecao{"ElementoInteiro", lista({s(binario), s("1500"), "<integer>3</integer>", s("--tampa")}),
                         std::nullopt, std::nullopt, false, false},
            CasoInspecao{"SemProgramArguments",
                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>Label</key>"
                         "<string>x</string></dict></plist>",
                         std::nullopt, std::nullopt, false, false},
            CasoInspecao{"ProgramArgumentsNaoEhLista",
                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>ProgramArguments</key>"
                         "<string>1500</string></dict></plist>",
                         std::nullopt, std::nullopt, false, false},
            CasoInspecao{"RaizNaoEhDicionario",
                         "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>" + binario +
                             "</string><string>1500</string></array></plist>",
                         std::nullopt, std::nullopt, false, false},
            CasoInspecao{"NaoEhPlist", "isto não é um plist", std::nullopt, std::nullopt, false, false},
            CasoInspecao{"AtualQuebradaAindaEscondeAAntiga", "<plist><dict><key>", antigo1400, 1400, false, false},
            CasoInspecao{"ArquivoVazioEscondeAAntiga", "", antigo1400, 1400, false, false}),
        ::testing::Values(Formato::xml, Formato::binario)),
    [](const auto& info) {
        // Suffixes keep the two format runs of a case apart in the test names.
        return std::string(std::get<0>(info.param).nome) +
               (std::get<1>(info.param) == Formato::xml ? "_xml" : "_binario");
    });

// Reuses Inspecao's SetUp for tests that are not parameterized.
class InspecaoDoArquivo : public Inspecao {};

// Something that is not a file at the current list's path still counts as present.
TEST_F(InspecaoDoArquivo, PastaNoLugarDaListaAtual) {
    // A directory at the current path cannot be read, so the minimum comes from the old list. Yet
    // soAntigo is still false, because something is present at the current path.
    fs::create_directories(caminhos::local(Servico::plist));
    escrever(Servico::plistAntigo, antigo1400, Formato::xml);
    EXPECT_EQ(Servico::minimoConfigurado(), 1400);
    EXPECT_FALSE(Servico::temTampa());
    EXPECT_FALSE(Servico::soAntigo());
}

// A valid list padded past what any launchd list needs is not read at all.
TEST_F(InspecaoDoArquivo, ArquivoEnormeNaoEhLido) {
    std::string xml = Servico::plistXML(1500);
    // 2 << 20 is 2,097,152 spaces inserted before <dict>. Whitespace keeps the XML valid, so only
    // its size keeps it from being read, and with no old list the minimum is nullopt.
    xml.insert(xml.find("<dict>"), std::string(2 << 20, ' '));
    escrever(Servico::plist, xml, Formato::xml);
    EXPECT_EQ(Servico::minimoConfigurado(), std::nullopt);
    EXPECT_FALSE(Servico::temTampa());
}

// One input text and the value inteiroDecimal must give, or nullopt when it must refuse it.
struct CasoInteiro {
    const char* texto;
    std::optional<std::int64_t> valor;
};

void PrintTo(const CasoInteiro& caso, std::ostream* saida) { *saida << ::testing::PrintToString(caso.texto); }

class InteiroDecimal : public ::testing::TestWithParam<CasoInteiro> {};

// The rows accept one optional sign, ASCII digits, leading zeros and the full int64 range. They
// refuse overflow by one, a lone or doubled sign, commas, exponents, hex, non-ASCII bytes and
// trailing whitespace.
TEST_P(InteiroDecimal, SinalOpcionalEDigitosAsciiSo) {
    EXPECT_EQ(Servico::interno::inteiroDecimal(GetParam().texto), GetParam().valor) << GetParam().texto;
}

INSTANTIATE_TEST_SUITE_P(
    Textos, InteiroDecimal,
    ::testing::Values(CasoInteiro{"1500", 1500}, CasoInteiro{"+1500", 1500}, CasoInteiro{"-5", -5},
                      CasoInteiro{"007", 7}, CasoInteiro{"-0", 0}, CasoInteiro{"9223372036854775807", INT64_MAX},
                      CasoInteiro{"-9223372036854775808", INT64_MIN}, CasoInteiro{"9223372036854775808", std::nullopt},
                      CasoInteiro{"-9223372036854775809", std::nullopt}, CasoInteiro{"", std::nullopt},
                      CasoInteiro{"+", std::nullopt}, CasoInteiro{"-", std::nullopt}, CasoInteiro{"+-5", std::nullopt},
                      CasoInteiro{"--5", std::nullopt}, CasoInteiro{"1,500", std::nullopt},
                      CasoInteiro{"1e3", std::nullopt}, CasoInteiro{"0x10", std::nullopt},
                      CasoInteiro{"\xd9\xa1\xd9\xa5", std::nullopt}, CasoInteiro{"15\t", std::nullopt}));

// A NUL byte inside the minimum's string is kept as part of the text (and must not
// crash the reader), so the text is no number.
TEST_F(InspecaoDoArquivo, ByteNuloNoMinimoNaoEhNumero) {
    // The underscore is a placeholder: a literal with an embedded NUL would be cut short when
    // turned into std::string, so the NUL is put in at index 2 of "15_00" afterwards.
    std::string xml = lista({s(binario), s("15_00"), s("--tampa")});
    xml[xml.find("15_00") + 2] = '\0';
    escrever(Servico::plist, xml, Formato::xml);
    EXPECT_EQ(Servico::minimoConfigurado(), std::nullopt);
    // Only the minimum's element is spoiled, so the flag element still counts.
    EXPECT_TRUE(Servico::temTampa());
}

}  // namespace
