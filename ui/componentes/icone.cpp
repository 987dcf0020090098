#include "ui/componentes/icone.h"

#include <QBuffer>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ui/componentes/faixas.h"
#include "ui/componentes/simbolos.h"

QImage iconeDoAplicativo(int lado) {
    constexpr double densidade = 2.0;
    QImage imagem(static_cast<int>(lado * densidade), static_cast<int>(lado * densidade),
                  QImage::Format_ARGB32_Premultiplied);
    imagem.fill(Qt::transparent);
    imagem.setDevicePixelRatio(densidade);

    QPainter p(&imagem);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The tile leaves the margin that Mac icons keep around their body.
    const QRectF caixa = QRectF(0, 0, lado, lado).adjusted(lado * 0.06, lado * 0.05, -lado * 0.06, -lado * 0.07);
    const double raio = caixa.width() * 0.225;

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 46));
    // The corners' rows hold many spans of partial coverage: bands of eight rows.
    const QRect area(0, 0, lado, lado);
    desenharEmFaixas(p, area, 8, [&] { p.drawRoundedRect(caixa.translated(0, lado * 0.015), raio, raio); });

    QLinearGradient fundo(caixa.topLeft(), caixa.bottomRight());
    fundo.setColorAt(0, QColor(90, 200, 250));
    fundo.setColorAt(0.55, QColor(10, 132, 255));
    fundo.setColorAt(1, QColor(40, 70, 210));
    p.setBrush(fundo);
    desenharEmFaixas(p, area, 8, [&] { p.drawRoundedRect(caixa, raio, raio); });

    QLinearGradient brilho(caixa.topLeft(), caixa.center());
    brilho.setColorAt(0, QColor(255, 255, 255, 70));
    brilho.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(brilho);
    desenharEmFaixas(p, area, 8, [&] { p.drawRoundedRect(caixa, raio, raio); });

    if (auto pas = simbolo({"fanblades.fill"}, caixa.width() * 0.62 / 1.2, QFont::Bold)) {
        const QImage branca = tingir(*pas, QColor(255, 255, 255, 240));
        const QSizeF tamanho = branca.deviceIndependentSize();
        p.drawImage(QRectF(caixa.center() - QPointF(tamanho.width(), tamanho.height()) / 2, tamanho), branca);
    }
    return imagem;
}

std::string iconeDoAplicativoEmPng(int lado) {
    QByteArray bytes;
    QBuffer destino(&bytes);
    iconeDoAplicativo(lado).save(&destino, "PNG");
    return bytes.toStdString();
}
