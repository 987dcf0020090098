// The faces the window really draws with: the interface face, and for every figure that
// changes while shown a face whose ten digits advance equally, at the weight asked where
// the face has it.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QRawFont>
#include <memory>
#include <string>

#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/aplicativo/barra_status.h"
#include "ui/componentes/cartao.h"
#include "ui/componentes/fontes.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/rotulo.h"

namespace {

// The advances of the ten digits, measured here rather than through the code under test.
QList<double> avancos(const QFont& fonte) {
    const QFontMetricsF medidas(fonte);
    QList<double> resultado;
    for (char digito = '0'; digito <= '9'; ++digito) resultado.append(medidas.horizontalAdvance(QLatin1Char(digito)));
    return resultado;
}

void esperarDigitosIguais(const QFont& fonte, const char* onde) {
    const QList<double> a = avancos(fonte);
    for (int i = 1; i < a.size(); ++i) EXPECT_DOUBLE_EQ(a[i], a[0]) << onde << ": digit " << i;
}

class Fontes : public teste_ui::TesteUi {};

TEST_F(Fontes, FiguraDaJanelaEmFaceDeDigitosIguaisEComPesoQueAFaceTem) {
    App app(+[]() -> std::optional<FanReading> { return FanReading(2150, 1200, 6200, 52.0); });
    app.applicationDidFinishLaunching();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return app.vistas().rpmGrande()->text() != "—"; }));
    const struct {
        const char* onde;
        QFont fonte;
        int pesoDesenhado;
    } figuras[] = {
        {"big speed", app.vistas().rpmGrande()->font(), QFont::Bold},
        // The face has no semibold: the nearest, bold, is drawn.
        {"card value", app.vistas().cMin()->valor()->font(), QFont::Bold},
        {"slider value", app.vistas().sliderValor()->font(), QFont::Bold},
        {"status item", app.barra()->fonte(), QFont::Normal},
    };
    for (const auto& figura : figuras) {
        const QFontInfo desenhada(figura.fonte);
        EXPECT_EQ(familiaSemFundicao(desenhada.family()), "Nimbus Sans") << figura.onde;
        EXPECT_EQ(desenhada.weight(), figura.pesoDesenhado) << figura.onde;
        EXPECT_FALSE(desenhada.italic()) << figura.onde;
        esperarDigitosIguais(figura.fonte, figura.onde);
    }
}

TEST_F(Fontes, FaceDaInterfaceEInterEmCadaPesoPedido) {
    const struct {
        QFont::Weight peso;
        const char* estilo;
    } casos[] = {
        {QFont::Normal, "Regular"}, {QFont::Medium, "Medium"}, {QFont::DemiBold, "Semi Bold"}, {QFont::Bold, "Bold"}};
    for (const auto& caso : casos) {
        const QFontInfo desenhada(fonteSistema(13, caso.peso));
        EXPECT_EQ(desenhada.family(), "Inter") << caso.estilo;
        EXPECT_EQ(desenhada.styleName(), caso.estilo);
        EXPECT_EQ(desenhada.weight(), caso.peso) << caso.estilo;
    }
    std::unique_ptr<Rotulo> titulo(rotulo("Mínimo desejado", 13, QFont::DemiBold));
    EXPECT_EQ(QFontInfo(titulo->font()).styleName(), "Semi Bold");
}

// The process sees only the window's families, so a character the drawing face lacks would
// find no other face to fall back on: every text of the launched window, in either language,
// is drawn by its own face.
void esperarTextosNaPropriaFace() {
    const std::unique_ptr<App> app = teste_ui::janelaAberta();
    app->atualizar();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return app->vistas().rpmGrande()->text() != "—"; }));
    int textos = 0;
    for (const QWidget* vista : app->janela()->findChildren<QWidget*>()) {
        const QString texto = vista->property("text").toString();
        if (texto.isEmpty()) continue;
        ++textos;
        const QRawFont face = QRawFont::fromFont(vista->font());
        for (const QChar c : texto) {
            if (c.isSpace()) continue;
            EXPECT_TRUE(face.supportsCharacter(c)) << texto.toStdString() << ": U+" << std::hex << int{c.unicode()};
        }
    }
    EXPECT_GT(textos, 15);
    const QRawFont faceDaBarra = QRawFont::fromFont(app->barra()->fonte());
    for (const QChar c : QStringLiteral("—0123456789.,"))
        EXPECT_TRUE(faceDaBarra.supportsCharacter(c)) << "U+" << std::hex << int{c.unicode()};
}

class FontesPorLingua : public Fontes, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override { setenv("AEROLUME_LANG", GetParam(), 1); }
};

TEST_P(FontesPorLingua, TextosDaJanelaNaFaceQueOsDesenha) { esperarTextosNaPropriaFace(); }

INSTANTIATE_TEST_SUITE_P(Linguas, FontesPorLingua, ::testing::Values("pt", "en"),
                         [](const auto& info) { return std::string(info.param); });

TEST(EscolhaDeFonte, PesoMaisProximoDosQueAFaceTem) {
    const struct {
        QList<int> pesos;
        int pedido;
        int esperado;
    } casos[] = {
        {{400, 700}, 600, 700},  // semibold on a regular/bold face: bold
        {{400, 700}, 500, 400},  // medium: regular is nearer
        {{400, 700}, 700, 700}, {{300, 400, 600, 700}, 600, 600},
        {{400, 600}, 500, 400},  // a tie up to 500 goes lighter
        {{500, 700}, 600, 700},  // a tie above 500 goes heavier
        {{700, 400}, 450, 400},  // order of the list does not matter
        {{}, 600, 600},
    };
    for (const auto& caso : casos) EXPECT_EQ(pesoMaisProximo(caso.pesos, caso.pedido), caso.esperado) << caso.pedido;
}

TEST(EscolhaDeFonte, NomeDaFamiliaSemAFundicao) {
    EXPECT_EQ(familiaSemFundicao("Nimbus Sans [urw]"), "Nimbus Sans");
    EXPECT_EQ(familiaSemFundicao("Nimbus Sans [URW ]"), "Nimbus Sans");
    EXPECT_EQ(familiaSemFundicao("Nimbus Sans [UKWN]"), "Nimbus Sans");
    EXPECT_EQ(familiaSemFundicao("Inter"), "Inter");
    EXPECT_EQ(familiaSemFundicao("Nimbus Sans [urw"), "Nimbus Sans [urw");
}

}  // namespace
