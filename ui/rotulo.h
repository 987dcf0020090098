// A static text label in the system font, its colour a semantic colour kept by name.
#pragma once

#include <QFont>
#include <QLabel>
#include <string_view>

#include "ui/cores.h"

class Rotulo : public QLabel {
    Q_OBJECT
public:
    explicit Rotulo(const QString& texto, QWidget* pai = nullptr);

    CorSistema cor() const { return cor_; }
    void definirCor(CorSistema cor);

    // Wraps at word boundaries within `larguraMaxima`, showing at most `linhasMaximas` lines.
    void definirQuebra(int larguraMaxima, int linhasMaximas);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int largura) const override;

protected:
    bool event(QEvent* evento) override;

private:
    void aplicarCor();

    CorSistema cor_ = CorSistema::rotulo;
    int larguraMaxima_ = 0;
    int linhasMaximas_ = 0;
};

// The label for a Portuguese message, translated through L.
Rotulo* rotulo(std::string_view texto, double tamanho, QFont::Weight peso = QFont::Normal,
               CorSistema cor = CorSistema::rotulo);
