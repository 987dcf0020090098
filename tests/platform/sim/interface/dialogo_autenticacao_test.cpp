// The simulated Mac's administrator dialog (platform/sim/interface).
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <optional>

#include "platform/applescript.h"
#include "platform/sim/interface/dialogo_autenticacao.h"
#include "platform/sim/sistema/autenticacao.h"
#include "service/launchd/launchd_interno.h"
#include "tests/ui/apoio_ui.h"
#include "ui/componentes/icone.h"

namespace {

class DialogoAutenticacao : public teste_ui::TesteUi {
protected:
    ~DialogoAutenticacao() override { mac_simulado::applescript::definirDialogoAutenticacao(nullptr); }
};

// The prompt quotes the script's paths, and a path may hold markup.
TEST_F(DialogoAutenticacao, MostraOPromptComoTextoECancelarDaMenos128) {
    mac_simulado::interface::instalarDialogoAutenticacao();
    const QString prompt = "Aerolume quer instalar em /Users/<b>ana</b> &amp; co.";
    std::optional<Qt::TextFormat> formato;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa) return;
        for (const QLabel* rotulo : caixa->findChildren<QLabel*>())
            if (rotulo->text() == prompt) formato = rotulo->textFormat();
        caixa->reject();
    });
    vigia.start(10);

    auto script = applescript::criar(Servico::interno::fonteAppleScript("/usr/bin/true", prompt.toStdString()));
    ASSERT_TRUE(script);
    const auto erro = script->executar();
    ASSERT_TRUE(erro.has_value());
    EXPECT_EQ(std::get<long long>(erro->at(applescript::chaveNumeroErro)), -128);
    EXPECT_EQ(formato, Qt::PlainText);
}

// The icon crosses the interface seam as PNG and is shown at the size it was drawn for.
TEST_F(DialogoAutenticacao, MostraOIconeDoAplicativo) {
    mac_simulado::interface::instalarDialogoAutenticacao(iconeDoAplicativoEmPng);
    std::optional<QImage> mostrado;
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa) return;
        mostrado = caixa->iconPixmap().toImage();
        caixa->reject();
    });
    vigia.start(10);

    auto script = applescript::criar(Servico::interno::fonteAppleScript("/usr/bin/true", "Aerolume"));
    ASSERT_TRUE(script);
    script->executar();
    ASSERT_TRUE(mostrado.has_value());
    const QImage esperado = iconeDoAplicativo(64);
    EXPECT_EQ(mostrado->devicePixelRatio(), esperado.devicePixelRatio());
    EXPECT_EQ(mostrado->convertToFormat(esperado.format()), esperado);
}

}  // namespace
