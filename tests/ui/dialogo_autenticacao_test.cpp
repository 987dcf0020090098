// The simulated Mac's administrator dialog as the application draws it.
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <optional>

#include "platform/applescript.h"
#include "service/servico_interno.h"
#include "tests/ui/apoio_ui.h"
#include "ui/dialogo_autenticacao.h"

namespace {

class DialogoAutenticacao : public teste_ui::TesteUi {
protected:
    ~DialogoAutenticacao() override { applescript::definirDialogoAutenticacao(nullptr); }
};

// The prompt quotes the script's paths, and a path may hold markup.
TEST_F(DialogoAutenticacao, MostraOPromptComoTextoECancelarDaMenos128) {
    instalarDialogoAutenticacao();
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

}  // namespace
