#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/sim/base/simulador.h"
#include "platform/sim/smc/smc_simulado.h"
#include "smc/smc.h"

namespace sim = mac_simulado::smc;

namespace {

class EscritaNoSmc : public ::testing::Test {
protected:
    void SetUp() override {
        sim::congelar(true);
        sim::observar([this](const sim::Troca& t) { resultado = t.saida[40]; });
    }
    void TearDown() override {
        sim::observar({});
        unsetenv(mac_simulado::variavelRoot);
    }
    static void virarRoot() { setenv(mac_simulado::variavelRoot, mac_simulado::marcaRoot().c_str(), 1); }

    std::uint8_t resultado = 0;
};

const std::uint8_t dois500[2] = {0x27, 0x10};  // 2500 in fpe2

TEST_F(EscritaNoSmc, ProcessoComumERecusadoComResultadoNaoZero) {
    EXPECT_FALSE(smc_write_bytes("F0Mn", 2, dois500));
    EXPECT_EQ(resultado, sim::resultadoRecusado);
    setenv(mac_simulado::variavelRoot, "outra-marca", 1);
    EXPECT_FALSE(smc_write_bytes("F0Mn", 2, dois500));
    EXPECT_EQ(sim::valor("F0Mn"), 1200);
}

TEST_F(EscritaNoSmc, RootEscreveChavesGravaveisDoTamanhoCerto) {
    virarRoot();
    ASSERT_TRUE(smc_write_bytes("F0Mn", 2, dois500));
    EXPECT_EQ(sim::valor("F0Mn"), 2500);
    std::uint8_t lido[2] = {};
    ASSERT_TRUE(smc_read_bytes("F0Mn", 2, lido));
    EXPECT_EQ(lido[0], 0x27);
    EXPECT_EQ(lido[1], 0x10);

    const struct {
        const char* chave;
        std::uint32_t tamanho;
        std::uint8_t resultado;
    } recusas[] = {
        {"F0Ac", 2, sim::resultadoRecusado},  // the catalogue has it read-only
        {"F0Mn", 1, sim::resultadoRecusado},
        {"F0Mn", 4, sim::resultadoRecusado},
        {"Zzzz", 2, sim::resultadoChaveDesconhecida},
    };
    for (const auto& r : recusas) {
        const std::uint8_t dados[4] = {0x01, 0x02, 0x03, 0x04};
        EXPECT_FALSE(smc_write_bytes(r.chave, r.tamanho, dados)) << r.chave << " " << r.tamanho;
        EXPECT_EQ(resultado, r.resultado) << r.chave << " " << r.tamanho;
    }
    EXPECT_EQ(sim::valor("F0Mn"), 2500);
    EXPECT_EQ(sim::valor("F0Ac"), 1200);
}

TEST_F(EscritaNoSmc, ChaveQueFalhaRecusaAteORoot) {
    virarRoot();
    sim::falhar("F0Mn", sim::Falha::resultado);
    EXPECT_FALSE(smc_write_bytes("F0Mn", 2, dois500));
    EXPECT_EQ(resultado, sim::resultadoChaveDesconhecida);
    sim::falhar("F0Mn", sim::Falha::nenhuma);
    EXPECT_TRUE(smc_write_bytes("F0Mn", 2, dois500));
}

TEST_F(EscritaNoSmc, FltNoModeloPosterior) {
    sim::reiniciar("MacBookPro16,1");
    sim::congelar(true);
    virarRoot();
    const std::uint8_t dois500Flt[4] = {0x00, 0x40, 0x1C, 0x45};
    ASSERT_TRUE(smc_write_bytes("F0Mn", 4, dois500Flt));
    EXPECT_EQ(sim::valor("F0Mn"), 2500);
}

}  // namespace
