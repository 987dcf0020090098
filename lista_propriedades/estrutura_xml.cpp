// The XML form, scanned once before it is parsed. The element count is bounded without
// trusting the scan: every node of the tree needs a start tag, and every start tag begins
// with "<" followed by something other than "/", "?" or "!". The nesting is followed
// through comments, CDATA sections, processing instructions and the document type, and
// the parsed tree is measured again afterwards, so a scan that misreads a document can
// only let through a tree the node limit already bounds.
#include "lista_propriedades/estrutura_plist.h"

namespace lista_propriedades {

namespace {

bool abreElemento(std::string_view bytes, std::size_t menor) {
    if (menor + 1 >= bytes.size()) return false;
    const char seguinte = bytes[menor + 1];
    return seguinte != '/' && seguinte != '?' && seguinte != '!';
}

// Past the ">" that ends a tag, skipping quoted attribute values; npos when none does.
std::size_t fimDaTag(std::string_view bytes, std::size_t posicao) {
    while (posicao < bytes.size()) {
        const char c = bytes[posicao];
        if (c == '>') return posicao + 1;
        if (c == '"' || c == '\'') {
            posicao = bytes.find(c, posicao + 1);
            if (posicao == std::string_view::npos) return posicao;
        }
        ++posicao;
    }
    return std::string_view::npos;
}

std::size_t depoisDe(std::string_view bytes, std::size_t posicao, std::string_view fim) {
    std::size_t achado = bytes.find(fim, posicao);
    return achado == std::string_view::npos ? achado : achado + fim.size();
}

}  // namespace

bool xmlDentroDosLimites(std::string_view bytes, const Limites& limites) {
    std::size_t elementos = 0;
    for (std::size_t menor = bytes.find('<'); menor != std::string_view::npos; menor = bytes.find('<', menor + 1))
        if (abreElemento(bytes, menor) && ++elementos > limites.nos) return false;

    std::size_t profundidade = 0;
    std::size_t posicao = bytes.find('<');
    while (posicao != std::string_view::npos) {
        std::string_view resto = bytes.substr(posicao);
        if (resto.starts_with("<!--")) {
            posicao = depoisDe(bytes, posicao + 4, "-->");
        } else if (resto.starts_with("<![CDATA[")) {
            posicao = depoisDe(bytes, posicao + 9, "]]>");
        } else if (resto.starts_with("<?")) {
            posicao = depoisDe(bytes, posicao + 2, "?>");
        } else if (resto.starts_with("<!")) {
            // The document type: an internal subset could declare entities, which no
            // property list needs.
            const std::size_t fim = fimDaTag(bytes, posicao + 2);
            if (fim == std::string_view::npos || resto.substr(0, fim - posicao).find('[') != std::string_view::npos)
                return false;
            posicao = fim;
        } else if (resto.starts_with("</")) {
            if (profundidade > 0) --profundidade;
            posicao = fimDaTag(bytes, posicao + 2);
        } else {
            const std::size_t fim = fimDaTag(bytes, posicao + 1);
            if (fim == std::string_view::npos) return false;
            // The plist element wraps the tree's root without being a node of it.
            if (bytes[fim - 2] != '/' && ++profundidade > limites.profundidade + 1) return false;
            posicao = fim;
        }
        if (posicao == std::string_view::npos) return false;
        posicao = bytes.find('<', posicao);
    }
    return true;
}

}  // namespace lista_propriedades
