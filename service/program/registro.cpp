#include "service/program/registro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/caminhos.h"
#include "service/launchd/launchd.h"

namespace programa::registro {

namespace {

constexpr char prefixoFalha[] = "error: ";
constexpr char separador[] = " aerolume: ";

// What follows the program's name on the log's last line; empty when unknown.
char ultimaMensagem[512];
char falhas[480];
std::size_t usadoFalhas = 0;

// One line with a UTC timestamp, written in a single call so lines of runs never mix.
void escreverLinha(const char* mensagem) {
    char linha[1024];
    std::time_t agora = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&agora, &utc);
    std::size_t usado = std::strftime(linha, sizeof linha, "%Y-%m-%dT%H:%M:%SZ", &utc);
    const int escrito = std::snprintf(linha + usado, sizeof linha - usado - 1, "%s%s", separador, mensagem);
    if (escrito < 0) return;
    usado += std::size_t(escrito) < sizeof linha - usado - 1 ? std::size_t(escrito) : sizeof linha - usado - 2;
    linha[usado++] = '\n';
    std::fwrite(linha, 1, usado, stderr);
}

bool mesmoArquivo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The message of the last complete line of the file open at fd, if it fits the buffer.
void lerUltimaMensagem(int fd, off_t tamanho) {
    char fim[sizeof ultimaMensagem + 64];
    const off_t lidos = tamanho < off_t(sizeof fim) ? tamanho : off_t(sizeof fim);
    if (lidos < 2 || ::pread(fd, fim, std::size_t(lidos), tamanho - lidos) != lidos || fim[lidos - 1] != '\n') return;
    std::size_t inicio = std::size_t(lidos) - 1;
    while (inicio > 0 && fim[inicio - 1] != '\n') --inicio;
    if (inicio == 0 && lidos == off_t(sizeof fim)) return;  // the line began before what was read
    fim[lidos - 1] = '\0';
    const char* nome = std::strstr(fim + inicio, separador);
    if (!nome) return;
    std::snprintf(ultimaMensagem, sizeof ultimaMensagem, "%s", nome + sizeof separador - 1);
}

void acrescentarFalha(const char* formato, va_list argumentos) {
    if (usadoFalhas > 0 && usadoFalhas < sizeof falhas - 1) {
        const int escrito = std::snprintf(falhas + usadoFalhas, sizeof falhas - usadoFalhas, "; ");
        if (escrito > 0) usadoFalhas += std::size_t(escrito);
    }
    if (usadoFalhas >= sizeof falhas - 1) return;
    const int escrito = std::vsnprintf(falhas + usadoFalhas, sizeof falhas - usadoFalhas, formato, argumentos);
    if (escrito < 0) return;
    usadoFalhas += std::size_t(escrito);
    if (usadoFalhas > sizeof falhas - 1) usadoFalhas = sizeof falhas - 1;
}

}  // namespace

void iniciar() {
    ultimaMensagem[0] = '\0';
    struct stat erro {};
    if (::fstat(2, &erro) != 0 || !S_ISREG(erro.st_mode)) return;
    // Only the log file itself remembers, never another file that stands at standard error.
    const int fd = ::open(caminhos::local(Servico::log).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat log {};
    if (::fstat(fd, &log) == 0 && S_ISREG(log.st_mode) && mesmoArquivo(log, erro)) lerUltimaMensagem(fd, log.st_size);
    ::close(fd);
}

void informar(const char* formato, ...) {
    char mensagem[512];
    va_list argumentos;
    va_start(argumentos, formato);
    const int escrito = std::vsnprintf(mensagem, sizeof mensagem, formato, argumentos);
    va_end(argumentos);
    if (escrito >= 0) escreverLinha(mensagem);
}

void falhar(const char* formato, ...) {
    va_list argumentos;
    va_start(argumentos, formato);
    acrescentarFalha(formato, argumentos);
    va_end(argumentos);
}

void concluir() {
    const bool falhouAntes = std::strncmp(ultimaMensagem, prefixoFalha, sizeof prefixoFalha - 1) == 0;
    if (usadoFalhas == 0) {
        if (falhouAntes) escreverLinha("recovered: the service runs without failure again");
        return;
    }
    char mensagem[sizeof prefixoFalha + sizeof falhas];
    std::snprintf(mensagem, sizeof mensagem, "%s%s", prefixoFalha, falhas);
    if (std::strcmp(mensagem, ultimaMensagem) != 0) escreverLinha(mensagem);
}

}  // namespace programa::registro
