// The status dot: a circle 10 across filled with a semantic colour, none until one is set.
#pragma once

#include <QWidget>
#include <optional>

#include "ui/componentes/cores.h"

class Ponto : public QWidget {
    Q_OBJECT
public:
    explicit Ponto(QWidget* pai = nullptr);

    std::optional<CorSistema> cor() const { return cor_; }
    void definirCor(CorSistema cor);

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    std::optional<CorSistema> cor_;
};
