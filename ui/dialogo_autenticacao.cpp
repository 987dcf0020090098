/*
 * Registers the dialog that applescript calls when a script asks for administrator rights, and
 * implements it as a modal QMessageBox. The box answers permitir or cancelar. The box runs on the
 * application's thread, so a request from any other thread is handed to that thread, and the
 * caller waits there for the answer.
 */
#include "ui/dialogo_autenticacao.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QThread>

#include "i18n/idioma.h"
#include "platform/applescript.h"
#include "ui/icone.h"

namespace {

// The system's dialog, so it speaks the system's language rather than the app's messages.
applescript::RespostaAutenticacao perguntar(const std::string& prompt) {
    const bool ingles = Idioma::ingles();
    QMessageBox caixa;
    caixa.setWindowTitle(ingles ? "Simulated Mac" : "Mac simulado");
    caixa.setIconPixmap(QPixmap::fromImage(iconeDoAplicativo(64)));
    caixa.setText(QString::fromStdString(prompt));
    caixa.setInformativeText(ingles ? "This is the simulated Mac's administrator dialog. It has no accounts: "
                                      "confirm to run the script as the simulated administrator."
                                    : "Este é o diálogo de administrador do Mac simulado. Ele não tem contas: "
                                      "confirme para rodar o script como o administrador simulado.");
    QPushButton* confirmar = caixa.addButton(ingles ? "Confirm" : "Confirmar", QMessageBox::AcceptRole);
    caixa.addButton(ingles ? "Cancel" : "Cancelar", QMessageBox::RejectRole);
    // The prompt is the script's own text, shown as it stands.
    caixa.setTextFormat(Qt::PlainText);
    caixa.setDefaultButton(confirmar);
    caixa.exec();
    // Any outcome other than the Confirm button, including Cancel or closing the box, counts as
    // cancelling.
    return caixa.clickedButton() == confirmar ? applescript::RespostaAutenticacao::permitir
                                              : applescript::RespostaAutenticacao::cancelar;
}

}  // namespace

void instalarDialogoAutenticacao() {
    applescript::definirDialogoAutenticacao([](const std::string& prompt) {
        QCoreApplication* aplicativo = QCoreApplication::instance();
        // A blocking queued call made from the application's own thread would wait on itself, so
        // that thread shows the box directly.
        if (QThread::currentThread() == aplicativo->thread()) return perguntar(prompt);
        auto resposta = applescript::RespostaAutenticacao::cancelar;
        // The call blocks until perguntar has run on the main thread and its result is stored in
        // resposta. Because of that wait, the captured reference to prompt stays valid.
        QMetaObject::invokeMethod(
            aplicativo, [&prompt] { return perguntar(prompt); }, Qt::BlockingQueuedConnection, &resposta);
        return resposta;
    });
}
