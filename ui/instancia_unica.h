// One running application per user and simulated Mac, as on the Mac, where launching a
// running application reopens it instead. A later launch hands over to the running one
// through a local socket and ends.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>

class App;

class InstanciaUnica : public QObject {
    Q_OBJECT
public:
    // The socket name every launch of this user on this simulated Mac agrees on.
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
