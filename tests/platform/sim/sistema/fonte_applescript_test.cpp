// The stand-in must read back exactly the texts the script runner escaped, and refuse
// every other source as AppleScript's compiler would.
#include <gtest/gtest.h>

#include <random>

#include "platform/applescript.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/sistema/fonte_applescript.h"
#include "service/launchd/launchd_interno.h"

namespace {

using mac_simulado::applescript::ComandoShell;
using mac_simulado::applescript::ErroDeSintaxe;
using mac_simulado::applescript::lerFonte;

// Pieces that break naive readers: quotes, backslashes in runs, line feeds, the clause
// words themselves, non-ASCII text in UTF-8.
const std::vector<std::string> pedacos = {
    "\"",
    "\\",
    "\\\\",
    "\\\"",
    "\"\\",
    "\n",
    "\r",
    "\t",
    " ",
    "'",
    "$HOME",
    "`id`",
    "a",
    "Z",
    "0",
    "with prompt ",
    " with administrator privileges",
    "do shell script \"",
    "\xC3\xA9",
    "\xE2\x80\x94",
    "\xF0\x9F\x8C\x80",
    "\xE3\x81\x82",
    "%@",
    ";",
    "&&",
    "\\n",
};

std::string textoAleatorio(std::mt19937& gerador) {
    std::uniform_int_distribution<int> tamanho(0, 12);
    std::uniform_int_distribution<std::size_t> escolha(0, pedacos.size() - 1);
    std::string texto;
    for (int i = tamanho(gerador); i > 0; --i) texto += pedacos[escolha(gerador)];
    return texto;
}

TEST(FonteAppleScript, LeDeVoltaExatamenteOQueOExecutorEscapou) {
    std::mt19937 gerador(20240601);
    for (int caso = 0; caso < 5000; ++caso) {
        const std::string script = textoAleatorio(gerador);
        const std::string prompt = textoAleatorio(gerador);
        auto lido = lerFonte(Servico::interno::fonteAppleScript(script, prompt));
        ASSERT_TRUE(std::holds_alternative<ComandoShell>(lido))
            << "script: " << script << "\nprompt: " << prompt << "\n"
            << std::get<ErroDeSintaxe>(lido).mensagem;
        EXPECT_EQ(std::get<ComandoShell>(lido).script, script);
        EXPECT_EQ(std::get<ComandoShell>(lido).prompt, prompt);
    }
}

TEST(FonteAppleScript, TextosVaziosELongos) {
    const std::string longo(200000, '"');
    for (const auto& [script, prompt] : std::vector<std::pair<std::string, std::string>>{{"", ""}, {longo, "\\"}}) {
        auto lido = lerFonte(Servico::interno::fonteAppleScript(script, prompt));
        ASSERT_TRUE(std::holds_alternative<ComandoShell>(lido));
        EXPECT_EQ(std::get<ComandoShell>(lido).script, script);
        EXPECT_EQ(std::get<ComandoShell>(lido).prompt, prompt);
    }
}

class FonteMalformada : public testing::TestWithParam<std::string> {};

TEST_P(FonteMalformada, NaoCompilaENadaRoda) {
    auto lido = lerFonte(GetParam());
    ASSERT_TRUE(std::holds_alternative<ErroDeSintaxe>(lido));
    EXPECT_FALSE(std::get<ErroDeSintaxe>(lido).mensagem.empty());

    auto script = applescript::criar(GetParam());
    ASSERT_NE(script, nullptr);
    auto info = script->executar();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(std::get<long long>(info->at(applescript::chaveNumeroErro)),
              mac_simulado::applescript::numeroErroDeSintaxe);
    EXPECT_EQ(std::get<std::string>(info->at(applescript::chaveMensagemErro)), std::get<ErroDeSintaxe>(lido).mensagem);
    // A source that does not compile never reaches the authentication dialog.
    EXPECT_FALSE(mac_simulado::sistema::ultimoPrompt().has_value());
}

const std::string bom = "do shell script \"exit 0\" with prompt \"p\" with administrator privileges";

INSTANTIATE_TEST_SUITE_P(
    Casos, FonteMalformada,
    testing::Values("", "exit 0", bom + "\n", bom + " ", " " + bom,
                    "do shell script \"exit 0\" with administrator privileges",
                    "do shell script \"exit 0\" with prompt \"p\"",
                    "do shell script \"exit 0\" with administrator privileges with prompt \"p\"",
                    "do shell script \"exit 0\"  with prompt \"p\" with administrator privileges",
                    "do shell script exit 0 with prompt \"p\" with administrator privileges",
                    "do shell script \"exit 0 with prompt \"p\" with administrator privileges",
                    "do shell script \"say \"hi\"\" with prompt \"p\" with administrator privileges",
                    "do shell script \"a\\nb\" with prompt \"p\" with administrator privileges",
                    "do shell script \"a\\\" with prompt \"p\" with administrator privileges",
                    "do shell script \"exit 0\" with prompt \"p\\\" with administrator privileges",
                    std::string("do shell script \"a") + '\0' + "b\" with prompt \"p\" with administrator privileges",
                    "DO SHELL SCRIPT \"exit 0\" with prompt \"p\" with administrator privileges",
                    "do shell script \"exit 0\" with prompt \"p\" with administrator privileges and more"));

}  // namespace
