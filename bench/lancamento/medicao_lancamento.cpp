// Linked into both programs of the launch benchmark, the application and the minimal Qt
// window: when the application object is made, it starts watching for the first window to
// be exposed. Qt paints and flushes a widget window while it handles that exposure, so a
// call queued from there runs once the window is on screen; it prints that moment as
// seconds of CLOCK_MONOTONIC on standard output and quits.
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWindow>
#include <cstdio>
#include <ctime>

namespace {

class PrimeiraExposicao : public QObject {
protected:
    bool eventFilter(QObject* alvo, QEvent* evento) override {
        if (evento->type() != QEvent::Expose || visto_) return false;
        auto* janela = qobject_cast<QWindow*>(alvo);
        if (!janela || !janela->isExposed()) return false;
        visto_ = true;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                timespec agora{};
                clock_gettime(CLOCK_MONOTONIC, &agora);
                std::printf("%lld.%09ld\n", static_cast<long long>(agora.tv_sec), agora.tv_nsec);
                std::fflush(stdout);
                QCoreApplication::exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool visto_ = false;
};

void vigiarPrimeiraJanela() {
    auto* filtro = new PrimeiraExposicao;
    filtro->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filtro);
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vigiarPrimeiraJanela)
