#include "ui/aplicativo/app.h"

#include "sensing/fan.h"
#include "ui/aplicativo/barra_status.h"

App::App(Leitor leitor) : leitor_(leitor ? std::move(leitor) : Leitor(&Fan::leitura)) {}

// The main menu is the window's once the window holds it; until then it is App's.
App::~App() {
    if (menuPrincipal_ && !menuPrincipal_->parent()) delete menuPrincipal_.data();
}
