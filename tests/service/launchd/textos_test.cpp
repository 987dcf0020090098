// The exact texts Servico generates: the launchd property list, the clean-up lines, both
// scripts, shell quoting and the AppleScript source.
#include "service/launchd/launchd.h"
#include "service/launchd/launchd_interno.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using Servico::interno::fonteAppleScript;

std::string plistEsperado(const std::string& minimo) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "\t<key>Label</key>\n"
           "\t<string>com.quillmoss.aerolume</string>\n"
           "\t<key>ProgramArguments</key>\n"
           "\t<array>\n"
           "\t\t<string>/Library/Application Support/Aerolume/aerolume</string>\n"
           "\t\t<string>" +
           minimo +
           "</string>\n"
           "\t\t<string>--tampa</string>\n"
           "\t</array>\n"
           "\t<key>RunAtLoad</key>\n"
           "\t<true/>\n"
           "\t<key>StartInterval</key>\n"
           "\t<integer>15</integer>\n"
           "\t<key>ProcessType</key>\n"
           "\t<string>Background</string>\n"
           "\t<key>StandardErrorPath</key>\n"
           "\t<string>/Library/Logs/aerolume.log</string>\n"
           "\t<key>AssociatedBundleIdentifiers</key>\n"
           "\t<string>com.quillmoss.aerolume</string>\n"
           "</dict>\n"
           "</plist>\n";
}

struct CasoPlist {
    std::int64_t minimo;
    const char* linha10;
};

void PrintTo(const CasoPlist& caso, std::ostream* saida) { *saida << caso.minimo; }

class PlistXML : public ::testing::TestWithParam<CasoPlist> {};

TEST_P(PlistXML, TextoExatoDe24Linhas) {
    std::string texto = Servico::plistXML(GetParam().minimo);
    EXPECT_EQ(texto, plistEsperado(GetParam().linha10));
    EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 24);
}

INSTANTIATE_TEST_SUITE_P(Minimos, PlistXML,
                         ::testing::Values(CasoPlist{1500, "1500"}, CasoPlist{0, "0"}, CasoPlist{-100, "-100"},
                                           CasoPlist{INT64_MIN, "-9223372036854775808"}));

TEST(LimpezaAntigos, QuatroLinhasSemQuebraNoFim) {
    EXPECT_EQ(Servico::limpezaAntigos,
              "/bin/launchctl bootout system/com.quillmoss.tide-wind 2>/dev/null\n"
              "/bin/launchctl bootout system/com.quillmoss.fenmoor 2>/dev/null\n"
              "/bin/rm -rf '/Library/LaunchDaemons/com.quillmoss.tide-wind.plist' "
              "'/Library/Application Support/TideWind' /Library/Logs/tide-wind.log\n"
              "/bin/rm -rf '/Library/LaunchDaemons/com.quillmoss.fenmoor.plist' "
              "'/Library/Application Support/Fenmoor' /Library/Logs/fenmoor.log");
}

TEST(ScriptInstalacao, QuatorzeLinhasComCaminhosEntreAspas) {
    std::string script = Servico::interno::scriptInstalacao(
        "/Users/ana/Meus Apps/O'Neil/Aerolume.app/Contents/Resources/aerolume",
        "/var/folders/x y/T/aerolume-0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/servico.plist", 2500);
    EXPECT_EQ(script, std::string(Servico::limpezaAntigos) +
                          "\n/bin/launchctl bootout system/com.quillmoss.aerolume 2>/dev/null"
                          "\n/bin/mkdir -p '/Library/Application Support/Aerolume'"
                          "\n/bin/cp '/Users/ana/Meus Apps/O'\\''Neil/Aerolume.app/Contents/Resources/aerolume' "
                          "'/Library/Application Support/Aerolume/aerolume'"
                          "\n/usr/sbin/chown -R root:wheel '/Library/Application Support/Aerolume'"
                          "\n/bin/chmod 755 '/Library/Application Support/Aerolume/aerolume'"
                          "\n'/Library/Application Support/Aerolume/aerolume' 2500 --exato >/dev/null 2>&1"
                          "\n/bin/cp '/var/folders/x y/T/aerolume-0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F9/servico.plist' "
                          "'/Library/LaunchDaemons/com.quillmoss.aerolume.plist'"
                          "\n/usr/sbin/chown root:wheel '/Library/LaunchDaemons/com.quillmoss.aerolume.plist'"
                          "\n/bin/chmod 644 '/Library/LaunchDaemons/com.quillmoss.aerolume.plist'"
                          "\n/bin/launchctl bootstrap system '/Library/LaunchDaemons/com.quillmoss.aerolume.plist'");
}

TEST(ScriptInstalacao, MinimoNegativoEmDecimalSimples) {
    std::string script = Servico::interno::scriptInstalacao("/a", "/b", -100);
    EXPECT_NE(script.find("\n'/Library/Application Support/Aerolume/aerolume' -100 --exato >/dev/null 2>&1\n"),
              std::string::npos);
}

TEST(ScriptRemocao, NoveLinhasTerminandoEmExit0) {
    EXPECT_EQ(Servico::interno::scriptRemocao(),
              "/bin/launchctl bootout system/com.quillmoss.aerolume 2>/dev/null\n"
              "/bin/launchctl bootout system/com.quillmoss.tide-wind 2>/dev/null\n"
              "for b in '/Library/Application Support/Aerolume/aerolume' "
              "'/Library/Application Support/TideWind/tide-wind'; do [ -x \"$b\" ] && \"$b\" 1200 --exato "
              ">/dev/null 2>&1 && break; done\n"
              "/bin/rm -rf '/Library/LaunchDaemons/com.quillmoss.aerolume.plist' "
              "'/Library/Application Support/Aerolume' '/Library/Logs/aerolume.log'\n" +
                  std::string(Servico::limpezaAntigos) + "\nexit 0");
}

struct CasoAspas {
    const char* texto;
    const char* palavra;
};

void PrintTo(const CasoAspas& caso, std::ostream* saida) { *saida << ::testing::PrintToString(caso.texto); }

class Aspas : public ::testing::TestWithParam<CasoAspas> {};

TEST_P(Aspas, UmaPalavraEntreAspasSimples) { EXPECT_EQ(Servico::aspas(GetParam().texto), GetParam().palavra); }

INSTANTIATE_TEST_SUITE_P(Casos, Aspas,
                         ::testing::Values(CasoAspas{"", "''"},
                                           CasoAspas{"/Library/Application Support/Aerolume",
                                                     "'/Library/Application Support/Aerolume'"},
                                           CasoAspas{"ab'c", "'ab'\\''c'"}, CasoAspas{"''", "''\\'''\\'''"}));

// What matters is what the shell makes of the word: it must read back the same text,
// whatever the text holds.
std::string lidoPeloShell(const std::string& texto) {
    std::string comando = "printf '%s' " + Servico::aspas(texto);
    FILE* shell = popen(comando.c_str(), "r");
    if (!shell) return "<popen falhou>";
    std::string saida;
    char bloco[256];
    std::size_t lidos;
    while ((lidos = fread(bloco, 1, sizeof bloco, shell)) > 0) saida.append(bloco, lidos);
    pclose(shell);
    return saida;
}

TEST(Aspas, OShellLeDeVoltaOTextoExato) {
    for (std::string texto : {"", "Meus Apps/O'Neil", "'", "a''b", "$HOME `id` $(id) \"x\" \\ * ? ; & | > <",
                              "linha\noutra", "-n", "tab\there", "ação ⚙"}) {
        EXPECT_EQ(lidoPeloShell(texto), texto);
    }
}

struct CasoFonte {
    const char* nome;
    const char* script;
    const char* prompt;
    const char* fonte;
};

void PrintTo(const CasoFonte& caso, std::ostream* saida) { *saida << caso.nome; }

class FonteAppleScript : public ::testing::TestWithParam<CasoFonte> {};

TEST_P(FonteAppleScript, LiteraisEscapados) {
    EXPECT_EQ(fonteAppleScript(GetParam().script, GetParam().prompt), GetParam().fonte);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, FonteAppleScript,
    ::testing::Values(CasoFonte{"AspasDoTesteDeExecutavel", "[ -x \"$b\" ]", "p",
                                R"(do shell script "[ -x \"$b\" ]" with prompt "p" with administrator privileges)"},
                      CasoFonte{"BarraAntesDeAspas", R"(a\"b)", "p",
                                R"(do shell script "a\\\"b" with prompt "p" with administrator privileges)"},
                      CasoFonte{"BarraSozinha", R"(a\b\\)", "p",
                                R"(do shell script "a\\b\\\\" with prompt "p" with administrator privileges)"},
                      CasoFonte{"PromptComAspas", "true", "Diga \"sim\"",
                                R"(do shell script "true" with prompt "Diga \"sim\"" with administrator privileges)"},
                      CasoFonte{"QuebrasDeLinhaCopiadas", "a\nb", "x\ny",
                                "do shell script \"a\nb\" with prompt \"x\ny\" with administrator privileges"},
                      CasoFonte{"Vazios", "", "",
                                R"(do shell script "" with prompt "" with administrator privileges)"}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
