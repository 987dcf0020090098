/*
 * Repeats the drawing once per band, the last cut short: 30 rows in bands of 12 give 12, 12 and 6;
 * restore drops the clip.
 */
#include "ui/componentes/faixas.h"

#include <algorithm>

void desenharEmFaixas(QPainter& pintor, const QRect& area, int alturaDaFaixa, const std::function<void()>& desenho) {
    pintor.save();
    for (int y = area.top(); y <= area.bottom(); y += alturaDaFaixa) {
        pintor.setClipRect(QRect(area.left(), y, area.width(), std::min(alturaDaFaixa, area.bottom() + 1 - y)));
        desenho();
    }
    pintor.restore();
}
