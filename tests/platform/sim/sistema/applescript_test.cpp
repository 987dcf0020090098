// Running a script through the NSAppleScript stand-in: authentication, the simulated root,
// the outcome as the Mac reports it, and a view of "/" that keeps it inside the simulated Mac.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/applescript.h"
#include "platform/caminhos.h"
#include "platform/idiomas.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/autenticacao.h"
#include "platform/sim/sistema/estado.h"
#include "service/launchd/launchd_interno.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/mac_de_teste.h"

namespace fs = std::filesystem;

namespace {

using applescript::InfoErro;
using mac_simulado::applescript::RespostaAutenticacao;
using mac_simulado::sistema::Autenticacao;

std::optional<InfoErro> rodar(const std::string& script, const std::string& prompt = "Aerolume quer fazer algo.") {
    auto objeto = applescript::criar(Servico::interno::fonteAppleScript(script, prompt));
    if (!objeto) return InfoErro{};
    return objeto->executar();
}

long long numero(const std::optional<InfoErro>& info) {
    return std::get<long long>(info->at(applescript::chaveNumeroErro));
}
std::string mensagem(const std::optional<InfoErro>& info) {
    return std::get<std::string>(info->at(applescript::chaveMensagemErro));
}

using teste::ler;

const std::string criaMarca = "/bin/mkdir -p /Library/Marca";

class Autenticar : public testing::Test {
protected:
    void TearDown() override { mac_simulado::applescript::definirDialogoAutenticacao(nullptr); }
    bool rodou() const { return fs::exists(caminhos::local("/Library/Marca")); }
};

TEST_F(Autenticar, PermitirRodaOScript) {
    mac_simulado::sistema::definirRespostaAutenticacao(Autenticacao::permitir);
    EXPECT_FALSE(rodar(criaMarca).has_value());
    EXPECT_TRUE(rodou());
}

TEST_F(Autenticar, CancelarDaMenos128ENadaRoda) {
    mac_simulado::sistema::definirRespostaAutenticacao(Autenticacao::cancelar);
    auto info = rodar(criaMarca);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(numero(info), -128);
    EXPECT_EQ(mensagem(info), "User canceled.");
    EXPECT_FALSE(rodou());
}

// The refusal is worded in the language the application shows; English when it has chosen none.
TEST_F(Autenticar, NegarDaAMensagemDoMacNoIdiomaDoAppENadaRoda) {
    struct Caso {
        const char* idioma;
        const char* recusa;
    };
    const std::string escolhido = idiomas::doAplicativo();
    mac_simulado::sistema::definirRespostaAutenticacao(Autenticacao::negar);
    for (const Caso& caso : {Caso{"pt-BR", "O nome de usuário ou a senha do administrador estão incorretos."},
                             Caso{"en", "The administrator user name or password was incorrect."},
                             Caso{"", "The administrator user name or password was incorrect."}}) {
        SCOPED_TRACE(caso.idioma);
        idiomas::definirDoAplicativo(caso.idioma);
        auto info = rodar(criaMarca);
        ASSERT_TRUE(info.has_value());
        EXPECT_NE(numero(info), -128);
        EXPECT_EQ(mensagem(info), caso.recusa);
        EXPECT_FALSE(rodou());
        EXPECT_EQ(Servico::interno::admin(criaMarca, "p"), caso.recusa);
    }
    idiomas::definirDoAplicativo(escolhido);
}

TEST_F(Autenticar, PerguntarSemDialogoPermite) {
    EXPECT_EQ(mac_simulado::sistema::respostaAutenticacao(), Autenticacao::perguntar);
    EXPECT_FALSE(rodar(criaMarca).has_value());
    EXPECT_TRUE(rodou());
}

TEST_F(Autenticar, PerguntarChamaODialogoNaThreadDoScriptComOPrompt) {
    struct Caso {
        RespostaAutenticacao resposta;
        std::optional<long long> numeroEsperado;
    };
    for (const auto& caso : {Caso{RespostaAutenticacao::cancelar, -128}, Caso{RespostaAutenticacao::negar, -60005},
                             Caso{RespostaAutenticacao::permitir, std::nullopt}}) {
        std::string promptVisto;
        std::thread::id threadVista;
        mac_simulado::applescript::definirDialogoAutenticacao([&](const std::string& prompt) {
            promptVisto = prompt;
            threadVista = std::this_thread::get_id();
            return caso.resposta;
        });
        const std::string prompt = "Aerolume quer manter a ventoinha em no mínimo 2.500 RPM. \"já\" \\";
        std::optional<InfoErro> info;
        std::thread::id threadDoScript;
        std::thread([&] {
            threadDoScript = std::this_thread::get_id();
            info = rodar(criaMarca, prompt);
        }).join();
        EXPECT_EQ(promptVisto, prompt);
        EXPECT_EQ(threadVista, threadDoScript);
        EXPECT_EQ(info.has_value(), caso.numeroEsperado.has_value());
        if (info && caso.numeroEsperado) {
            EXPECT_EQ(numero(info), *caso.numeroEsperado);
        }
        EXPECT_EQ(rodou(), !caso.numeroEsperado.has_value());
    }
}

TEST_F(Autenticar, RespostaFixaDispensaODialogo) {
    bool chamado = false;
    mac_simulado::applescript::definirDialogoAutenticacao([&](const std::string&) {
        chamado = true;
        return RespostaAutenticacao::cancelar;
    });
    mac_simulado::sistema::definirRespostaAutenticacao(Autenticacao::permitir);
    EXPECT_FALSE(rodar(criaMarca).has_value());
    EXPECT_FALSE(chamado);
}

TEST_F(Autenticar, GuardaOUltimoPromptMostradoMesmoQuandoCancelado) {
    mac_simulado::sistema::definirRespostaAutenticacao(Autenticacao::cancelar);
    rodar("exit 0", "primeiro");
    rodar("exit 0", "O Aerolume quer desativar o mínimo\nda ventoinha.");
    EXPECT_EQ(mac_simulado::sistema::ultimoPrompt(), "O Aerolume quer desativar o mínimo\nda ventoinha.");
}

struct CasoSaida {
    std::string script;
    std::optional<long long> numero;
    std::string mensagem;
};

void PrintTo(const CasoSaida& caso, std::ostream* saida) { *saida << caso.script; }

class Saida : public testing::TestWithParam<CasoSaida> {};

TEST_P(Saida, StatusEErroPadraoComoOMacRelata) {
    auto info = rodar(GetParam().script);
    ASSERT_EQ(info.has_value(), GetParam().numero.has_value());
    if (!info) return;
    EXPECT_EQ(numero(info), *GetParam().numero);
    EXPECT_EQ(mensagem(info), GetParam().mensagem);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, Saida,
    testing::Values(CasoSaida{"exit 0", std::nullopt, ""},
                    CasoSaida{"echo aviso >&2; echo resultado; exit 0", std::nullopt, ""},
                    CasoSaida{"echo 'Bootstrap failed: 5: Input/output error' >&2; exit 5", 5,
                              "Bootstrap failed: 5: Input/output error"},
                    CasoSaida{"printf 'linha 1\\nlinha 2\\n\\n' >&2; exit 1", 1, "linha 1\nlinha 2\n"},
                    CasoSaida{"printf 'sem quebra' >&2; exit 2", 2, "sem quebra"},
                    CasoSaida{"exit 3", 3, "The command exited with a non-zero status."},
                    CasoSaida{"echo ruim >&2; false; echo bom >&2", std::nullopt, ""},
                    CasoSaida{"false\ntrue\nexit 4", 4, "The command exited with a non-zero status."}));

TEST(Execucao, RodaComoORootSimulado) {
    auto info =
        rodar("[ \"$AEROLUME_SIM_ROOT\" = '" + mac_simulado::marcaRoot() + "' ] || exit 9\n" +
              "[ \"$AEROLUME_SIM_DIR\" = '" + fs::absolute(mac_simulado::diretorio()).string() + "' ] || exit 8");
    EXPECT_FALSE(info.has_value()) << mensagem(info);
}

TEST(Execucao, OTextoDoScriptChegaAoShellSemMudanca) {
    const std::string texto = "aspas \" e '' e \\ e \\\\\" $HOME `x` %@ — ação 🌀";
    const std::string script = "cat > /Library/saida <<'FIM'\n" + texto + "\nFIM";
    EXPECT_EQ(Servico::interno::admin(script, "prompt \"com\" \\ aspas"), std::nullopt);
    EXPECT_EQ(ler(caminhos::local("/Library/saida")), texto + "\n");
}

// The scripts' tests and the tools see the files bound into their view as on a Mac.
TEST(Execucao, OsArquivosDoMacSimuladoSaoVistosComoNoMac) {
    auto info = rodar(
        "/bin/mkdir -p '/Library/Application Support/A b'\n"
        "/bin/cp /bin/true '/Library/Application Support/A b/p'\n"
        "/bin/chmod 750 '/Library/Application Support/A b/p'\n"
        "[ -x '/Library/Application Support/A b/p' ] || exit 4\n"
        "'/Library/Application Support/A b/p' || exit 5\n"
        "stat -c %a '/Library/Application Support/A b/p' >&2\n"
        "ls '/Library/Application Support' >&2\n"
        "exit 6");
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(numero(info), 6);
    EXPECT_EQ(mensagem(info), "750\nA b");
    EXPECT_EQ(fs::status(caminhos::local("/Library/Application Support/A b/p")).permissions() & fs::perms::all,
              fs::perms(0750));
}

TEST(Execucao, NadaForaDoMacSimuladoMuda) {
    std::error_code erro;
    const bool libraryReal = fs::exists("/Library", erro);
    const bool chownReal = fs::exists("/usr/sbin/chown", erro);
    const auto launchctlReal = fs::exists("/bin/launchctl", erro);
    auto info = rodar(
        "/bin/mkdir -p '/Library/Application Support/Aerolume' /Library/Nova\n"
        "/bin/cp /bin/true /Library/Nova/x\n"
        "/usr/sbin/chown -R root:wheel /Library/Nova\n"
        "/bin/chmod 700 /Library/Nova/x\n"
        "/bin/launchctl bootout system/com.nada 2>/dev/null\n"
        "/bin/rm -rf /Library/LaunchDaemons\n"
        "exit 0");
    EXPECT_FALSE(info.has_value());
    EXPECT_EQ(fs::exists("/Library", erro), libraryReal);
    EXPECT_EQ(fs::exists("/usr/sbin/chown", erro), chownReal);
    EXPECT_EQ(fs::exists("/bin/launchctl", erro), launchctlReal);
    EXPECT_TRUE(fs::exists(caminhos::local("/Library/Nova/x")));
    EXPECT_FALSE(fs::exists(caminhos::local("/Library/LaunchDaemons")));
}

// Not even while a script runs: the real root runs it, and its view needs mount points the
// machine lacks.
TEST(Execucao, NadaApareceForaDoMacSimuladoDuranteAExecucao) {
    std::error_code erro;
    const bool libraryReal = fs::exists("/Library", erro);
    const bool chownReal = fs::exists("/usr/sbin/chown", erro);
    std::atomic<bool> terminou = false;
    std::thread script([&] {
        rodar("/bin/mkdir -p /Library/Nova\nsleep 1");
        terminou = true;
    });
    bool mudou = false;
    while (!terminou) {
        mudou =
            mudou || fs::exists("/Library", erro) != libraryReal || fs::exists("/usr/sbin/chown", erro) != chownReal;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    script.join();
    EXPECT_FALSE(mudou);
    EXPECT_TRUE(fs::exists(caminhos::local("/Library/Nova")));
}

}  // namespace
