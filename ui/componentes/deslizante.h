// A horizontal slider over a range of real numbers that stops only on its tick marks,
// as an NSSlider whose values are restricted to them. With 29 marks, mark i stands for
// minimo + i * (maximo - minimo) / 28, which need not be a whole number. A maximum at or
// below the minimum leaves a single value, the maximum, with the thumb at the start.
#pragma once

#include <QSlider>

class Deslizante : public QSlider {
    Q_OBJECT
public:
    Deslizante(double valor, double minimo, double maximo, int marcas, QWidget* pai = nullptr);

    double valor() const { return valor_; }
    double minimoValor() const { return minimo_; }
    double maximoValor() const { return maximo_; }
    int marcas() const { return maximum() + 1; }
    double valorDaMarca(int marca) const;

    // Both keep the value inside the range; neither counts as a movement.
    void definirValor(double valor);
    void definirMaximo(double maximo);

    // Puts the thumb on a mark as the user does, announcing the movement.
    void moverPara(int marca);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void mexeu();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;

private:
    bool temFaixa() const;
    void posicionar();
    int marcaEm(double x) const;
    double xDaMarca(int marca) const;

    double valor_;
    double minimo_;
    double maximo_;
    bool arrastando_ = false;
};
