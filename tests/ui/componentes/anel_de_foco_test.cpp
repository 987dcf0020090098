// The keyboard focus ring: the slider and the buttons, reached with Tab, get a band of the
// accent colour around them that is not there without the focus, nor after a click.
#include <QTest>
#include <functional>
#include <memory>

#include "platform/bundle.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/componentes/botao.h"
#include "ui/componentes/cores.h"
#include "ui/componentes/deslizante.h"
#include "ui/componentes/folha.h"
#include "ui/componentes/janela.h"

namespace {

constexpr int volta = 6;

bool corDeDestaque(QRgb pixel) {
    const QColor c(pixel);
    const int matiz = cor(CorSistema::destaque).hsvHue();
    return c.hsvSaturation() > 60 && c.value() > 120 && std::abs(c.hsvHue() - matiz) <= 12;
}

// Pixels around the control, in the window, that are of the accent colour in `com` and not in `sem`.
int novosPixelsDeDestaque(const QImage& sem, const QImage& com) {
    int novos = 0;
    for (int y = 0; y < com.height(); ++y)
        for (int x = 0; x < com.width(); ++x)
            if (corDeDestaque(com.pixel(x, y)) && !corDeDestaque(sem.pixel(x, y))) ++novos;
    return novos;
}

class AnelDeFoco : public teste_ui::TesteUi {
protected:
    AnelDeFoco() {
        bundle::definirPrincipal(teste::pastaDoTeste() / "Aerolume.app");
        teste_ui::sistemaComoVeio();
        app = teste_ui::janelaAberta();
        app->janela()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->janela()));
    }

    QImage emVolta(const QWidget* controle) {
        QCoreApplication::processEvents();
        const QRect area(controle->mapTo(app->janela(), QPoint(0, 0)), controle->size());
        return app->janela()->grab(area.adjusted(-volta, -volta, volta, volta)).toImage();
    }

    std::unique_ptr<App> app;
};

struct Controle {
    const char* nome;
    std::function<QWidget*(App&)> achar;
};

TEST_F(AnelDeFoco, TabDesenhaOAnelEAPerdaDoFocoOApaga) {
    const Controle controles[] = {
        {"slider", [](App& a) -> QWidget* { return a.vistas().slider(); }},
        {"Aplicar", [](App& a) -> QWidget* { return a.vistas().bAplicar(); }},
        {"botão de uma folha",
         [](App& a) -> QWidget* {
             a.desativar();
             Folha* folha = nullptr;
             teste_ui::esperarAte([&] {
                 folha = Folha::aberta(a.janela());
                 return folha && folha->painel()->y() == 0;
             });
             return folha ? folha->botoes().at(1) : nullptr;
         }},
    };
    for (const Controle& c : controles) {
        SCOPED_TRACE(c.nome);
        QWidget* controle = c.achar(*app);
        ASSERT_NE(controle, nullptr);
        app->janela()->setFocus(Qt::OtherFocusReason);
        const QImage sem = emVolta(controle);
        EXPECT_EQ(novosPixelsDeDestaque(sem, sem), 0);

        controle->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(controle->hasFocus());
        EXPECT_GT(novosPixelsDeDestaque(sem, emVolta(controle)), 40);

        controle->clearFocus();
        EXPECT_EQ(novosPixelsDeDestaque(sem, emVolta(controle)), 0);
    }
}

// Tab from the window reaches the slider and draws its ring; a click on the slider moves
// it and takes the focus without a ring, as on the Mac.
TEST_F(AnelDeFoco, SoOTecladoMostraOAnel) {
    QTest::mouseClick(app->vistas().slider(), Qt::LeftButton, {}, QPoint(9, 10));
    ASSERT_TRUE(app->vistas().slider()->hasFocus());
    const QImage clicado = emVolta(app->vistas().slider());
    app->vistas().slider()->clearFocus();
    const QImage semFoco = emVolta(app->vistas().slider());
    EXPECT_EQ(novosPixelsDeDestaque(semFoco, clicado), 0) << "a click leaves no ring";

    app->janela()->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(app->janela(), Qt::Key_Tab);
    ASSERT_TRUE(app->vistas().slider()->hasFocus()) << "the slider is the first control Tab reaches";
    EXPECT_GT(novosPixelsDeDestaque(semFoco, emVolta(app->vistas().slider())), 40);
}

}  // namespace
