#include "platform/interface.h"

#include <QGuiApplication>

#include "platform/sim/interface/dialogo_autenticacao.h"

namespace interface {

// Without a screen (offscreen) nobody could answer the dialog; the simulated Mac then
// answers as `aerolume-sim auth` told it to.
void aplicativoCriado(IconeDoAplicativo icone) {
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma != "offscreen" && plataforma != "minimal")
        mac_simulado::interface::instalarDialogoAutenticacao(std::move(icone));
}

}  // namespace interface
