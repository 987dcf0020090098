#include "platform/sim/sistema/launchd/protocolo.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

namespace mac_simulado::launchd {

namespace {

// Generous for a property list or a job list, small enough to refuse garbage at once.
constexpr std::uint32_t maiorTexto = 1u << 20;
constexpr std::uint32_t maisPartes = 4096;

bool escrever(int fd, const void* dados, std::size_t tamanho) {
    const char* p = static_cast<const char*>(dados);
    while (tamanho > 0) {
        ssize_t n = ::send(fd, p, tamanho, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        tamanho -= std::size_t(n);
    }
    return true;
}

bool ler(int fd, void* dados, std::size_t tamanho) {
    char* p = static_cast<char*>(dados);
    while (tamanho > 0) {
        ssize_t n = ::recv(fd, p, tamanho, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        tamanho -= std::size_t(n);
    }
    return true;
}

bool escreverNumero(int fd, std::uint32_t valor) { return escrever(fd, &valor, sizeof valor); }

std::optional<std::uint32_t> lerNumero(int fd) {
    std::uint32_t valor = 0;
    if (!ler(fd, &valor, sizeof valor)) return std::nullopt;
    return valor;
}

bool escreverTexto(int fd, const std::string& texto) {
    return texto.size() <= maiorTexto && escreverNumero(fd, std::uint32_t(texto.size())) &&
           escrever(fd, texto.data(), texto.size());
}

std::optional<std::string> lerTexto(int fd) {
    auto tamanho = lerNumero(fd);
    if (!tamanho || *tamanho > maiorTexto) return std::nullopt;
    std::string texto(*tamanho, '\0');
    if (!ler(fd, texto.data(), texto.size())) return std::nullopt;
    return texto;
}

}  // namespace

bool enviarPedido(int fd, const Pedido& pedido) {
    if (pedido.size() > maisPartes || !escreverNumero(fd, std::uint32_t(pedido.size()))) return false;
    for (const auto& parte : pedido)
        if (!escreverTexto(fd, parte)) return false;
    return true;
}

std::optional<Pedido> receberPedido(int fd) {
    auto partes = lerNumero(fd);
    if (!partes || *partes > maisPartes) return std::nullopt;
    Pedido pedido;
    for (std::uint32_t i = 0; i < *partes; ++i) {
        auto parte = lerTexto(fd);
        if (!parte) return std::nullopt;
        pedido.push_back(std::move(*parte));
    }
    return pedido;
}

bool enviarResposta(int fd, const Resposta& resposta) {
    return escreverNumero(fd, std::uint32_t(resposta.status)) && escreverTexto(fd, resposta.saida) &&
           escreverTexto(fd, resposta.erro);
}

std::optional<Resposta> receberResposta(int fd) {
    auto status = lerNumero(fd);
    if (!status) return std::nullopt;
    auto saida = lerTexto(fd);
    if (!saida) return std::nullopt;
    auto erro = lerTexto(fd);
    if (!erro) return std::nullopt;
    return Resposta{int(*status), std::move(*saida), std::move(*erro)};
}

namespace {

void anexarNumero(std::string& destino, std::uint32_t valor) {
    destino.append(reinterpret_cast<const char*>(&valor), sizeof valor);
}

std::optional<std::uint32_t> tirarNumero(std::string_view& origem) {
    std::uint32_t valor = 0;
    if (origem.size() < sizeof valor) return std::nullopt;
    std::memcpy(&valor, origem.data(), sizeof valor);
    origem.remove_prefix(sizeof valor);
    return valor;
}

// A socket path must fit in sun_path. A longer directory is reached through a descriptor
// of it held open for the life of the process.
std::string caminhoAlcancavel(const std::string& diretorio) {
    const std::string direto = diretorio + "/" + nomeDoSocket;
    if (direto.size() < sizeof(sockaddr_un{}.sun_path)) return direto;
    static std::mutex trava;
    static std::map<std::string, int> abertos;
    std::lock_guard bloqueio(trava);
    auto [posicao, novo] = abertos.try_emplace(diretorio, -1);
    if (novo) posicao->second = ::open(diretorio.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (posicao->second < 0) return direto;
    return "/proc/self/fd/" + std::to_string(posicao->second) + "/" + nomeDoSocket;
}

}  // namespace

std::string serializar(const std::vector<std::string>& partes) {
    std::string texto;
    anexarNumero(texto, std::uint32_t(partes.size()));
    for (const auto& parte : partes) {
        anexarNumero(texto, std::uint32_t(parte.size()));
        texto += parte;
    }
    return texto;
}

std::optional<std::vector<std::string>> desserializar(std::string_view texto) {
    auto quantas = tirarNumero(texto);
    if (!quantas || *quantas > texto.size()) return std::nullopt;
    std::vector<std::string> partes;
    for (std::uint32_t i = 0; i < *quantas; ++i) {
        auto tamanho = tirarNumero(texto);
        if (!tamanho || *tamanho > texto.size()) return std::nullopt;
        partes.emplace_back(texto.substr(0, *tamanho));
        texto.remove_prefix(*tamanho);
    }
    if (!texto.empty()) return std::nullopt;
    return partes;
}

std::optional<sockaddr_un> enderecoDoSocket(const std::string& diretorio) {
    const std::string caminho = caminhoAlcancavel(diretorio);
    sockaddr_un endereco{};
    if (caminho.size() >= sizeof endereco.sun_path) return std::nullopt;
    endereco.sun_family = AF_UNIX;
    std::memcpy(endereco.sun_path, caminho.c_str(), caminho.size() + 1);
    return endereco;
}

int conectar(const std::string& diretorio) {
    auto endereco = enderecoDoSocket(diretorio);
    if (!endereco) return -1;
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&*endereco), sizeof *endereco) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::optional<Resposta> pedir(const std::string& diretorio, const Pedido& pedido) {
    int fd = conectar(diretorio);
    if (fd < 0) return std::nullopt;
    std::optional<Resposta> resposta;
    if (enviarPedido(fd, pedido)) resposta = receberResposta(fd);
    ::close(fd);
    return resposta;
}

}  // namespace mac_simulado::launchd
