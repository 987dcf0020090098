// The launch sequence and the refresh loop: what each reading, or its absence, shows, and
// that readings never hold up the main thread.
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdint>
#include <condition_variable>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "despacho/despacho.h"
#include "i18n/rpm_texto.h"
#include "platform/bundle.h"
#include "platform/sim/smc/smc_simulado.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/aplicativo/barra_status.h"
#include "ui/componentes/cartao.h"
#include "ui/componentes/deslizante.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/medidor.h"
#include "ui/componentes/rotulo.h"

namespace {

// A reading source the test feeds by hand, one reading per request.
class Leituras {
public:
    App::Leitor leitor() {
        return [this] {
            std::lock_guard trava(trava_);
            ++pedidas_;
            return proxima_;
        };
    }
    void definir(std::optional<FanReading> leitura) {
        std::lock_guard trava(trava_);
        proxima_ = leitura;
    }
    int pedidas() {
        std::lock_guard trava(trava_);
        return pedidas_;
    }

private:
    std::mutex trava_;
    std::optional<FanReading> proxima_;
    int pedidas_ = 0;
};

class Atualizacao : public teste_ui::TesteUi {
protected:
    Atualizacao() { bundle::definirPrincipal(teste::pastaDoTeste() / "Aerolume.app"); }

    // Builds the window around the views without the timer, and shows one reading.
    void montar() {
        app = std::make_unique<App>(leituras.leitor());
        app->montarMenu();
        app->montarJanela();
        app->montarBarra();
        QObject::connect(app.get(), &App::mostrou, [this] { ++mostradas; });
    }

    void mostrarAgora(std::optional<FanReading> leitura) {
        leituras.definir(leitura);
        const int antes = mostradas;
        app->atualizar();
        ASSERT_TRUE(teste_ui::esperarAte([&] { return mostradas > antes; }));
    }

    Leituras leituras;
    std::unique_ptr<App> app;
    int mostradas = 0;
};

TEST_F(Atualizacao, LeituraPresenteMostraNumeroBarraMedidorCartoesEMaximoDoSlider) {
    montar();
    mostrarAgora(FanReading(2150, 1300, 5900, 61.4));
    EXPECT_EQ(app->vistas().rpmGrande()->text(), "2.150");
    EXPECT_EQ(app->vistas().rpmGrande()->cor(), CorSistema::rotulo);
    EXPECT_EQ(app->barra()->titulo(), " 2.150");
    EXPECT_EQ(app->vistas().medidor()->maximo(), 5900);
    EXPECT_EQ(app->vistas().medidor()->minimo(), 1300);
    EXPECT_EQ(app->vistas().medidor()->atual(), 2150);
    EXPECT_EQ(app->vistas().cMin()->valor()->text(), "1.300");
    EXPECT_EQ(app->vistas().cMax()->valor()->text(), "5.900");
    EXPECT_EQ(app->vistas().cTemp()->valor()->text(), "61 °C");
    EXPECT_EQ(app->vistas().cTemp()->valor()->cor(), CorSistema::rotulo);
    EXPECT_EQ(app->vistas().slider()->maximoValor(), 4000);
}

TEST_F(Atualizacao, TituloDaBarraEmIngles) {
    setenv("AEROLUME_LANG", "en", 1);
    montar();
    mostrarAgora(FanReading(2150, 1200, 6000, std::nullopt));
    EXPECT_EQ(app->vistas().rpmGrande()->text(), "2,150");
    EXPECT_EQ(app->barra()->titulo(), " 2,150");
}

TEST_F(Atualizacao, LeituraAusenteSoTrocaNumeroEBarraPorTracos) {
    montar();
    mostrarAgora(FanReading(2150, 1300, 3650, 61.0));
    mostrarAgora(std::nullopt);
    EXPECT_EQ(app->vistas().rpmGrande()->text(), "—");
    EXPECT_EQ(app->barra()->titulo(), " —");
    EXPECT_EQ(app->vistas().medidor()->maximo(), 3650);
    EXPECT_EQ(app->vistas().medidor()->minimo(), 1300);
    EXPECT_EQ(app->vistas().medidor()->atual(), 2150);
    EXPECT_EQ(app->vistas().cMin()->valor()->text(), "1.300");
    EXPECT_EQ(app->vistas().cMax()->valor()->text(), "3.650");
    EXPECT_EQ(app->vistas().cTemp()->valor()->text(), "61 °C");
    EXPECT_EQ(app->vistas().slider()->maximoValor(), 3600);
}

TEST_F(Atualizacao, TemperaturaAltaEmVermelhoQueFicaQuandoATemperaturaSome) {
    montar();
    mostrarAgora(FanReading(2150, 1200, 6000, 95.0));
    EXPECT_EQ(app->vistas().cTemp()->valor()->text(), "95 °C");
    EXPECT_EQ(app->vistas().cTemp()->valor()->cor(), CorSistema::vermelho);
    mostrarAgora(FanReading(2150, 1200, 6000, std::nullopt));
    EXPECT_EQ(app->vistas().cTemp()->valor()->text(), "—");
    EXPECT_EQ(app->vistas().cTemp()->valor()->cor(), CorSistema::vermelho);
    mostrarAgora(FanReading(2150, 1200, 6000, 79.5));
    EXPECT_EQ(app->vistas().cTemp()->valor()->text(), "80 °C");
    EXPECT_EQ(app->vistas().cTemp()->valor()->cor(), CorSistema::laranja);
}

struct CasoMaximo {
    double maximoDaVentoinha;
    double maximoDoSlider;
};

void PrintTo(const CasoMaximo& c, std::ostream* saida) { *saida << "maximo " << c.maximoDaVentoinha; }

class MaximoDoSlider : public Atualizacao, public ::testing::WithParamInterface<CasoMaximo> {};

TEST_P(MaximoDoSlider, CentenasInteirasNuncaAcimaDe4000) {
    montar();
    mostrarAgora(FanReading(2000, 1200, GetParam().maximoDaVentoinha, 50.0));
    EXPECT_EQ(app->vistas().slider()->maximoValor(), GetParam().maximoDoSlider);
    EXPECT_EQ(app->vistas().slider()->minimoValor(), 1200);
    EXPECT_EQ(app->vistas().slider()->marcas(), 29);
}

INSTANTIATE_TEST_SUITE_P(Casos, MaximoDoSlider,
                         ::testing::Values(CasoMaximo{5400, 4000}, CasoMaximo{3650, 3600}, CasoMaximo{1250, 1200},
                                           CasoMaximo{99, 0}, CasoMaximo{4099.9, 4000},
                                           CasoMaximo{std::numeric_limits<double>::quiet_NaN(), 4000},
                                           CasoMaximo{std::numeric_limits<double>::infinity(), 4000},
                                           CasoMaximo{-std::numeric_limits<double>::infinity(), 0},
                                           CasoMaximo{-500, 0}, CasoMaximo{-1e300, 0}, CasoMaximo{1e300, 4000}));

// The label and the thumb say the same value for every maximum a reading can carry, whether
// the user left the thumb at the start, in the middle or at the end: the label is that
// value's whole number, and the thumb stands where the value lies on the track, at its
// start when the value lies below it.
TEST_F(Atualizacao, RotuloEBotaoDoSliderConcordamComQualquerMaximo) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double maximos[] = {6000, 3650, 1300, 1250, 1199, 1100, 99, 0, -500, -inf, inf,
                              std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::lowest(), std::numeric_limits<double>::denorm_min()};
    montar();
    Deslizante* slider = app->vistas().slider();
    for (const int marcaAntes : {0, 14, 28})
        for (const double maximo : maximos) {
            SCOPED_TRACE(testing::Message() << "maximum " << maximo << ", thumb left at mark " << marcaAntes);
            mostrarAgora(FanReading(2150, 1200, 6000, 50.0));
            slider->moverPara(marcaAntes);
            mostrarAgora(FanReading(2150, 1200, maximo, 50.0));
            const double valor = slider->valor();
            ASSERT_TRUE(std::isfinite(valor));
            EXPECT_EQ(app->vistas().sliderValor()->text(),
                      QString::fromStdString(rpmTextoComUnidade(std::trunc(valor))));
            EXPECT_EQ(app->controle().minimoEscolhido(), static_cast<std::int64_t>(std::trunc(valor)));
            if (valor <= slider->minimoValor()) {
                EXPECT_EQ(slider->value(), 0);
            } else {
                // The thumb stops only on marks: the nearest one to a value left between two.
                const double meiaMarca = (slider->maximoValor() - slider->minimoValor()) / 28 / 2;
                EXPECT_LE(std::abs(slider->valorDaMarca(slider->value()) - valor), meiaMarca + 1e-9);
            }
            // The keys cannot take the thumb away from the value either.
            slider->triggerAction(QAbstractSlider::SliderToMaximum);
            EXPECT_EQ(slider->valorDaMarca(slider->value()), slider->valor());
            if (slider->maximoValor() <= slider->minimoValor()) {
                EXPECT_EQ(slider->value(), 0);
            }
        }
}

// Records the launch steps in the order they run.
class Passos {
public:
    explicit Passos(App& app) {
        QObject::connect(&app, &App::comecou, &app, [this, &app](const char* operacao) {
            const std::string_view passo = operacao;
            // Later layout changes fit the height again; only the launch's own call is recorded.
            if (passo == "ajustarAltura" && app.janela()->isVisible()) return;
            if (passo == "atualizar" && app.janela()->isVisible())
                passos.push_back("atualizar com a janela ja visivel");
            else
                passos.emplace_back(passo);
        });
    }
    std::vector<std::string> passos;
};

TEST_F(Atualizacao, LancamentoNaOrdemCertaTerminaComAJanelaCentradaNaFrente) {
    leituras.definir(FanReading(2150, 1200, 6000, 50.0));
    App gravado(leituras.leitor());
    const Passos gravacao(gravado);
    gravado.applicationDidFinishLaunching();
    EXPECT_EQ(gravacao.passos, (std::vector<std::string>{"montarMenu", "montarJanela", "montarBarra", "ajustarAltura",
                                                         "atualizarServico", "atualizar"}));
    EXPECT_TRUE(gravado.janela()->isVisible());
    const QRect tela = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_NEAR(gravado.janela()->frameGeometry().center().x(), tela.center().x(), 1);
    EXPECT_TRUE(teste_ui::esperarAte([&] { return gravado.vistas().rpmGrande()->text() == "2.150"; }));
}

// Fitting the height makes layout requests of its own; they must not lead to fitting again
// and again, which would keep the main thread busy between refreshes.
TEST_F(Atualizacao, JanelaSossegaDepoisDeUmaLeitura) {
    leituras.definir(FanReading(2150, 1200, 6000, 50.0));
    App contado(leituras.leitor());
    int ajustes = 0;
    QObject::connect(&contado, &App::comecou, [&ajustes](const char* operacao) {
        if (std::string_view(operacao) == "ajustarAltura") ++ajustes;
    });
    contado.applicationDidFinishLaunching();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return contado.vistas().rpmGrande()->text() == "2.150"; }));
    contado.vistas().statusDet()->setText(QString("texto longo ").repeated(30));
    teste_ui::esperarAte([] { return false; }, 300);
    const int depois = ajustes;
    teste_ui::esperarAte([] { return false; }, 300);
    EXPECT_LE(depois, 4);
    EXPECT_EQ(ajustes, depois);
}

// The 2-second timer keeps refreshing with the window closed. Once seen at 2 seconds, it
// ticks faster here, so that the test waits out no real seconds.
TEST_F(Atualizacao, OTimerSegueAtualizandoComAJanelaFechada) {
    const auto relogios = [] {
        return QCoreApplication::instance()->findChildren<QTimer*>(Qt::FindDirectChildrenOnly);
    };
    const QList<QTimer*> antes = relogios();
    leituras.definir(FanReading(2150, 1200, 6000, 50.0));
    app = std::make_unique<App>(leituras.leitor());
    app->applicationDidFinishLaunching();
    QList<QTimer*> novos;
    for (QTimer* r : relogios())
        if (!antes.contains(r) && r->interval() == 2000) novos.append(r);
    ASSERT_EQ(novos.size(), 1) << "one 2-second timer per launch";
    EXPECT_TRUE(novos[0]->isActive());
    ASSERT_TRUE(teste_ui::esperarAte([&] { return app->barra()->titulo() == " 2.150"; }));
    novos[0]->setInterval(20);
    app->janela()->close();
    leituras.definir(FanReading(2480, 1200, 6000, 50.0));
    EXPECT_TRUE(teste_ui::esperarAte([&] { return app->barra()->titulo() == " 2.480"; }, 5000));
    leituras.definir(FanReading(2610, 1200, 6000, 50.0));
    EXPECT_TRUE(teste_ui::esperarAte([&] { return app->barra()->titulo() == " 2.610"; }, 5000));
    EXPECT_FALSE(app->janela()->isVisible());
}

TEST_F(Atualizacao, LancamentoSemSMCMostraTracosEValoresIniciais) {
    mac_simulado::smc::definirDisponibilidade(mac_simulado::smc::Disponibilidade::semServico);
    app = std::make_unique<App>();
    int mostradasAgora = 0;
    QObject::connect(app.get(), &App::mostrou, [&] { ++mostradasAgora; });
    app->applicationDidFinishLaunching();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return mostradasAgora == 1; }));
    EXPECT_EQ(app->vistas().rpmGrande()->text(), "—");
    EXPECT_EQ(app->barra()->titulo(), " —");
    ASSERT_TRUE(app->barra()->imagem());
    for (Cartao* c : {app->vistas().cMin(), app->vistas().cMax(), app->vistas().cTemp()})
        EXPECT_EQ(c->valor()->text(), "—");
    EXPECT_EQ(app->vistas().medidor()->atual(), 0);
    EXPECT_EQ(app->vistas().medidor()->minimo(), 0);
    EXPECT_EQ(app->vistas().medidor()->maximo(), 6500);
    EXPECT_EQ(app->vistas().slider()->maximoValor(), 4000);

    // Once the SMC answers again, the next refresh shows the machine's figures.
    mac_simulado::smc::definirDisponibilidade(mac_simulado::smc::Disponibilidade::normal);
    app->atualizar();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return mostradasAgora == 2; }));
    EXPECT_NE(app->vistas().rpmGrande()->text(), "—");
    EXPECT_NE(app->vistas().cMax()->valor()->text(), "—");
}

// The first reading hangs until the test lets it go (as a 5-second reading would): the main
// thread goes on handling events meanwhile, and the requests made behind it are all read
// and shown afterwards, in the order they were made.
TEST_F(Atualizacao, LeituraDemoradaNaoSeguraAThreadPrincipalENadaSePerde) {
    std::mutex trava;
    std::condition_variable sinal;
    bool liberada = false;
    int pedidas = 0;
    app = std::make_unique<App>([&] {
        std::unique_lock bloqueio(trava);
        const int numero = ++pedidas;
        if (numero == 1) sinal.wait_for(bloqueio, std::chrono::seconds(30), [&] { return liberada; });
        return std::optional<FanReading>(FanReading(1000.0 + numero, 1200, 6000, 40.0));
    });
    app->montarJanela();
    std::vector<QString> vistas;
    QObject::connect(app.get(), &App::mostrou, [&] { vistas.push_back(app->vistas().rpmGrande()->text()); });

    for (int i = 0; i < 3; ++i) app->atualizar();

    bool principalRespondeu = false;
    despacho::noPrincipal([&] { principalRespondeu = true; });
    EXPECT_TRUE(teste_ui::esperarAte([&] { return principalRespondeu; }));
    EXPECT_FALSE(app->janela()->grab().isNull());
    EXPECT_TRUE(vistas.empty());

    {
        std::lock_guard bloqueio(trava);
        liberada = true;
    }
    sinal.notify_all();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return vistas.size() == 3; }));
    EXPECT_EQ(vistas, (std::vector<QString>{"1.001", "1.002", "1.003"}));
}

}  // namespace
