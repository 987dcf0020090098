// The simulated launchd and its clients talk over a Unix socket in the simulated Mac's
// directory: a request is a list of strings, the answer an exit status with the texts for
// standard output and standard error, as launchctl prints them.
#pragma once

#include <sys/un.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mac_simulado::launchd {

using Pedido = std::vector<std::string>;

struct Resposta {
    int status = 0;
    std::string saida;
    std::string erro;
};

bool enviarPedido(int fd, const Pedido& pedido);
std::optional<Pedido> receberPedido(int fd);
bool enviarResposta(int fd, const Resposta& resposta);
std::optional<Resposta> receberResposta(int fd);

// A list of texts packed into one text, for answers that carry structured data.
std::string serializar(const std::vector<std::string>& partes);
std::optional<std::vector<std::string>> desserializar(std::string_view texto);

// The daemon's socket lives in the simulated Mac's directory under this name.
inline constexpr const char* nomeDoSocket = "launchd.sock";
std::optional<sockaddr_un> enderecoDoSocket(const std::string& diretorio);
// A connected socket, or -1 when no daemon listens there.
int conectar(const std::string& diretorio);
// One request and its answer; none when no daemon answered.
std::optional<Resposta> pedir(const std::string& diretorio, const Pedido& pedido);

}  // namespace mac_simulado::launchd
