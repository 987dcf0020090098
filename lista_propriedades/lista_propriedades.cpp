#include "lista_propriedades/lista_propriedades.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace lista_propriedades {

namespace {

// A tree built from XML measured again, node by node, in case the scan misread the
// document's nesting. The binary check walks the very references the reader follows.
bool arvoreDentroDosLimites(plist_t no, std::size_t nivel, std::size_t& nos, const Limites& limites) {
    if (nivel > limites.profundidade || ++nos > limites.nos) return false;
    const plist_type tipo = plist_get_node_type(no);
    if (tipo == PLIST_ARRAY) {
        const std::uint32_t tamanho = plist_array_get_size(no);
        for (std::uint32_t i = 0; i < tamanho; ++i)
            if (!arvoreDentroDosLimites(plist_array_get_item(no, i), nivel + 1, nos, limites)) return false;
    } else if (tipo == PLIST_DICT) {
        plist_dict_iter iterador = nullptr;
        plist_dict_new_iter(no, &iterador);
        bool dentro = true;
        for (plist_t valor = nullptr; dentro;) {
            // The key is not copied out: its copier aborts on a NUL inside.
            plist_dict_next_item(no, iterador, nullptr, &valor);
            if (!valor) break;
            dentro = ++nos <= limites.nos && arvoreDentroDosLimites(valor, nivel + 1, nos, limites);
        }
        std::free(iterador);
        return dentro;
    }
    return true;
}

}  // namespace

std::optional<std::string> lerArquivo(const std::filesystem::path& caminho) {
    // Opening some devices already does something, so only what looks like a regular file
    // is opened at all; the open cannot wait, and fstat on what was opened decides.
    struct stat info {};
    if (::stat(caminho.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    int descritor = ::open(caminho.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (descritor < 0) return std::nullopt;
    if (::fstat(descritor, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > tamanhoMaximo) {
        ::close(descritor);
        return std::nullopt;
    }
    std::string conteudo;
    std::array<char, 4096> bloco;
    bool completo = false;
    // The file may grow while it is read.
    while (conteudo.size() <= tamanhoMaximo) {
        ssize_t lidos = ::read(descritor, bloco.data(), bloco.size());
        if (lidos < 0 && errno == EINTR) continue;
        if (lidos <= 0) {
            completo = lidos == 0;
            break;
        }
        conteudo.append(bloco.data(), static_cast<std::size_t>(lidos));
    }
    ::close(descritor);
    if (!completo || conteudo.size() > tamanhoMaximo) return std::nullopt;
    return conteudo;
}

Arvore ler(std::string_view bytes, const Limites& limites) {
    if (bytes.size() > std::numeric_limits<std::uint32_t>::max()) return {};
    const auto tamanho = static_cast<std::uint32_t>(bytes.size());
    plist_t raiz = nullptr;
    // The same test the reader makes to tell the two forms apart.
    if (plist_is_binary(bytes.data(), tamanho)) {
        if (!binarioDentroDosLimites(bytes, limites)) return {};
        plist_from_bin(bytes.data(), tamanho, &raiz);
        return Arvore(raiz);
    }
    if (!xmlDentroDosLimites(bytes, limites)) return {};
    plist_from_xml(bytes.data(), tamanho, &raiz);
    Arvore arvore(raiz);
    std::size_t nos = 0;
    if (!arvore || !arvoreDentroDosLimites(arvore.get(), 1, nos, limites)) return {};
    return arvore;
}

std::optional<std::string> texto(plist_t no) {
    if (!no || plist_get_node_type(no) != PLIST_STRING) return std::nullopt;
    std::uint64_t comprimento = 0;
    const char* dados = plist_get_string_ptr(no, &comprimento);
    if (!dados || std::memchr(dados, 0, comprimento)) return std::nullopt;
    return std::string(dados, comprimento);
}

}  // namespace lista_propriedades
