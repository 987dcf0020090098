// Shows a symbol template tinted with a semantic colour, looked up at every paint.
#pragma once

#include <QImage>
#include <QWidget>

#include "ui/componentes/cores.h"

class ImagemSimbolo : public QWidget {
    Q_OBJECT
public:
    ImagemSimbolo(QImage molde, CorSistema tinta, QWidget* pai = nullptr);

    const QImage& molde() const { return molde_; }
    CorSistema tinta() const { return tinta_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    QImage molde_;
    CorSistema tinta_;
};
