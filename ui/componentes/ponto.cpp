#include "ui/componentes/ponto.h"

#include <QPainter>

Ponto::Ponto(QWidget* pai) : QWidget(pai) { setFixedSize(10, 10); }

void Ponto::definirCor(CorSistema cor) {
    cor_ = cor;
    update();
}

void Ponto::paintEvent(QPaintEvent*) {
    if (!cor_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(::cor(*cor_));
    p.drawRoundedRect(QRectF(rect()), 5, 5);
}
