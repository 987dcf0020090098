#include "ui/aplicativo/captura.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>
#include <cstdio>
#include <memory>

#include "ui/aplicativo/app.h"
#include "ui/componentes/janela.h"

namespace {

constexpr int margemSombra = 40;
constexpr double raioCanto = 10;

// A blurred shadow: the window's shape drawn in rings of fading black.
void desenharSombra(QPainter& p, const QRectF& corpo) {
    p.setPen(Qt::NoPen);
    for (int passo = 24; passo >= 0; --passo) {
        p.setBrush(QColor(0, 0, 0, 2));
        const double r = passo * 0.9;
        p.drawRoundedRect(corpo.adjusted(-r, -r + 10, r, r + 10), raioCanto + r, raioCanto + r);
    }
}

}  // namespace

QImage fotografarJanela(QWidget& janela) {
    const QImage foto = janela.grab().toImage();
    const double densidade = foto.devicePixelRatio();
    const QSizeF tamanho = foto.deviceIndependentSize();
    QImage quadro(((tamanho + QSizeF(2 * margemSombra, 2 * margemSombra)) * densidade).toSize(),
                  QImage::Format_ARGB32_Premultiplied);
    quadro.setDevicePixelRatio(densidade);
    quadro.fill(Qt::transparent);

    QPainter p(&quadro);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF corpo(QPointF(margemSombra, margemSombra), tamanho);
    desenharSombra(p, corpo);
    QPainterPath forma;
    forma.addRoundedRect(corpo, raioCanto, raioCanto);
    p.setClipPath(forma);
    p.drawImage(corpo.topLeft(), foto);
    p.setClipping(false);
    p.setPen(QPen(QColor(0, 0, 0, 60), 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(forma);
    return quadro;
}

void prepararCaptura(App& app) {
    const QString arquivo = qEnvironmentVariable("AEROLUME_CAPTURA");
    if (arquivo.isEmpty()) return;
    bool numero = false;
    int leituras = qEnvironmentVariableIntValue("AEROLUME_CAPTURA_LEITURAS", &numero);
    if (!numero || leituras < 1) leituras = 2;
    const bool sair = qEnvironmentVariable("AEROLUME_CAPTURA_SAIR") == "1";

    auto vistas = std::make_shared<int>(0);
    QObject::connect(&app, &App::mostrou, &app, [&app, arquivo, leituras, sair, vistas] {
        if (++*vistas != leituras || !app.janela()) return;
        const bool salvo = fotografarJanela(*app.janela()).save(arquivo, "PNG");
        std::fprintf(salvo ? stdout : stderr, "%s %s\n", salvo ? "Screenshot:" : "Could not write",
                     arquivo.toLocal8Bit().constData());
        std::fflush(stdout);
        if (sair) QCoreApplication::exit(salvo ? 0 : 1);
    });
}
