// A push button with the Mac's rounded bezel; the window's default button is filled
// with the accent colour.
#pragma once

#include <QPushButton>

class Botao : public QPushButton {
    Q_OBJECT
public:
    explicit Botao(const QString& titulo, QWidget* pai = nullptr);

    bool padrao() const { return padrao_; }
    void definirPadrao(bool padrao);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    // The bezel, inside the button's bounds.
    QRectF caixa() const;

    bool padrao_ = false;
};
