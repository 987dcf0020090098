// A simulated Mac on a full file system: the SMC's state cannot be allocated, which is an
// absent reading for the application, an error from aerolume-sim, and no signal anywhere.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sim/smc/smc_simulado.h"
#include "sensing/fan.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/contencao/processo.h"

namespace fs = std::filesystem;

namespace {

class DiscoCheio : public testing::Test {
protected:
    void SetUp() override {
        anterior_ = std::getenv("AEROLUME_SIM_DIR");
        fs::create_directories(sim_);
        ASSERT_EQ(::mount("tmpfs", sim_.c_str(), "tmpfs", 0, "size=40k,mode=0700"), 0);
        // Filled to the last block.
        std::ofstream enchimento(sim_ / "enchimento", std::ios::binary);
        const std::vector<char> bloco(4096, 'x');
        while (enchimento.write(bloco.data(), std::streamsize(bloco.size())) && enchimento.flush()) {
        }
        ::setenv("AEROLUME_SIM_DIR", sim_.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("AEROLUME_SIM_DIR", anterior_.c_str(), 1);
        ::umount2(sim_.c_str(), MNT_DETACH);
    }
    const fs::path sim_ = teste::pastaDoTeste() / "disco-cheio";
    std::string anterior_;
};

TEST_F(DiscoCheio, LeituraAusenteEmVezDeSinal) {
    EXPECT_EQ(Fan::leitura(), std::nullopt);
    auto problema = mac_simulado::smc::erroDoEstado();
    ASSERT_TRUE(problema.has_value());
    EXPECT_NE(problema->find("No space left on device"), std::string::npos) << *problema;
}

TEST_F(DiscoCheio, FerramentaEProgramaDoServicoTerminamSemSinal) {
    for (const std::vector<std::string>& comando : {std::vector<std::string>{AEROLUME_SIM, "status"},
                                                    {AEROLUME_SIM, "set-value", "F0Mn", "2500"},
                                                    {AEROLUME_SIM, "reset"}}) {
        auto execucao = teste::rodar(comando);
        EXPECT_EQ(execucao.sinal, 0) << comando[1];
        EXPECT_EQ(execucao.status, 2) << comando[1];
        EXPECT_NE(execucao.saida.find("No space left on device"), std::string::npos) << execucao.saida;
    }
    auto servico = teste::rodar({AEROLUME_PROGRAMA, "2500", "--exato"}, {"AEROLUME_SIM_ROOT=x"});
    EXPECT_EQ(servico.sinal, 0);
    EXPECT_NE(servico.status, 0);
}

}  // namespace
