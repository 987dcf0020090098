// Installing and removing: what is prepared as the user, what reaches the script runner,
// and that the temporary folder never outlives the call.
#include "platform/bundle.h"
#include "service/launchd/launchd.h"
#include "service/launchd/launchd_interno.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/service/launchd/applescript_falso.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <vector>

namespace fs = std::filesystem;

namespace {

using applescript::InfoErro;

// Lists a folder's direct entries in iteration order, with no recursion. Used to see what ativar
// has put in the temporary directory during and after the run.
std::vector<fs::path> conteudoDe(const fs::path& pasta) {
    std::vector<fs::path> itens;
    for (const auto& item : fs::directory_iterator(pasta)) itens.push_back(item.path());
    return itens;
}

// An app bundle whose path holds a space and a single quote, with the service program
// among its resources, and a temporary directory of its own.
class Instalacao : public ::testing::Test {
protected:
    // The space and the single quote in the app path exercise shell quoting. definirPrincipal
    // makes this bundle the one ativar looks in, and TMPDIR points at a folder of the test, so
    // ativar's temporary folder can be inspected there.
    void SetUp() override {
        app = teste::pastaDoTeste() / "Meus Apps" / "O'Neil" / "Aerolume.app";
        programa = app / "Contents" / "Resources" / "aerolume";
        fs::create_directories(programa.parent_path());
        // The program only has to exist inside the bundle; a missing one makes ativar fail, as
        // SemOProgramaNoAppNadaAcontece shows.
        std::ofstream(programa) << "#!/bin/sh\n";
        bundle::definirPrincipal(app);
        temporario = teste::pastaDoTeste() / "tmp";
        setenv("TMPDIR", temporario.c_str(), 1);
    }

    fs::path app;
    fs::path programa;
    fs::path temporario;
};

// minimo is what ativar receives; noPrompt is how the prompt must write it, grouped by thousands
// with dots. For example, 2500 becomes "2.500", while 0 and -100 stay as they are.
struct CasoMinimo {
    std::int64_t minimo;
    const char* noPrompt;
};

void PrintTo(const CasoMinimo& caso, std::ostream* saida) { *saida << caso.minimo; }

class InstalacaoComMinimo : public Instalacao, public ::testing::WithParamInterface<CasoMinimo> {};

TEST_P(InstalacaoComMinimo, ScriptEPromptChegamAoExecutorEAPastaSome) {
    const auto [minimo, noPrompt] = GetParam();
    std::vector<fs::path> pastasDurante;
    std::string plistDurante;
    std::vector<fs::path> arquivosDurante;
    // The hook runs while the script "runs", so it sees the temporary directory at that moment. If
    // there is not exactly one folder, it stops early and the ASSERT below reports it.
    applescript_falso::responder({true, std::nullopt, [&] {
                                      pastasDurante = conteudoDe(temporario);
                                      if (pastasDurante.size() != 1) return;
                                      arquivosDurante = conteudoDe(pastasDurante[0]);
                                      plistDurante = teste::ler(pastasDurante[0] / "servico.plist");
                                  }});

    EXPECT_EQ(Servico::ativar(minimo), std::nullopt);

    ASSERT_EQ(pastasDurante.size(), 1u);
    const fs::path pasta = pastasDurante[0];
    EXPECT_EQ(pasta.parent_path(), temporario);
    // The folder name is "aerolume-" followed by an uppercase UUID of version 4: the third group
    // starts with 4 and the fourth with 8, 9, A or B.
    EXPECT_TRUE(
        std::regex_match(pasta.filename().string(),
                         std::regex("aerolume-[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << pasta;
    EXPECT_EQ(arquivosDurante, std::vector<fs::path>{pasta / "servico.plist"});
    EXPECT_EQ(plistDurante, Servico::plistXML(minimo));

    // The expected source is built with the same helpers: the program path is inside the bundle,
    // and the plist path is inside the folder captured during the run.
    std::string esperado = Servico::interno::fonteAppleScript(
        Servico::interno::scriptInstalacao(programa.string(), (pasta / "servico.plist").string(), minimo),
        std::string("O Aerolume quer manter a ventoinha em no mínimo ") + noPrompt + " RPM.");
    ASSERT_EQ(applescript_falso::fontesRecebidas().size(), 1u);
    EXPECT_EQ(applescript_falso::fontesRecebidas()[0], esperado);
    // After ativar returns, the temporary directory is empty again, so the folder does not outlive
    // the call on success.
    EXPECT_TRUE(fs::is_empty(temporario));
}

INSTANTIATE_TEST_SUITE_P(Minimos, InstalacaoComMinimo,
                         ::testing::Values(CasoMinimo{2500, "2.500"}, CasoMinimo{1200, "1.200"}, CasoMinimo{0, "0"},
                                           CasoMinimo{-100, "-100"}));

// The bundle path reaches line 7 as one shell word, and the minimum reaches line 10 and
// the property list in plain decimal while the prompt carries it grouped.
TEST_F(Instalacao, CaminhoDoAppComEspacoEAspaNaLinha7) {
    applescript_falso::responder({});
    Servico::ativar(2500);
    ASSERT_EQ(applescript_falso::fontesRecebidas().size(), 1u);
    const std::string& fonte = applescript_falso::fontesRecebidas()[0];
    std::string linha7 = "/bin/cp '" + (app.parent_path().parent_path()).string() +
                         "/O'\\\\''Neil/Aerolume.app/Contents/Resources/aerolume' "
                         "'/Library/Application Support/Aerolume/aerolume'\n";
    EXPECT_NE(fonte.find("\n" + linha7), std::string::npos) << fonte;
    // The installed program is run with 2500 in plain decimal, followed by --exato.
    EXPECT_NE(fonte.find("\n'/Library/Application Support/Aerolume/aerolume' 2500 --exato"), std::string::npos);
    EXPECT_NE(fonte.find("no mínimo 2.500 RPM.\" with administrator privileges"), std::string::npos);
}

TEST_F(Instalacao, UmaBarraSoEntreODiretorioTemporarioEAPasta) {
    // A TMPDIR ending in "//" must still yield exactly one slash before "aerolume-".
    setenv("TMPDIR", (temporario.string() + "//").c_str(), 1);
    applescript_falso::responder({});
    Servico::ativar(1500);
    ASSERT_EQ(applescript_falso::fontesRecebidas().size(), 1u);
    EXPECT_NE(applescript_falso::fontesRecebidas()[0].find(" '" + temporario.string() + "/aerolume-"),
              std::string::npos);
}

TEST_F(Instalacao, DiretorioTemporarioRelativoChegaAoScriptComoCaminhoCompleto) {
    const fs::path antes = fs::current_path();
    // With the working directory at the test folder, the relative TMPDIR "tmp" names the same
    // folder as temporario.
    fs::current_path(teste::pastaDoTeste());
    setenv("TMPDIR", "tmp", 1);
    applescript_falso::responder({});
    Servico::ativar(1500);
    // The working directory is restored before the ASSERT, because a failing ASSERT returns and
    // would otherwise leave the process in the test folder.
    fs::current_path(antes);
    ASSERT_EQ(applescript_falso::fontesRecebidas().size(), 1u);
    // The cp line that starts a line must name the folder by its absolute path, not by the
    // relative "tmp".
    EXPECT_NE(applescript_falso::fontesRecebidas()[0].find("\n/bin/cp '" + temporario.string() + "/aerolume-"),
              std::string::npos)
        << applescript_falso::fontesRecebidas()[0];
}

struct CasoDesfecho {
    const char* nome;
    std::optional<InfoErro> erro;
    std::optional<std::string> esperado;
};

void PrintTo(const CasoDesfecho& caso, std::ostream* saida) { *saida << caso.nome; }

class InstalacaoComDesfecho : public Instalacao, public ::testing::WithParamInterface<CasoDesfecho> {};

// ativar returns the runner's outcome unchanged, and the temporary folder is gone whether the
// script was cancelled or failed.
TEST_P(InstalacaoComDesfecho, ResultadoInalteradoEPastaApagada) {
    applescript_falso::responder({true, GetParam().erro, {}});
    EXPECT_EQ(Servico::ativar(1500), GetParam().esperado);
    EXPECT_TRUE(fs::is_empty(temporario));
}

INSTANTIATE_TEST_SUITE_P(
    Desfechos, InstalacaoComDesfecho,
    ::testing::Values(CasoDesfecho{"Cancelado", InfoErro{{applescript::chaveNumeroErro, -128LL}}, std::string()},
                      CasoDesfecho{"BootstrapFalhou",
                                   InfoErro{{applescript::chaveNumeroErro, 1LL},
                                            {applescript::chaveMensagemErro, "Bootstrap failed: 5"}},
                                   "Bootstrap failed: 5"}),
    [](const auto& info) { return std::string(info.param.nome); });

// Without the program in the bundle, ativar returns the message, the runner never receives a
// script, and nothing is left in the temporary directory.
TEST_F(Instalacao, SemOProgramaNoAppNadaAcontece) {
    fs::remove(programa);
    applescript_falso::responder({});
    EXPECT_EQ(Servico::ativar(1500), "O programa do serviço não está dentro do app.");
    EXPECT_TRUE(applescript_falso::fontesRecebidas().empty());
    EXPECT_TRUE(fs::is_empty(temporario));
}

// With TMPDIR pointing at a regular file, creating the folder fails. The system's description of
// the error follows the fixed prefix, and no script reaches the runner.
TEST_F(Instalacao, PastaTemporariaImpossivelDaODescricaoDaFalha) {
    fs::path arquivo = teste::pastaDoTeste() / "nao-sou-pasta";
    std::ofstream(arquivo) << "x";
    setenv("TMPDIR", arquivo.c_str(), 1);
    applescript_falso::responder({});
    EXPECT_EQ(Servico::ativar(1500), "Não consegui preparar a instalação: Not a directory");
    EXPECT_TRUE(applescript_falso::fontesRecebidas().empty());
}

// Removal takes no minimum: its source is scriptRemocao with a fixed prompt.
TEST(Remocao, ScriptEPromptChegamAoExecutor) {
    applescript_falso::responder({});
    EXPECT_EQ(Servico::desativar(), std::nullopt);
    ASSERT_EQ(applescript_falso::fontesRecebidas().size(), 1u);
    EXPECT_EQ(
        applescript_falso::fontesRecebidas()[0],
        Servico::interno::fonteAppleScript(Servico::interno::scriptRemocao(),
                                           "O Aerolume quer desativar o mínimo da ventoinha e voltar ao de fábrica."));
}

// A cancellation (-128) comes back as an empty string, as it does through admin.
TEST(Remocao, CancelamentoVoltaComoTextoVazio) {
    applescript_falso::responder({true, InfoErro{{applescript::chaveNumeroErro, -128LL}}, {}});
    EXPECT_EQ(Servico::desativar(), std::string());
}

}  // namespace
