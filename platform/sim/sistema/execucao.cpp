#include "platform/sim/sistema/execucao.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/sistema/launchd/cliente.h"

namespace fs = std::filesystem;

namespace sistema_sim {

namespace {

const std::string ferramentas = AEROLUME_FERRAMENTAS_SIM;

// The folders every Mac has below /Library, which the scripts copy into.
void prepararRaiz(const fs::path& raiz) {
    std::error_code erro;
    for (const char* pasta : {"Library/LaunchDaemons", "Library/Application Support", "Library/Logs"})
        fs::create_directories(raiz / pasta, erro);
}

std::string caminhoNoMac(const std::string& nome) {
    return nome == "chown" ? "/usr/sbin/chown" : "/bin/" + nome;
}

// The tools that stand in for the Mac's own, and those told to fail.
std::vector<std::string> ligacoes(const fs::path& raiz) {
    std::vector<std::string> argumentos = {"-b", (raiz / "Library").string() + ":/Library"};
    for (const auto& nome : ferramentasDoScript()) {
        std::string origem;
        if (ferramentaFalhando(nome)) origem = ferramentas + "/ferramenta-falha";
        else if (nome == "launchctl" || nome == "chown") origem = ferramentas + "/" + nome;
        else continue;
        argumentos.push_back("-b");
        argumentos.push_back(origem + ":" + caminhoNoMac(nome));
    }
    return argumentos;
}

std::vector<std::string> ambiente(const std::string& diretorio) {
    std::vector<std::string> variaveis = {
        "PATH=/usr/bin:/bin:/usr/sbin:/sbin",
        "HOME=/var/root",
        "USER=root",
        "LOGNAME=root",
        "SHELL=/bin/sh",
        std::string(simulador::variavelRoot) + "=" + simulador::marcaRoot(),
        "AEROLUME_SIM_DIR=" + diretorio,
        // Run by the real root, proot would otherwise create the missing mount points
        // (/Library, /usr/sbin/chown, /bin/launchctl) on the real file system for the
        // length of the run; with this it builds them in its own scratch folder.
        "PROOT_DONT_POLLUTE_ROOTFS=1",
    };
    for (const char* nome : {"UBSAN_OPTIONS", "LSAN_OPTIONS"})
        if (const char* valor = std::getenv(nome)) variaveis.push_back(std::string(nome) + "=" + valor);
    // Under proot every process is traced already, and LeakSanitizer cannot work under a
    // tracer: in sanitizer builds the tools and programs of a script run without it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    variaveis.push_back(std::string("ASAN_OPTIONS=") + (asan && *asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
    return variaveis;
}

std::vector<char*> ponteiros(std::vector<std::string>& textos) {
    std::vector<char*> lista;
    for (auto& texto : textos) lista.push_back(texto.data());
    lista.push_back(nullptr);
    return lista;
}

// Drains both pipes until the script closes them, keeping only standard error.
std::string lerSaidas(int saida, int erro) {
    std::string texto;
    pollfd fontes[2] = {{saida, POLLIN, 0}, {erro, POLLIN, 0}};
    int abertas = 2;
    char bloco[4096];
    while (abertas > 0) {
        if (::poll(fontes, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (auto& fonte : fontes) {
            if (fonte.fd < 0 || !(fonte.revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t lidos = ::read(fonte.fd, bloco, sizeof bloco);
            if (lidos < 0 && errno == EINTR) continue;
            if (lidos <= 0) {
                fonte.fd = -1;
                --abertas;
                continue;
            }
            if (&fonte == &fontes[1]) texto.append(bloco, std::size_t(lidos));
        }
    }
    return texto;
}

}  // namespace

std::variant<ResultadoScript, std::string> executarComoRoot(const std::string& script) {
    std::error_code falhou;
    const std::string diretorio = fs::absolute(simulador::diretorio(), falhou).string();
    const fs::path raiz = fs::absolute(simulador::raiz(), falhou);
    prepararRaiz(raiz);
    // launchd must run before proot starts: proot waits for every process started under it.
    launchd::garantir();

    std::vector<std::string> argumentos = {"proot"};
    for (auto& ligacao : ligacoes(raiz)) argumentos.push_back(std::move(ligacao));
    for (const char* parte : {"-w", "/"}) argumentos.emplace_back(parte);
    argumentos.push_back(ferramentas + "/lancador-sh");
    for (const char* parte : {"/bin/sh", "-c"}) argumentos.emplace_back(parte);
    argumentos.push_back(script);
    auto variaveis = ambiente(diretorio);

    int saida[2], erro[2];
    if (::pipe2(saida, O_CLOEXEC) != 0) return std::string("cannot create a pipe: ") + std::strerror(errno);
    if (::pipe2(erro, O_CLOEXEC) != 0) {
        ::close(saida[0]);
        ::close(saida[1]);
        return std::string("cannot create a pipe: ") + std::strerror(errno);
    }
    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
    posix_spawn_file_actions_adddup2(&acoes, erro[1], 2);
    auto argv = ponteiros(argumentos);
    auto envp = ponteiros(variaveis);
    pid_t pid = 0;
    int codigo = ::posix_spawnp(&pid, "proot", &acoes, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&acoes);
    ::close(saida[1]);
    ::close(erro[1]);
    if (codigo != 0) {
        ::close(saida[0]);
        ::close(erro[0]);
        return std::string("cannot run proot: ") + std::strerror(codigo);
    }
    ResultadoScript resultado;
    resultado.erro = lerSaidas(saida[0], erro[0]);
    ::close(saida[0]);
    ::close(erro[0]);
    int estado = 0;
    while (::waitpid(pid, &estado, 0) < 0 && errno == EINTR) {
    }
    resultado.status = WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado);
    return resultado;
}

}  // namespace sistema_sim
