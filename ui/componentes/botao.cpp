/*
 * Paints a push button's rounded bezel itself instead of using the style. The focus ring's outline
 * is built from the same caixa rectangle the bezel is drawn in, so ring and bezel share one shape.
 * definirPadrao only stores the flag and repaints; paintEvent decides at each drawing whether the
 * button is filled.
 */
#include "ui/componentes/botao.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/componentes/anel_de_foco.h"
#include "ui/componentes/cores.h"
#include "ui/componentes/folha_aberta.h"
#include "ui/componentes/fontes.h"

namespace {

constexpr double raio = 6;

}  // namespace

Botao::Botao(const QString& titulo, QWidget* pai) : QPushButton(titulo, pai) {
    setFont(fonteSistema(13));
    setCursor(Qt::ArrowCursor);
    // As on the Mac, a click does not take the keyboard focus; Tab does.
    setFocusPolicy(Qt::TabFocus);
    acompanharFoco(this, [this] {
        QPainterPath contorno;
        contorno.addRoundedRect(caixa(), raio, raio);
        return contorno;
    });
}

// Insets of 1 on the sides and top and 2 at the bottom leave room for the shadow that paintEvent
// draws 0.8 lower.
QRectF Botao::caixa() const { return QRectF(rect()).adjusted(1, 1, -1, -2); }

void Botao::definirPadrao(bool padrao) {
    padrao_ = padrao;
    update();
}

QSize Botao::sizeHint() const {
    const int texto = QFontMetrics(font()).horizontalAdvance(text());
    // Text plus 16 on each side, never under 84: text 40 wide gives 84, text 70 wide gives 102.
    return {std::max(84, texto + 32), 26};
}

QSize Botao::minimumSizeHint() const { return sizeHint(); }

void Botao::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool escura = aparenciaAtual() == Aparencia::escura;
    const QRectF caixa = this->caixa();
    // Behind a sheet the window's default button looks like any other: Return belongs to
    // the sheet's own.
    const QWidget* folha = folhaAberta(window());
    const bool cheio = padrao_ && isEnabled() && (!folha || folha->isAncestorOf(this));

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, escura ? 70 : 28));
    // The shadow is the bezel shifted down, drawn first so only its lower edge shows below the
    // face.
    p.drawRoundedRect(caixa.translated(0, 0.8), raio, raio);

    QColor fundo = cheio ? cor(CorSistema::destaque) : (escura ? QColor(255, 255, 255, 64) : QColor(255, 255, 255));
    // darker(115) divides the brightness by 1.15 and darker(108) by 1.08, so a pressed filled
    // button darkens more than a plain one.
    if (isDown()) fundo = fundo.darker(cheio ? 115 : 108);
    p.setBrush(fundo);
    p.setPen(QPen(QColor(0, 0, 0, cheio ? 0 : (escura ? 0 : 24)), 0.5));
    p.drawRoundedRect(caixa, raio, raio);

    QColor texto = cheio ? QColor(255, 255, 255) : cor(CorSistema::rotulo);
    // Applied after the white of a filled button, although a disabled button is never filled.
    if (!isEnabled()) texto = cor(CorSistema::rotuloTerciario);
    p.setPen(texto);
    p.setFont(font());
    p.drawText(caixa, Qt::AlignCenter, text());
}
