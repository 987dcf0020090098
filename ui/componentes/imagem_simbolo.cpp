#include "ui/componentes/imagem_simbolo.h"

#include <QPainter>
#include <utility>

#include "ui/componentes/simbolos.h"

ImagemSimbolo::ImagemSimbolo(QImage molde, CorSistema tinta, QWidget* pai)
    : QWidget(pai), molde_(std::move(molde)), tinta_(tinta) {
    setFixedSize(sizeHint());
}

QSize ImagemSimbolo::sizeHint() const { return molde_.deviceIndependentSize().toSize(); }

void ImagemSimbolo::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QPointF(0, 0), tingir(molde_, cor(tinta_)));
}
