#include "platform/sim/sistema/estado.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/sim/base/pasta_do_mac.h"
#include "platform/sim/base/simulador.h"

namespace mac_simulado::sistema {

namespace {

// Plain POSIX calls keep the service program, which reads the display state and records
// its sleep requests through here, small and quick to start. Every file is reached beneath
// the folder, never through a link a script left there.
Descritor pastaDoEstado(const char* sub = nullptr) {
    Descritor mac = abrirPasta();
    if (!mac) return {};
    Descritor pasta = abrirSubpasta(mac.valor(), "sistema", true, 0700);
    if (!pasta || !sub) return pasta;
    return abrirSubpasta(pasta.valor(), sub, true, 0700);
}

constexpr const char* falhas = "ferramentas-falhando";

std::optional<std::string> lerTudo(const char* nome) {
    Descritor pasta = pastaDoEstado();
    if (!pasta) return std::nullopt;
    Descritor fd(abrirArquivo(pasta.valor(), nome, O_RDONLY));
    if (!fd) return std::nullopt;
    std::string conteudo;
    char bloco[4096];
    // The values kept here are a few words; more is not ours.
    while (conteudo.size() < 65536) {
        ssize_t lidos = ::read(fd.valor(), bloco, sizeof bloco);
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos <= 0) break;
        conteudo.append(bloco, std::size_t(lidos));
    }
    return conteudo;
}

bool escreverTudo(int fd, std::string_view texto) {
    while (!texto.empty()) {
        ssize_t escritos = ::write(fd, texto.data(), texto.size());
        if (escritos < 0 && errno == EINTR) continue;
        if (escritos <= 0) return false;
        texto.remove_prefix(std::size_t(escritos));
    }
    return true;
}

// Written aside and renamed into place, so a reader never sees half a value.
bool gravarAtomico(int pasta, const std::string& nome, std::string_view texto) {
    const std::string provisorio = nome + ".novo." + std::to_string(::getpid());
    ::unlinkat(pasta, provisorio.c_str(), 0);
    Descritor fd(abrirArquivo(pasta, provisorio, O_WRONLY | O_CREAT | O_EXCL, 0600));
    if (!fd) return false;
    bool ok = escreverTudo(fd.valor(), texto);
    ok = (::close(fd.soltar()) == 0) && ok;
    if (ok && ::renameat(pasta, provisorio.c_str(), pasta, nome.c_str()) == 0) return true;
    ::unlinkat(pasta, provisorio.c_str(), 0);
    return false;
}

bool gravarAtomico(const char* nome, std::string_view texto) {
    Descritor pasta = pastaDoEstado();
    return pasta && gravarAtomico(pasta.valor(), nome, texto);
}

bool existe(const char* sub, const std::string& nome) {
    Descritor pasta = pastaDoEstado(sub);
    struct stat info {};
    return pasta && ::fstatat(pasta.valor(), nome.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

bool marcar(const char* sub, const std::string& nome, bool presente) {
    Descritor pasta = pastaDoEstado(sub);
    if (!pasta) return false;
    if (!presente) return ::unlinkat(pasta.valor(), nome.c_str(), 0) == 0 || errno == ENOENT;
    return gravarAtomico(pasta.valor(), nome, "");
}

}  // namespace

std::optional<Autenticacao> autenticacaoDeNome(std::string_view nome) {
    if (nome == "ask") return Autenticacao::perguntar;
    if (nome == "allow") return Autenticacao::permitir;
    if (nome == "cancel") return Autenticacao::cancelar;
    if (nome == "deny") return Autenticacao::negar;
    return std::nullopt;
}

std::string nomeDaAutenticacao(Autenticacao resposta) {
    switch (resposta) {
        case Autenticacao::permitir: return "allow";
        case Autenticacao::cancelar: return "cancel";
        case Autenticacao::negar: return "deny";
        case Autenticacao::perguntar: break;
    }
    return "ask";
}

Autenticacao respostaAutenticacao() {
    auto texto = lerTudo("autenticacao");
    if (!texto) return Autenticacao::perguntar;
    return autenticacaoDeNome(*texto).value_or(Autenticacao::perguntar);
}

bool definirRespostaAutenticacao(Autenticacao resposta) {
    return gravarAtomico("autenticacao", nomeDaAutenticacao(resposta));
}

bool telaExterna() { return existe(nullptr, "tela-externa"); }

bool definirTelaExterna(bool conectada) { return marcar(nullptr, "tela-externa", conectada); }

bool registrarSono() {
    Descritor pasta = pastaDoEstado();
    int fd = pasta ? abrirArquivo(pasta.valor(), "sono", O_WRONLY | O_CREAT | O_APPEND, 0600) : -1;
    if (fd < 0) return false;
    char linha[64];
    int tamanho = std::snprintf(linha, sizeof linha, "%.3f\n", mac_simulado::relogio());
    // One write per request: O_APPEND keeps concurrent requests on lines of their own.
    bool ok = tamanho > 0 && escreverTudo(fd, std::string_view(linha, std::size_t(tamanho)));
    return (::close(fd) == 0) && ok;
}

std::vector<double> pedidosDeSono() {
    std::vector<double> pedidos;
    auto texto = lerTudo("sono");
    if (!texto) return pedidos;
    std::size_t inicio = 0;
    while (inicio < texto->size()) {
        std::size_t fim = texto->find('\n', inicio);
        if (fim == std::string::npos) break;
        std::string linha = texto->substr(inicio, fim - inicio);
        char* resto = nullptr;
        double instante = std::strtod(linha.c_str(), &resto);
        if (resto && *resto == '\0' && !linha.empty()) pedidos.push_back(instante);
        inicio = fim + 1;
    }
    return pedidos;
}

bool registrarPrompt(const std::string& prompt) { return gravarAtomico("ultimo-prompt", prompt); }

std::optional<std::string> ultimoPrompt() { return lerTudo("ultimo-prompt"); }

const std::vector<std::string>& ferramentasDoScript() {
    static const std::vector<std::string> nomes = {"launchctl", "mkdir", "cp", "chown", "chmod", "rm"};
    return nomes;
}

bool ehFerramentaDoScript(std::string_view nome) {
    const auto& nomes = ferramentasDoScript();
    return std::find(nomes.begin(), nomes.end(), nome) != nomes.end();
}

bool ferramentaFalhando(std::string_view nome) {
    return ehFerramentaDoScript(nome) && existe(falhas, std::string(nome));
}

bool definirFalhaDeFerramenta(std::string_view nome, bool falhar) {
    if (!ehFerramentaDoScript(nome)) return false;
    return marcar(falhas, std::string(nome), falhar);
}

void limparEstado() {
    // Whatever a script left in place of this state goes too, links removed, never followed.
    Descritor mac = abrirPasta();
    if (mac) removerAbaixo(mac.valor(), "sistema");
}

}  // namespace mac_simulado::sistema
