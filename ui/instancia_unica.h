// One running application per user and simulated Mac, as on the Mac, where launching a
// running application reopens it instead. A later launch hands over to the running one
// through a local socket and ends. Only this user's processes take part: a socket that
// another user answers on is replaced, and their requests are ignored. The socket is
// removed when the object goes, so the event loop must end normally (see fim_por_sinal.h).
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class App;

class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    // The socket path every launch of this user on this simulated Mac agrees on; empty when
    // this user has no private folder for it.
    static QString nomePadrao();

    explicit InstanciaUnica(QString nome = nomePadrao());

    // True when no other instance answers: this one now answers later launches. False when
    // one does: it has been asked to reopen, and this process has nothing more to do.
    bool assumir();

    // Every later launch reopens the window of `app`.
    void reabrirEm(App& app);

signals:
    void reabrirPedido();

private:
    void atender();

    QString nome_;
    QLocalServer servidor_;
};
