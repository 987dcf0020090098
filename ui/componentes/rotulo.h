// A static text label in the system font, its colour a semantic colour kept by name.
#pragma once

#include <QFont>
#include <QLabel>
#include <string_view>

#include "ui/componentes/cores.h"

class Rotulo : public QLabel {
    Q_OBJECT
public:
    explicit Rotulo(const QString& texto, QWidget* pai = nullptr);

    CorSistema cor() const { return cor_; }
    void definirCor(CorSistema cor);

    // Wraps at word boundaries within `larguraMaxima`, showing at most `linhasMaximas` lines.
    void definirQuebra(int larguraMaxima, int linhasMaximas);

    // A one-line text wider than the label ends in an ellipsis instead of being cut; the
    // label may then be narrower than its text.
    void definirElisao();
    // What is drawn: the text, or its elided form when it does not fit.
    QString textoVisivel() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int largura) const override;

protected:
    bool event(QEvent* evento) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    void aplicarCor();

    CorSistema cor_ = CorSistema::rotulo;
    int larguraMaxima_ = 0;
    int linhasMaximas_ = 0;
    bool elidir_ = false;
};

// The label for a Portuguese message, translated through L.
Rotulo* rotulo(std::string_view texto, double tamanho, QFont::Weight peso = QFont::Normal,
               CorSistema cor = CorSistema::rotulo);
