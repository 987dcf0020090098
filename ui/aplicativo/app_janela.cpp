#include <QLayout>
#include <QPushButton>

#include "ui/aplicativo/app.h"
#include "ui/componentes/botao.h"
#include "ui/componentes/deslizante.h"
#include "ui/componentes/janela.h"

void App::montarJanela() {
    emit comecou("montarJanela");
    Janela* j = vistas_.montarJanela();
    connect(vistas_.slider(), &Deslizante::mexeu, this, &App::mexeuSlider);
    connect(vistas_.bAplicar(), &QPushButton::clicked, this, &App::aplicar);
    connect(vistas_.bDesativar(), &QPushButton::clicked, this, &App::desativar);
    j->definirAoMudarConteudo([this] { ajustarAltura(); });
    // In the window the menus are in sight, and their key equivalents work wherever it is in front.
    if (menuPrincipal_) j->colocarMenus(menuPrincipal_);
}

void App::ajustarAltura() {
    emit comecou("ajustarAltura");
    Janela* j = janela();
    if (!j || !j->layout()) return;
    const int altura = j->alturaDoConteudo();
    if (altura <= 100) return;
    // The top edge stays; only the bottom edge moves. At launch the window is not yet
    // shown, so its first fitting is not animated.
    const QRect antes = j->geometry();
    j->definirMoldura(QRect(antes.x(), antes.y(), antes.width(), altura), j->isVisible());
    j->layout()->activate();
}

void App::abrir() {
    Janela* j = janela();
    if (!j) return;
    if (j->isMinimized()) j->showNormal();
    j->show();
    j->raise();
    j->activateWindow();
}

bool App::applicationShouldHandleReopen(bool) {
    abrir();
    return true;
}

void App::reabrir() { applicationShouldHandleReopen(janela() && janela()->isVisible()); }
