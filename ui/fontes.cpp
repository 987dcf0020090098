#include "ui/fontes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

namespace {

// Families close to the Mac's system font, best first; Qt's default closes the list.
const QStringList familiasDoSistema = {"Inter", "Nimbus Sans", "Liberation Sans", "DejaVu Sans"};

QFont montar(const QString& familia, double tamanho, QFont::Weight peso) {
    QFont fonte(familia);
    fonte.setPixelSize(static_cast<int>(std::lround(tamanho)));
    fonte.setWeight(peso);
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}

// The family the font matcher really gives (fontconfig may name it with its foundry).
QString escolher(bool soDigitosIguais) {
    for (const QString& familia : familiasDoSistema) {
        const QFont fonte = montar(familia, 20, QFont::Normal);
        const QString dada = QFontInfo(fonte).family();
        if (!dada.startsWith(familia)) continue;
        if (soDigitosIguais && !digitosIguais(fonte)) continue;
        return dada;
    }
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
    static const QString familia = escolher(false);
    return montar(familia, tamanho, peso);
}

QFont fonteDigitos(double tamanho, QFont::Weight peso) {
    static const QString familia = escolher(true);
    return montar(familia, tamanho, peso);
}
