// The main thread's share of one refresh: App::mostrar writing a reading into the views,
// and then the repaint it asks for, on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include "ui/aplicativo/app.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/medidor.h"

namespace {

QApplication& aplicativo() {
    static QApplication* unico = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nome[] = "aerolume-bench";
        static char* argv[] = {nome, nullptr};
        return new QApplication(argc, argv);
    }();
    return *unico;
}

// Readings that change every figure on screen, as a live fan does.
FanReading leitura(std::int64_t i) {
    return FanReading(1800.0 + static_cast<double>(i % 400), 1200, 6200, 40.0 + static_cast<double>(i % 60));
}

struct JanelaAberta {
    App app{[] { return std::optional<FanReading>(); }};
    JanelaAberta() {
        app.montarMenu();
        app.montarJanela();
        app.montarBarra();
        app.ajustarAltura();
        app.janela()->show();
        QCoreApplication::processEvents();
    }
};

void mostrarLeitura(benchmark::State& estado) {
    aplicativo();
    JanelaAberta aberta;
    std::int64_t i = 0;
    for (auto _ : estado) aberta.app.mostrar(leitura(i++));
    QCoreApplication::processEvents();
}
BENCHMARK(mostrarLeitura);

// The reading plus painting the gauge, whose three writes ask for one repaint.
void mostrarEPintarMedidor(benchmark::State& estado) {
    aplicativo();
    JanelaAberta aberta;
    QImage imagem(aberta.app.vistas().medidor()->size(), QImage::Format_ARGB32_Premultiplied);
    std::int64_t i = 0;
    for (auto _ : estado) {
        aberta.app.mostrar(leitura(i++));
        aberta.app.vistas().medidor()->render(&imagem);
    }
}
BENCHMARK(mostrarEPintarMedidor);

// Everything the event loop does after one reading: the rows whose texts changed are laid
// out again, and every view that changed is repainted and flushed to the (offscreen) screen.
void mostrarERepintarJanela(benchmark::State& estado) {
    aplicativo();
    JanelaAberta aberta;
    std::int64_t i = 0;
    for (auto _ : estado) {
        aberta.app.mostrar(leitura(i++));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(mostrarERepintarJanela);

}  // namespace

BENCHMARK_MAIN();
