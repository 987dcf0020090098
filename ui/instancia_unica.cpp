#include "ui/instancia_unica.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <sys/socket.h>
#include <unistd.h>

#include "ui/app.h"
#include "ui/janela.h"
#include "ui/pasta_privada.h"

namespace {

constexpr int esperaMs = 1000;
const QByteArray pedidoReabrir = "reabrir\n";

// Whoever is at the other end of a connected local socket must be this user.
bool doMesmoUsuario(qintptr descritor) {
    ucred credenciais{};
    socklen_t tamanho = sizeof credenciais;
    return descritor >= 0 &&
           ::getsockopt(static_cast<int>(descritor), SOL_SOCKET, SO_PEERCRED, &credenciais, &tamanho) == 0 &&
           credenciais.uid == ::getuid();
}

// A running instance of this user accepts at once; a socket file that nobody accepts on
// was left by an instance that crashed, and one that another user answers on is not ours.
bool pedirReabertura(const QString& nome) {
    QLocalSocket socket;
    socket.connectToServer(nome);
    if (!socket.waitForConnected(esperaMs)) return false;
    if (!doMesmoUsuario(socket.socketDescriptor())) return false;
    socket.write(pedidoReabrir);
    socket.waitForBytesWritten(esperaMs);
    socket.disconnectFromServer();
    return true;
}

}  // namespace

// In a folder only this user can enter, so no one else can take the name first. Hashed,
// so that any path of the simulated Mac makes a short, plain socket name. Empty when no
// private folder can be had: the application then runs without the hand-over.
QString InstanciaUnica::nomePadrao() {
    const QString pastaDoUsuario = pastaPrivada();
    if (pastaDoUsuario.isEmpty()) return {};
    const QString simulado = qEnvironmentVariable("AEROLUME_SIM_DIR");
    QString pasta;
    if (!simulado.isEmpty()) {
        const QFileInfo info(simulado);
        pasta = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    }
    const QByteArray chave = QByteArray::number(static_cast<qulonglong>(getuid())) + '\0' + pasta.toUtf8();
    const QByteArray resumo = QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(24);
    return pastaDoUsuario + "/aerolume-" + QString::number(getuid()) + "-" + QString::fromLatin1(resumo);
}

// No socket options: with them Qt makes the socket elsewhere and renames it over the
// path, replacing a running instance's instead of finding it.
InstanciaUnica::InstanciaUnica(QString nome) : nome_(std::move(nome)) {
    connect(&servidor_, &QLocalServer::newConnection, this, &InstanciaUnica::atender);
}

// Listening first decides a race of two launches: the second finds the name taken and
// reaches the first. Where no socket can be made at all, the application still runs.
bool InstanciaUnica::assumir() {
    if (nome_.isEmpty()) return true;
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
        if (!doMesmoUsuario(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine()) return;
            if (socket->readLine() == pedidoReabrir) emit reabrirPedido();
            socket->disconnectFromServer();
        });
    }
}
