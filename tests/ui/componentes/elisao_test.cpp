// Values too wide for their place end in an ellipsis, in the big figure and in the cards,
// and stay inside the window; values that fit are drawn whole.
#include <QFontMetrics>
#include <QLayout>
#include <memory>
#include <optional>

#include "platform/bundle.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/componentes/cartao.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/rotulo.h"

namespace {

class Elisao : public teste_ui::TesteUi {
protected:
    Elisao() { bundle::definirPrincipal(teste::pastaDoTeste() / "Aerolume.app"); }

    void mostrar(const FanReading& leitura) {
        app = std::make_unique<App>([] { return std::optional<FanReading>(); });
        app->montarMenu();
        app->montarJanela();
        app->ajustarAltura();
        app->janela()->show();
        app->mostrar(leitura);
        app->janela()->layout()->activate();
        QCoreApplication::processEvents();
    }

    // The label lies wholly inside the window, and what it draws fits its contents.
    void esperarCabe(const Rotulo* rotulo, const char* nome) {
        SCOPED_TRACE(nome);
        const QRect naJanela(rotulo->mapTo(app->janela(), QPoint(0, 0)), rotulo->size());
        EXPECT_TRUE(app->janela()->rect().contains(naJanela)) << naJanela.right() << " > " << app->janela()->width();
        EXPECT_LE(QFontMetrics(rotulo->font()).horizontalAdvance(rotulo->textoVisivel()),
                  rotulo->contentsRect().width());
    }

    std::unique_ptr<App> app;
};

TEST_F(Elisao, NumerosEnormesTerminamEmReticencias) {
    mostrar(FanReading(1e30, 1e30, 1e30, 1e30));
    const std::pair<const Rotulo*, const char*> rotulos[] = {
        {app->vistas().rpmGrande(), "big figure"},
        {app->vistas().cMin()->valor(), "minimum card"},
        {app->vistas().cMax()->valor(), "maximum card"},
        {app->vistas().cTemp()->valor(), "temperature card"},
    };
    for (const auto& [rotulo, nome] : rotulos) {
        esperarCabe(rotulo, nome);
        EXPECT_TRUE(rotulo->textoVisivel().endsWith(QStringLiteral("…")))
            << nome << ": " << rotulo->textoVisivel().toStdString();
        EXPECT_GT(rotulo->textoVisivel().size(), 1) << nome << ": some digits stay in sight";
        EXPECT_TRUE(rotulo->text().startsWith(rotulo->textoVisivel().chopped(1))) << nome;
    }
    // The caption beside the big figure stays in the window.
    const QRect legenda(app->vistas().rpmLegenda()->mapTo(app->janela(), QPoint(0, 0)),
                        app->vistas().rpmLegenda()->size());
    EXPECT_TRUE(app->janela()->rect().contains(legenda));
}

TEST_F(Elisao, NumerosComunsAparecemInteiros) {
    mostrar(FanReading(2150, 1200, 6200, 52.0));
    for (const Rotulo* rotulo : {app->vistas().rpmGrande(), app->vistas().cMin()->valor(),
                                 app->vistas().cMax()->valor(), app->vistas().cTemp()->valor()}) {
        esperarCabe(rotulo, rotulo->text().toUtf8().constData());
        EXPECT_EQ(rotulo->textoVisivel(), rotulo->text());
    }
}

}  // namespace
