#include "ui/processo/instancia_unica.h"

#include <unistd.h>
#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include "platform/maquina.h"
#include "ui/processo/pasta_privada.h"

namespace {

std::string caminhoDoSocket(const QString& nome) {
    if (nome.isEmpty()) return {};
    const QString caminho = nome.startsWith('/') ? nome : QDir::cleanPath(QDir::tempPath()) + '/' + nome;
    return QFile::encodeName(caminho).toStdString();
}

}  // namespace

// In a folder only this user can enter, so no one else can take the name first. Hashed,
// so that any identifier of the Mac makes a short, plain socket name. Empty when no
// private folder can be had: the application then runs without the hand-over.
QString InstanciaUnica::nomePadrao() {
    const QString pastaDoUsuario = pastaPrivada();
    if (pastaDoUsuario.isEmpty()) return {};
    const QByteArray chave = QByteArray::number(static_cast<qulonglong>(getuid())) + '\0' +
                             QByteArray::fromStdString(maquina::identificador());
    const QByteArray resumo = QCryptographicHash::hash(chave, QCryptographicHash::Sha256).toHex().left(24);
    return pastaDoUsuario + "/aerolume-" + QString::number(getuid()) + "-" + QString::fromLatin1(resumo);
}

InstanciaUnica::InstanciaUnica(QString nome) : escuta_(caminhoDoSocket(nome)) {}

InstanciaUnica::~InstanciaUnica() = default;

// Where no socket can be made at all, the application still runs.
bool InstanciaUnica::assumir() {
    if (escuta_.assumir() == EscutaUnica::Posse::entregue) return false;
    if (escuta_.descritor() >= 0) {
        aviso_ = std::make_unique<QSocketNotifier>(escuta_.descritor(), QSocketNotifier::Read);
        connect(aviso_.get(), &QSocketNotifier::activated, this, &InstanciaUnica::atender);
    }
    return true;
}

void InstanciaUnica::atender() {
    while (Descritor descritor = escuta_.aceitar()) ouvir(std::move(descritor));
}

// The connection lives as long as the notifier watching it, a child of this object: the
// notifier's own connection holds it, so its descriptor is closed only after the notifier
// has stopped watching it.
void InstanciaUnica::ouvir(Descritor descritor) {
    auto conexao = std::make_shared<Conexao>(std::move(descritor));
    auto* aviso = new QSocketNotifier(conexao->descritor(), QSocketNotifier::Read, this);
    connect(aviso, &QSocketNotifier::activated, aviso, [this, aviso, conexao] {
        const Conexao::Pedido pedido = conexao->ler();
        if (pedido == Conexao::Pedido::incompleto) return;
        aviso->setEnabled(false);
        aviso->deleteLater();
        if (pedido == Conexao::Pedido::reabrir) emit reabrirPedido();
    });
}
