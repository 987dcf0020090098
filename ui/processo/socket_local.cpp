#include "ui/processo/socket_local.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {

constexpr char pedidoReabrir[] = "reabrir\n";
constexpr std::size_t tamanhoDoPedido = sizeof pedidoReabrir - 1;
constexpr time_t esperaSegundos = 1;

// A socket's address holds a path of at most 107 bytes. A longer one is reached through its
// folder, held open and named /proc/self/fd/N: cut short, it would name another file.
class Endereco {
public:
    explicit Endereco(const std::string& caminho) {
        if (caminho.empty() || caminho.find('\0') != std::string::npos) {
            errno = EINVAL;
            return;
        }
        if (caber(caminho)) return;
        const auto barra = caminho.rfind('/');
        if (barra == std::string::npos) {
            errno = ENAMETOOLONG;
            return;
        }
        const std::string nomeDaPasta = barra == 0 ? "/" : caminho.substr(0, barra);
        pasta_ = Descritor(::open(nomeDaPasta.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (pasta_ && !caber("/proc/self/fd/" + std::to_string(pasta_.valor()) + caminho.substr(barra)))
            errno = ENAMETOOLONG;
    }

    bool valido() const { return tamanho_ > 0; }
    const sockaddr* dados() const { return reinterpret_cast<const sockaddr*>(&endereco_); }
    socklen_t tamanho() const { return tamanho_; }

private:
    bool caber(const std::string& caminho) {
        if (caminho.size() >= sizeof endereco_.sun_path) return false;
        endereco_.sun_family = AF_UNIX;
        std::memcpy(endereco_.sun_path, caminho.data(), caminho.size());
        tamanho_ = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + caminho.size() + 1);
        return true;
    }

    sockaddr_un endereco_{};
    socklen_t tamanho_ = 0;
    Descritor pasta_;
};

// A running instance of this user has its connection taken at once, even before it accepts;
// a socket file nobody listens on was left by an instance that crashed, and one another user
// answers on is not ours. The connection waits at most a second for room in a busy instance's
// queue, where a non-blocking one would give up at once and have its socket replaced.
bool pedirReabertura(const std::string& caminho) {
    const Endereco endereco(caminho);
    if (!endereco.valido()) return false;
    const Descritor cliente(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const timeval espera{esperaSegundos, 0};
    if (!cliente || ::setsockopt(cliente.valor(), SOL_SOCKET, SO_SNDTIMEO, &espera, sizeof espera) != 0) return false;
    int conectado;
    while ((conectado = ::connect(cliente.valor(), endereco.dados(), endereco.tamanho())) != 0 && errno == EINTR) {
    }
    if (conectado != 0 || !doMesmoUsuario(cliente.valor())) return false;
    [[maybe_unused]] const ssize_t enviado = ::send(cliente.valor(), pedidoReabrir, tamanhoDoPedido, MSG_NOSIGNAL);
    return true;
}

}  // namespace

bool doMesmoUsuario(int descritor) {
    ucred credenciais{};
    socklen_t tamanho = sizeof credenciais;
    return descritor >= 0 && ::getsockopt(descritor, SOL_SOCKET, SO_PEERCRED, &credenciais, &tamanho) == 0 &&
           credenciais.uid == ::getuid();
}

Conexao::Pedido Conexao::ler() {
    char bytes[64];
    for (;;) {
        const ssize_t lidos = ::recv(descritor_.valor(), bytes, sizeof bytes, 0);
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Pedido::incompleto;
        if (lidos <= 0) return Pedido::nenhum;
        recebido_.append(bytes, static_cast<std::size_t>(lidos));
        const auto fimDaLinha = recebido_.find('\n');
        if (fimDaLinha != std::string::npos)
            return recebido_.compare(0, fimDaLinha + 1, pedidoReabrir) == 0 ? Pedido::reabrir : Pedido::nenhum;
        if (recebido_.size() >= tamanhoDoPedido) return Pedido::nenhum;
    }
}

EscutaUnica::~EscutaUnica() {
    if (!servidor_) return;
    struct stat info {};
    if (::lstat(caminho_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_dev == dispositivo_ &&
        info.st_ino == inode_)
        ::unlink(caminho_.c_str());
}

EscutaUnica::Posse EscutaUnica::assumir() {
    // The second round is for a launch that took the path between the removal and the bind.
    for (int rodada = 0; rodada < 2; ++rodada) {
        if (escutar()) return Posse::escutando;
        if (errno != EADDRINUSE) return Posse::semSocket;
        if (pedirReabertura(caminho_)) return Posse::entregue;
        if (rodada == 0) ::unlink(caminho_.c_str());
    }
    return Posse::semSocket;
}

bool EscutaUnica::escutar() {
    const Endereco endereco(caminho_);
    if (!endereco.valido()) return false;
    Descritor servidor(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (!servidor || ::bind(servidor.valor(), endereco.dados(), endereco.tamanho()) != 0) return false;
    struct stat info {};
    if (::listen(servidor.valor(), SOMAXCONN) != 0 || ::lstat(caminho_.c_str(), &info) != 0) {
        const int erro = errno;
        ::unlink(caminho_.c_str());
        errno = erro;
        return false;
    }
    servidor_ = std::move(servidor);
    dispositivo_ = info.st_dev;
    inode_ = info.st_ino;
    return true;
}

Descritor EscutaUnica::aceitar() {
    for (;;) {
        Descritor conexao(::accept4(servidor_.valor(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!conexao) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return {};
        }
        if (doMesmoUsuario(conexao.valor())) return conexao;
    }
}
