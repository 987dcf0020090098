// The SMC's encodings of fan speeds and temperatures, and their one size rule.
#include "smc/valores.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// The key's size is the number of bytes given; the buffer behind them stays zero.
std::optional<double> decodificar(std::string_view tipo, std::initializer_list<std::uint8_t> inicio) {
    // The 32-byte buffer stays zero past the given bytes, so a short key reads as if it were
    // padded with zeros.
    std::uint8_t bytes[32] = {};
    std::copy(inicio.begin(), inicio.end(), bytes);
    double valor;
    if (!decodificar_valor_smc(std::string(tipo).c_str(), std::uint32_t(inicio.size()), bytes, &valor))
        return std::nullopt;
    return valor;
}

// fpe2 is unsigned big-endian with two fraction bits: 0x1F40 is 8000, and 8000 / 4 is 2000; a lone
// 0x1F reads as 0x1F00, which is 1984. sp78 is signed big-endian with eight fraction bits: 0xFF00
// is -256 / 256, which is -1. flt is an IEEE single in little-endian order: 00 00 FA 44 is
// 0x44FA0000, which is 2000. Bytes past the type's width are ignored.
TEST(Decodificacao, OsTresTiposComSuasOrdensDeBytes) {
    const struct {
        const char* tipo;
        std::initializer_list<std::uint8_t> bytes;
        double esperado;
    } casos[] = {
        {"fpe2", {0x1F, 0x40}, 2000.0},
        {"fpe2", {0xFF, 0xFC}, 16383.0},
        {"fpe2", {0x00, 0x01}, 0.25},
        {"fpe2", {0x1F}, 1984.0},
        {"fpe2", {0x1F, 0x40, 0xFF, 0xFF}, 2000.0},
        {"sp78", {0x2A, 0x80}, 42.5},
        {"sp78", {0xFF, 0x00}, -1.0},
        {"sp78", {0x80, 0x00}, -128.0},
        {"sp78", {0x00, 0x01}, 1.0 / 256},
        {"flt ", {0x00, 0x00, 0xFA, 0x44}, 2000.0},
        {"flt ", {0x00, 0x00, 0x20, 0xC1}, -10.0},
        {"flt ", {0x00, 0x00, 0xFA, 0x44, 0x01}, 2000.0},
    };
    for (const auto& caso : casos) {
        const auto v = decodificar(caso.tipo, caso.bytes);
        ASSERT_TRUE(v) << caso.tipo;
        // Exact equality holds because every expected value is a sum of powers of two.
        EXPECT_EQ(*v, caso.esperado) << caso.tipo << " " << caso.esperado;
    }
}

TEST(Decodificacao, FloatNaOrdemGrandeFimNaoELidoComoTal) {
    // Read little-endian, these bytes form 0x0000FA44, a tiny subnormal, not 2000.
    EXPECT_NE(decodificar("flt ", {0x44, 0xFA, 0x00, 0x00}), 2000.0);
    // 0x7FC00000 is a quiet NaN, and it comes back as NaN rather than being refused.
    EXPECT_TRUE(std::isnan(*decodificar("flt ", {0x00, 0x00, 0xC0, 0x7F})));
}

TEST(Decodificacao, OutrosTiposNaoDaoValor) {
    // The type must match one of the three four-character codes exactly: case, the trailing space
    // of "flt " and the length all count.
    for (const char* tipo : {"ui16", "ui8 ", "flt", "fpe2 ", "FPE2", "sp87", "", "flag", "hex_"})
        EXPECT_FALSE(decodificar(std::string_view(tipo), {0x1F, 0x40, 0, 0})) << "'" << tipo << "'";
}

// What lies in the buffer past the key's size is never read, whatever it holds.
TEST(Decodificacao, BytesAlemDoTamanhoDaChaveContamComoZero) {
    const std::uint8_t fan[32] = {0x1F, 0x40, 0xAA};
    const std::uint8_t flt[32] = {0x00, 0x00, 0xFA, 0x44};
    // fpe2 at size 1 sees 0x1F00 (1984), and sp78 at size 1 gives 31.0. flt at size 3 sees
    // 0x00FA0000, whose exponent field is 1 and mantissa 0x7A0000, so 1.953125 × 2^-126. Size 0
    // gives 0, and size 32 still reads only two bytes.
    const struct {
        const char* tipo;
        const std::uint8_t* bytes;
        std::uint32_t tamanho;
        double esperado;
    } casos[] = {
        {"fpe2", fan, 1, 1984.0}, {"fpe2", fan, 0, 0.0},
        {"sp78", fan, 1, 31.0},   {"flt ", flt, 3, std::ldexp(1.953125, -126)},
        {"flt ", flt, 2, 0.0},    {"fpe2", fan, 32, 2000.0},
    };
    for (const auto& caso : casos) {
        double valor = -1;
        ASSERT_TRUE(decodificar_valor_smc(caso.tipo, caso.tamanho, caso.bytes, &valor)) << caso.tipo;
        EXPECT_EQ(valor, caso.esperado) << caso.tipo << " of " << caso.tamanho << " bytes";
    }
    // The width is the number of bytes a type's value fills, and it is 0 for a type the decoder
    // refuses.
    EXPECT_EQ(largura_do_valor_smc("fpe2"), 2u);
    EXPECT_EQ(largura_do_valor_smc("sp78"), 2u);
    EXPECT_EQ(largura_do_valor_smc("flt "), 4u);
    EXPECT_EQ(largura_do_valor_smc("ui16"), 0u);
}

// Only the first min(size, width) bytes are written: fpe2 into 4 bytes writes two, and flt into 5
// writes four. A shorter key succeeds only when the dropped bytes are zero, as 1984 (0x1F00) in
// one byte or 0.0 in two.
TEST(Codificacao, EscreveOValorExatoNosPrimeirosBytesDaChave) {
    const struct {
        const char* tipo;
        std::uint32_t tamanho;
        double valor;
        std::vector<std::uint8_t> bytes;  // then the sentinel 0xEE wherever nothing is written
    } casos[] = {
        {"fpe2", 2, 2000, {0x1F, 0x40}},
        {"fpe2", 2, 16383.75, {0xFF, 0xFF}},
        {"fpe2", 2, 0, {0x00, 0x00}},
        {"fpe2", 1, 1984, {0x1F}},
        {"fpe2", 4, 1200, {0x12, 0xC0}},
        {"sp78", 2, 42.5, {0x2A, 0x80}},
        {"sp78", 2, -1, {0xFF, 0x00}},
        {"sp78", 2, -128, {0x80, 0x00}},
        {"flt ", 4, 2000, {0x00, 0x00, 0xFA, 0x44}},
        {"flt ", 5, -10, {0x00, 0x00, 0x20, 0xC1}},
        {"flt ", 2, 0, {0x00, 0x00}},
        {"flt ", 4, INFINITY, {0x00, 0x00, 0x80, 0x7F}},
    };
    for (const auto& caso : casos) {
        std::array<std::uint8_t, 8> bytes;
        // The sentinel shows any byte written past what the case expects.
        bytes.fill(0xEE);
        ASSERT_TRUE(codificar_valor_smc(caso.tipo, caso.tamanho, caso.valor, bytes.data()))
            << caso.tipo << " " << caso.valor;
        std::vector<std::uint8_t> esperado = caso.bytes;
        esperado.resize(bytes.size(), 0xEE);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), esperado) << caso.tipo << " " << caso.valor;
    }
}

// A value the key cannot hold exactly fails and leaves the buffer untouched. 16384 is past fpe2's
// 16383.75, 2000.1 is no multiple of 0.25, and 1/512 is finer than sp78's 1/256. 0.1 has no exact
// float, and 1.0f is 0x3F800000, whose top byte a 3-byte key would drop.
TEST(Codificacao, ValorQueAChaveNaoGuardaExatamenteNadaEscreve) {
    const struct {
        const char* tipo;
        std::uint32_t tamanho;
        double valor;
    } casos[] = {
        {"fpe2", 2, 16384},     {"fpe2", 2, -0.25}, {"fpe2", 2, 2000.1}, {"fpe2", 2, NAN},
        {"fpe2", 1, 2000},      {"fpe2", 0, 1984},  {"sp78", 2, 128},    {"sp78", 2, -128.00390625},
        {"sp78", 2, 1.0 / 512}, {"flt ", 4, 0.1},   {"flt ", 4, NAN},    {"flt ", 2, 2000},
        {"flt ", 3, 1},         {"ui16", 2, 2000},  {"flt", 4, 2000},    {"", 2, 0},
    };
    for (const auto& caso : casos) {
        std::array<std::uint8_t, 4> bytes = {0xEE, 0xEE, 0xEE, 0xEE};
        EXPECT_FALSE(codificar_valor_smc(caso.tipo, caso.tamanho, caso.valor, bytes.data()))
            << "'" << caso.tipo << "' of " << caso.tamanho << " bytes, " << caso.valor;
        EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{0xEE, 0xEE, 0xEE, 0xEE})) << caso.tipo << " " << caso.valor;
    }
}

// Every one of the 65536 codes of each fixed-point type is a value that encodes back to it.
TEST(Codificacao, CadaCodigoDePontoFixoVaiEVolta) {
    for (const char* tipo : {"fpe2", "sp78"}) {
        for (std::uint32_t codigo = 0; codigo <= 0xFFFF; ++codigo) {
            // The code's high byte comes first, which is the big-endian order both types use.
            const std::uint8_t lido[2] = {std::uint8_t(codigo >> 8), std::uint8_t(codigo)};
            double valor;
            ASSERT_TRUE(decodificar_valor_smc(tipo, 2, lido, &valor));
            std::uint8_t escrito[2] = {};
            ASSERT_TRUE(codificar_valor_smc(tipo, 2, valor, escrito)) << tipo << " " << valor;
            ASSERT_EQ(escrito[0], lido[0]) << tipo << " " << codigo;
            ASSERT_EQ(escrito[1], lido[1]) << tipo << " " << codigo;
        }
    }
}

}  // namespace
