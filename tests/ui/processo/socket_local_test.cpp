// The plain socket under the single instance: paths longer than a socket address holds,
// the socket file removed only while it is still this instance's, the one-line request,
// and descriptors that neither block the event loop nor leak into started programs.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <QSignalSpy>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/processo/instancia_unica.h"
#include "ui/processo/socket_local.h"

namespace fs = std::filesystem;

namespace {

bool eSocket(const fs::path& caminho) {
    struct stat info {};
    return ::lstat(caminho.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

class SocketLocal : public teste_ui::TesteUi {
protected:
    SocketLocal() {
        raiz = teste::pastaDoTeste() / ("socket-" + std::to_string(++contador));
        fs::create_directories(raiz);
        execucaoAntes = qgetenv("XDG_RUNTIME_DIR");
    }
    ~SocketLocal() override { qputenv("XDG_RUNTIME_DIR", execucaoAntes); }

    static inline int contador = 0;
    fs::path raiz;
    QByteArray execucaoAntes;
};

// A runtime folder deep enough that the socket's path overflows an address: the socket is
// made at that very path, not at a shortened one, and later launches still find it.
TEST_F(SocketLocal, CaminhoMaisLongoQueUmEnderecoChegaAoMesmoSocket) {
    fs::path execucao = raiz;
    while (execucao.string().size() <= sizeof(sockaddr_un::sun_path)) execucao /= "pasta-funda";
    fs::create_directories(execucao);
    fs::permissions(execucao, fs::perms::owner_all);
    qputenv("XDG_RUNTIME_DIR", execucao.c_str());

    const QString nome = InstanciaUnica::nomePadrao();
    ASSERT_TRUE(nome.startsWith(QString::fromStdString(execucao.string()) + "/aerolume-"));
    const fs::path caminho = nome.toStdString();
    {
        InstanciaUnica primeira(nome);
        ASSERT_TRUE(primeira.assumir());
        EXPECT_TRUE(eSocket(caminho));
        EXPECT_EQ(std::distance(fs::directory_iterator(execucao), {}), 1) << "nothing made beside it";

        QSignalSpy pedidos(&primeira, &InstanciaUnica::reabrirPedido);
        EXPECT_FALSE(InstanciaUnica(nome).assumir());
        EXPECT_TRUE(teste_ui::esperarAte([&] { return pedidos.count() == 1; }, 5000));
    }
    EXPECT_FALSE(fs::exists(caminho));
}

// Names no address can hold, even through their folder, and names that would be cut at a
// NUL, make no socket anywhere: the application runs without the hand-over.
TEST_F(SocketLocal, NomeQueNaoCabeNaoFazSocket) {
    const std::string nomeLongo(sizeof(sockaddr_un::sun_path), 'n');
    for (const std::string& caminho :
         {(raiz / nomeLongo).string(), nomeLongo, (raiz / "antes").string() + '\0' + "depois"}) {
        EscutaUnica escuta(caminho);
        EXPECT_EQ(escuta.assumir(), EscutaUnica::Posse::semSocket) << caminho;
        EXPECT_EQ(escuta.descritor(), -1);
    }
    EXPECT_TRUE(fs::is_empty(raiz));
}

// An instance whose socket was replaced by a later one leaves the newer socket in place when
// it ends; the one holding the path removes it.
TEST_F(SocketLocal, SoRemoveOSocketQueAindaESeu) {
    const std::string caminho = (raiz / "aerolume-substituido").string();
    auto antiga = std::make_unique<EscutaUnica>(caminho);
    ASSERT_EQ(antiga->assumir(), EscutaUnica::Posse::escutando);
    ASSERT_EQ(::unlink(caminho.c_str()), 0);
    {
        EscutaUnica nova(caminho);
        ASSERT_EQ(nova.assumir(), EscutaUnica::Posse::escutando);
        antiga.reset();
        EXPECT_TRUE(eSocket(caminho));
        EXPECT_EQ(EscutaUnica(caminho).assumir(), EscutaUnica::Posse::entregue);
    }
    EXPECT_FALSE(fs::exists(caminho));
}

// A process of this user that listens but never accepts, its queue full: a launch waits for
// it a bounded time, then takes the name over, instead of hanging.
TEST_F(SocketLocal, FilaCheiaNaoPrendeOLancamento) {
    const fs::path caminho = raiz / "aerolume-parado";
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    caminho.string().copy(endereco.sun_path, sizeof endereco.sun_path - 1);
    const Descritor parado(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    ASSERT_EQ(::bind(parado.valor(), reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco), 0);
    ASSERT_EQ(::listen(parado.valor(), 0), 0);
    std::vector<Descritor> naFila;
    for (;;) {
        naFila.emplace_back(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
        if (::connect(naFila.back().valor(), reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0) break;
        ASSERT_LT(naFila.size(), 100u);
    }
    ASSERT_EQ(errno, EAGAIN) << "the queue is full";

    EscutaUnica escuta(caminho.string());
    EXPECT_EQ(escuta.assumir(), EscutaUnica::Posse::escutando);
}

// The listening socket and every connection it hands out: never blocking the event loop,
// and closed in the scripts and tools the application starts.
TEST_F(SocketLocal, DescritoresNaoBloqueiamENaoPassamAProgramas) {
    EscutaUnica escuta((raiz / "aerolume-descritores").string());
    ASSERT_EQ(escuta.assumir(), EscutaUnica::Posse::escutando);
    ASSERT_EQ(EscutaUnica((raiz / "aerolume-descritores").string()).assumir(), EscutaUnica::Posse::entregue);
    const Descritor conexao = escuta.aceitar();
    ASSERT_TRUE(conexao);
    for (int descritor : {escuta.descritor(), conexao.valor()}) {
        EXPECT_TRUE(::fcntl(descritor, F_GETFD) & FD_CLOEXEC);
        EXPECT_TRUE(::fcntl(descritor, F_GETFL) & O_NONBLOCK);
    }
    EXPECT_FALSE(escuta.aceitar()) << "nothing else waits, and asking does not block";
}

struct CasoPedido {
    const char* nome;
    std::string primeiraParte;
    std::string segundaParte;  // sent after the first has been read
    bool fechar;               // the peer hangs up after sending
    Conexao::Pedido esperado;
};

void PrintTo(const CasoPedido& caso, std::ostream* saida) { *saida << caso.nome; }

class PedidoLido : public testing::TestWithParam<CasoPedido> {};

TEST_P(PedidoLido, UmaLinhaDecideOPedido) {
    const CasoPedido& caso = GetParam();
    int par[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, par), 0);
    Descritor outraPonta(par[1]);
    Conexao conexao{Descritor(par[0])};

    ASSERT_EQ(::write(outraPonta.valor(), caso.primeiraParte.data(), caso.primeiraParte.size()),
              static_cast<ssize_t>(caso.primeiraParte.size()));
    if (!caso.segundaParte.empty()) {
        ASSERT_EQ(conexao.ler(), Conexao::Pedido::incompleto);
        ASSERT_EQ(::write(outraPonta.valor(), caso.segundaParte.data(), caso.segundaParte.size()),
                  static_cast<ssize_t>(caso.segundaParte.size()));
    }
    if (caso.fechar) outraPonta = Descritor();
    EXPECT_EQ(conexao.ler(), caso.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, PedidoLido,
    testing::Values(CasoPedido{"Reabrir", "reabrir\n", "", true, Conexao::Pedido::reabrir},
                    CasoPedido{"ReabrirSemDesligar", "reabrir\n", "", false, Conexao::Pedido::reabrir},
                    CasoPedido{"ReabrirEmPartes", "rea", "brir\n", false, Conexao::Pedido::reabrir},
                    CasoPedido{"LinhaPelaMetade", "rea", "", false, Conexao::Pedido::incompleto},
                    CasoPedido{"SemFimDeLinha", "reabrir", "", true, Conexao::Pedido::nenhum},
                    CasoPedido{"OutraLinha", "reabrir agora\n", "", false, Conexao::Pedido::nenhum},
                    CasoPedido{"LongaSemLinha", std::string(4096, 'r'), "", false, Conexao::Pedido::nenhum},
                    CasoPedido{"NadaEDesliga", "", "", true, Conexao::Pedido::nenhum}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
