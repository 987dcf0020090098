#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/iokit.h"
#include "platform/sim/smc/smc_simulado.h"
#include "smc/smc.h"

namespace sim = mac_simulado::smc;

namespace {

TEST(FalhasDoSmc, InformacaoComTamanhoOuTipoFalsos) {
    const struct {
        sim::Falha falha;
        std::uint32_t tamanho;
        const char* tipo;
    } casos[] = {
        {sim::Falha::tamanho0, 0, "fpe2"},
        {sim::Falha::tamanho33, 33, "fpe2"},
        {sim::Falha::tipo, 2, "hex_"},
    };
    for (const auto& caso : casos) {
        ASSERT_TRUE(sim::falhar("F0Mx", caso.falha));
        std::uint32_t tamanho = 99;
        char tipo[5] = {};
        ASSERT_TRUE(smc_key_info("F0Mx", &tamanho, tipo));
        EXPECT_EQ(tamanho, caso.tamanho);
        EXPECT_STREQ(tipo, caso.tipo);
        std::uint8_t bytes[2] = {};
        EXPECT_TRUE(smc_read_bytes("F0Mx", 2, bytes)) << "only the information is false";
        EXPECT_EQ(sim::falhaDe("F0Mx"), caso.falha);
    }
    ASSERT_TRUE(sim::falhar("F0Mx", sim::Falha::nenhuma));
    EXPECT_FALSE(sim::falhar("Zzzz", sim::Falha::tipo));
}

TEST(FalhasDoSmc, ServicoRecusadoOuChamadaQueFalhaNasChamadasDoIOKit) {
    sim::definirDisponibilidade(sim::Disponibilidade::semServico);
    EXPECT_EQ(IOServiceGetMatchingService(0, IOServiceMatching("AppleSMC")), 0u);
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    EXPECT_EQ(IOServiceGetMatchingService(0, IOServiceMatching("IOUSBHostDevice")), 0u);
    const io_service_t servico = IOServiceGetMatchingService(0, IOServiceMatching("AppleSMC"));
    ASSERT_NE(servico, 0u);

    io_connect_t conexao = 0;
    sim::definirDisponibilidade(sim::Disponibilidade::aberturaRecusada);
    EXPECT_NE(IOServiceOpen(servico, mach_task_self(), 0, &conexao), kIOReturnSuccess);
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    ASSERT_EQ(IOServiceOpen(servico, mach_task_self(), 0, &conexao), kIOReturnSuccess);
    EXPECT_EQ(IOObjectRelease(servico), kIOReturnSuccess);

    std::uint8_t entrada[80] = {}, saida[80] = {};
    entrada[42] = 8;  // the key at position 0
    std::size_t tamanho = 80;
    EXPECT_EQ(IOConnectCallStructMethod(conexao, 2, entrada, 80, saida, &tamanho), kIOReturnSuccess);
    EXPECT_NE(IOConnectCallStructMethod(conexao, 3, entrada, 80, saida, &tamanho), kIOReturnSuccess) << "only method 2";
    EXPECT_NE(IOConnectCallStructMethod(conexao, 2, entrada, 79, saida, &tamanho), kIOReturnSuccess);
    for (auto d : {sim::Disponibilidade::chamadaFalha, sim::Disponibilidade::semServico}) {
        sim::definirDisponibilidade(d);
        EXPECT_NE(IOConnectCallStructMethod(conexao, 2, entrada, 80, saida, &tamanho), kIOReturnSuccess) << int(d);
    }
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    EXPECT_EQ(IOServiceClose(conexao), kIOReturnSuccess);
    EXPECT_NE(IOConnectCallStructMethod(conexao, 2, entrada, 80, saida, &tamanho), kIOReturnSuccess) << "closed";
}

// A slow key holds back only its own answer: the machine stays free for everyone else.
TEST(FalhasDoSmc, LeituraLentaDemoraSemPrenderAMaquina) {
    sim::definirLentidao(1.0);
    ASSERT_TRUE(sim::falhar("F0Ac", sim::Falha::lenta));
    ASSERT_TRUE(smc_open());
    std::atomic<bool> terminou = false;
    const auto inicio = std::chrono::steady_clock::now();
    std::thread lenta([&] {
        std::uint8_t bytes[2];
        EXPECT_TRUE(smc_read_bytes("F0Ac", 2, bytes));
        terminou = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(sim::valor("F0Mn"), 1200);
    EXPECT_FALSE(terminou) << "the machine answered while the slow reading was still waiting";
    lenta.join();
    EXPECT_GE(std::chrono::steady_clock::now() - inicio, std::chrono::milliseconds(1000));
}

}  // namespace
