#include "platform/sim/sistema/estado.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/sim/base/simulador.h"

namespace mac_simulado::sistema {

namespace {

// Plain POSIX calls keep the service program, which reads the display state and records
// its sleep requests through here, small and quick to start.
std::string pastaDoEstado() {
    std::string pasta = (mac_simulado::diretorio() / "sistema").string();
    ::mkdir(pasta.c_str(), 0700);
    return pasta;
}

std::string arquivo(std::string_view nome) { return pastaDoEstado() + "/" + std::string(nome); }

std::string pastaDeFalhas() {
    std::string pasta = arquivo("ferramentas-falhando");
    ::mkdir(pasta.c_str(), 0700);
    return pasta;
}

std::optional<std::string> lerTudo(const std::string& caminho) {
    int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string conteudo;
    char bloco[4096];
    for (;;) {
        ssize_t lidos = ::read(fd, bloco, sizeof bloco);
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos <= 0) break;
        conteudo.append(bloco, std::size_t(lidos));
    }
    ::close(fd);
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
bool gravarAtomico(const std::string& caminho, std::string_view texto) {
    const std::string provisorio = caminho + ".novo." + std::to_string(::getpid());
    int fd = ::open(provisorio.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = escreverTudo(fd, texto);
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(provisorio.c_str(), caminho.c_str()) == 0) return true;
    ::unlink(provisorio.c_str());
    return false;
}

bool existe(const std::string& caminho) {
    struct stat info {};
    return ::stat(caminho.c_str(), &info) == 0;
}

bool removerSeExiste(const std::string& caminho) { return ::unlink(caminho.c_str()) == 0 || errno == ENOENT; }

bool marcar(const std::string& caminho, bool presente) {
    if (!presente) return removerSeExiste(caminho);
    return gravarAtomico(caminho, "");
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
    auto texto = lerTudo(arquivo("autenticacao"));
    if (!texto) return Autenticacao::perguntar;
    return autenticacaoDeNome(*texto).value_or(Autenticacao::perguntar);
}

bool definirRespostaAutenticacao(Autenticacao resposta) {
    return gravarAtomico(arquivo("autenticacao"), nomeDaAutenticacao(resposta));
}

bool telaExterna() { return existe(arquivo("tela-externa")); }

bool definirTelaExterna(bool conectada) { return marcar(arquivo("tela-externa"), conectada); }

bool registrarSono() {
    int fd = ::open(arquivo("sono").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    char linha[64];
    int tamanho = std::snprintf(linha, sizeof linha, "%.3f\n", mac_simulado::relogio());
    // One write per request: O_APPEND keeps concurrent requests on lines of their own.
    bool ok = tamanho > 0 && escreverTudo(fd, std::string_view(linha, std::size_t(tamanho)));
    return (::close(fd) == 0) && ok;
}

std::vector<double> pedidosDeSono() {
    std::vector<double> pedidos;
    auto texto = lerTudo(arquivo("sono"));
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

bool registrarPrompt(const std::string& prompt) { return gravarAtomico(arquivo("ultimo-prompt"), prompt); }

std::optional<std::string> ultimoPrompt() { return lerTudo(arquivo("ultimo-prompt")); }

const std::vector<std::string>& ferramentasDoScript() {
    static const std::vector<std::string> nomes = {"launchctl", "mkdir", "cp", "chown", "chmod", "rm"};
    return nomes;
}

bool ehFerramentaDoScript(std::string_view nome) {
    const auto& nomes = ferramentasDoScript();
    return std::find(nomes.begin(), nomes.end(), nome) != nomes.end();
}

bool ferramentaFalhando(std::string_view nome) {
    return ehFerramentaDoScript(nome) && existe(pastaDeFalhas() + "/" + std::string(nome));
}

bool definirFalhaDeFerramenta(std::string_view nome, bool falhar) {
    if (!ehFerramentaDoScript(nome)) return false;
    return marcar(pastaDeFalhas() + "/" + std::string(nome), falhar);
}

void limparEstado() {
    for (const char* nome : {"autenticacao", "tela-externa", "sono", "ultimo-prompt"}) removerSeExiste(arquivo(nome));
    for (const auto& nome : ferramentasDoScript()) definirFalhaDeFerramenta(nome, false);
}

}  // namespace mac_simulado::sistema
