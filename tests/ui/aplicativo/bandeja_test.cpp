// The status item in a real XEmbed tray: a virtual display and Debian's trayer, started
// and stopped here, with the application on Qt's xcb platform.
#include <gtest/gtest.h>
#include <unistd.h>
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "sensing/fan.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/aplicativo/barra_status.h"
#include "ui/processo/entrega_principal.h"

namespace {

std::string saidaDe(const std::string& comando) {
    std::string saida;
    if (FILE* tubo = popen(comando.c_str(), "r")) {
        char bloco[4096];
        size_t lidos;
        while ((lidos = fread(bloco, 1, sizeof bloco, tubo)) > 0) saida.append(bloco, lidos);
        pclose(tubo);
    }
    return saida;
}

// The virtual display the suite started. It is named to the X tools on their command line:
// every case ends with the environment the process started with, without DISPLAY.
std::string tela;

// The parent of an X window, as xwininfo reports it; 0 when there is none to report.
unsigned long pai(unsigned long janela) {
    const std::string saida =
        saidaDe("xwininfo -display " + tela + " -children -id " + std::to_string(janela) + " 2>/dev/null");
    const std::string marca = "Parent window id: ";
    const size_t onde = saida.find(marca);
    if (onde == std::string::npos) return 0;
    return std::stoul(saida.substr(onde + marca.size()), nullptr, 16);
}

std::optional<FanReading> leituraAtual;
std::optional<FanReading> lerLeituraAtual() { return leituraAtual; }

// How much of each pixel is text colour against the tray's background (its most common
// colour): 0 for background, 1 for the strongest ink in the picture.
struct Tinta {
    explicit Tinta(const QImage& imagem) : imagem(imagem) {
        std::map<QRgb, int> contagem;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x) ++contagem[imagem.pixel(x, y)];
        fundo = std::max_element(contagem.begin(), contagem.end(), [](const auto& a, const auto& b) {
                    return a.second < b.second;
                })->first;
        for (int y = 0; y < imagem.height(); ++y)
            for (int x = 0; x < imagem.width(); ++x) contraste = std::max(contraste, distancia(x, y));
    }
    int distancia(int x, int y) const { return std::abs(qGray(imagem.pixel(x, y)) - qGray(fundo)); }
    double cobertura(int x, int y) const { return contraste ? double(distancia(x, y)) / contraste : 0; }
    bool em(int x, int y) const { return cobertura(x, y) > 0.25; }
    QImage imagem;
    QRgb fundo;
    int contraste = 0;
};

class BandejaReal : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!teste_ui::instalado("Xvfb") || !teste_ui::instalado("trayer") || !teste_ui::instalado("xwininfo")) return;
        tela = teste_ui::iniciarTelaVirtual(xvfb, 800, 600);
        if (tela.empty()) return;
        // A 24-pixel panel gives every item a 22-pixel slot.
        bandeja = teste_ui::iniciarProcesso({"trayer", "--height", "24", "--edge", "top", "--align", "right",
                                             "--widthtype", "request", "--SetDockType", "true", "--transparent",
                                             "false", "--tint", "0xffffff"});
        qputenv("QT_QPA_PLATFORM", "xcb");
        static int argc = 1;
        static char nome[] = "aerolume-bandeja";
        static char* argv[] = {nome, nullptr};
        aplicativo = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
        entrega = new EntregaAoPrincipal();
        pronta = teste_ui::esperarAte([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10000);
    }

    static void TearDownTestSuite() {
        delete entrega;
        entrega = nullptr;
        // The application lets go of the display before the display goes away.
        delete aplicativo;
        aplicativo = nullptr;
        teste_ui::encerrarProcesso(bandeja);
        teste_ui::encerrarProcesso(xvfb);
    }

    void SetUp() override {
        if (!pronta) GTEST_SKIP() << "Xvfb, trayer or xwininfo is not installed (scripts/dependencias.sh)";
        leituraAtual = FanReading(8888, 1200, 6200, 52.0);
        app = std::make_unique<App>(&lerLeituraAtual);
        app->applicationDidFinishLaunching();
        ASSERT_TRUE(teste_ui::esperarAte([&] { return app->barra()->titulo() == " 8.888"; }));
        // Qt embeds its window once it has found the tray; the next refresh widens it.
        ASSERT_TRUE(teste_ui::esperarAte([&] { return app->barra()->vagaXEmbed() != nullptr; }, 5000));
    }

    void TearDown() override {
        if (!app) return;
        Fan::fila().sincrono([] {});
        QCoreApplication::processEvents();
        app.reset();
    }

    // The item as the tray shows it, taken from the screen once its slot has settled.
    QImage naTela() {
        QWidget* vaga = app->barra()->vagaXEmbed();
        teste_ui::esperarAte([] { return false; }, 300);
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, vaga->mapToGlobal(QPoint(0, 0)).x(), vaga->mapToGlobal(QPoint(0, 0)).y(), vaga->width(),
                         vaga->height())
            .toImage();
    }

    inline static pid_t xvfb = 0;
    inline static pid_t bandeja = 0;
    inline static QApplication* aplicativo = nullptr;
    inline static EntregaAoPrincipal* entrega = nullptr;
    inline static bool pronta = false;
    std::unique_ptr<App> app;
};

TEST_F(BandejaReal, ItemEmbutidoNaBandejaComDicaEmFrase) {
    QWidget* vaga = app->barra()->vagaXEmbed();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return vaga->height() == 22; }, 5000)) << vaga->height();
    // The slot is a window inside trayer's panel, not a top-level window of its own.
    unsigned long ancestral = vaga->winId();
    bool dentroDoTrayer = false;
    for (int nivel = 0; nivel < 8; ++nivel) {
        const unsigned long acima = pai(ancestral);
        if (acima == 0) break;
        const std::string nome =
            saidaDe("xprop -display " + tela + " -id " + std::to_string(acima) + " WM_CLASS 2>/dev/null");
        if (nome.find("\"trayer\"") != std::string::npos) dentroDoTrayer = true;
        ancestral = acima;
    }
    EXPECT_TRUE(dentroDoTrayer);
    // The tray widens the slot once it has read the item's size hints.
    EXPECT_TRUE(teste_ui::esperarAte([&] { return vaga->width() > vaga->height(); }, 5000)) << vaga->width();
    EXPECT_EQ(vaga->toolTip(), "Ventoinha a 8.888 RPM");
    leituraAtual.reset();
    app->atualizar();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return app->barra()->titulo() == " —"; }));
    EXPECT_EQ(vaga->toolTip(), "Velocidade da ventoinha indisponível");
}

TEST_F(BandejaReal, DigitosLegiveisESimboloDoMesmoTamanhoComNumeroOuTraco) {
    QWidget* vaga = app->barra()->vagaXEmbed();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return vaga->height() == 22; }, 5000)) << vaga->height();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return vaga->width() > vaga->height(); }, 5000)) << vaga->width();
    const Tinta comNumero(naTela());
    const int larguraComNumero = vaga->width();
    leituraAtual.reset();
    app->atualizar();
    ASSERT_TRUE(teste_ui::esperarAte([&] { return app->barra()->titulo() == " —"; }));
    const Tinta comTraco(naTela());
    EXPECT_EQ(vaga->width(), larguraComNumero);
    ASSERT_EQ(comNumero.imagem.size(), comTraco.imagem.size());

    // Where the two pictures first differ, the title begins; left of it is the symbol,
    // which must be the same in both.
    int inicioDoTitulo = -1;
    for (int x = 0; x < comNumero.imagem.width() && inicioDoTitulo < 0; ++x)
        for (int y = 0; y < comNumero.imagem.height(); ++y)
            if (comNumero.em(x, y) != comTraco.em(x, y)) {
                inicioDoTitulo = x;
                break;
            }
    ASSERT_GT(inicioDoTitulo, 8) << "no symbol before the title";
    int tintaDoSimbolo = 0;
    for (int x = 0; x < inicioDoTitulo; ++x)
        for (int y = 0; y < comNumero.imagem.height(); ++y) tintaDoSimbolo += comNumero.em(x, y);
    EXPECT_GT(tintaDoSimbolo, 20);

    // The digits' height to a fraction of a pixel: every row counts as much as its most
    // covered pixel, so the partly covered top and bottom rows count in part.
    double altura = 0;
    for (int y = 0; y < comNumero.imagem.height(); ++y) {
        double maisCoberto = 0;
        for (int x = inicioDoTitulo; x < comNumero.imagem.width(); ++x)
            maisCoberto = std::max(maisCoberto, comNumero.cobertura(x, y));
        altura += maisCoberto;
    }
    EXPECT_GE(altura, 9.0);
}

}  // namespace
