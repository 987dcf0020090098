#include "ui/componentes/deslizante.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <algorithm>
#include <cmath>

#include "ui/componentes/anel_de_foco.h"
#include "ui/componentes/cores.h"

namespace {

constexpr double raioBotao = 9;
constexpr double alturaTrilho = 4;
constexpr double alturaMarca = 4;
constexpr double centroDoBotao = raioBotao + 1;

}  // namespace

Deslizante::Deslizante(double valor, double minimo, double maximo, int marcas, QWidget* pai)
    : QSlider(Qt::Horizontal, pai), valor_(valor), minimo_(minimo), maximo_(maximo) {
    setRange(0, marcas - 1);
    setSingleStep(1);
    setPageStep(1);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setFocusPolicy(Qt::StrongFocus);
    acompanharFoco(this, [this] {
        QPainterPath contorno;
        contorno.addEllipse(QPointF(xDaMarca(value()), centroDoBotao), raioBotao - 0.5, raioBotao - 0.5);
        return contorno;
    });
    posicionar();
    // Any change of position that the code did not make is the user's.
    // Keys move the thumb through QSlider itself; in a range with no room it stays at the start.
    connect(this, &QSlider::valueChanged, this, [this](int marca) {
        if (!temFaixa() && marca != 0) return setValue(0);
        valor_ = valorDaMarca(marca);
        update();
        redesenharFoco(this);
        emit mexeu();
    });
}

// A range with no room (the maximum at or below the minimum) holds one value, the maximum,
// as the clamp below leaves it.
double Deslizante::valorDaMarca(int marca) const {
    if (!temFaixa()) return maximo_;
    return minimo_ + marca * (maximo_ - minimo_) / maximum();
}

bool Deslizante::temFaixa() const { return maximo_ > minimo_; }

// Clamped as AppKit clamps a slider's value: first to the minimum, then to the maximum.
void Deslizante::definirValor(double valor) {
    valor_ = std::min(std::max(valor, minimo_), maximo_);
    posicionar();
}

// Every reading sets the maximum, nearly always to what it was: nothing to redraw then.
void Deslizante::definirMaximo(double maximo) {
    if (maximo == maximo_) return;
    maximo_ = maximo;
    definirValor(valor_);
}

void Deslizante::moverPara(int marca) { setValue(std::clamp(marca, 0, maximum())); }

// The thumb stands where the value lies on the track; a value below the track's start,
// as in a range with no room, puts it at the start. The fraction is bounded before it
// becomes a mark, whatever the values.
void Deslizante::posicionar() {
    double fracao = temFaixa() ? (valor_ - minimo_) / (maximo_ - minimo_) : 0;
    if (!(fracao > 0)) fracao = 0;
    const int marca = static_cast<int>(std::lround(std::min(fracao, 1.0) * maximum()));
    const QSignalBlocker bloqueio(this);
    setValue(marca);
    update();
    redesenharFoco(this);
}

QSize Deslizante::sizeHint() const { return {200, 26}; }
QSize Deslizante::minimumSizeHint() const { return {60, 26}; }

double Deslizante::xDaMarca(int marca) const {
    const double util = width() - 2 * raioBotao;
    return raioBotao + util * marca / std::max(1, maximum());
}

int Deslizante::marcaEm(double x) const {
    const double util = std::max(1.0, width() - 2 * raioBotao);
    return std::clamp(static_cast<int>(std::lround((x - raioBotao) / util * maximum())), 0, maximum());
}

void Deslizante::mousePressEvent(QMouseEvent* evento) {
    if (evento->button() != Qt::LeftButton) return QSlider::mousePressEvent(evento);
    arrastando_ = true;
    setSliderDown(true);
    moverPara(marcaEm(evento->position().x()));
}

void Deslizante::mouseMoveEvent(QMouseEvent* evento) {
    if (arrastando_) moverPara(marcaEm(evento->position().x()));
}

void Deslizante::mouseReleaseEvent(QMouseEvent* evento) {
    if (evento->button() != Qt::LeftButton) return QSlider::mouseReleaseEvent(evento);
    arrastando_ = false;
    setSliderDown(false);
}

void Deslizante::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double centro = centroDoBotao;
    const double x = xDaMarca(value());

    p.setBrush(cor(CorSistema::rotulo, 0.1));
    p.drawRoundedRect(QRectF(raioBotao - 2, centro - alturaTrilho / 2, width() - 2 * raioBotao + 4, alturaTrilho), 2,
                      2);
    p.setBrush(isEnabled() ? cor(CorSistema::destaque) : cor(CorSistema::cinza));
    p.drawRoundedRect(QRectF(raioBotao - 2, centro - alturaTrilho / 2, x - raioBotao + 2, alturaTrilho), 2, 2);

    p.setBrush(cor(CorSistema::rotuloTerciario));
    const double topoMarcas = centro + raioBotao + 2;
    for (int marca = 0; marca <= maximum(); ++marca)
        p.drawRect(QRectF(xDaMarca(marca) - 0.5, topoMarcas, 1, alturaMarca));

    const bool escura = aparenciaAtual() == Aparencia::escura;
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(QPointF(x, centro + 0.75), raioBotao, raioBotao);
    p.setBrush(escura ? QColor(205, 205, 208) : QColor(255, 255, 255));
    p.setPen(QPen(QColor(0, 0, 0, escura ? 60 : 30), 0.5));
    p.drawEllipse(QPointF(x, centro), raioBotao - 0.5, raioBotao - 0.5);
}
