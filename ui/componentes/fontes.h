// The system font of the Mac, stood in for by the closest family this desktop has, in
// sizes given in points as on the Mac (one point is one logical pixel).
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <array>
#include <string_view>

// Families close to the Mac's system font, best first; Qt's default closes the list. The
// process is given these alone (interface::aplicativoVaiComecar).
inline constexpr std::array<std::string_view, 4> familiasDaJanela = {"Inter", "Nimbus Sans", "Liberation Sans",
                                                                     "DejaVu Sans"};

QFont fonteSistema(double tamanho, QFont::Weight peso = QFont::Normal);

// The same, with every digit of equal width, for figures that change while shown.
QFont fonteDigitos(double tamanho, QFont::Weight peso = QFont::Normal);

// True when the ten digits of the font all advance by the same width.
bool digitosIguais(const QFont& fonte);

// The font database names a family found in several foundries' files with the foundry
// in brackets ("Nimbus Sans [urw]"); this is the name without it.
QString familiaSemFundicao(const QString& nomeNoBanco);

// Of the weights a face has, the one that stands in for the weight asked: the nearest;
// between two equally near, the lighter up to 500 and the heavier above, as browsers do.
int pesoMaisProximo(const QList<int>& pesosDaFace, int pedido);
