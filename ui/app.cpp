#include "ui/app.h"

#include <QFrame>
#include <QPainter>

#include "sensing/fan.h"
#include "ui/barra_status.h"

namespace {

// A thin rule in the separator colour of the current appearance.
class Separador : public QFrame {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), cor(CorSistema::rotulo, 0.1));
    }
};

}  // namespace

App::App(Leitor leitor) : leitor_(leitor ? std::move(leitor) : Leitor(&Fan::leitura)) {}

// The main menu is the window's once the window holds it; until then it is App's.
App::~App() {
    if (menuPrincipal_ && !menuPrincipal_->parent()) delete menuPrincipal_.data();
}

QFrame* App::sep() {
    auto* linha = new Separador;
    linha->setObjectName("separador");
    linha->setFixedWidth(392);
    linha->setFixedHeight(1);
    return linha;
}

// Thresholds include their lower bound; NaN fails both tests.
CorSistema App::corTemp(std::optional<double> temperatura) {
    if (!temperatura) return CorSistema::rotulo;
    if (*temperatura >= 90) return CorSistema::vermelho;
    if (*temperatura >= 75) return CorSistema::laranja;
    return CorSistema::rotulo;
}
