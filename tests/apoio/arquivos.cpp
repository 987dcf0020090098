#include "tests/apoio/arquivos.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/caminhos.h"
#include "tests/apoio/mac_de_teste.h"

namespace fs = std::filesystem;

namespace teste {

std::string ler(const fs::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    std::ostringstream conteudo;
    conteudo << entrada.rdbuf();
    return conteudo.str();
}

void escrever(const fs::path& arquivo, std::string_view conteudo, fs::perms modo) {
    fs::create_directories(arquivo.parent_path());
    std::ofstream(arquivo, std::ios::binary) << conteudo;
    fs::permissions(arquivo, modo);
}

bool existe(const fs::path& caminho) {
    std::error_code erro;
    return fs::exists(fs::symlink_status(caminho, erro));
}

std::vector<std::string> linhas(const std::string& texto) {
    std::vector<std::string> resultado;
    std::size_t inicio = 0;
    for (std::size_t fim; (fim = texto.find('\n', inicio)) != std::string::npos; inicio = fim + 1)
        resultado.push_back(texto.substr(inicio, fim - inicio));
    return resultado;
}

std::vector<fs::path> pastasTemporarias() {
    std::vector<fs::path> pastas;
    std::error_code erro;
    for (const auto& entrada : fs::directory_iterator(pastaDoTeste() / "tmp", erro))
        if (entrada.path().filename().string().starts_with("aerolume-")) pastas.push_back(entrada.path());
    return pastas;
}

}  // namespace teste

namespace teste::mac {

fs::path local(const std::string& caminhoMac) { return caminhos::local(caminhoMac); }

std::string ler(const std::string& caminhoMac) { return teste::ler(local(caminhoMac)); }

void escrever(const std::string& caminhoMac, std::string_view conteudo, fs::perms modo) {
    teste::escrever(local(caminhoMac), conteudo, modo);
}

bool existe(const std::string& caminhoMac) { return teste::existe(local(caminhoMac)); }

unsigned modo(const std::string& caminhoMac) {
    struct stat info {};
    if (::lstat(local(caminhoMac).c_str(), &info) != 0) return 0;
    return info.st_mode & 07777;
}

}  // namespace teste::mac
