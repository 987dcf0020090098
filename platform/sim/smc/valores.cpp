#include "platform/sim/smc/valores.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace mac_simulado::smc {

namespace {

enum class Forma { nenhuma, pontoFixo, inteiro, flutuante, bandeira };

struct Descricao {
    Forma forma = Forma::nenhuma;
    std::size_t largura = 0;
    bool comSinal = false;
    int bitsFracao = 0;
};

int digitoHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// fpXY is unsigned and spXY signed, both two bytes big-endian with Y (hex) fraction bits:
// fpe2 has 2, sp78 has 8.
Descricao descrever(std::string_view tipo) {
    if (tipo.size() != 4) return {};
    if (tipo == "flt ") return {Forma::flutuante, 4, true, 0};
    if (tipo == "flag") return {Forma::bandeira, 1, false, 0};
    if (tipo == "ui8 ") return {Forma::inteiro, 1, false, 0};
    if (tipo == "ui16") return {Forma::inteiro, 2, false, 0};
    if (tipo == "ui32") return {Forma::inteiro, 4, false, 0};
    if (tipo == "si8 ") return {Forma::inteiro, 1, true, 0};
    if (tipo == "si16") return {Forma::inteiro, 2, true, 0};
    if ((tipo[0] == 'f' || tipo[0] == 's') && tipo[1] == 'p') {
        const int inteiros = digitoHex(tipo[2]);
        const int fracao = digitoHex(tipo[3]);
        const bool comSinal = tipo[0] == 's';
        if (inteiros >= 0 && fracao >= 0 && inteiros + fracao + (comSinal ? 1 : 0) == 16)
            return {Forma::pontoFixo, 2, comSinal, fracao};
    }
    return {};
}

std::uint64_t lerGrandeFim(std::span<const std::uint8_t> bytes, std::size_t largura) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < largura; ++i) v = (v << 8) | (i < bytes.size() ? bytes[i] : 0);
    return v;
}

void escreverGrandeFim(std::uint64_t v, std::span<std::uint8_t> bytes, std::size_t largura) {
    for (std::size_t i = 0; i < largura; ++i) bytes[largura - 1 - i] = std::uint8_t(v >> (8 * i));
}

}  // namespace

std::uint32_t codigo(std::string_view quatroLetras) {
    if (quatroLetras.size() != 4) return 0;
    std::uint32_t c = 0;
    for (char letra : quatroLetras) c = (c << 8) | std::uint8_t(letra);
    return c;
}

std::string nomeDoCodigo(std::uint32_t c) { return {char(c >> 24), char(c >> 16), char(c >> 8), char(c)}; }

std::size_t larguraDoTipo(std::string_view tipo) { return descrever(tipo).largura; }

std::optional<double> decodificar(std::string_view tipo, std::span<const std::uint8_t> bytes) {
    const Descricao d = descrever(tipo);
    switch (d.forma) {
        case Forma::nenhuma: return std::nullopt;
        case Forma::flutuante: {
            // "flt " is the one type kept in the host's (little-endian) order.
            std::uint8_t quatro[4] = {};
            std::copy_n(bytes.begin(), std::min<std::size_t>(4, bytes.size()), quatro);
            std::uint32_t bits = std::uint32_t(quatro[0]) | std::uint32_t(quatro[1]) << 8 |
                                 std::uint32_t(quatro[2]) << 16 | std::uint32_t(quatro[3]) << 24;
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return double(f);
        }
        case Forma::bandeira: return (bytes.empty() || bytes[0] == 0) ? 0.0 : 1.0;
        case Forma::inteiro:
        case Forma::pontoFixo: {
            const std::uint64_t bruto = lerGrandeFim(bytes, d.largura);
            const unsigned bits = unsigned(8 * d.largura);
            double v = double(bruto);
            if (d.comSinal && (bruto >> (bits - 1)) != 0) v -= std::ldexp(1.0, int(bits));
            return std::ldexp(v, -d.bitsFracao);
        }
    }
    return std::nullopt;
}

bool codificar(std::string_view tipo, double valor, std::span<std::uint8_t> bytes) {
    const Descricao d = descrever(tipo);
    if (d.forma == Forma::nenhuma || bytes.size() < d.largura || std::isnan(valor)) return false;
    if (d.forma == Forma::flutuante) {
        const float f = float(valor);
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int i = 0; i < 4; ++i) bytes[std::size_t(i)] = std::uint8_t(bits >> (8 * i));
        return true;
    }
    if (d.forma == Forma::bandeira) {
        bytes[0] = valor != 0 ? 1 : 0;
        return true;
    }
    const unsigned bits = unsigned(8 * d.largura);
    const double menor = d.comSinal ? -std::ldexp(1.0, int(bits) - 1) : 0.0;
    const double maior = (d.comSinal ? std::ldexp(1.0, int(bits) - 1) : std::ldexp(1.0, int(bits))) - 1.0;
    const double escalado = std::clamp(std::round(std::ldexp(valor, d.bitsFracao)), menor, maior);
    const auto inteiro = std::int64_t(escalado);
    escreverGrandeFim(std::uint64_t(inteiro), bytes, d.largura);
    return true;
}

}  // namespace mac_simulado::smc
