// The window on a simulated Mac that fails: the real App, reading through the real Fan and
// acting through the real Servico. What the user sees for each fault: the dash for a
// reading the SMC cannot give, the dash on the temperature card alone, the failure sheet
// with the system's own message, and the state of the service as the files left it.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "i18n/rpm_texto.h"
#include "platform/bundle.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/sistema/launchd/cliente.h"
#include "platform/sim/smc/smc_simulado.h"
#include "sensing/fan.h"
#include "service/servico.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/aplicativo/barra_status.h"
#include "ui/componentes/botao.h"
#include "ui/componentes/cartao.h"
#include "ui/componentes/deslizante.h"
#include "ui/componentes/folha.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/rotulo.h"
#include "ui/processo/entrega_principal.h"

namespace sim = mac_simulado::smc;

namespace {

using teste_ui::aplicativo;

// Waits longer than the interface tests do: these readings and actions cross real processes.
bool esperarAte(const std::function<bool()>& condicao, int ms = 20000) { return teste_ui::esperarAte(condicao, ms); }

QString rpm(double valor) { return QString::fromStdString(rpmTexto(valor)); }

// The machine stands still at known figures, so that the window's texts can be foretold.
class JanelaNoMacQueFalha : public testing::Test {
protected:
    void SetUp() override {
        aplicativo();
        entrega_ = std::make_unique<EntregaAoPrincipal>();
        bundle::definirPrincipal(AEROLUME_BUNDLE);
        ASSERT_TRUE(sim::reiniciar());
        sim::congelar(true);
        ASSERT_TRUE(sim::definirValor("F0Ac", 2150));
        ASSERT_TRUE(sim::definirValor("F0Mn", 1200));
        ASSERT_TRUE(sim::definirValor("F0Mx", 6200));
        ASSERT_TRUE(sim::definirValor("TC0P", 52));
    }

    void TearDown() override {
        Fan::fila().sincrono([] {});
        QCoreApplication::processEvents();
        app.reset();
    }

    // Launched as main does it, timer included; returns once the first reading is shown.
    void lancar() {
        app = std::make_unique<App>();
        QObject::connect(app.get(), &App::mostrou, [this] { ++mostradas; });
        app->applicationDidFinishLaunching();
        ASSERT_TRUE(esperarAte([&] { return mostradas >= 1; }));
    }

    void atualizarAgora() {
        const int antes = mostradas;
        app->atualizar();
        ASSERT_TRUE(esperarAte([&] { return mostradas > antes; }));
    }

    Folha* folhaDeFalha() {
        Folha* folha = nullptr;
        esperarAte([&] { return (folha = app->janela()->findChild<Folha*>("alertaFalha")) != nullptr; }, 2000);
        return folha;
    }

    bool esperarLivre() {
        return esperarAte([&] { return app->controle().ocupado(); }, 2000) &&
               esperarAte([&] { return !app->controle().ocupado(); }, 60000);
    }

    std::unique_ptr<App> app;
    int mostradas = 0;

private:
    std::unique_ptr<EntregaAoPrincipal> entrega_;
};

struct CasoLeitura {
    const char* nome;
    std::function<void()> estragar;
    bool semLeitura;  // otherwise only the temperature is missing
};

void PrintTo(const CasoLeitura& caso, std::ostream* saida) { *saida << caso.nome; }

class LeituraQueFalha : public JanelaNoMacQueFalha, public testing::WithParamInterface<CasoLeitura> {};

// A good reading, then the fault, then the fault healed.
TEST_P(LeituraQueFalha, MostraOTracoOndeFaltaOValorEVoltaQuandoOMacSara) {
    lancar();
    ASSERT_EQ(app->vistas().rpmGrande()->text(), rpm(2150));
    ASSERT_EQ(app->vistas().cTemp()->valor()->text(), "52 °C");

    GetParam().estragar();
    atualizarAgora();
    if (GetParam().semLeitura) {
        EXPECT_EQ(app->vistas().rpmGrande()->text(), "—");
        EXPECT_EQ(app->barra()->titulo(), " —");
        EXPECT_EQ(app->vistas().cTemp()->valor()->text(), "52 °C") << "the cards keep the last reading";
    } else {
        EXPECT_EQ(app->vistas().rpmGrande()->text(), rpm(2150));
        EXPECT_EQ(app->barra()->titulo(), " " + rpm(2150));
        EXPECT_EQ(app->vistas().cTemp()->valor()->text(), "—");
    }
    EXPECT_EQ(app->vistas().cMin()->valor()->text(), rpm(1200));
    EXPECT_EQ(app->vistas().cMax()->valor()->text(), rpm(6200));
    EXPECT_EQ(app->janela()->findChild<Folha*>(), nullptr) << "a failed reading shows no alert";

    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    for (const char* chave : {"F0Ac", "F0Mn", "F0Mx", "TC0P", "TC0D", "TC0E", "TC0F", "TCXC"})
        sim::falhar(chave, sim::Falha::nenhuma);
    ASSERT_TRUE(sim::definirValor("F0Ac", 2400));
    ASSERT_TRUE(sim::definirValor("TC0P", 77));
    atualizarAgora();
    EXPECT_EQ(app->vistas().rpmGrande()->text(), rpm(2400));
    EXPECT_EQ(app->barra()->titulo(), " " + rpm(2400));
    EXPECT_EQ(app->vistas().cTemp()->valor()->text(), "77 °C");
}

INSTANTIATE_TEST_SUITE_P(
    Falhas, LeituraQueFalha,
    testing::Values(CasoLeitura{"MinimoRecusado", [] { sim::falhar("F0Mn", sim::Falha::resultado); }, true},
                    CasoLeitura{"MaximoComTamanho33", [] { sim::falhar("F0Mx", sim::Falha::tamanho33); }, true},
                    CasoLeitura{"AtualSemTipoNumerico", [] { sim::falhar("F0Ac", sim::Falha::tipo); }, true},
                    CasoLeitura{"ChamadasDoSmcFalham",
                                [] { sim::definirDisponibilidade(sim::Disponibilidade::chamadaFalha); }, true},
                    CasoLeitura{"SmcSumiu", [] { sim::definirDisponibilidade(sim::Disponibilidade::semServico); },
                                true},
                    CasoLeitura{"TemperaturasImplausiveisOuFalhando",
                                [] {
                                    sim::definirValor("TC0P", 0);
                                    sim::falhar("TC0D", sim::Falha::resultado);
                                    sim::definirValor("TC0E", 125);
                                    sim::falhar("TC0F", sim::Falha::tamanho0);
                                    sim::falhar("TCXC", sim::Falha::tipo);
                                },
                                false}),
    [](const auto& info) { return std::string(info.param.nome); });

// The SMC refuses the user client from the start: dashes everywhere, and the first
// refresh after it accepts shows the machine.
TEST_F(JanelaNoMacQueFalha, ClienteRecusadoDesdeOLancamento) {
    sim::definirDisponibilidade(sim::Disponibilidade::aberturaRecusada);
    lancar();
    EXPECT_EQ(app->vistas().rpmGrande()->text(), "—");
    EXPECT_EQ(app->barra()->titulo(), " —");
    for (Cartao* cartao : {app->vistas().cMin(), app->vistas().cMax(), app->vistas().cTemp()})
        EXPECT_EQ(cartao->valor()->text(), "—");
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    atualizarAgora();
    EXPECT_EQ(app->vistas().rpmGrande()->text(), rpm(2150));
    EXPECT_EQ(app->vistas().cMax()->valor()->text(), rpm(6200));
}

struct CasoAcao {
    const char* nome;
    bool instalarAntes;              // a service with minimum 2500 is in place at launch
    bool desativar;                  // Turn off (confirmed) instead of Apply
    std::function<void()> estragar;  // what goes wrong on the Mac before the action
    const char* mensagem;            // the failure sheet's text; none: no sheet
    const char* statusDepois;
    bool carregadoDepois;
};

void PrintTo(const CasoAcao& caso, std::ostream* saida) { *saida << caso.nome; }

class AcaoQueFalha : public JanelaNoMacQueFalha, public testing::WithParamInterface<CasoAcao> {};

TEST_P(AcaoQueFalha, FolhaComAMensagemDoMacEEstadoComoOsArquivosFicaram) {
    const CasoAcao& caso = GetParam();
    ASSERT_TRUE(mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::permitir));
    if (caso.instalarAntes) {
        ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    }
    lancar();
    caso.estragar();

    if (caso.desativar) {
        app->vistas().bDesativar()->click();
        Folha* confirmacao = nullptr;
        ASSERT_TRUE(esperarAte([&] { return (confirmacao = app->janela()->findChild<Folha*>("alertaDesativar")); }));
        for (Botao* botao : confirmacao->botoes())
            if (botao->text() == "Desativar") botao->click();
    } else {
        app->vistas().slider()->moverPara(13);  // 2500 RPM
        ASSERT_TRUE(app->vistas().bAplicar()->isEnabled());
        app->vistas().bAplicar()->click();
    }
    ASSERT_TRUE(esperarLivre());

    Folha* folha = folhaDeFalha();
    if (caso.mensagem) {
        ASSERT_NE(folha, nullptr);
        EXPECT_EQ(folha->mensagem(), "Não deu certo");
        EXPECT_EQ(folha->informativo(), caso.mensagem);
    } else {
        EXPECT_EQ(folha, nullptr);
    }
    EXPECT_EQ(app->vistas().status()->text(), caso.statusDepois);
    EXPECT_EQ(mac_simulado::launchd::trabalho(std::string(Servico::rotulo)).has_value(), caso.carregadoDepois);
    const bool instalado = Servico::minimoConfigurado().has_value();
    EXPECT_EQ(app->vistas().bDesativar()->isEnabled(), instalado);
    EXPECT_EQ(app->vistas().bAplicar()->text(), instalado ? "Aplicar" : "Ativar");
}

const char* const ativo = "Serviço ativo — mínimo de 2.500 RPM";
const char* const desativado = "Serviço desativado";
// In the language the window shows, as the Mac words it.
const char* const senhaErrada = "O nome de usuário ou a senha do administrador estão incorretos.";

INSTANTIATE_TEST_SUITE_P(
    Acoes, AcaoQueFalha,
    testing::Values(
        CasoAcao{"AplicarComSenhaRecusada", false, false,
                 [] { mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::negar); },
                 senhaErrada, desativado, false},
        CasoAcao{
            "AplicarCancelado", false, false,
            [] { mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::cancelar); },
            nullptr, desativado, false},
        // Lines 1 to 13 took effect: the property list is in place, so the window shows the
        // service as installed though launchd has not loaded it.
        CasoAcao{"AplicarSemLaunchctl", false, false,
                 [] { mac_simulado::sistema::definirFalhaDeFerramenta("launchctl", true); },
                 "Bootstrap failed: 5: Input/output error", ativo, false},
        CasoAcao{"DesativarComSenhaRecusada", true, true,
                 [] { mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::negar); },
                 senhaErrada, ativo, true},
        CasoAcao{
            "DesativarCancelado", true, true,
            [] { mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::cancelar); },
            nullptr, ativo, true}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
