/*
 * Checks the decoder that turns raw SMC bytes into a number for the three supported types, "fpe2",
 * "sp78" and "flt ". Each case passes a type name and leading bytes through a zero-padded 32-byte
 * buffer and compares the result. The cases show that bytes past a type's width are ignored and
 * that byte order matters. A NaN float still decodes, and any other type name, even one differing
 * only by case, length or padding, gives no value.
 */
#include "sensing/decodificacao.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace {

// The rest of the 32-byte buffer stays zero, so a one-byte fpe2 reads its missing second byte as
// 0.
std::optional<double> decodificar(std::string_view tipo, std::initializer_list<std::uint8_t> inicio) {
    std::uint8_t bytes[32] = {};
    std::copy(inicio.begin(), inicio.end(), bytes);
    return Fan::decodificar(tipo, bytes);
}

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
        EXPECT_EQ(*v, caso.esperado) << caso.tipo << " " << caso.esperado;
    }
}

TEST(Decodificacao, FloatNaOrdemGrandeFimNaoELidoComoTal) {
    // The second check shows the decoder passes NaN through; rejecting it is left to the caller.
    EXPECT_NE(decodificar("flt ", {0x44, 0xFA, 0x00, 0x00}), 2000.0);
    EXPECT_TRUE(std::isnan(*decodificar("flt ", {0x00, 0x00, 0xC0, 0x7F})));
}

TEST(Decodificacao, OutrosTiposNaoDaoValor) {
    // Near-misses in case, length or trailing space are rejected just like unrelated types.
    for (const char* tipo : {"ui16", "ui8 ", "flt", "fpe2 ", "FPE2", "sp87", "", "flag", "hex_"})
        EXPECT_FALSE(decodificar(std::string_view(tipo), {0x1F, 0x40, 0, 0})) << "'" << tipo << "'";
}

}  // namespace
