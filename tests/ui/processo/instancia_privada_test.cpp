// The single instance belongs to its user: its socket lives in a folder only that user can
// enter, another user can neither take its place nor ask it anything, and the signals that
// end a process remove the socket on the way out.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/processo/instancia_unica.h"
#include "ui/processo/pasta_privada.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t ninguem = 65534;

QString texto(const fs::path& caminho) { return QString::fromStdString(caminho.string()); }

unsigned modo(const fs::path& caminho) {
    struct stat info {};
    return ::lstat(caminho.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// A child process that binds `caminho` as root, then listens as `nobody`: to whoever
// connects, the socket's owner is another user. What it is sent goes to `recebido`.
pid_t ocuparComoOutroUsuario(const fs::path& caminho, int recebido) {
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    std::strncpy(endereco.sun_path, caminho.c_str(), sizeof endereco.sun_path - 1);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int servidor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (servidor < 0 || ::bind(servidor, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0 ||
        ::setresgid(ninguem, ninguem, ninguem) != 0 || ::setresuid(ninguem, ninguem, ninguem) != 0 ||
        ::listen(servidor, 8) != 0)
        ::_exit(1);
    for (;;) {
        const int conexao = ::accept(servidor, nullptr, nullptr);
        if (conexao < 0) continue;
        char bytes[64];
        for (ssize_t n; (n = ::read(conexao, bytes, sizeof bytes)) > 0;)
            [[maybe_unused]] auto w = ::write(recebido, bytes, std::size_t(n));
        ::close(conexao);
    }
}

class InstanciaDoUsuario : public teste_ui::TesteUi {
protected:
    InstanciaDoUsuario() {
        raiz = teste::pastaDoTeste() / ("instancia-" + std::to_string(++contador));
        fs::create_directories(raiz);
        execucaoAntes = qgetenv("XDG_RUNTIME_DIR");
    }
    ~InstanciaDoUsuario() override {
        qputenv("XDG_RUNTIME_DIR", execucaoAntes);
        for (pid_t filho : filhos) {
            ::kill(filho, SIGKILL);
            ::waitpid(filho, nullptr, 0);
        }
    }

    static void exigirRoot() {
        if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    }

    static inline int contador = 0;
    fs::path raiz;
    QByteArray execucaoAntes;
    std::vector<pid_t> filhos;
};

fs::path pastaPropria() {
    return fs::path(QDir::tempPath().toStdString()) / ("aerolume-" + std::to_string(::getuid()));
}

struct CasoPasta {
    const char* nome;
    std::function<void(const fs::path& execucao)> preparar;  // makes the runtime folder and the own one
    bool usaExecucao;                                        // the runtime folder is chosen
    bool usaPropria;  // else the own folder in the temporary folder is; else none
};

void PrintTo(const CasoPasta& caso, std::ostream* saida) { *saida << caso.nome; }

class PastaDoSocket : public InstanciaDoUsuario, public testing::WithParamInterface<CasoPasta> {};

TEST_P(PastaDoSocket, SoUmaPastaQueSoOUsuarioAcessa) {
    const CasoPasta& caso = GetParam();
    if (std::string(caso.nome).find("Alheia") != std::string::npos) exigirRoot();
    std::error_code erro;
    fs::remove_all(pastaPropria(), erro);
    const fs::path execucao = raiz / "run";
    caso.preparar(execucao);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(texto(execucao)));

    const QString pasta = pastaPrivada();
    const QString nome = InstanciaUnica::nomePadrao();
    if (caso.usaExecucao) {
        EXPECT_EQ(pasta, texto(execucao));
    } else if (caso.usaPropria) {
        EXPECT_EQ(pasta, texto(pastaPropria()));
        EXPECT_EQ(modo(pastaPropria()), 0700u);
    } else {
        EXPECT_EQ(pasta, QString());
        EXPECT_EQ(nome, QString());
        EXPECT_TRUE(InstanciaUnica(nome).assumir()) << "without a private folder the application still runs";
        return;
    }
    EXPECT_TRUE(nome.startsWith(pasta + "/aerolume-")) << nome.toStdString();
    InstanciaUnica primeira(nome);
    ASSERT_TRUE(primeira.assumir());
    EXPECT_FALSE(InstanciaUnica(nome).assumir());
}

void pasta(const fs::path& caminho, fs::perms modo) {
    fs::create_directories(caminho);
    fs::permissions(caminho, modo);
}

const auto privada = fs::perms::owner_all;
const auto aberta = fs::perms(0755);

INSTANTIATE_TEST_SUITE_P(
    Casos, PastaDoSocket,
    testing::Values(CasoPasta{"ExecucaoPrivada", [](const fs::path& e) { pasta(e, privada); }, true, false},
                    CasoPasta{"ExecucaoAberta", [](const fs::path& e) { pasta(e, aberta); }, false, true},
                    CasoPasta{"ExecucaoLink",
                              [](const fs::path& e) {
                                  pasta(e.parent_path() / "alvo", privada);
                                  fs::create_directory_symlink(e.parent_path() / "alvo", e);
                              },
                              false, true},
                    CasoPasta{"ExecucaoAlheia",
                              [](const fs::path& e) {
                                  pasta(e, privada);
                                  ASSERT_EQ(::chown(e.c_str(), ninguem, ninguem), 0);
                              },
                              false, true},
                    CasoPasta{"ExecucaoQueFalta", [](const fs::path&) {}, false, true},
                    CasoPasta{"PropriaAbertaEFechada", [](const fs::path&) { pasta(pastaPropria(), fs::perms(0777)); },
                              false, true},
                    CasoPasta{"PropriaLink",
                              [](const fs::path& e) {
                                  pasta(e.parent_path() / "alvo", privada);
                                  fs::create_directory_symlink(e.parent_path() / "alvo", pastaPropria());
                              },
                              false, false},
                    CasoPasta{"PropriaAlheia",
                              [](const fs::path&) {
                                  pasta(pastaPropria(), privada);
                                  ASSERT_EQ(::chown(pastaPropria().c_str(), ninguem, ninguem), 0);
                              },
                              false, false},
                    CasoPasta{"PropriaArquivo", [](const fs::path&) { std::ofstream(pastaPropria()) << "x"; }, false,
                              false}),
    [](const auto& info) { return std::string(info.param.nome); });

// Another user who took the name first gets no request and does not silence the launch,
// which takes the name over and answers later launches itself.
TEST_F(InstanciaDoUsuario, SocketDeOutroUsuarioNaoCalaOLancamento) {
    exigirRoot();
    const fs::path caminho = raiz / "aerolume-ocupado";
    int recebido[2];
    ASSERT_EQ(::pipe2(recebido, O_CLOEXEC | O_NONBLOCK), 0);
    const pid_t intruso = ocuparComoOutroUsuario(caminho, recebido[1]);
    ASSERT_GT(intruso, 0);
    filhos.push_back(intruso);
    ASSERT_TRUE(teste_ui::esperarAte([&] {
        struct stat info {};
        return ::lstat(caminho.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
    }));
    ::usleep(100'000);  // listening as the other user

    InstanciaUnica nossa(texto(caminho));
    EXPECT_TRUE(nossa.assumir());
    QSignalSpy pedidos(&nossa, &InstanciaUnica::reabrirPedido);
    EXPECT_FALSE(InstanciaUnica(texto(caminho)).assumir()) << "the name is ours now";
    EXPECT_TRUE(teste_ui::esperarAte([&] { return pedidos.count() == 1; }, 5000));
    char bytes[64];
    EXPECT_LE(::read(recebido[0], bytes, sizeof bytes), 0) << "the other user was told nothing";
    ::close(recebido[0]);
    ::close(recebido[1]);
}

// A request from another user's process is dropped unread.
TEST_F(InstanciaDoUsuario, PedidoDeOutroUsuarioEIgnorado) {
    exigirRoot();
    // The other user reaches the socket by a path relative to a folder it may enter.
    pasta(raiz, fs::perms(0711));
    InstanciaUnica nossa(texto(raiz / "aerolume-nosso"));
    ASSERT_TRUE(nossa.assumir());
    ASSERT_EQ(::chmod((raiz / "aerolume-nosso").c_str(), 0777), 0);
    QSignalSpy pedidos(&nossa, &InstanciaUnica::reabrirPedido);

    const pid_t outro = ::fork();
    if (outro == 0) {
        sockaddr_un endereco{};
        endereco.sun_family = AF_UNIX;
        std::strcpy(endereco.sun_path, "aerolume-nosso");
        const int cliente = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::chdir(raiz.c_str()) != 0 || ::setresgid(ninguem, ninguem, ninguem) != 0 ||
            ::setresuid(ninguem, ninguem, ninguem) != 0 ||
            ::connect(cliente, reinterpret_cast<const sockaddr*>(&endereco), sizeof endereco) != 0 ||
            ::write(cliente, "reabrir\n", 8) != 8)
            ::_exit(1);
        char fim;
        [[maybe_unused]] auto n = ::read(cliente, &fim, 1);  // until the instance hangs up
        ::_exit(0);
    }
    ASSERT_GT(outro, 0);
    int estado = -1;
    ASSERT_TRUE(teste_ui::esperarAte([&] { return ::waitpid(outro, &estado, WNOHANG) == outro; }, 10000));
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "the other user reached the socket";
    QCoreApplication::processEvents();
    EXPECT_EQ(pedidos.count(), 0);

    EXPECT_FALSE(InstanciaUnica(texto(raiz / "aerolume-nosso")).assumir());
    EXPECT_TRUE(teste_ui::esperarAte([&] { return pedidos.count() == 1; }, 5000));
}

class FimPorSinal : public InstanciaDoUsuario, public testing::WithParamInterface<int> {};

// The application ends its event loop on these signals, so its socket goes with it.
TEST_P(FimPorSinal, NaoDeixaOSocket) {
    const fs::path execucao = raiz / "run";
    pasta(execucao, privada);
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert("QT_QPA_PLATFORM", "offscreen");
    ambiente.insert("XDG_RUNTIME_DIR", texto(execucao));
    QProcess aplicativo;
    aplicativo.setProcessEnvironment(ambiente);
    aplicativo.start(AEROLUME_APLICATIVO, {});
    ASSERT_TRUE(aplicativo.waitForStarted(30000));
    const bool escutando = teste_ui::esperarAte([&] { return !fs::is_empty(execucao); }, 30000);
    if (!escutando) aplicativo.kill();
    ASSERT_TRUE(escutando);

    ASSERT_EQ(::kill(static_cast<pid_t>(aplicativo.processId()), GetParam()), 0);
    ASSERT_TRUE(aplicativo.waitForFinished(30000));
    EXPECT_EQ(aplicativo.exitStatus(), QProcess::NormalExit) << aplicativo.readAllStandardError().toStdString();
    EXPECT_EQ(aplicativo.exitCode(), 0);
    EXPECT_TRUE(fs::is_empty(execucao));
}

INSTANTIATE_TEST_SUITE_P(Sinais, FimPorSinal, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

}  // namespace
