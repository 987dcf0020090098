#include "service/launchd/launchd_interno.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

namespace fs = std::filesystem;

namespace Servico::interno {

namespace {

// A random (version 4) UUID in its 36-character upper-case text form.
std::string uuidAleatorio() {
    std::random_device fonte;
    std::array<unsigned char, 16> bytes;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t sorteio = fonte();
        for (std::size_t j = 0; j < 4; ++j) bytes[i + j] = static_cast<unsigned char>(sorteio >> (8 * j));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);

    std::array<char, 37> texto;
    std::snprintf(texto.data(), texto.size(), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9],
                  bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return std::string(texto.data(), 36);
}

std::error_code erroDoSistema() { return {errno, std::generic_category()}; }

bool escreverTudo(int descritor, std::string_view conteudo) {
    while (!conteudo.empty()) {
        ssize_t escritos = ::write(descritor, conteudo.data(), conteudo.size());
        if (escritos < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        conteudo.remove_prefix(static_cast<std::size_t>(escritos));
    }
    return true;
}

}  // namespace

std::string criarPastaTemporaria(std::error_code& erro) {
    fs::path temporario = fs::temp_directory_path(erro);
    if (erro) return {};
    // The script that copies from this folder runs elsewhere, so a relative TMPDIR must
    // not reach it as given.
    temporario = fs::absolute(temporario, erro);
    if (erro) return {};
    // The directory is reported with exactly one closing slash, and the folder's name
    // follows it directly.
    std::string pasta = temporario.string();
    while (!pasta.empty() && pasta.back() == '/') pasta.pop_back();
    pasta += "/aerolume-" + uuidAleatorio();
    fs::create_directories(pasta, erro);
    if (erro) return {};
    return pasta;
}

std::error_code escreverAtomicamente(const std::string& destino, std::string_view conteudo) {
    std::string auxiliar = destino + ".aux";
    int descritor = ::open(auxiliar.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descritor < 0) return erroDoSistema();
    bool escrito = escreverTudo(descritor, conteudo);
    std::error_code erro = escrito ? std::error_code() : erroDoSistema();
    if (::close(descritor) != 0 && !erro) erro = erroDoSistema();
    if (!erro && ::rename(auxiliar.c_str(), destino.c_str()) != 0) erro = erroDoSistema();
    if (erro) ::unlink(auxiliar.c_str());
    return erro;
}

}  // namespace Servico::interno
