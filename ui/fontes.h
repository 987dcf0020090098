// The system font of the Mac, stood in for by the closest family this desktop has, in
// sizes given in points as on the Mac (one point is one logical pixel).
#pragma once

#include <QFont>

QFont fonteSistema(double tamanho, QFont::Weight peso = QFont::Normal);

// The same, with every digit of equal width, for figures that change while shown.
QFont fonteDigitos(double tamanho, QFont::Weight peso = QFont::Normal);

// True when the ten digits of the font all advance by the same width.
bool digitosIguais(const QFont& fonte);
