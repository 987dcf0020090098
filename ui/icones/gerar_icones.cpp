// Writes the application icon as the hicolor theme's PNG files, one per size given:
// <folder>/<n>x<n>/apps/<name>.png. The build runs it headless, so that the icon a Linux
// desktop shows is the very drawing the window and the status item use.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "descritores/descritores_padrao.h"
#include "ui/componentes/icone.h"

namespace {

// Icon themes list sizes from 16 to 512 pixels; the drawing is made at twice its side.
bool ladoValido(std::string_view texto, int& lado) {
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), lado);
    return erro == std::errc() && fim == texto.data() + texto.size() && lado >= 16 && lado <= 512 && lado % 2 == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!descritores::garantirPadrao()) return 1;
    if (argc < 4) {
        std::fputs("usage: aerolume_gerar_icones <folder> <name> <side>...\n", stderr);
        return 2;
    }
    std::vector<int> lados;
    for (int i = 3; i < argc; ++i) {
        int lado = 0;
        if (!ladoValido(argv[i], lado)) {
            std::fprintf(stderr, "aerolume_gerar_icones: not an even side from 16 to 512: %s\n", argv[i]);
            return 2;
        }
        lados.push_back(lado);
    }
    // Drawn with no display, wherever the build runs.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication aplicativo(argc, argv);
    const QString pasta = QString::fromLocal8Bit(argv[1]);
    const QString nome = QString::fromLocal8Bit(argv[2]);
    for (const int lado : lados) {
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(pasta).arg(lado);
        const QString arquivo = QStringLiteral("%1/%2.png").arg(apps, nome);
        // The drawing's own density is 2: half the side gives an image of exactly lado pixels.
        const QImage icone = iconeDoAplicativo(lado / 2);
        if (icone.width() != lado || icone.height() != lado || !QDir().mkpath(apps) || !icone.save(arquivo, "PNG")) {
            std::fprintf(stderr, "aerolume_gerar_icones: could not write %s\n", qPrintable(arquivo));
            return 1;
        }
    }
    return 0;
}
