#include <QApplication>
#include <QTimer>

#include "descritores/descritores_padrao.h"
#include "platform/interface.h"
#include "sensing/fan.h"
#include "ui/aplicativo/app.h"
#include "ui/aplicativo/captura.h"
#include "ui/componentes/estilo_aplicativo.h"
#include "ui/componentes/fontes.h"
#include "ui/componentes/icone.h"
#include "ui/processo/entrega_principal.h"
#include "ui/processo/fim_por_sinal.h"
#include "ui/processo/instancia_unica.h"

namespace {

QApplication* app = nullptr;
App* delegado = nullptr;

}  // namespace

int main(int argc, char* argv[]) {
    if (!descritores::garantirPadrao()) return 1;
    interface::aplicativoVaiComecar(familiasDaJanela);
    QApplication aplicativo(argc, argv);
    app = &aplicativo;
    QApplication::setApplicationName("Aerolume");
    // Linux desktops find the window's desktop entry, and so its icon, by this name (Wayland's app_id).
    QGuiApplication::setDesktopFileName("com.quillmoss.aerolume");
    QApplication::setApplicationVersion(AEROLUME_VERSAO);
    QApplication::setStyle(estiloDoAplicativo());
    // Closing the window leaves the application, and its status item, running.
    QApplication::setQuitOnLastWindowClosed(false);

    // Before the socket exists, so that no signal can end the process and leave it behind.
    terminarComSinais(aplicativo);
    InstanciaUnica instancia;
    if (!instancia.assumir()) return 0;

    const EntregaAoPrincipal entrega;
    interface::aplicativoCriado(iconeDoAplicativoEmPng);

    App objeto;
    delegado = &objeto;
    prepararCaptura(*delegado);
    QObject::connect(&instancia, &InstanciaUnica::reabrirPedido, delegado, &App::reabrir);
    QTimer::singleShot(0, delegado, &App::applicationDidFinishLaunching);
    // A normal quit ends the loop with 0; a failed screenshot ends it with 1.
    const int resultado = app->exec();
    // A reading still queued would otherwise run during exit, after the SMC's state it
    // uses has been destroyed.
    Fan::fila().sincrono([] {});
    delegado = nullptr;
    return resultado;
}
