// One running application per user and Mac (platform/maquina.h), as on the Mac, where launching a
// running application reopens it instead. A later launch hands over to the running one
// through a Unix-domain socket (socket_local.h), watched in the event loop, and ends. Only
// this user's processes take part: a socket that another user answers on is replaced, and
// their requests are ignored. The socket is removed when the object goes, so the event loop
// must end normally (see fim_por_sinal.h).
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "ui/processo/socket_local.h"

class QSocketNotifier;

class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    // The socket path every launch of this user on this Mac agrees on; empty when
    // this user has no private folder for it.
    static QString nomePadrao();

    // A name without a folder is taken in the temporary folder.
    explicit InstanciaUnica(QString nome = nomePadrao());
    ~InstanciaUnica() override;

    // True when no other instance answers: this one now answers later launches. False when
    // one does: it has been asked to reopen, and this process has nothing more to do.
    bool assumir();

signals:
    void reabrirPedido();

private:
    void atender();
    void ouvir(Descritor descritor);

    EscutaUnica escuta_;
    // Declared after the socket it watches, so that it goes first.
    std::unique_ptr<QSocketNotifier> aviso_;
};
