#include "platform/sim/interface/dialogo_autenticacao.h"

#include <QCoreApplication>
#include <QImage>
#include <QMessageBox>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QThread>

#include "platform/idiomas.h"
#include "platform/sim/sistema/autenticacao.h"

namespace mac_simulado::interface {

namespace {

using applescript::RespostaAutenticacao;

constexpr int ladoDoIcone = 64;

QPixmap pixmapDoIcone(const ::interface::IconeDoAplicativo& icone) {
    if (!icone) return {};
    const std::string png = icone(ladoDoIcone);
    QImage imagem = QImage::fromData(reinterpret_cast<const uchar*>(png.data()), int(png.size()), "PNG");
    if (imagem.isNull()) return {};
    imagem.setDevicePixelRatio(double(imagem.width()) / ladoDoIcone);
    return QPixmap::fromImage(imagem);
}

// The system's dialog, so it speaks the system's language, which follows the application's.
RespostaAutenticacao perguntar(const std::string& prompt, const ::interface::IconeDoAplicativo& icone) {
    const bool ingles = idiomas::doAplicativo().rfind("pt", 0) != 0;
    QMessageBox caixa;
    caixa.setWindowTitle(ingles ? "Simulated Mac" : "Mac simulado");
    caixa.setIconPixmap(pixmapDoIcone(icone));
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
    return caixa.clickedButton() == confirmar ? RespostaAutenticacao::permitir : RespostaAutenticacao::cancelar;
}

}  // namespace

void instalarDialogoAutenticacao(::interface::IconeDoAplicativo icone) {
    applescript::definirDialogoAutenticacao([icone = std::move(icone)](const std::string& prompt) {
        QCoreApplication* aplicativo = QCoreApplication::instance();
        if (QThread::currentThread() == aplicativo->thread()) return perguntar(prompt, icone);
        auto resposta = RespostaAutenticacao::cancelar;
        QMetaObject::invokeMethod(
            aplicativo, [&prompt, &icone] { return perguntar(prompt, icone); }, Qt::BlockingQueuedConnection,
            &resposta);
        return resposta;
    });
}

}  // namespace mac_simulado::interface
