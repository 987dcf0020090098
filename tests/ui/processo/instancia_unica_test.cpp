// One application per user and simulated Mac: a later launch hands over to the running
// one, which brings its window back.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <QDir>
#include <QSignalSpy>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/componentes/janela.h"
#include "ui/processo/instancia_unica.h"

namespace {

std::optional<FanReading> semLeitura() { return std::nullopt; }

class Instancia : public teste_ui::TesteUi {};

TEST_F(Instancia, SegundoLancamentoPedeAoPrimeiroQueReabraAJanela) {
    InstanciaUnica primeira("aerolume-teste-reabrir");
    ASSERT_TRUE(primeira.assumir());
    App app(&semLeitura);
    app.applicationDidFinishLaunching();
    QObject::connect(&primeira, &InstanciaUnica::reabrirPedido, &app, &App::reabrir);
    app.janela()->close();
    ASSERT_FALSE(app.janela()->isVisible());

    InstanciaUnica segunda("aerolume-teste-reabrir");
    EXPECT_FALSE(segunda.assumir());
    EXPECT_TRUE(teste_ui::esperarAte([&] { return app.janela()->isVisible(); }, 5000));

    // The first keeps answering; every later launch is turned away.
    QSignalSpy pedidos(&primeira, &InstanciaUnica::reabrirPedido);
    EXPECT_FALSE(InstanciaUnica("aerolume-teste-reabrir").assumir());
    EXPECT_TRUE(teste_ui::esperarAte([&] { return pedidos.count() == 1; }, 5000));
}

// A crashed instance leaves its socket file behind, with nobody accepting on it.
TEST_F(Instancia, SocketAbandonadoNaoImpedeONovoLancamento) {
    const QByteArray caminho = QDir::temp().filePath("aerolume-teste-abandonado").toLocal8Bit();
    const int descritor = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descritor, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(caminho.size()), sizeof endereco.sun_path);
    std::memcpy(endereco.sun_path, caminho.constData(), static_cast<std::size_t>(caminho.size()));
    ASSERT_EQ(bind(descritor, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco), 0);
    close(descritor);

    InstanciaUnica nova("aerolume-teste-abandonado");
    EXPECT_TRUE(nova.assumir());
    EXPECT_FALSE(InstanciaUnica("aerolume-teste-abandonado").assumir());
}

TEST_F(Instancia, NomeSegueOMacSimuladoEOUsuario) {
    const QString pasta = QString::fromStdString(teste::pastaDoTeste().string());
    auto nomeCom = [](const QString& simulado) {
        setenv("AEROLUME_SIM_DIR", simulado.toLocal8Bit().constData(), 1);
        return InstanciaUnica::nomePadrao();
    };
    const QString sim = nomeCom(pasta + "/sim");
    EXPECT_EQ(nomeCom(pasta + "/sim/"), sim);
    EXPECT_EQ(nomeCom(pasta + "/tmp/../sim"), sim);
    EXPECT_NE(nomeCom(pasta + "/tmp"), sim);
    EXPECT_NE(nomeCom(""), sim);
    EXPECT_TRUE(sim.contains(QString::number(getuid())));
    nomeCom(pasta + "/sim");
}

}  // namespace
