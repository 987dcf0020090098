#include "ui/componentes/fontes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace {

// A face as the font database reports it: the name to ask for and its upright weights.
struct Face {
    QString nome;
    QList<int> pesos;
};

QList<int> pesosEmPe(const QString& nome) {
    QList<int> pesos;
    for (const QString& estilo : QFontDatabase::styles(nome))
        if (!QFontDatabase::italic(nome, estilo)) pesos.append(QFontDatabase::weight(nome, estilo));
    return pesos;
}

// Among the installed families with this name, whatever their foundry, the one with the
// most styles: the others hold a few files of the same face.
std::optional<Face> instalada(const QString& familia) {
    std::optional<Face> melhor;
    qsizetype estilosDoMelhor = 0;
    for (const QString& nome : QFontDatabase::families()) {
        if (familiaSemFundicao(nome) != familia) continue;
        const qsizetype estilos = QFontDatabase::styles(nome).size();
        if (melhor && estilos <= estilosDoMelhor) continue;
        Face face{nome, pesosEmPe(nome)};
        if (face.pesos.isEmpty()) continue;
        melhor = std::move(face);
        estilosDoMelhor = estilos;
    }
    return melhor;
}

QFont montar(const Face& face, double tamanho, QFont::Weight peso) {
    QFont fonte(face.nome);
    fonte.setPixelSize(static_cast<int>(std::lround(tamanho)));
    fonte.setWeight(static_cast<QFont::Weight>(pesoMaisProximo(face.pesos, peso)));
    fonte.setHintingPreference(QFont::PreferNoHinting);
    // The window's Latin texts need no shaping; shaping would load each face's layout
    // tables, some 300 KB of memory per weight of Inter, at the cost of its kerning.
    fonte.setStyleStrategy(QFont::PreferNoShaping);
    return fonte;
}

// The first preferred family that is installed and that the font system really draws
// with (and, when asked, whose digits are all equally wide). Chosen from the database's
// names rather than by asking the matcher, which would load every candidate's files.
// The sample is in a size and weight the window draws anyway (its 13-point text, its
// 13-point semibold figures), so that checking a face loads no font engine of its own.
Face escolher(bool exigirDigitosIguais) {
    const QFont::Weight pesoDaAmostra = exigirDigitosIguais ? QFont::DemiBold : QFont::Normal;
    for (const std::string_view familia : familiasDaJanela) {
        const std::optional<Face> face = instalada(QString::fromUtf8(familia));
        if (!face) continue;
        const QFont amostra = montar(*face, 13, pesoDaAmostra);
        if (QFontInfo(amostra).family() != face->nome) continue;
        if (exigirDigitosIguais && !digitosIguais(amostra)) continue;
        return *face;
    }
    const QString padrao = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    return Face{padrao, pesosEmPe(padrao)};
}

}  // namespace

QString familiaSemFundicao(const QString& nomeNoBanco) {
    const qsizetype colchete = nomeNoBanco.indexOf(QStringLiteral(" ["));
    if (colchete < 0 || !nomeNoBanco.endsWith(QLatin1Char(']'))) return nomeNoBanco;
    return nomeNoBanco.left(colchete);
}

int pesoMaisProximo(const QList<int>& pesosDaFace, int pedido) {
    if (pesosDaFace.isEmpty()) return pedido;
    int melhor = pesosDaFace.front();
    for (int peso : pesosDaFace) {
        const int distancia = std::abs(peso - pedido);
        const int distanciaDoMelhor = std::abs(melhor - pedido);
        const bool empateParaEsteLado =
            distancia == distanciaDoMelhor && (pedido <= 500 ? peso < melhor : peso > melhor);
        if (distancia < distanciaDoMelhor || empateParaEsteLado) melhor = peso;
    }
    return melhor;
}

bool digitosIguais(const QFont& fonte) {
    const QFontMetricsF medidas(fonte);
    const double largura = medidas.horizontalAdvance(QLatin1Char('0'));
    for (char digito = '1'; digito <= '9'; ++digito)
        if (std::abs(medidas.horizontalAdvance(QLatin1Char(digito)) - largura) > 0.01) return false;
    return true;
}

QFont fonteSistema(double tamanho, QFont::Weight peso) {
    static const Face face = escolher(false);
    return montar(face, tamanho, peso);
}

QFont fonteDigitos(double tamanho, QFont::Weight peso) {
    static const Face face = escolher(true);
    return montar(face, tamanho, peso);
}
