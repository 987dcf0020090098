/*
 * Draws a few named symbols as black shapes on transparent images, for tingir to recolour later.
 * Each symbol is a drawing in a unit square, kept in a static map by name. simbolo draws the first
 * name it finds. desenhar sizes the image from the point size at density 2 and scales the painter
 * so the unit square fills it, while the font weight picks the stroke width.
 */
#include "ui/componentes/simbolos.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Drawn at twice the point size so that the shapes stay sharp on high-density screens.
constexpr double densidade = 2.0;

// Stroke width as a fraction of the symbol's side, by font weight.
double espessura(QFont::Weight peso) {
    if (peso >= QFont::Bold) return 0.135;
    if (peso >= QFont::DemiBold) return 0.12;
    if (peso >= QFont::Medium) return 0.105;
    return 0.09;
}

// Every drawing works in a unit square, y downwards.
using Desenho = std::function<void(QPainter&, double traco)>;

QPen caneta(double traco) { return QPen(Qt::black, traco, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void seta(QPainter& p, double traco, double ponta, double cauda) {
    p.setPen(caneta(traco));
    p.drawLine(QPointF(0.5, cauda), QPointF(0.5, ponta));
    // The arms of the head point back toward the tail. For arrow.down the tip is at 0.88, below
    // the tail, so recuo is -0.26 and the arms start at y 0.62.
    const double recuo = ponta > cauda ? -0.26 : 0.26;
    QPainterPath cabeca;
    cabeca.moveTo(0.23, ponta + recuo);
    cabeca.lineTo(0.5, ponta);
    cabeca.lineTo(0.77, ponta + recuo);
    p.drawPath(cabeca);
}

void linha(QPainter& p, double traco, double y) {
    p.setPen(caneta(traco));
    p.drawLine(QPointF(0.16, y), QPointF(0.84, y));
}

void termometro(QPainter& p, double traco, double nivel) {
    QPainterPath haste;
    haste.addRoundedRect(QRectF(0.385, 0.05, 0.23, 0.66), 0.115, 0.115);
    QPainterPath bulbo;
    bulbo.addEllipse(QPointF(0.5, 0.76), 0.19, 0.19);
    p.setPen(caneta(traco * 0.85));
    p.setBrush(Qt::NoBrush);
    p.drawPath(haste.united(bulbo));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(0.5, 0.76), 0.095, 0.095);
    // The column runs from nivel down to the bulb's centre at 0.76. A smaller nivel makes a fuller
    // thermometer: 0.38 draws the medium symbol, and 0.62 draws the plain one.
    p.drawRoundedRect(QRectF(0.46, nivel, 0.08, 0.76 - nivel), 0.04, 0.04);
}

void pas(QPainter& p, double) {
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath pa;
    pa.moveTo(0.5, 0.5);
    pa.cubicTo(0.36, 0.36, 0.34, 0.07, 0.55, 0.04);
    pa.cubicTo(0.74, 0.02, 0.78, 0.22, 0.64, 0.33);
    pa.cubicTo(0.58, 0.38, 0.54, 0.44, 0.5, 0.5);
    // Three copies of one blade, each turned a further 120 degrees about the centre (0.5, 0.5).
    for (int i = 0; i < 3; ++i) {
        QTransform giro;
        giro.translate(0.5, 0.5);
        giro.rotate(120.0 * i);
        giro.translate(-0.5, -0.5);
        p.drawPath(giro.map(pa));
    }
    // Clear mode erases a ring of radius 0.15 out of the blades. A solid hub of radius 0.09 is
    // then painted back inside that ring.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawEllipse(QPointF(0.5, 0.5), 0.15, 0.15);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.drawEllipse(QPointF(0.5, 0.5), 0.09, 0.09);
}

void vento(QPainter& p, double traco) {
    p.setPen(caneta(traco * 0.9));
    QPainterPath cima;
    cima.moveTo(0.06, 0.36);
    cima.lineTo(0.62, 0.36);
    cima.cubicTo(0.82, 0.36, 0.84, 0.12, 0.68, 0.12);
    cima.cubicTo(0.60, 0.12, 0.56, 0.17, 0.55, 0.22);
    QPainterPath meio;
    meio.moveTo(0.06, 0.54);
    meio.lineTo(0.80, 0.54);
    meio.cubicTo(0.98, 0.54, 0.98, 0.30, 0.84, 0.30);
    QPainterPath baixo;
    baixo.moveTo(0.06, 0.72);
    baixo.lineTo(0.50, 0.72);
    baixo.cubicTo(0.70, 0.72, 0.72, 0.94, 0.56, 0.94);
    baixo.cubicTo(0.49, 0.94, 0.45, 0.90, 0.44, 0.85);
    p.drawPath(cima);
    p.drawPath(meio);
    p.drawPath(baixo);
}

const std::map<std::string_view, Desenho>& desenhos() {
    static const std::map<std::string_view, Desenho> todos = {
        {"fanblades.fill", pas},
        {"wind", vento},
        {"arrow.down", [](QPainter& p, double t) { seta(p, t, 0.88, 0.12); }},
        {"arrow.up", [](QPainter& p, double t) { seta(p, t, 0.12, 0.88); }},
        {"arrow.down.to.line",
         [](QPainter& p, double t) {
             seta(p, t, 0.66, 0.06);
             linha(p, t, 0.9);
         }},
        {"arrow.up.to.line",
         [](QPainter& p, double t) {
             seta(p, t, 0.34, 0.94);
             linha(p, t, 0.1);
         }},
        {"thermometer.medium", [](QPainter& p, double t) { termometro(p, t, 0.38); }},
        {"thermometer", [](QPainter& p, double t) { termometro(p, t, 0.62); }},
    };
    return todos;
}

QImage desenhar(const Desenho& desenho, double tamanho, QFont::Weight peso) {
    // A symbol stands a little taller than the capitals of text at the same point size.
    const double lado = std::ceil(tamanho * 1.2);
    // For 13 points, lado is ceil(15.6) = 16, so the image is 32 by 32 pixels and 16 by 16
    // logical.
    const int pixels = static_cast<int>(lado * densidade);
    QImage imagem(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    imagem.setDevicePixelRatio(densidade);
    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is scaled along with the shapes, so each fraction from espessura becomes a stroke
    // width in proportion to the side.
    p.scale(lado, lado);
    desenho(p, espessura(peso));
    return imagem;
}

}  // namespace

std::optional<QImage> simbolo(std::initializer_list<std::string_view> nomes, double tamanho, QFont::Weight peso) {
    for (std::string_view nome : nomes) {
        const auto achado = desenhos().find(nome);
        // An unknown name is skipped, so callers can list alternatives with the preferred one
        // first.
        if (achado == desenhos().end()) continue;
        return desenhar(achado->second, tamanho, peso);
    }
    return std::nullopt;
}

QImage tingir(const QImage& molde, const QColor& cor) {
    QImage tingida = molde;
    QPainter p(&tingida);
    // SourceIn keeps the template's alpha at each pixel and takes the colour from the fill, so
    // antialiased edges keep their coverage.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(QRectF(QPointF(0, 0), tingida.deviceIndependentSize()), cor);
    return tingida;
}
