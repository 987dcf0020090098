#include "ui/app.h"

#include <QFrame>
#include <QMenuBar>
#include <QPainter>
#include <initializer_list>
#include <string>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"
#include "sensing/fan.h"
#include "ui/barra_status.h"
#include "ui/botao.h"
#include "ui/cartao.h"
#include "ui/deslizante.h"
#include "ui/janela.h"
#include "ui/medidor.h"
#include "ui/ponto.h"
#include "ui/rotulo.h"

namespace {

std::string textoRpm(double rpm) { return rpmTexto(rpm) + " RPM"; }

// A thin rule in the separator colour of the current appearance.
class Separador : public QFrame {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), cor(CorSistema::rotulo, 0.1));
    }
};

}  // namespace

App::App(Leitor leitor)
    : rpmGrande(rotulo("—", 54, QFont::Bold)),
      rpmLegenda(rotulo("RPM agora", 13, QFont::Medium, CorSistema::rotuloSecundario)),
      medidor(new Medidor),
      cMin(new Cartao("Mínimo agora", {"arrow.down.to.line", "arrow.down"})),
      cMax(new Cartao("Máximo", {"arrow.up.to.line", "arrow.up"})),
      cTemp(new Cartao("Processador", {"thermometer.medium", "thermometer"})),
      ponto(new Ponto),
      status(rotulo("", 13, QFont::DemiBold)),
      statusDet(rotulo("", 11, QFont::Normal, CorSistema::rotuloSecundario)),
      slider(new Deslizante(2000, 1200, 4000, 29)),
      sliderValor(rotulo(textoRpm(2000), 13, QFont::DemiBold)),
      bAplicar(new Botao(QString::fromStdString(L("Aplicar")))),
      bDesativar(new Botao(QString::fromStdString(L("Desativar")))),
      leitor_(leitor ? std::move(leitor) : Leitor(&Fan::leitura)) {}

// The window owns every view and the main menu once it is built; before that, App does.
App::~App() {
    if (janela) {
        delete janela;
    } else {
        for (QWidget* vista :
             std::initializer_list<QWidget*>{rpmGrande, rpmLegenda, medidor, cMin, cMax, cTemp, ponto, status,
                                             statusDet, slider, sliderValor, bAplicar, bDesativar})
            delete vista;
    }
    delete menuPrincipal_.data();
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
