#include "ui/componentes/medidor.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

constexpr int alturaMedidor = 14;

}  // namespace

GeometriaMedidor geometriaMedidor(const QRectF& limites, double atual, double minimo, double maximo) {
    GeometriaMedidor g;
    g.trilho = limites.adjusted(0, 3, 0, -3);
    g.raio = g.trilho.height() * 0.5;
    // NaN fails this test too.
    if (!(maximo > 0)) return g;

    const double p = std::min(atual / maximo, 1.0);
    if (p > 0) {
        // A short fill is a circle, never a sliver.
        const double largura = std::max(g.trilho.width() * p, g.trilho.height());
        const bool alto = p > 0.8;
        g.preenchimento = PreenchimentoMedidor{
            QRectF(g.trilho.left(), g.trilho.top(), largura, g.trilho.height()),
            alto ? CorSistema::laranja : CorSistema::verdeAzulado,
            alto ? CorSistema::vermelho : CorSistema::azul,
        };
    }

    double q = minimo / maximo;
    if (!(q > 0)) q = 0;
    if (q > 1) q = 1;
    const double x = g.trilho.left() + q * g.trilho.width();
    g.marca = QRectF(x - 1.5, limites.top(), 3, limites.height());
    return g;
}

Medidor::Medidor(QWidget* pai) : QWidget(pai) { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed); }

void Medidor::definirAtual(double valor) {
    atual_ = valor;
    update();
}

void Medidor::definirMinimo(double valor) {
    minimo_ = valor;
    update();
}

void Medidor::definirMaximo(double valor) {
    maximo_ = valor;
    update();
}

QSize Medidor::sizeHint() const { return {0, alturaMedidor}; }
QSize Medidor::minimumSizeHint() const { return {0, alturaMedidor}; }

void Medidor::paintEvent(QPaintEvent*) {
    const GeometriaMedidor g = geometriaMedidor(QRectF(rect()), atual_, minimo_, maximo_);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);

    p.setBrush(cor(CorSistema::rotulo, 0.14));
    p.drawRoundedRect(g.trilho, g.raio, g.raio);

    if (g.preenchimento) {
        const QRectF& r = g.preenchimento->retangulo;
        QLinearGradient gradiente(r.topLeft(), r.topRight());
        gradiente.setColorAt(0, cor(g.preenchimento->inicio));
        gradiente.setColorAt(1, cor(g.preenchimento->fim));
        p.setBrush(gradiente);
        p.drawRoundedRect(r, g.raio, g.raio);
    }

    if (g.marca) {
        p.setBrush(cor(CorSistema::rotulo));
        p.drawRoundedRect(*g.marca, 1.5, 1.5);
    }
}
