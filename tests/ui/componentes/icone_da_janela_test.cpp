// The window's icon for the window system is drawn once the window's first frame is on
// screen; it must still arrive, and be the application's icon.
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/componentes/icone.h"
#include "ui/componentes/janela.h"

namespace {

class IconeDaJanela : public teste_ui::TesteUi {};

TEST_F(IconeDaJanela, ChegaDepoisDoPrimeiroQuadroComODesenhoDoAplicativo) {
    teste_ui::sistemaComoVeio();
    const std::unique_ptr<App> app = teste_ui::janelaAberta();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return !app->janela()->windowIcon().isNull(); }));

    const QImage esperado = iconeDoAplicativo(128);
    const QImage recebido = app->janela()
                                ->windowIcon()
                                .pixmap(QSize(128, 128), esperado.devicePixelRatio())
                                .toImage()
                                .convertToFormat(esperado.format());
    EXPECT_EQ(recebido.size(), esperado.size());
    EXPECT_TRUE(recebido == esperado);
}

TEST_F(IconeDaJanela, TrabalhoAposPrimeiroQuadroCorreUmaSoVez) {
    Janela janela;
    janela.resize(200, 100);
    int vezes = 0;
    janela.aposPrimeiroQuadro([&vezes] { ++vezes; });
    EXPECT_EQ(vezes, 0);
    janela.show();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return vezes == 1; }));
    janela.update();
    janela.grab();
    teste_ui::esperarAte([] { return false; }, 100);
    EXPECT_EQ(vezes, 1);
}

}  // namespace
