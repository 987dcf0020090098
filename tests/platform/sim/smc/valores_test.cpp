#include "platform/sim/smc/valores.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace sim = mac_simulado::smc;

namespace {

TEST(ValoresDoSmc, CodificaNoTipoDaChaveEDecodificaDeVolta) {
    const struct {
        const char* tipo;
        double valor;
        std::vector<std::uint8_t> bytes;
    } casos[] = {
        {"fpe2", 2000, {0x1F, 0x40}},
        {"fpe2", 16383.75, {0xFF, 0xFF}},
        {"sp78", 42.5, {0x2A, 0x80}},
        {"sp78", -1, {0xFF, 0x00}},
        {"fp88", 1.5, {0x01, 0x80}},
        {"fp1f", 0.5, {0x40, 0x00}},
        {"flt ", 2000, {0x00, 0x00, 0xFA, 0x44}},
        {"ui8 ", 200, {0xC8}},
        {"ui16", 0x1234, {0x12, 0x34}},
        {"ui32", 746, {0x00, 0x00, 0x02, 0xEA}},
        {"si8 ", -2, {0xFE}},
        {"si16", -300, {0xFE, 0xD4}},
        {"flag", 1, {0x01}},
    };
    for (const auto& caso : casos) {
        std::array<std::uint8_t, 32> bytes{};
        ASSERT_TRUE(sim::codificar(caso.tipo, caso.valor, bytes)) << caso.tipo;
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + long(caso.bytes.size())), caso.bytes)
            << caso.tipo;
        EXPECT_EQ(sim::decodificar(caso.tipo, caso.bytes), caso.valor) << caso.tipo;
        EXPECT_EQ(sim::larguraDoTipo(caso.tipo), caso.bytes.size()) << caso.tipo;
    }
}

TEST(ValoresDoSmc, ForaDoAlcanceDoTipoFicaNoLimite) {
    const struct {
        const char* tipo;
        double valor;
        double guardado;
    } casos[] = {
        {"fpe2", -5, 0},    {"fpe2", 1e9, 16383.75}, {"sp78", 300, 127.99609375}, {"sp78", -300, -128},
        {"ui8 ", 300, 255}, {"si8 ", -200, -128},    {"fpe2", 1000.1, 1000},
    };
    for (const auto& caso : casos) {
        std::array<std::uint8_t, 32> bytes{};
        ASSERT_TRUE(sim::codificar(caso.tipo, caso.valor, bytes));
        EXPECT_EQ(sim::decodificar(caso.tipo, bytes), caso.guardado) << caso.tipo << " " << caso.valor;
    }
}

TEST(ValoresDoSmc, TiposSemNumeroEEspacoCurtoNaoEscrevemNada) {
    std::array<std::uint8_t, 4> bytes = {7, 7, 7, 7};
    for (const char* tipo : {"hex_", "ch8*", "{fds", "flt", "", "spzz"}) {
        EXPECT_FALSE(sim::codificar(tipo, 1, bytes)) << tipo;
        EXPECT_FALSE(sim::decodificar(tipo, bytes)) << tipo;
    }
    EXPECT_FALSE(sim::codificar("flt ", 1, std::span(bytes).first(2)));
    EXPECT_FALSE(sim::codificar("fpe2", std::nan(""), bytes));
    EXPECT_EQ(bytes, (std::array<std::uint8_t, 4>{7, 7, 7, 7}));
}

TEST(ValoresDoSmc, CodigosDeQuatroLetras) {
    EXPECT_EQ(sim::codigo("#KEY"), 0x234B4559u);
    EXPECT_EQ(sim::codigo("flt "), 0x666C7420u);
    EXPECT_EQ(sim::codigo("F0A"), 0u);
    EXPECT_EQ(sim::nomeDoCodigo(0x46304163), "F0Ac");
}

}  // namespace
