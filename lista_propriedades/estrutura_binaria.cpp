// The binary form: a header, the objects, a table of object offsets and a 32-byte trailer
// that gives the width of offsets and references, the object count, the root and where
// the offset table starts. Containers hold references (object indices), so objects can be
// shared: the walk measures each object once and adds up the sizes it would be copied to.
#include "lista_propriedades/estrutura_plist.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace lista_propriedades {

namespace {

constexpr std::size_t tamanhoCabecalho = 8;
constexpr std::size_t tamanhoTrailer = 32;

bool larguraAceita(std::uint64_t largura) { return largura == 1 || largura == 2 || largura == 4 || largura == 8; }

std::uint64_t inteiroGrande(const unsigned char* bytes, std::size_t largura) {
    std::uint64_t valor = 0;
    for (std::size_t i = 0; i < largura; ++i) valor = (valor << 8) | bytes[i];
    return valor;
}

class Medicao {
public:
    Medicao(std::string_view bytes, const Limites& limites) : limites_(limites) {
        dados_ = reinterpret_cast<const unsigned char*>(bytes.data());
        tamanho_ = bytes.size();
    }

    bool dentroDosLimites() {
        if (tamanho_ < tamanhoCabecalho + tamanhoTrailer) return false;
        const unsigned char* trailer = dados_ + tamanho_ - tamanhoTrailer;
        larguraOffset_ = trailer[6];
        larguraReferencia_ = trailer[7];
        quantidade_ = inteiroGrande(trailer + 8, 8);
        const std::uint64_t raiz = inteiroGrande(trailer + 16, 8);
        inicioTabela_ = inteiroGrande(trailer + 24, 8);
        if (!larguraAceita(larguraOffset_) || !larguraAceita(larguraReferencia_)) return false;
        if (quantidade_ == 0 || quantidade_ > limites_.nos || raiz >= quantidade_) return false;
        const std::uint64_t fimObjetos = tamanho_ - tamanhoTrailer;
        if (inicioTabela_ < tamanhoCabecalho || inicioTabela_ > fimObjetos ||
            quantidade_ * larguraOffset_ > fimObjetos - inicioTabela_)
            return false;
        estado_.assign(quantidade_, Estado::novo);
        nos_.assign(quantidade_, 0);
        altura_.assign(quantidade_, 0);
        auto nos = medir(raiz, 1);
        return nos && *nos <= limites_.nos;
    }

private:
    enum class Estado : std::uint8_t { novo, medindo, medido };

    // Where an object starts; only offsets inside the object area are accepted.
    std::optional<std::uint64_t> inicio(std::uint64_t indice) const {
        std::uint64_t posicao = inteiroGrande(dados_ + inicioTabela_ + indice * larguraOffset_, larguraOffset_);
        if (posicao < tamanhoCabecalho || posicao >= inicioTabela_) return std::nullopt;
        return posicao;
    }

    // The element count after a marker: its low four bits, or when they are all set, an
    // integer object of 1, 2, 4 or 8 bytes that follows. Moves posicao past it.
    std::optional<std::uint64_t> contagem(unsigned char marcador, std::uint64_t& posicao) const {
        if ((marcador & 0x0F) != 0x0F) return marcador & 0x0F;
        if (posicao >= inicioTabela_ || (dados_[posicao] & 0xF0) != 0x10) return std::nullopt;
        const std::uint64_t largura = std::uint64_t(1) << (dados_[posicao] & 0x0F);
        ++posicao;
        if (!larguraAceita(largura) || largura > inicioTabela_ - posicao) return std::nullopt;
        std::uint64_t valor = inteiroGrande(dados_ + posicao, largura);
        posicao += largura;
        return valor;
    }

    // A string must fit in the object area and hold no NUL: an ASCII string no zero byte,
    // a UTF-16 one no zero code unit.
    bool textoAceito(unsigned char marcador, std::uint64_t posicao) const {
        auto unidades = contagem(marcador, posicao);
        if (!unidades) return false;
        const std::uint64_t largura = (marcador >> 4) == 0x6 ? 2 : 1;
        if (*unidades > (inicioTabela_ - posicao) / largura) return false;
        const unsigned char* texto = dados_ + posicao;
        if (largura == 1) return std::memchr(texto, 0, *unidades) == nullptr;
        for (std::uint64_t i = 0; i < *unidades; ++i)
            if (texto[2 * i] == 0 && texto[2 * i + 1] == 0) return false;
        return true;
    }

    // The nodes the object becomes when every reference below it is copied out, with
    // nivel the depth it is reached at (the root is 1). None when the walk leaves the
    // limits, loops back on itself or meets a malformed object.
    std::optional<std::uint64_t> medir(std::uint64_t indice, std::uint64_t nivel) {
        if (nivel > limites_.profundidade || estado_[indice] == Estado::medindo) return std::nullopt;
        if (estado_[indice] == Estado::medido) {
            if (nivel + altura_[indice] - 1 > limites_.profundidade) return std::nullopt;
            return nos_[indice];
        }
        auto posicao = inicio(indice);
        if (!posicao) return std::nullopt;
        const unsigned char marcador = dados_[(*posicao)++];
        const unsigned tipo = marcador >> 4;
        std::uint64_t nos = 1;
        std::uint64_t altura = 1;
        if (tipo == 0x5 || tipo == 0x6) {
            if (!textoAceito(marcador, *posicao)) return std::nullopt;
        } else if (tipo == 0xA || tipo == 0xC || tipo == 0xD) {
            // Arrays and sets hold one reference per element, dictionaries all their keys
            // and then all their values.
            auto elementos = contagem(marcador, *posicao);
            if (!elementos) return std::nullopt;
            const std::uint64_t porElemento = tipo == 0xD ? 2 : 1;
            if (*elementos > (inicioTabela_ - *posicao) / larguraReferencia_ / porElemento) return std::nullopt;
            estado_[indice] = Estado::medindo;
            for (std::uint64_t i = 0; i < *elementos * porElemento; ++i) {
                std::uint64_t filho = inteiroGrande(dados_ + *posicao + i * larguraReferencia_, larguraReferencia_);
                if (filho >= quantidade_) return std::nullopt;
                auto nosDoFilho = medir(filho, nivel + 1);
                if (!nosDoFilho) return std::nullopt;
                nos += *nosDoFilho;
                if (nos > limites_.nos) return std::nullopt;
                altura = std::max(altura, altura_[filho] + 1);
            }
        }
        estado_[indice] = Estado::medido;
        nos_[indice] = nos;
        altura_[indice] = altura;
        return nos;
    }

    const Limites& limites_;
    const unsigned char* dados_ = nullptr;
    std::uint64_t tamanho_ = 0;
    std::uint64_t larguraOffset_ = 0;
    std::uint64_t larguraReferencia_ = 0;
    std::uint64_t quantidade_ = 0;
    std::uint64_t inicioTabela_ = 0;
    std::vector<Estado> estado_;
    std::vector<std::uint64_t> nos_;
    std::vector<std::uint64_t> altura_;
};

}  // namespace

bool binarioDentroDosLimites(std::string_view bytes, const Limites& limites) {
    return Medicao(bytes, limites).dentroDosLimites();
}

}  // namespace lista_propriedades
