#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "i18n/rpm_texto.h"
#include "platform/despacho.h"
#include "sensing/fan.h"
#include "ui/app.h"
#include "ui/barra_status.h"
#include "ui/cartao.h"
#include "ui/deslizante.h"
#include "ui/janela.h"
#include "ui/medidor.h"
#include "ui/rotulo.h"

namespace {

constexpr int intervaloMs = 2000;

// As NSWindow centres a window: in the middle across, somewhat above the middle down.
void centrar(QWidget* janela) {
    const QScreen* tela = janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    if (!tela) return;
    const QRect area = tela->availableGeometry();
    const QSize tamanho = janela->frameGeometry().size();
    janela->move(area.left() + (area.width() - tamanho.width()) / 2,
                 area.top() + (area.height() - tamanho.height()) / 3);
}

}  // namespace

void App::applicationDidFinishLaunching() {
    montarMenu();
    montarJanela();
    montarBarra();
    ajustarAltura();
    atualizarServico();
    atualizar();

    // Never stored and never stopped: it ticks until the process ends. It holds App weakly.
    auto* relogio = new QTimer(QCoreApplication::instance());
    relogio->setInterval(intervaloMs);
    connect(relogio, &QTimer::timeout, relogio, [fraco = QPointer<App>(this)] {
        if (fraco) fraco->atualizar();
    });
    relogio->start();

    centrar(janela);
    janela->show();
    janela->raise();
    janela->activateWindow();
}

// The reading runs on Fan::fila, never on the main thread; its result comes back by value.
// Requests are never merged: each one is read and shown, in the order they were made.
void App::atualizar() {
    Fan::fila().assincrono([fraco = QPointer<App>(this), leitor = leitor_] {
        const std::optional<FanReading> leitura = leitor();
        despacho::noPrincipal([fraco, leitura] {
            if (fraco) fraco->mostrar(leitura);
        });
    });
}

void App::mostrar(const std::optional<FanReading>& leitura) {
    if (!leitura) {
        rpmGrande->setText("—");
        if (barra) barra->definirTitulo(" —");
        emit mostrou();
        return;
    }
    const QString rpm = QString::fromStdString(rpmTexto(leitura->atual));
    rpmGrande->definirCor(CorSistema::rotulo);
    rpmGrande->setText(rpm);
    if (barra) barra->definirTitulo(" " + rpm);

    medidor->definirMaximo(leitura->maximo);
    medidor->definirMinimo(leitura->minimo);
    medidor->definirAtual(leitura->atual);

    cMin->valor()->setText(QString::fromStdString(rpmTexto(leitura->minimo)));
    cMax->valor()->setText(QString::fromStdString(rpmTexto(leitura->maximo)));
    if (leitura->temperatura) {
        char texto[64];
        std::snprintf(texto, sizeof texto, "%.0f °C", *leitura->temperatura);
        cTemp->valor()->setText(QString::fromUtf8(texto));
        cTemp->valor()->definirCor(corTemp(leitura->temperatura));
    } else {
        cTemp->valor()->setText("—");
    }

    // Whole hundreds, never above 4000; a maximum that is no number leaves 4000.
    const double maximo = leitura->maximo;
    const double maximoAntes = slider->maximoValor();
    slider->definirMaximo(std::isnan(maximo) ? 4000.0 : std::min(4000.0, std::floor(maximo / 100) * 100));
    // A new maximum can move the value and decide whether Apply is offered at all.
    if (slider->maximoValor() != maximoAntes) mostrarValorDoSlider();
    emit mostrou();
}
