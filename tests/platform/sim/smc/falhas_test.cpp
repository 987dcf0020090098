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
    EXPECT_EQ(aerolume_io_service_get_matching_service(0, aerolume_io_service_matching("AppleSMC")), 0u);
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    EXPECT_EQ(aerolume_io_service_get_matching_service(0, aerolume_io_service_matching("IOUSBHostDevice")), 0u);
    const aerolume_io_service servico =
        aerolume_io_service_get_matching_service(0, aerolume_io_service_matching("AppleSMC"));
    ASSERT_NE(servico, 0u);

    aerolume_io_connect conexao = 0;
    sim::definirDisponibilidade(sim::Disponibilidade::aberturaRecusada);
    EXPECT_NE(aerolume_io_service_open(servico, aerolume_io_task_self(), 0, &conexao), AEROLUME_IO_SUCCESS);
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    ASSERT_EQ(aerolume_io_service_open(servico, aerolume_io_task_self(), 0, &conexao), AEROLUME_IO_SUCCESS);
    EXPECT_EQ(aerolume_io_object_release(servico), AEROLUME_IO_SUCCESS);

    std::uint8_t entrada[80] = {}, saida[80] = {};
    entrada[42] = 8;  // the key at position 0
    std::size_t tamanho = 80;
    EXPECT_EQ(aerolume_io_connect_call_struct_method(conexao, 2, entrada, 80, saida, &tamanho), AEROLUME_IO_SUCCESS);
    EXPECT_NE(aerolume_io_connect_call_struct_method(conexao, 3, entrada, 80, saida, &tamanho), AEROLUME_IO_SUCCESS)
        << "only method 2";
    EXPECT_NE(aerolume_io_connect_call_struct_method(conexao, 2, entrada, 79, saida, &tamanho), AEROLUME_IO_SUCCESS);
    for (auto d : {sim::Disponibilidade::chamadaFalha, sim::Disponibilidade::semServico}) {
        sim::definirDisponibilidade(d);
        EXPECT_NE(aerolume_io_connect_call_struct_method(conexao, 2, entrada, 80, saida, &tamanho), AEROLUME_IO_SUCCESS)
            << int(d);
    }
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    EXPECT_EQ(aerolume_io_service_close(conexao), AEROLUME_IO_SUCCESS);
    EXPECT_NE(aerolume_io_connect_call_struct_method(conexao, 2, entrada, 80, saida, &tamanho), AEROLUME_IO_SUCCESS)
        << "closed";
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
