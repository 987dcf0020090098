// The application program itself, started as a process on this test's simulated Mac:
// its exit status and the hand-over of a second launch to the running one.
#include <QProcess>
#include <QProcessEnvironment>
#include <filesystem>
#include <memory>
#include <ostream>
#include <vector>

#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"

namespace fs = std::filesystem;

namespace {

constexpr int esperaMs = 30000;

class Programa : public teste_ui::TesteUi {
protected:
    ~Programa() override {
        for (auto& processo : iniciados) {
            processo->kill();
            processo->waitForFinished(esperaMs);
        }
    }

    // Headless, with a picture of the window once the first reading is shown: its line on
    // standard output says the window is up.
    QProcess& iniciar(const fs::path& foto, bool sairDepois, const QString& simulado = {}) {
        QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
        ambiente.insert("QT_QPA_PLATFORM", "offscreen");
        ambiente.insert("AEROLUME_CAPTURA", QString::fromStdString(foto.string()));
        ambiente.insert("AEROLUME_CAPTURA_LEITURAS", "1");
        if (sairDepois) ambiente.insert("AEROLUME_CAPTURA_SAIR", "1");
        if (!simulado.isEmpty()) ambiente.insert("AEROLUME_SIM_DIR", simulado);
        auto& processo = iniciados.emplace_back(std::make_unique<QProcess>());
        processo->setProcessEnvironment(ambiente);
        processo->start(AEROLUME_APLICATIVO, {});
        EXPECT_TRUE(processo->waitForStarted(esperaMs));
        return *processo;
    }

    static bool janelaNoAr(QProcess& processo) {
        return teste_ui::esperarAte([&] { return processo.state() == QProcess::Running && processo.canReadLine(); },
                                    esperaMs) &&
               processo.readLine().startsWith("Screenshot:");
    }

    std::vector<std::unique_ptr<QProcess>> iniciados;
};

struct CasoDeSaida {
    const char* nome;
    bool fotoPossivel;
    int status;
};

std::ostream& operator<<(std::ostream& saida, const CasoDeSaida& caso) { return saida << caso.nome; }

class SaidaDoPrograma : public Programa, public ::testing::WithParamInterface<CasoDeSaida> {};

// The screenshot scripts learn from the status whether the picture was written.
TEST_P(SaidaDoPrograma, StatusDoLacoDeEventos) {
    const fs::path pasta = teste::pastaDoTeste() / (GetParam().fotoPossivel ? "fotos" : "pasta-que-nao-existe");
    if (GetParam().fotoPossivel) fs::create_directories(pasta);
    QProcess& aplicativo = iniciar(pasta / "janela.png", true);
    ASSERT_TRUE(aplicativo.waitForFinished(esperaMs));
    EXPECT_EQ(aplicativo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(aplicativo.exitCode(), GetParam().status);
    EXPECT_EQ(fs::exists(pasta / "janela.png"), GetParam().fotoPossivel);
}

INSTANTIATE_TEST_SUITE_P(Casos, SaidaDoPrograma,
                         ::testing::Values(CasoDeSaida{"FotoGravada", true, 0},
                                           CasoDeSaida{"FotoImpossivel", false, 1}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Programa, SegundoLancamentoNoMesmoMacPassaAoPrimeiroESai) {
    const fs::path pasta = teste::pastaDoTeste();
    QProcess& primeiro = iniciar(pasta / "primeiro.png", false);
    ASSERT_TRUE(janelaNoAr(primeiro));

    QProcess& segundo = iniciar(pasta / "segundo.png", false);
    ASSERT_TRUE(segundo.waitForFinished(esperaMs));
    EXPECT_EQ(segundo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.exitCode(), 0);
    EXPECT_FALSE(fs::exists(pasta / "segundo.png"));
    EXPECT_EQ(primeiro.state(), QProcess::Running);

    // Another simulated Mac is another machine: its application runs alongside.
    fs::create_directories(pasta / "outro-sim");
    QProcess& outro = iniciar(pasta / "outro.png", false, QString::fromStdString((pasta / "outro-sim").string()));
    EXPECT_TRUE(janelaNoAr(outro));
    EXPECT_EQ(primeiro.state(), QProcess::Running);
}

}  // namespace
