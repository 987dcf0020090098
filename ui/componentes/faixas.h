// Drawing a large shape band by band. Qt's raster engine hands every blend of 96 spans or
// more to its global thread pool and waits for it; the first frame's few large shapes
// would start that pool's threads, which costs more at launch than the blends themselves.
// A band of a few rows stays below that, so the shape is drawn on the painting thread.
// Clipping to whole rows changes no pixel: each band's pixels get the coverage they get
// when the shape is drawn whole.
#pragma once

#include <QPainter>
#include <QRect>
#include <functional>

// Draws `desenho` once per band of `alturaDaFaixa` rows of `area`, clipped to the band.
void desenharEmFaixas(QPainter& pintor, const QRect& area, int alturaDaFaixa, const std::function<void()>& desenho);
