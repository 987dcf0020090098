// The bar gauge: a rounded track as long as the fan's maximum, a coloured fill up to the
// current speed and an upright mark at the fan's minimum.
#pragma once

#include <QRectF>
#include <QWidget>
#include <optional>

#include "ui/componentes/cores.h"

struct PreenchimentoMedidor {
    QRectF retangulo;
    CorSistema inicio;  // colour at the left end of the fill
    CorSistema fim;     // colour at the right end
};

struct GeometriaMedidor {
    QRectF trilho;
    double raio;
    std::optional<PreenchimentoMedidor> preenchimento;
    std::optional<QRectF> marca;  // rounded with radius 1.5
};

// Everything the gauge paints, from its bounds and the three values alone.
GeometriaMedidor geometriaMedidor(const QRectF& limites, double atual, double minimo, double maximo);

class Medidor : public QWidget {
    Q_OBJECT
public:
    explicit Medidor(QWidget* pai = nullptr);

    double atual() const { return atual_; }
    double minimo() const { return minimo_; }
    double maximo() const { return maximo_; }
    // Each stores the value as given and asks for a repaint.
    void definirAtual(double valor);
    void definirMinimo(double valor);
    void definirMaximo(double valor);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    double atual_ = 0;
    double minimo_ = 0;
    double maximo_ = 6500;
};
