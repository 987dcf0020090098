// The service part of the window: the status lines and dot, the slider and the two
// buttons, for each state of what is installed, and the actions run through the real
// Servico on the simulated Mac.
#include <QLabel>
#include <QPushButton>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>

#include "i18n/idioma.h"
#include "platform/bundle.h"
#include "platform/caminhos.h"
#include "platform/sim/sistema/estado.h"
#include "service/launchd/launchd.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/componentes/botao.h"
#include "ui/componentes/deslizante.h"
#include "ui/componentes/folha.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/ponto.h"
#include "ui/componentes/rotulo.h"

namespace fs = std::filesystem;

namespace {

const char* const detalheAtual =
    "Confere a cada 15 segundos e ao ligar o Mac. Se algum app baixar o mínimo, ele volta sozinho. Com a tampa "
    "fechada e sem tela externa, põe o Mac para dormir.";
const char* const detalheAntigo =
    "Ainda é a versão antiga (tide-wind). Clique em Aplicar para trocar pelo serviço aerolume.";
const char* const detalheNovaVersao =
    "Há uma versão nova do serviço (põe o Mac para dormir ao fechar a tampa). Clique em Aplicar para atualizar.";

std::string plistComArgumentos(std::initializer_list<const char*> argumentos) {
    std::string texto =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>ProgramArguments</key>\n<array>\n";
    for (const char* a : argumentos) texto += std::string("<string>") + a + "</string>\n";
    return texto + "</array>\n</dict>\n</plist>\n";
}

void instalarAtual(std::int64_t minimo) {
    teste::mac::escrever(std::string(Servico::plist), Servico::plistXML(minimo));
}

// How the alert shows `texto`: the format of the label that holds it, or nothing when no
// label does.
std::optional<Qt::TextFormat> formatoDoTexto(const Folha* caixa, const QString& texto) {
    for (const QLabel* rotulo : caixa->findChildren<QLabel*>())
        if (rotulo->text() == texto) return rotulo->textFormat();
    return std::nullopt;
}

class Servicos : public teste_ui::TesteUi {
protected:
    Servicos() {
        pastaApp = teste::pastaDoTeste() / "Aerolume.app";
        bundle::definirPrincipal(pastaApp);
    }

    // The window as launched, without the timer.
    void abrir() { app = teste_ui::janelaAberta(); }

    Folha* alerta(const char* nome) {
        Folha* caixa = nullptr;
        teste_ui::esperarAte([&] { return (caixa = app->janela()->findChild<Folha*>(nome)) != nullptr; });
        return caixa;
    }

    // The service program the bundle ships: it only has to exist and run.
    void comProgramaNoBundle() {
        const fs::path programa = pastaApp / "Contents" / "Resources" / "aerolume";
        fs::create_directories(programa.parent_path());
        std::ofstream(programa) << "#!/bin/sh\nexit 0\n";
        fs::permissions(programa, fs::perms::owner_all);
    }

    bool esperarLivre() {
        return teste_ui::esperarAte([&] { return !app->controle().ocupado(); }, 60000);
    }

    fs::path pastaApp;
    std::unique_ptr<App> app;
};

TEST_F(Servicos, PrimeiroLancamentoSemServico) {
    abrir();
    EXPECT_EQ(app->vistas().ponto()->cor(), CorSistema::cinza);
    EXPECT_EQ(app->vistas().status()->text(), "Serviço desativado");
    EXPECT_EQ(app->vistas().statusDet()->text(),
              "A ventoinha usa o mínimo de fábrica (1.200 RPM) e o controle do macOS.");
    EXPECT_EQ(app->vistas().slider()->valor(), 2000);
    EXPECT_EQ(app->vistas().sliderValor()->text(), "2.000 RPM");
    EXPECT_EQ(app->vistas().bAplicar()->text(), "Ativar");
    EXPECT_TRUE(app->vistas().bAplicar()->isEnabled());
    EXPECT_FALSE(app->vistas().bDesativar()->isEnabled());
}

TEST_F(Servicos, ServicoAtualSoOfereceAplicarQuandoOMinimoMuda) {
    instalarAtual(2500);
    abrir();
    EXPECT_EQ(app->vistas().ponto()->cor(), CorSistema::verde);
    EXPECT_EQ(app->vistas().status()->text(), "Serviço ativo — mínimo de 2.500 RPM");
    EXPECT_EQ(app->vistas().statusDet()->text(), detalheAtual);
    EXPECT_EQ(app->vistas().slider()->valor(), 2500);
    EXPECT_EQ(app->vistas().sliderValor()->text(), "2.500 RPM");
    EXPECT_EQ(app->vistas().bAplicar()->text(), "Aplicar");
    EXPECT_FALSE(app->vistas().bAplicar()->isEnabled());
    EXPECT_TRUE(app->vistas().bDesativar()->isEnabled());

    app->vistas().slider()->moverPara(14);
    EXPECT_EQ(app->vistas().slider()->valor(), 2600);
    EXPECT_EQ(app->vistas().sliderValor()->text(), "2.600 RPM");
    EXPECT_TRUE(app->controle().usuarioMexeu());
    EXPECT_TRUE(app->vistas().bAplicar()->isEnabled());
    app->vistas().slider()->moverPara(13);
    EXPECT_FALSE(app->vistas().bAplicar()->isEnabled());
}

struct CasoDetalhe {
    const char* nome;
    bool atualSemTampa;
    bool antigo;
    const char* detalhe;
};

void PrintTo(const CasoDetalhe& c, std::ostream* saida) { *saida << c.nome; }

class Detalhe : public Servicos, public ::testing::WithParamInterface<CasoDetalhe> {};

TEST_P(Detalhe, AplicarOferecidoParaTrocarOServico) {
    const CasoDetalhe c = GetParam();
    if (c.atualSemTampa)
        teste::mac::escrever(std::string(Servico::plist),
                             plistComArgumentos({"/Library/Application Support/Aerolume/aerolume", "2500"}));
    if (c.antigo)
        teste::mac::escrever(std::string(Servico::plistAntigo),
                             plistComArgumentos({"/Library/Application Support/TideWind/tide-wind", "2500"}));
    abrir();
    EXPECT_EQ(app->vistas().ponto()->cor(), CorSistema::verde);
    EXPECT_EQ(app->vistas().status()->text(), "Serviço ativo — mínimo de 2.500 RPM");
    EXPECT_EQ(app->vistas().statusDet()->text(), c.detalhe);
    EXPECT_EQ(app->vistas().slider()->valor(), 2500);
    EXPECT_EQ(app->vistas().bAplicar()->text(), "Aplicar");
    EXPECT_TRUE(app->vistas().bAplicar()->isEnabled());
    EXPECT_TRUE(app->vistas().bDesativar()->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Casos, Detalhe,
                         ::testing::Values(CasoDetalhe{"SoAntigo", false, true, detalheAntigo},
                                           CasoDetalhe{"AtualSemTampa", true, false, detalheNovaVersao}),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(Servicos, ValorEscolhidoENaoAplicadoFicaNoSlider) {
    instalarAtual(2500);
    abrir();
    app->vistas().slider()->moverPara(20);
    instalarAtual(3100);
    app->atualizarServico();
    EXPECT_EQ(app->vistas().status()->text(), "Serviço ativo — mínimo de 3.100 RPM");
    EXPECT_EQ(app->vistas().slider()->valor(), 3200);
    EXPECT_EQ(app->vistas().sliderValor()->text(), "3.200 RPM");
}

// While an action runs both buttons stay off; the slider still moves and shows its value.
TEST_F(Servicos, OcupadoDesligaOsDoisBotoesAteOResultadoVoltar) {
    instalarAtual(2500);
    abrir();
    std::mutex trava;
    std::condition_variable sinal;
    bool liberada = false;
    app->rodar([&]() -> std::optional<std::string> {
        std::unique_lock bloqueio(trava);
        sinal.wait(bloqueio, [&] { return liberada; });
        return std::string();
    });
    EXPECT_TRUE(app->controle().ocupado());
    EXPECT_FALSE(app->vistas().bAplicar()->isEnabled());
    EXPECT_FALSE(app->vistas().bDesativar()->isEnabled());
    app->vistas().slider()->moverPara(22);
    EXPECT_EQ(app->vistas().sliderValor()->text(), "3.400 RPM");
    EXPECT_FALSE(app->vistas().bAplicar()->isEnabled());
    EXPECT_FALSE(app->vistas().bDesativar()->isEnabled());

    {
        std::lock_guard bloqueio(trava);
        liberada = true;
    }
    sinal.notify_all();
    ASSERT_TRUE(esperarLivre());
    // A cancelled password dialog: no sheet, and the window is inspected again.
    EXPECT_FALSE(app->controle().usuarioMexeu());
    EXPECT_EQ(app->vistas().slider()->valor(), 2500);
    EXPECT_FALSE(app->vistas().bAplicar()->isEnabled());
    EXPECT_TRUE(app->vistas().bDesativar()->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(app->janela()->findChild<Folha*>("alertaFalha"), nullptr);
}

TEST_F(Servicos, AplicarQueFalhaMostraAFolhaEVoltaAoMinimoInstalado) {
    instalarAtual(2500);
    abrir();
    app->vistas().slider()->moverPara(18);
    ASSERT_TRUE(app->vistas().bAplicar()->isEnabled());
    app->vistas().bAplicar()->click();
    ASSERT_TRUE(esperarLivre());
    Folha* folha = alerta("alertaFalha");
    ASSERT_NE(folha, nullptr);
    EXPECT_EQ(folha->mensagem(), "Não deu certo");
    EXPECT_EQ(folha->informativo(), QString::fromStdString(L("O programa do serviço não está dentro do app.")));
    EXPECT_EQ(Folha::aberta(app->janela()), folha);
    EXPECT_EQ(folha->parentWidget(), app->janela());
    EXPECT_EQ(folha->botoes().size(), 1);
    EXPECT_EQ(app->vistas().slider()->valor(), 2500);
    EXPECT_FALSE(app->controle().usuarioMexeu());
    EXPECT_FALSE(app->vistas().bAplicar()->isEnabled());
    EXPECT_TRUE(app->vistas().bDesativar()->isEnabled());
}

// Script errors quote paths, and a path may hold anything, markup included.
TEST_F(Servicos, FolhaDeFalhaMostraAMensagemComoVeioSemInterpretarMarcacao) {
    abrir();
    const std::string mensagem = "rm: /Library/<b>Aerolume</b> &amp; <i>co</i>: Permission denied";
    app->rodar([mensagem] { return std::optional<std::string>(mensagem); });
    Folha* folha = alerta("alertaFalha");
    ASSERT_NE(folha, nullptr);
    EXPECT_EQ(folha->informativo(), QString::fromStdString(mensagem));
    EXPECT_EQ(formatoDoTexto(folha, QString::fromStdString(mensagem)), Qt::PlainText);
    EXPECT_EQ(formatoDoTexto(folha, "Não deu certo"), Qt::PlainText);
}

TEST_F(Servicos, CancelarAConfirmacaoDeDesativarNaoMudaNada) {
    instalarAtual(2500);
    abrir();
    app->vistas().bDesativar()->click();
    Folha* confirmacao = alerta("alertaDesativar");
    ASSERT_NE(confirmacao, nullptr);
    EXPECT_EQ(confirmacao->mensagem(), "Desativar o mínimo da ventoinha?");
    EXPECT_EQ(confirmacao->informativo(),
              "O serviço será removido e o mínimo volta ao de fábrica (1.200 RPM). Você pode ativar de novo quando "
              "quiser.");
    Botao* cancelar = nullptr;
    for (Botao* b : confirmacao->botoes())
        if (b->text() == "Cancelar") cancelar = b;
    ASSERT_NE(cancelar, nullptr);
    EXPECT_EQ(formatoDoTexto(confirmacao, confirmacao->mensagem()), Qt::PlainText);
    EXPECT_EQ(formatoDoTexto(confirmacao, confirmacao->informativo()), Qt::PlainText);
    cancelar->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(app->controle().ocupado());
    EXPECT_TRUE(fs::exists(caminhos::local(Servico::plist)));
    EXPECT_EQ(app->vistas().status()->text(), "Serviço ativo — mínimo de 2.500 RPM");
}

// Through the simulated Mac: the administrator answers, the removal script runs as root.
TEST_F(Servicos, DesativarConfirmadoRemoveOServico) {
    mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::permitir);
    instalarAtual(2500);
    abrir();
    app->vistas().bDesativar()->click();
    Folha* confirmacao = alerta("alertaDesativar");
    ASSERT_NE(confirmacao, nullptr);
    for (Botao* b : confirmacao->botoes())
        if (b->text() == "Desativar") b->click();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return app->controle().ocupado(); }, 2000));
    ASSERT_TRUE(esperarLivre());
    EXPECT_EQ(app->janela()->findChild<Folha*>("alertaFalha"), nullptr);
    EXPECT_FALSE(fs::exists(caminhos::local(Servico::plist)));
    EXPECT_EQ(app->vistas().ponto()->cor(), CorSistema::cinza);
    EXPECT_EQ(app->vistas().status()->text(), "Serviço desativado");
    EXPECT_EQ(app->vistas().bAplicar()->text(), "Ativar");
    EXPECT_TRUE(app->vistas().bAplicar()->isEnabled());
    EXPECT_FALSE(app->vistas().bDesativar()->isEnabled());
    EXPECT_EQ(app->vistas().slider()->valor(), 2500);
}

// Below a maximum of 4000 the marks fall between whole numbers: the label shows the whole
// number that Apply installs.
TEST_F(Servicos, AplicarComMarcaFracionariaInstalaOValorTruncado) {
    mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::permitir);
    comProgramaNoBundle();
    abrir();
    app->mostrar(FanReading(2150, 1200, 3650, 50.0));
    ASSERT_EQ(app->vistas().slider()->maximoValor(), 3600);
    app->vistas().slider()->moverPara(13);
    EXPECT_NEAR(app->vistas().slider()->valor(), 1200 + 13 * 2400.0 / 28, 1e-9);
    EXPECT_EQ(app->vistas().sliderValor()->text(), "2.314 RPM");
    app->vistas().slider()->moverPara(1);
    EXPECT_EQ(app->vistas().sliderValor()->text(), "1.285 RPM");
    app->vistas().bAplicar()->click();
    ASSERT_TRUE(esperarLivre());
    EXPECT_EQ(app->janela()->findChild<Folha*>("alertaFalha"), nullptr);
    EXPECT_EQ(Servico::minimoConfigurado(), 1285);
    EXPECT_EQ(app->vistas().status()->text(), "Serviço ativo — mínimo de 1.285 RPM");
    EXPECT_EQ(app->vistas().ponto()->cor(), CorSistema::verde);
    EXPECT_EQ(app->vistas().bAplicar()->text(), "Aplicar");
    EXPECT_TRUE(app->vistas().bDesativar()->isEnabled());
}

}  // namespace
