#include "ui/processo/fim_por_sinal.h"

#include <fcntl.h>
#include <unistd.h>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>

namespace {

int tubo[2] = {-1, -1};

// Only a write to the pipe, which is safe in a signal handler; the event loop does the rest.
void aoSinal(int) {
    const int erroAntes = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t escrito = ::write(tubo[1], &byte, 1);
    errno = erroAntes;
}

}  // namespace

void terminarComSinais(QCoreApplication& aplicativo) {
    if (tubo[0] >= 0 || ::pipe2(tubo, O_CLOEXEC | O_NONBLOCK) != 0) return;
    auto* aviso = new QSocketNotifier(tubo[0], QSocketNotifier::Read, &aplicativo);
    QObject::connect(aviso, &QSocketNotifier::activated, &aplicativo, [] {
        char bytes[16];
        while (::read(tubo[0], bytes, sizeof bytes) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction acao {};
    acao.sa_handler = aoSinal;
    sigemptyset(&acao.sa_mask);
    acao.sa_flags = SA_RESTART;
    for (int sinal : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sinal, &acao, nullptr);
}
