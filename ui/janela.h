// The main window: a fixed-width panel whose content reaches under a transparent,
// title-less title bar. The title bar's three buttons are drawn by the window itself.
#pragma once

#include <QWidget>

class Janela : public QWidget {
    Q_OBJECT
public:
    explicit Janela(QWidget* pai = nullptr);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
};

// Close, minimise and the zoom button, which is disabled because the window has a fixed size.
class BotoesDaJanela : public QWidget {
    Q_OBJECT
public:
    explicit BotoesDaJanela(QWidget* janela);

protected:
    void paintEvent(QPaintEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void enterEvent(QEnterEvent* evento) override;
    void leaveEvent(QEvent* evento) override;

private:
    int botaoEm(QPointF ponto) const;
    bool sobre_ = false;
};
