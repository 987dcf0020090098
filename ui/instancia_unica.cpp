#include "ui/instancia_unica.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <unistd.h>

#include "ui/app.h"
#include "ui/janela.h"

namespace {

constexpr int esperaMs = 1000;
const QByteArray pedidoReabrir = "reabrir\n";

// A running instance accepts at once; a socket file that nobody accepts on was left by an
// instance that crashed.
bool pedirReabertura(const QString& nome) {
    QLocalSocket socket;
    socket.connectToServer(nome);
    if (!socket.waitForConnected(esperaMs)) return false;
    socket.write(pedidoReabrir);
    socket.waitForBytesWritten(esperaMs);
    socket.disconnectFromServer();
    return true;
}

}  // namespace

// Hashed, so that any path of the simulated Mac makes a short, plain socket name.
QString InstanciaUnica::nomePadrao() {
    const QString simulado = qEnvironmentVariable("AEROLUME_SIM_DIR");
    QString pasta;
    if (!simulado.isEmpty()) {
        const QFileInfo info(simulado);
        pasta = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    }
    const QByteArray chave = QByteArray::number(static_cast<qulonglong>(getuid())) + '\0' + pasta.toUtf8();
    const QByteArray resumo = QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(24);
    return "aerolume-" + QString::number(getuid()) + "-" + QString::fromLatin1(resumo);
}

// No socket options: with them Qt makes the socket elsewhere and renames it over the
// path, replacing a running instance's instead of finding it.
InstanciaUnica::InstanciaUnica(QString nome) : nome_(std::move(nome)) {
    connect(&servidor_, &QLocalServer::newConnection, this, &InstanciaUnica::atender);
}

// Listening first decides a race of two launches: the second finds the name taken and
// reaches the first. Where no socket can be made at all, the application still runs.
bool InstanciaUnica::assumir() {
    if (servidor_.listen(nome_)) return true;
    if (servidor_.serverError() != QAbstractSocket::AddressInUseError) return true;
    if (pedirReabertura(nome_)) return false;
    QLocalServer::removeServer(nome_);
    servidor_.listen(nome_);
    return true;
}

void InstanciaUnica::reabrirEm(App& app) {
    connect(this, &InstanciaUnica::reabrirPedido, &app,
            [&app] { app.applicationShouldHandleReopen(app.janela && app.janela->isVisible()); });
}

void InstanciaUnica::atender() {
    while (QLocalSocket* socket = servidor_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine() == pedidoReabrir) emit reabrirPedido();
            socket->disconnectFromServer();
        });
    }
}
