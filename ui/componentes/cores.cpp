/*
 * Turns semantic colour names into RGBA values, reading the appearance from the application
 * palette at every call. Nothing is cached: cor asks aparenciaAtual and then resolver each time,
 * so a palette change takes effect at the next drawing.
 */
#include "ui/componentes/cores.h"

#include <QGuiApplication>
#include <QPalette>

Aparencia aparenciaAtual() {
    // Lightness runs from 0 to 255; a window colour of (48, 48, 51) has a lightness of about 49
    // and counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128 ? Aparencia::escura : Aparencia::clara;
}

// The values macOS gives these colours in its light and dark appearances.
QColor resolver(CorSistema cor, Aparencia aparencia) {
    const bool escura = aparencia == Aparencia::escura;
    switch (cor) {
        case CorSistema::rotulo: return escura ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217);
        case CorSistema::rotuloSecundario: return escura ? QColor(255, 255, 255, 140) : QColor(0, 0, 0, 128);
        case CorSistema::rotuloTerciario: return escura ? QColor(255, 255, 255, 64) : QColor(0, 0, 0, 66);
        case CorSistema::destaque:
        case CorSistema::azul: return escura ? QColor(10, 132, 255) : QColor(0, 122, 255);
        case CorSistema::vermelho: return escura ? QColor(255, 69, 58) : QColor(255, 59, 48);
        case CorSistema::laranja: return escura ? QColor(255, 159, 10) : QColor(255, 149, 0);
        case CorSistema::verdeAzulado: return escura ? QColor(64, 200, 224) : QColor(48, 176, 199);
        case CorSistema::verde: return escura ? QColor(50, 215, 75) : QColor(40, 205, 65);
        case CorSistema::cinza: return escura ? QColor(152, 152, 157) : QColor(142, 142, 147);
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return QColor(0, 0, 0);
}

QColor cor(CorSistema nome) { return resolver(nome, aparenciaAtual()); }

QColor cor(CorSistema nome, double alfa) {
    QColor valor = cor(nome);
    // The alpha is replaced, not multiplied: rotulo's 217 becomes about 26 under
    // cor(CorSistema::rotulo, 0.1).
    valor.setAlphaF(static_cast<float>(alfa));
    return valor;
}
