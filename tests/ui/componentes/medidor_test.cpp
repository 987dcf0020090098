// The gauge's geometry, taken from its bounds and three values alone, and the view that
// paints it.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <limits>
#include <ostream>

#include "tests/ui/apoio_ui.h"
#include "ui/componentes/medidor.h"

namespace {

const QRectF limites(0, 0, 392, 14);
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

TEST(GeometriaDoMedidor, TrilhoRecuado3EmCimaEEmBaixoComRaioDeMetadeDaAltura) {
    const GeometriaMedidor g = geometriaMedidor(limites, 0, 0, 6500);
    EXPECT_EQ(g.trilho, QRectF(0, 3, 392, 8));
    EXPECT_DOUBLE_EQ(g.raio, 4);
}

TEST(GeometriaDoMedidor, MedidorNovoMostraTrilhoEMarcaCentradaNaBordaEsquerdaSemPreenchimento) {
    const GeometriaMedidor g = geometriaMedidor(limites, 0, 0, 6500);
    EXPECT_FALSE(g.preenchimento);
    ASSERT_TRUE(g.marca);
    EXPECT_EQ(*g.marca, QRectF(-1.5, 0, 3, 14));
}

struct CasoVazio {
    double atual, minimo, maximo;
};

void PrintTo(const CasoVazio& c, std::ostream* saida) {
    *saida << "atual " << c.atual << ", minimo " << c.minimo << ", maximo " << c.maximo;
}

class TrilhoVazio : public ::testing::TestWithParam<CasoVazio> {};

TEST_P(TrilhoVazio, SemPreenchimentoNemMarca) {
    const CasoVazio c = GetParam();
    const GeometriaMedidor g = geometriaMedidor(limites, c.atual, c.minimo, c.maximo);
    EXPECT_EQ(g.trilho, QRectF(0, 3, 392, 8));
    EXPECT_FALSE(g.preenchimento);
    EXPECT_FALSE(g.marca);
}

INSTANTIATE_TEST_SUITE_P(MaximoNaoPositivo, TrilhoVazio,
                         ::testing::Values(CasoVazio{3000, 1200, 0}, CasoVazio{3000, 1200, -10},
                                           CasoVazio{3000, 1200, nan}));

struct CasoPreenchimento {
    double atual;
    double largura;
    CorSistema inicio, fim;
};

void PrintTo(const CasoPreenchimento& c, std::ostream* saida) { *saida << "atual " << c.atual << " de 5000"; }

class Preenchimento : public ::testing::TestWithParam<CasoPreenchimento> {};

TEST_P(Preenchimento, LarguraECoresDoGradiente) {
    const CasoPreenchimento c = GetParam();
    const GeometriaMedidor g = geometriaMedidor(QRectF(0, 0, 400, 14), c.atual, 1000, 5000);
    ASSERT_TRUE(g.preenchimento);
    EXPECT_EQ(g.preenchimento->retangulo, QRectF(0, 3, c.largura, 8));
    EXPECT_EQ(g.preenchimento->inicio, c.inicio);
    EXPECT_EQ(g.preenchimento->fim, c.fim);
}

INSTANTIATE_TEST_SUITE_P(Casos, Preenchimento,
                         ::testing::Values(
                             // 80 % exactly stays teal to blue; anything above turns orange to red.
                             CasoPreenchimento{4000, 320, CorSistema::verdeAzulado, CorSistema::azul},
                             CasoPreenchimento{4000.5, 400 * 4000.5 / 5000, CorSistema::laranja, CorSistema::vermelho},
                             CasoPreenchimento{5000, 400, CorSistema::laranja, CorSistema::vermelho},
                             CasoPreenchimento{9000, 400, CorSistema::laranja, CorSistema::vermelho},
                             // A fill shorter than the track is high is a circle of the track's height.
                             CasoPreenchimento{50, 8, CorSistema::verdeAzulado, CorSistema::azul},
                             CasoPreenchimento{100, 8, CorSistema::verdeAzulado, CorSistema::azul},
                             CasoPreenchimento{125, 10, CorSistema::verdeAzulado, CorSistema::azul}));

TEST(GeometriaDoMedidor, AtualZeroNegativoOuSemNumeroNaoPreencheMasMantemAMarca) {
    for (double atual : {0.0, -300.0, nan}) {
        const GeometriaMedidor g = geometriaMedidor(limites, atual, 1300, 6500);
        EXPECT_FALSE(g.preenchimento) << atual;
        ASSERT_TRUE(g.marca) << atual;
        EXPECT_DOUBLE_EQ(g.marca->center().x(), 392 * 0.2) << atual;
    }
}

TEST(GeometriaDoMedidor, MarcaPresaNasDuasPontasDoTrilho) {
    const QRectF largo(10, 0, 200, 14);
    EXPECT_EQ(*geometriaMedidor(largo, 100, 9000, 5000).marca, QRectF(210 - 1.5, 0, 3, 14));
    EXPECT_EQ(*geometriaMedidor(largo, 100, -50, 5000).marca, QRectF(10 - 1.5, 0, 3, 14));
    EXPECT_EQ(*geometriaMedidor(largo, 100, nan, 5000).marca, QRectF(10 - 1.5, 0, 3, 14));
    EXPECT_EQ(*geometriaMedidor(largo, 100, 2500, 5000).marca, QRectF(110 - 1.5, 0, 3, 14));
}

class VistaDoMedidor : public teste_ui::TesteUi {};

TEST_F(VistaDoMedidor, AlturaFixaDe14EValoresGuardadosSemCorrecao) {
    Medidor medidor;
    EXPECT_EQ(medidor.sizeHint().height(), 14);
    EXPECT_EQ(medidor.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    EXPECT_EQ(medidor.atual(), 0);
    EXPECT_EQ(medidor.minimo(), 0);
    EXPECT_EQ(medidor.maximo(), 6500);
    medidor.definirAtual(-5);
    medidor.definirMinimo(99999);
    medidor.definirMaximo(0);
    EXPECT_EQ(medidor.atual(), -5);
    EXPECT_EQ(medidor.minimo(), 99999);
    EXPECT_EQ(medidor.maximo(), 0);
}

// Paint order is track, fill, mark: the mark covers the fill where they meet.
TEST_F(VistaDoMedidor, PintaPreenchimentoEMarcaPorCima) {
    Medidor medidor;
    medidor.resize(200, 14);
    medidor.definirMaximo(5000);
    medidor.definirMinimo(1250);
    medidor.definirAtual(5000);
    const QImage imagem = medidor.grab().toImage();
    const QColor naMarca = imagem.pixelColor(50, 7);
    const QColor noFimDoPreenchimento = imagem.pixelColor(190, 7);
    const QColor foraDoTrilho = imagem.pixelColor(100, 1);
    EXPECT_LT(naMarca.lightness(), 80);
    EXPECT_GT(noFimDoPreenchimento.red(), 200);
    EXPECT_LT(noFimDoPreenchimento.blue(), 120);
    EXPECT_NE(foraDoTrilho, noFimDoPreenchimento);
}

}  // namespace
