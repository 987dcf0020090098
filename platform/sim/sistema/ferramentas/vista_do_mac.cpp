// Runs a program as the simulated Mac's root in a view of "/" made for that one run: a private
// mount namespace whose root (entered with pivot_root, the machine's detached) is a read-only
// copy of the machine's, where /Library and the system tools the scripts call are those of the
// simulated Mac, and where the simulated Mac's own folder is the only place that can be
// written; nothing mounted there honours set-user-ID bits or devices. The run has a PID
// namespace of its own with a bounded number of processes, and every process of it ends when
// its program does. The program keeps only the capabilities that act on files, cannot set
// set-user-ID or set-group-ID bits, and inherits no descriptor but 0, 1 and 2, so it can
// neither remount nor leave that view. Any step that fails stops the run before the program
// starts and names the reason on descriptor 3.
//   vista-do-mac MAC_FOLDER [--ferramenta SOURCE MAC_PATH]... [--programa MAC_PATH]
//                [--erro MAC_PATH] -- ARGV0 [ARGS...]
// --programa runs that program of the simulated system root with the arguments given (else
// ARGV0 is run); --erro appends standard error to that file, opened inside the view.
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "descritores/descritores_padrao.h"
#include "platform/sim/sistema/ferramentas/privilegios.h"

extern char** environ;

namespace {

constexpr int saidaDoMotivo = 3;
constexpr int statusNaoRodou = 126;
// The most processes a run may have at once: its namespace's pid_max, which process IDs stay below.
constexpr int limiteDeProcessos = 512;

[[noreturn]] void recusar(const std::string& passo, int codigo = errno) {
    std::string texto = passo;
    if (codigo != 0) texto += std::string(": ") + std::strerror(codigo);
    while (::write(saidaDoMotivo, texto.data(), texto.size()) < 0 && errno == EINTR) {
    }
    ::_exit(statusNaoRodou);
}

std::string viaDescritor(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

struct Ferramenta {
    int origem;
    std::string caminhoMac;
};

struct Pedido {
    std::string pastaDoMac;
    std::vector<std::pair<std::string, std::string>> ferramentas;
    std::optional<std::string> programaDoMac;
    std::optional<std::string> log;
    std::vector<char*> argumentos;
};

Pedido lerArgumentos(int argc, char** argv) {
    Pedido pedido;
    if (argc < 4)
        recusar(
            "usage: vista-do-mac MAC_FOLDER [--ferramenta SOURCE MAC_PATH]... [--programa MAC_PATH] "
            "[--erro MAC_PATH] -- ARGV0 [ARGS...]",
            0);
    pedido.pastaDoMac = argv[1];
    int i = 2;
    while (i < argc && std::strcmp(argv[i], "--") != 0) {
        const std::string opcao = argv[i];
        if (opcao == "--ferramenta" && i + 2 < argc) {
            pedido.ferramentas.emplace_back(argv[i + 1], argv[i + 2]);
            i += 3;
        } else if (opcao == "--programa" && i + 1 < argc && argv[i + 1][0] == '/') {
            pedido.programaDoMac = argv[i + 1];
            i += 2;
        } else if (opcao == "--erro" && i + 1 < argc) {
            pedido.log = argv[i + 1];
            i += 2;
        } else {
            recusar("unknown argument", 0);
        }
    }
    if (i + 1 >= argc) recusar("no program to run", 0);
    pedido.argumentos.assign(argv + i + 1, argv + argc);
    pedido.argumentos.push_back(nullptr);
    return pedido;
}

// A folder below `pai`, made when missing; never through a symbolic link.
int abrirPasta(int pai, const char* nome, const std::string& descricao) {
    if (::mkdirat(pai, nome, 0755) != 0 && errno != EEXIST) recusar("cannot create " + descricao);
    int fd = ::openat(pai, nome, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) recusar(descricao + " is not a folder");
    return fd;
}

// /proc/self/mountinfo writes a space, tab, line feed and backslash in a path as \ooo.
std::string decodificar(const std::string& campo) {
    std::string texto;
    for (std::size_t i = 0; i < campo.size(); ++i) {
        if (campo[i] == '\\' && i + 3 < campo.size()) {
            texto += char((campo[i + 1] - '0') * 64 + (campo[i + 2] - '0') * 8 + (campo[i + 3] - '0'));
            i += 3;
        } else {
            texto += campo[i];
        }
    }
    return texto;
}

bool abaixoDe(const std::string& caminho, const std::string& pasta) {
    return caminho == pasta || caminho.starts_with(pasta + "/");
}

// Every mount the view copies read-only, parents before what is mounted inside them. The
// kernel's own file systems get their own treatment below, and "/" is the overlay's base.
std::vector<std::string> montagensDaMaquina() {
    std::ifstream tabela("/proc/self/mountinfo");
    if (!tabela) recusar("cannot read /proc/self/mountinfo");
    std::vector<std::string> pontos;
    std::string linha;
    while (std::getline(tabela, linha)) {
        std::size_t inicio = 0;
        for (int campo = 0; campo < 4 && inicio != std::string::npos; ++campo) {
            inicio = linha.find(' ', inicio);
            if (inicio != std::string::npos) ++inicio;
        }
        if (inicio == std::string::npos) continue;
        const std::string ponto = decodificar(linha.substr(inicio, linha.find(' ', inicio) - inicio));
        if (ponto == "/" || abaixoDe(ponto, "/proc") || abaixoDe(ponto, "/sys") || abaixoDe(ponto, "/dev")) continue;
        pontos.push_back(ponto);
    }
    std::stable_sort(pontos.begin(), pontos.end(), [](const std::string& a, const std::string& b) {
        return std::count(a.begin(), a.end(), '/') < std::count(b.begin(), b.end(), '/');
    });
    return pontos;
}

void somenteLeitura(const std::string& alvo, unsigned long extras = 0) {
    if (::mount(nullptr, alvo.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | MS_NOSUID | extras, nullptr) != 0)
        recusar("cannot make " + alvo + " read-only");
}

// The view's "/dev" holds only the harmless devices.
void montarDispositivos(const std::string& dev) {
    if (::mount("tmpfs", dev.c_str(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=0755,size=64k") != 0)
        recusar("cannot mount the view's /dev");
    for (const char* nome : {"null", "zero", "full", "random", "urandom"}) {
        const std::string alvo = dev + "/" + nome;
        int fd = ::open(alvo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) recusar("cannot create " + alvo);
        ::close(fd);
        if (::mount(("/dev/" + std::string(nome)).c_str(), alvo.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, alvo.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_NOSUID | MS_NOEXEC, nullptr) != 0)
            recusar("cannot bind /dev/" + std::string(nome));
    }
    const std::pair<const char*, const char*> ligacoes[] = {{"/proc/self/fd", "fd"},
                                                            {"/proc/self/fd/0", "stdin"},
                                                            {"/proc/self/fd/1", "stdout"},
                                                            {"/proc/self/fd/2", "stderr"}};
    for (const auto& [destino, nome] : ligacoes)
        if (::symlink(destino, (dev + "/" + nome).c_str()) != 0) recusar("cannot create /dev/" + std::string(nome));
    if (::mount(nullptr, dev.c_str(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        recusar("cannot make the view's /dev read-only");
}

// A Mac path inside the view (below "vista", the view's root before it is entered), made in
// the view's throw-away layer when the machine lacks it. Only the simulated /Library stays
// writable; no bind honours set-user-ID bits or devices.
void ligarNoMac(int origem, const std::string& caminhoMac, bool pasta, bool gravavel) {
    const std::string alvo = "vista" + caminhoMac;
    for (std::size_t barra = alvo.find('/', 6); barra != std::string::npos; barra = alvo.find('/', barra + 1))
        ::mkdir(alvo.substr(0, barra).c_str(), 0755);
    if (pasta) {
        if (::mkdir(alvo.c_str(), 0755) != 0 && errno != EEXIST) recusar("cannot create " + caminhoMac + " in the view");
    } else {
        // Opened for reading only, so that a tool the machine has is not copied up first.
        int fd = ::open(alvo.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0755);
        if (fd < 0) recusar("cannot create " + caminhoMac + " in the view");
        ::close(fd);
    }
    const unsigned long protecao = MS_NOSUID | MS_NODEV | (gravavel ? 0 : MS_RDONLY);
    if (::mount(viaDescritor(origem).c_str(), alvo.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, alvo.c_str(), nullptr, MS_REMOUNT | MS_BIND | protecao, nullptr) != 0)
        recusar("cannot bind " + caminhoMac);
}

// A program of the simulated system root outside /Library (which the view shows whole),
// found as a Mac would: its symbolic links and ".." never lead out of that root, nor into
// anything mounted inside it.
int programaDaRaiz(int raiz, const std::string& caminhoMac) {
    open_how como{};
    como.flags = O_PATH | O_CLOEXEC;
    como.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    int fd = int(::syscall(SYS_openat2, raiz, caminhoMac.c_str() + 1, &como, sizeof como));
    if (fd < 0) recusar("cannot find " + caminhoMac + " in the simulated system root");
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) recusar(caminhoMac + " is not a program", 0);
    return fd;
}

// Standard error appended to a file of the view, never through a final symbolic link, and
// never left waiting on a pipe; a device such as /dev/null will do.
void erroPara(const std::string& caminho) {
    int fd = ::open(caminho.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) recusar("cannot open the log " + caminho);
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !(S_ISREG(info.st_mode) || S_ISCHR(info.st_mode)))
        recusar("the log " + caminho + " is not a file", 0);
    if (::fcntl(fd, F_SETFL, O_APPEND) != 0 || ::dup2(fd, STDERR_FILENO) < 0) recusar("cannot use the log " + caminho);
    if (fd != STDERR_FILENO) ::close(fd);
}

// The simulated Mac's folder, held by descriptor from here on so that a folder replaced
// meanwhile (a reset, a symbolic link) is never followed out of it, and its real path.
struct PastaDoMac {
    int pasta;
    std::string caminhoReal;
};

PastaDoMac abrirPastaDoMac(const std::string& caminho) {
    int pasta = ::open(caminho.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (pasta < 0) recusar("the simulated Mac's folder " + caminho + " is not a folder");
    struct statvfs sistemaDeArquivos {};
    if (::fstatvfs(pasta, &sistemaDeArquivos) != 0 || (sistemaDeArquivos.f_flag & ST_RDONLY))
        recusar("the simulated Mac's folder " + caminho + " is read-only", 0);
    char real[4096];
    ssize_t tamanho = ::readlink(viaDescritor(pasta).c_str(), real, sizeof real - 1);
    if (tamanho <= 0 || real[0] != '/') recusar("cannot resolve the simulated Mac's folder");
    return {pasta, std::string(real, std::size_t(tamanho))};
}

std::vector<Ferramenta> abrirFerramentas(const Pedido& pedido, int raiz) {
    std::vector<Ferramenta> ferramentas;
    for (const auto& [origem, caminhoMac] : pedido.ferramentas) {
        int fd = ::open(origem.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat info {};
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || caminhoMac.empty() || caminhoMac[0] != '/')
            recusar("the stand-in for " + caminhoMac + " is not a program", 0);
        ferramentas.push_back({fd, caminhoMac});
    }
    if (pedido.programaDoMac && !abaixoDe(*pedido.programaDoMac, "/Library"))
        ferramentas.push_back({programaDaRaiz(raiz, *pedido.programaDoMac), *pedido.programaDoMac});
    return ferramentas;
}

// Scratch space for the overlay lives in memory, mounted on a folder of the simulated Mac
// that only this namespace sees covered. Leaves the working folder there, with the overlay
// of / mounted at "vista".
void montarSobreposicao(int pasta) {
    int ponto = abrirPasta(pasta, ".vista", "the view's mount point");
    if (::mount("tmpfs", viaDescritor(ponto).c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700,size=1m") != 0)
        recusar("cannot mount the view's scratch space");
    int rascunho = ::openat(pasta, ".vista", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct statfs tipo {};
    if (rascunho < 0 || ::fstatfs(rascunho, &tipo) != 0 || tipo.f_type != TMPFS_MAGIC)
        recusar("the view's scratch space is gone", 0);
    if (::fchdir(rascunho) != 0) recusar("cannot enter the view's scratch space");
    for (const char* nome : {"superior", "trabalho", "vista"})
        if (::mkdir(nome, 0700) != 0) recusar("cannot prepare the view");
    if (::mount("overlay", "vista", "overlay", 0, "lowerdir=/,upperdir=superior,workdir=trabalho") != 0)
        recusar("cannot mount the view of /");
}

// Every other mount of the machine read-only, a /dev of harmless devices, and the simulated
// Mac's folder writable at its own path.
void montarNaVista(const std::vector<std::string>& montagens, const PastaDoMac& mac) {
    for (const auto& montagem : montagens) {
        const std::string alvo = "vista" + montagem;
        // A mount the view cannot copy stays hidden behind the read-only layer below it.
        if (::mount(montagem.c_str(), alvo.c_str(), nullptr, MS_BIND, nullptr) != 0) continue;
        somenteLeitura(alvo, MS_NODEV);
    }
    montarDispositivos("vista/dev");
    const std::string alvo = "vista" + mac.caminhoReal;
    if (::mount(viaDescritor(mac.pasta).c_str(), alvo.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, alvo.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_NOSUID | MS_NODEV, nullptr) != 0)
        recusar("cannot bind the simulated Mac's folder");
}

// Per-namespace process limits came with Linux 6.14; before it, writing pid_max here would
// change the machine's.
bool limitePorNamespace() {
    utsname sistema{};
    int maior = 0, menor = 0;
    return ::uname(&sistema) == 0 && std::sscanf(sistema.release, "%d.%d", &maior, &menor) == 2 &&
           (maior > 6 || (maior == 6 && menor >= 14));
}

// The run's own /proc, which shows only its processes, and the bound on how many there are.
void montarProcessos() {
    if (::mount("proc", "vista/proc", "proc", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        recusar("cannot mount the view's /proc");
    if (!limitePorNamespace()) recusar("this kernel cannot bound the processes of a run (Linux 6.14 or later)", 0);
    const int fd = ::open("vista/proc/sys/kernel/pid_max", O_WRONLY | O_CLOEXEC);
    const std::string limite = std::to_string(limiteDeProcessos);
    if (fd < 0 || ::write(fd, limite.data(), limite.size()) != ssize_t(limite.size()))
        recusar("cannot bound the processes of the run");
    ::close(fd);
    somenteLeitura("vista/proc", MS_NODEV | MS_NOEXEC);
}

// /Library and the tools at their Mac paths, then the view becomes "/" and the machine's own
// root is detached, so that nothing in the view, nor a descriptor opened in it, leads back.
void entrarNaVista(int library, const std::vector<Ferramenta>& ferramentas) {
    ligarNoMac(library, "/Library", true, true);
    for (const auto& ferramenta : ferramentas) ligarNoMac(ferramenta.origem, ferramenta.caminhoMac, false, false);
    // The folders every Mac has below /Library, which the scripts copy into.
    for (const char* nome : {"vista/Library/LaunchDaemons", "vista/Library/Application Support", "vista/Library/Logs"})
        if (::mkdir(nome, 0755) != 0 && errno != EEXIST) recusar(std::string("cannot create ") + (nome + 5));
    montarProcessos();
    if (::chdir("vista") != 0 || ::syscall(SYS_pivot_root, ".", ".") != 0 || ::umount2(".", MNT_DETACH) != 0 ||
        ::chdir("/") != 0)
        recusar("cannot enter the view");
    somenteLeitura("/", MS_NODEV);
    struct statvfs sistemaDeArquivos {};
    if (::statvfs("/Library", &sistemaDeArquivos) != 0 || (sistemaDeArquivos.f_flag & ST_RDONLY))
        recusar("the simulated /Library is read-only", 0);
}

// A descriptor 0, 1 or 2 that is a folder of the machine would lead out of any view.
void semPastasHerdadas() {
    for (int fd = 0; fd <= 2; ++fd) {
        struct stat info {};
        if (::fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode)) continue;
        const int nulo = ::open("/dev/null", O_RDWR | O_CLOEXEC);
        if (nulo < 0 || ::dup2(nulo, fd) < 0) recusar("cannot replace an inherited folder");
        ::close(nulo);
    }
}

void escreverTudo(int fd, const void* dados, std::size_t tamanho) {
    while (::write(fd, dados, tamanho) < 0 && errno == EINTR) {
    }
}

// The first process of the run's PID namespace: starts the program and waits for it, then
// passes its wait status on and ends, which ends every process the program left behind.
[[noreturn]] void iniciarPrograma(const Pedido& pedido, int status) {
    const char* programa = pedido.programaDoMac ? pedido.programaDoMac->c_str() : pedido.argumentos[0];
    const pid_t filho = ::fork();
    if (filho < 0) recusar("cannot start the program");
    if (filho == 0) {
        ::execve(programa, pedido.argumentos.data(), environ);
        recusar(std::string("cannot run ") + programa);
    }
    // The program says why it could not start; from here on nothing is left to report.
    ::close(saidaDoMotivo);
    int estado = 0;
    for (;;) {
        const pid_t terminou = ::waitpid(-1, &estado, 0);
        if (terminou == filho) break;
        if (terminou < 0 && errno != EINTR) ::_exit(statusNaoRodou);
    }
    escreverTudo(status, &estado, sizeof estado);
    ::_exit(0);
}

// Outside the namespace: ends as the program did. Killed, it takes the namespace with it.
[[noreturn]] void esperarAVista(pid_t primeiro, int status) {
    int estado = 0;
    ssize_t lidos = 0;
    while ((lidos = ::read(status, &estado, sizeof estado)) < 0 && errno == EINTR) {
    }
    int estadoDoPrimeiro = 0;
    while (::waitpid(primeiro, &estadoDoPrimeiro, 0) < 0 && errno == EINTR) {
    }
    if (lidos != sizeof estado) estado = estadoDoPrimeiro;
    if (WIFSIGNALED(estado)) {
        ::signal(WTERMSIG(estado), SIG_DFL);
        ::raise(WTERMSIG(estado));
    }
    ::_exit(WIFEXITED(estado) ? WEXITSTATUS(estado) : statusNaoRodou);
}

}  // namespace

int main(int argc, char** argv) {
    if (!descritores::garantirPadrao()) return statusNaoRodou;
    // Started by hand, without a descriptor for the reason, it says why on standard error.
    if (::fcntl(saidaDoMotivo, F_GETFD) < 0) ::dup2(STDERR_FILENO, saidaDoMotivo);
    ::fcntl(saidaDoMotivo, F_SETFD, FD_CLOEXEC);
    // Whatever else the caller left open would reach the machine from inside the view.
    if (::close_range(saidaDoMotivo + 1, ~0u, 0) != 0) recusar("cannot close inherited descriptors");
    semPastasHerdadas();
    Pedido pedido = lerArgumentos(argc, argv);
    // First of all: a descriptor opened before would name a mount of the machine's namespace,
    // which this one cannot mount on or from.
    if (::unshare(CLONE_NEWNS | CLONE_NEWPID) != 0) recusar("cannot create private mount and process namespaces");
    int status[2];
    if (::pipe2(status, O_CLOEXEC) != 0) recusar("cannot create a pipe");
    const int chamador = int(::syscall(SYS_pidfd_open, ::getpid(), 0));
    if (chamador < 0) recusar("cannot watch the run's caller");
    const pid_t primeiro = ::fork();
    if (primeiro < 0) recusar("cannot start the run's first process");
    if (primeiro > 0) {
        ::close(chamador);
        ::close(status[1]);
        ::close(saidaDoMotivo);
        esperarAVista(primeiro, status[0]);
    }
    ::close(status[0]);
    // Whatever ends the process outside ends the run, also when it ended before this was set.
    pollfd jaTerminou{chamador, POLLIN, 0};
    if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::poll(&jaTerminou, 1, 0) != 0)
        recusar("cannot tie the run to its caller");
    ::close(chamador);
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) recusar("cannot make the mounts private");

    const PastaDoMac mac = abrirPastaDoMac(pedido.pastaDoMac);
    int raiz = abrirPasta(mac.pasta, "raiz", "the simulated system root");
    int library = abrirPasta(raiz, "Library", "the simulated /Library");
    const std::vector<Ferramenta> ferramentas = abrirFerramentas(pedido, raiz);
    const auto montagens = montagensDaMaquina();

    montarSobreposicao(mac.pasta);
    montarNaVista(montagens, mac);
    entrarNaVista(library, ferramentas);
    for (const auto& ferramenta : ferramentas) ::close(ferramenta.origem);
    ::close(library);
    ::close(raiz);
    ::close(mac.pasta);

    if (auto motivo = largarCapacidades()) recusar(*motivo, 0);
    if (auto motivo = proibirBitsDeId()) recusar(*motivo, 0);
    if (pedido.log) erroPara(*pedido.log);
    iniciarPrograma(pedido, status[1]);
}
