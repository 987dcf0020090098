// How the script runner turns the platform's outcome into the optional message.
#include "service/launchd/launchd_interno.h"
#include "tests/service/launchd/applescript_falso.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using applescript::InfoErro;
using Resultado = std::optional<std::string>;

// Keys of the error information the double answers with; the cases below put a number, a message,
// both or neither under them, with values of different types.
constexpr const char* numero = applescript::chaveNumeroErro;
constexpr const char* mensagem = applescript::chaveMensagemErro;

// One outcome of the platform runner: resposta is what the double does (creates an object or not,
// and which error information it returns), esperado is what admin must return for it.
struct CasoAdmin {
    const char* nome;
    applescript_falso::Resposta resposta;
    Resultado esperado;
};

// Lets gtest show a failing case by its name instead of the bytes of the struct.
void PrintTo(const CasoAdmin& caso, std::ostream* saida) { *saida << caso.nome; }

class Admin : public ::testing::TestWithParam<CasoAdmin> {};

// Both the command and the prompt hold double quotes, and the one recorded source must equal
// fonteAppleScript of the same two arguments. Because responder clears the record, a size of 1
// shows that admin creates exactly one script per call.
TEST_P(Admin, ResultadoDoDesfecho) {
    applescript_falso::responder(GetParam().resposta);
    EXPECT_EQ(Servico::interno::admin("/bin/echo \"oi\"", "Entre \"aqui\""), GetParam().esperado);
    ASSERT_EQ(applescript_falso::fontesRecebidas().size(), 1u);
    EXPECT_EQ(applescript_falso::fontesRecebidas().back(),
              Servico::interno::fonteAppleScript("/bin/echo \"oi\"", "Entre \"aqui\""));
}

// The expected results: nullopt when no object is created or no error comes back; an empty string
// for number -128 as an integer, with or without a message; the message whenever it is text, even
// empty; "Erro desconhecido." otherwise, including -128 given as text.
INSTANTIATE_TEST_SUITE_P(
    Desfechos, Admin,
    ::testing::Values(
        CasoAdmin{"SemObjeto", {false, std::nullopt, {}}, std::nullopt},
        CasoAdmin{"RodouSemErro", {true, std::nullopt, {}}, std::nullopt},
        CasoAdmin{"Cancelado", {true, InfoErro{{numero, -128LL}}, {}}, std::string()},
        CasoAdmin{"CanceladoComMensagem",
                  {true, InfoErro{{numero, -128LL}, {mensagem, "User canceled."}}, {}},
                  std::string()},
        CasoAdmin{"ScriptFalhou",
                  {true, InfoErro{{numero, 1LL}, {mensagem, "Bootstrap failed: 5: Input/output error"}}, {}},
                  "Bootstrap failed: 5: Input/output error"},
        CasoAdmin{"SoMensagem", {true, InfoErro{{mensagem, "A senha está incorreta."}}, {}}, "A senha está incorreta."},
        CasoAdmin{"MensagemVaziaPassaComoEsta", {true, InfoErro{{numero, 1LL}, {mensagem, ""}}, {}}, std::string()},
        CasoAdmin{"NumeroComoTextoNaoEhCancelamento", {true, InfoErro{{numero, "-128"}}, {}}, "Erro desconhecido."},
        CasoAdmin{"SoNumero", {true, InfoErro{{numero, -1743LL}}, {}}, "Erro desconhecido."},
        CasoAdmin{"MensagemQueNaoEhTexto", {true, InfoErro{{mensagem, 7LL}}, {}}, "Erro desconhecido."},
        CasoAdmin{"InformacaoVazia", {true, InfoErro{}, {}}, "Erro desconhecido."}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
