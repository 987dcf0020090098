/*
 * Implements Rotulo, a plain-text QLabel that ignores the mouse and keyboard, whose text colour
 * comes from a CorSistema and is applied again whenever a palette changes. Two optional modes
 * change how it is sized and drawn. definirQuebra wraps the text within a maximum width and caps
 * the height at a number of lines. definirElisao lets the label shrink down to an ellipsis, and
 * then the label paints the shortened text itself.
 */
#include "ui/componentes/rotulo.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <algorithm>
#include <string>

#include "i18n/idioma.h"
#include "ui/componentes/fontes.h"

Rotulo::Rotulo(const QString& texto, QWidget* pai) : QLabel(texto, pai) {
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    aplicarCor();
}

void Rotulo::definirCor(CorSistema cor) {
    cor_ = cor;
    aplicarCor();
}

void Rotulo::aplicarCor() {
    const QColor valor = ::cor(cor_);
    // Returns early when this colour is already the widget's own palette, so a PaletteChange that
    // setPalette itself sends does not set the palette again.
    if (palette().color(QPalette::WindowText) == valor && testAttribute(Qt::WA_SetPalette)) return;
    QPalette paleta = palette();
    paleta.setColor(QPalette::WindowText, valor);
    setPalette(paleta);
}

void Rotulo::definirQuebra(int larguraMaxima, int linhasMaximas) {
    larguraMaxima_ = larguraMaxima;
    linhasMaximas_ = linhasMaximas;
    setWordWrap(true);
    setMaximumWidth(larguraMaxima);
    updateGeometry();
}

int Rotulo::heightForWidth(int largura) const {
    const int altura = QLabel::heightForWidth(largura);
    if (linhasMaximas_ <= 0) return altura;
    // Caps the height at whole lines: with a line spacing of 16 and linhasMaximas_ of 2, a text
    // that needs 48 pixels gets 32.
    return std::min(altura, QFontMetrics(font()).lineSpacing() * linhasMaximas_);
}

// A wrapping label is as wide as its text on one line, up to its maximum width.
QSize Rotulo::sizeHint() const {
    if (larguraMaxima_ <= 0) return QLabel::sizeHint();
    const int natural = QFontMetrics(font()).horizontalAdvance(text()) + 1;
    const int largura = std::min(natural, larguraMaxima_);
    return {largura, heightForWidth(largura)};
}

QSize Rotulo::minimumSizeHint() const {
    if (elidir_) {
        const QFontMetrics medidas(font());
        const QMargins margens = contentsMargins();
        // Only the ellipsis and the margins are required, so a layout may squeeze the label down
        // to "…".
        return {medidas.horizontalAdvance(QStringLiteral("…")) + margens.left() + margens.right(),
                QLabel::minimumSizeHint().height()};
    }
    if (larguraMaxima_ <= 0) return QLabel::minimumSizeHint();
    return sizeHint();
}

void Rotulo::definirElisao() {
    elidir_ = true;
    updateGeometry();
}

QString Rotulo::textoVisivel() const {
    if (!elidir_) return text();
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void Rotulo::paintEvent(QPaintEvent* evento) {
    if (!elidir_) return QLabel::paintEvent(evento);
    QPainter pintor(this);
    style()->drawItemText(&pintor, contentsRect(), QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), textoVisivel(), foregroundRole());
}

bool Rotulo::event(QEvent* evento) {
    // The desktop palette decides light or dark.
    if (evento->type() == QEvent::ApplicationPaletteChange || evento->type() == QEvent::PaletteChange) aplicarCor();
    return QLabel::event(evento);
}

Rotulo* rotulo(std::string_view texto, double tamanho, QFont::Weight peso, CorSistema cor) {
    auto* r = new Rotulo(QString::fromStdString(L(texto)));
    r->setFont(fonteSistema(tamanho, peso));
    r->definirCor(cor);
    return r;
}
