// The small helpers every view shares: temperature colours, symbols, labels, separators,
// fonts, and semantic colours that follow the desktop's light or dark palette.
#include <QFrame>
#include <QLayout>
#include <QPalette>
#include <cstdlib>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/ajudantes_da_janela.h"
#include "ui/componentes/cartao.h"
#include "ui/componentes/fontes.h"
#include "ui/componentes/rotulo.h"
#include "ui/componentes/simbolos.h"

namespace {

struct CasoTemperatura {
    std::optional<double> temperatura;
    CorSistema cor;
};

void PrintTo(const CasoTemperatura& c, std::ostream* saida) {
    if (c.temperatura)
        *saida << *c.temperatura << " °C";
    else
        *saida << "sem leitura";
}

class CorDaTemperatura : public ::testing::TestWithParam<CasoTemperatura> {};

// Each lower limit belongs to the warmer colour: 90 and up is red, and 75 up to below 90 is
// orange. Below 75, no reading and NaN all keep the label colour.
TEST_P(CorDaTemperatura, LimitesIncluidosPorBaixo) { EXPECT_EQ(corTemp(GetParam().temperatura), GetParam().cor); }

INSTANTIATE_TEST_SUITE_P(
    Casos, CorDaTemperatura,
    ::testing::Values(CasoTemperatura{90.0, CorSistema::vermelho}, CasoTemperatura{120.0, CorSistema::vermelho},
                      CasoTemperatura{89.99, CorSistema::laranja}, CasoTemperatura{75.0, CorSistema::laranja},
                      CasoTemperatura{74.99, CorSistema::rotulo}, CasoTemperatura{std::nullopt, CorSistema::rotulo},
                      CasoTemperatura{std::numeric_limits<double>::quiet_NaN(), CorSistema::rotulo}));

// A pixel that is more than half opaque counts as drawn ink.
bool temTraco(const QImage& imagem) {
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < imagem.width(); ++x)
            if (qAlpha(imagem.pixel(x, y)) > 128) return true;
    return false;
}

class Simbolos : public teste_ui::TesteUi {};

// Each name must draw something and differ from every drawing before it, so no two names share a
// picture.
TEST_F(Simbolos, CadaNomeConhecidoTemDesenhoProprio) {
    const char* nomes[] = {"fanblades.fill",   "wind",     "arrow.down.to.line", "arrow.down",
                           "arrow.up.to.line", "arrow.up", "thermometer.medium", "thermometer"};
    std::vector<QImage> desenhos;
    for (const char* nome : nomes) {
        const auto imagem = simbolo({nome}, 13);
        ASSERT_TRUE(imagem) << nome;
        EXPECT_TRUE(temTraco(*imagem)) << nome;
        for (const QImage& outro : desenhos) EXPECT_NE(*imagem, outro) << nome;
        desenhos.push_back(*imagem);
    }
}

// Names match whole: "fanblades" is not "fanblades.fill", so a list of only unknown names gives
// nothing, just as an empty list does.
TEST_F(Simbolos, ListaVaziaOuSoNomesDesconhecidosNaoDaImagem) {
    EXPECT_FALSE(simbolo({}, 13));
    EXPECT_FALSE(simbolo({"gearshape", "fanblades"}, 13));
}

// The first known name is drawn, and its size and weight come from the call: 22 stands taller than
// 11, and Bold differs from Normal.
TEST_F(Simbolos, NomeDesconhecidoPrimeiroCaiNoSegundoNoTamanhoEPesoPedidos) {
    const auto escolhido = simbolo({"no.such.symbol", "arrow.down"}, 22, QFont::Bold);
    ASSERT_TRUE(escolhido);
    EXPECT_EQ(*escolhido, *simbolo({"arrow.down"}, 22, QFont::Bold));
    EXPECT_GT(escolhido->deviceIndependentSize().height(),
              simbolo({"arrow.down"}, 11, QFont::Bold)->deviceIndependentSize().height());
    EXPECT_NE(*escolhido, *simbolo({"arrow.down"}, 22, QFont::Normal));
}

TEST_F(Simbolos, CartaoSemSimboloConhecidoMostraSoOTitulo) {
    Cartao cartao("Máximo", {"no.such.symbol"});
    Cartao comSimbolo("Máximo", {"arrow.up"});
    // Sizing to the hint and activating the layout places the children before their positions are
    // read.
    cartao.resize(cartao.sizeHint());
    cartao.layout()->activate();
    comSimbolo.resize(comSimbolo.sizeHint());
    comSimbolo.layout()->activate();
    EXPECT_EQ(cartao.findChild<Rotulo*>("tituloCartao")->text(), "Máximo");
    // With no symbol the title starts at the 12-pixel left margin, and a symbol pushes it to the
    // right.
    EXPECT_EQ(cartao.findChild<Rotulo*>("tituloCartao")->x(), 12);
    EXPECT_GT(comSimbolo.findChild<Rotulo*>("tituloCartao")->x(), 12);
    // A new card's value shows the dash until it is given one.
    EXPECT_EQ(cartao.valor()->text(), "—");
    EXPECT_EQ(cartao.valor()->x(), 12);
    EXPECT_EQ(cartao.findChild<Rotulo*>("tituloCartao")->y(), 10);
    // QRect::bottom is top plus height minus one, hence the -1 when checking for a 10-pixel bottom
    // margin.
    EXPECT_EQ(cartao.height() - cartao.valor()->geometry().bottom() - 1, 10);
}

class Rotulos : public teste_ui::TesteUi {};

// A label translates its text in English only; a text the table lacks stays as written.
struct RotuloPorLingua {
    // This is the value for AEROLUME_LANG, and the text expected for "Máximo" in that language.
    const char* aerolumeLang;
    const char* maximo;
};

void PrintTo(const RotuloPorLingua& caso, std::ostream* saida) { *saida << caso.aerolumeLang; }

class RotulosPorLingua : public Rotulos, public ::testing::WithParamInterface<RotuloPorLingua> {
protected:
    // The variable is set before the test body builds its labels, and the overwrite flag of 1
    // replaces any earlier value.
    void SetUp() override { setenv("AEROLUME_LANG", GetParam().aerolumeLang, 1); }
};

TEST_P(RotulosPorLingua, TextoTraduzido) {
    std::unique_ptr<Rotulo> traduzido(rotulo("Máximo", 11));
    // "1.234" has no table entry, so it stays as written in both languages.
    std::unique_ptr<Rotulo> semEntrada(rotulo("1.234", 11));
    EXPECT_EQ(traduzido->text(), GetParam().maximo);
    EXPECT_EQ(semEntrada->text(), "1.234");
}

INSTANTIATE_TEST_SUITE_P(Linguas, RotulosPorLingua,
                         ::testing::Values(RotuloPorLingua{"pt", "Máximo"}, RotuloPorLingua{"en", "Maximum"}),
                         [](const auto& info) { return std::string(info.param.aerolumeLang); });

TEST_F(Rotulos, TextoVazioGuardaFonteECor) {
    // An empty text still takes the pixel size, weight and colour it was given, and it accepts no
    // selection or clicks.
    std::unique_ptr<Rotulo> r(rotulo("", 17, QFont::DemiBold, CorSistema::rotuloSecundario));
    EXPECT_EQ(r->text(), "");
    EXPECT_EQ(r->font().pixelSize(), 17);
    EXPECT_EQ(r->font().weight(), QFont::DemiBold);
    EXPECT_EQ(r->cor(), CorSistema::rotuloSecundario);
    EXPECT_EQ(r->textInteractionFlags(), Qt::NoTextInteraction);
}

TEST_F(Rotulos, SeparadorTem392DeLargura) {
    std::unique_ptr<QFrame> linha(sep());
    EXPECT_EQ(linha->width(), 392);
    // Equal minimum and maximum pin the width, so no layout can stretch or squeeze the line.
    EXPECT_EQ(linha->minimumWidth(), 392);
    EXPECT_EQ(linha->maximumWidth(), 392);
}

TEST_F(Rotulos, FonteDeNumerosTemDigitosDeLarguraIgual) {
    // Digit widths are checked at both a large bold size and a small demi-bold size.
    EXPECT_TRUE(digitosIguais(fonteDigitos(54, QFont::Bold)));
    EXPECT_TRUE(digitosIguais(fonteDigitos(13, QFont::DemiBold)));
}

TEST(Cores, CadaCorTemVarianteClaraEEscura) {
    // All ten colours must resolve differently in light and dark.
    for (CorSistema c : {CorSistema::rotulo, CorSistema::rotuloSecundario, CorSistema::rotuloTerciario,
                         CorSistema::destaque, CorSistema::vermelho, CorSistema::laranja, CorSistema::verdeAzulado,
                         CorSistema::azul, CorSistema::verde, CorSistema::cinza})
        EXPECT_NE(resolver(c, Aparencia::clara), resolver(c, Aparencia::escura)) << static_cast<int>(c);
    // The label colour is near black on light (lightness under 64) and near white on dark (over
    // 192).
    EXPECT_LT(resolver(CorSistema::rotulo, Aparencia::clara).lightness(), 64);
    EXPECT_GT(resolver(CorSistema::rotulo, Aparencia::escura).lightness(), 192);
}

// A dark desktop palette turns the labels light and recomputes the card's tint.
class Aparencias : public teste_ui::TesteUi {
protected:
    // The default palette is restored so that a dark one does not carry into later tests.
    ~Aparencias() override { QApplication::setPalette(QPalette()); }
};

TEST_F(Aparencias, RotulosECartoesSeguemAPaletaDaArea) {
    QApplication::setPalette(QPalette(QColor(236, 236, 236)));
    Cartao cartao("Máximo", {"arrow.up"});
    cartao.resize(124, 60);
    // A pixel near the bottom middle of the 124x60 card samples its tinted background.
    const QRgb fundoClaro = cartao.grab().toImage().pixel(60, 55);
    EXPECT_EQ(cartao.valor()->palette().color(QPalette::WindowText), resolver(CorSistema::rotulo, Aparencia::clara));

    QApplication::setPalette(QPalette(QColor(40, 40, 40)));
    // This lets the palette-change events reach the widgets before their colours are checked.
    QCoreApplication::processEvents();
    // A window colour of 40 grey must read as the dark appearance.
    EXPECT_EQ(aparenciaAtual(), Aparencia::escura);
    EXPECT_EQ(cartao.valor()->palette().color(QPalette::WindowText), resolver(CorSistema::rotulo, Aparencia::escura));
    const QRgb fundoEscuro = cartao.grab().toImage().pixel(60, 55);
    EXPECT_NE(fundoClaro, fundoEscuro);
    // The tint is label colour at 6 %: a touch darker than the light window, lighter than the dark one.
    EXPECT_LT(qGray(fundoClaro), 236);
    EXPECT_GT(qGray(fundoEscuro), 40);
}

}  // namespace
