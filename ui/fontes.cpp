#include "ui/fontes.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

namespace {

// Families close to the Mac's system font, best first; Qt's default closes the list.
const QStringList familiasDoSistema = {"Inter", "Nimbus Sans", "Liberation Sans", "DejaVu Sans"};
// Of those, the ones whose ten digits all have the same width.
const QStringList familiasDeDigitosIguais = {"Nimbus Sans", "Liberation Sans", "DejaVu Sans"};

QFont montar(const QString& familia, double tamanho, QFont::Weight peso) {
    QFont fonte(familia);
    fonte.setPixelSize(static_cast<int>(std::lround(tamanho)));
    fonte.setWeight(peso);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}

// Chosen from the installed families by name alone: asking the matcher which font it
// gives would load every candidate's font files, a good part of the launch.
QString escolher(const QStringList& preferidas) {
    const QStringList instaladas = QFontDatabase::families();
    for (const QString& familia : preferidas)
        if (instaladas.contains(familia)) return familia;
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

}  // namespace

bool digitosIguais(const QFont& fonte) {
    const QFontMetricsF medidas(fonte);
    const double largura = medidas.horizontalAdvance(QLatin1Char('0'));
    for (char digito = '1'; digito <= '9'; ++digito)
        if (std::abs(medidas.horizontalAdvance(QLatin1Char(digito)) - largura) > 0.01) return false;
    return true;
}

QFont fonteSistema(double tamanho, QFont::Weight peso) {
    static const QString familia = escolher(familiasDoSistema);
    return montar(familia, tamanho, peso);
}

QFont fonteDigitos(double tamanho, QFont::Weight peso) {
    static const QString familia = escolher(familiasDeDigitosIguais);
    return montar(familia, tamanho, peso);
}
