// A simulated Mac named in AEROLUME_SIM_DIR whose folder is gone stays gone: only
// `aerolume-sim reset` makes it again. A job, the application or a tool that outlives its
// simulated Mac must not bring it back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/caminhos.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/smc/smc_simulado.h"
#include "sensing/fan.h"
#include "service/servico.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/contencao/processo.h"

namespace fs = std::filesystem;

namespace {

class MacSumido : public testing::Test {
protected:
    void SetUp() override {
        anterior_ = std::getenv("AEROLUME_SIM_DIR");
        fs::create_directories(sim_.parent_path());
        ::setenv("AEROLUME_SIM_DIR", sim_.c_str(), 1);
    }
    void TearDown() override { ::setenv("AEROLUME_SIM_DIR", anterior_.c_str(), 1); }
    const fs::path sim_ = teste::pastaDoTeste() / "sumido" / "sim";
    std::string anterior_;
};

TEST_F(MacSumido, NenhumaPortaDeEntradaORecria) {
    const std::string foto = (teste::pastaDoTeste() / "foto.png").string();
    const std::vector<std::vector<std::string>> comandos = {
        {AEROLUME_SIM, "status"},
        {AEROLUME_SIM, "auth", "allow"},
        {AEROLUME_SIM, "advance", "1"},
        {AEROLUME_SIM, "boot"},
        {AEROLUME_SIM, "ls", "/Library"},
        {AEROLUME_SIM, "set-value", "F0Mn", "2500"},
        {AEROLUME_PROGRAMA, "2500", "--exato"},
        {AEROLUME_PROGRAMA, "2500", "--tampa"},
    };
    for (const auto& comando : comandos) {
        auto execucao = teste::rodar(comando);
        EXPECT_TRUE(execucao.terminou);
        EXPECT_FALSE(fs::exists(sim_)) << comando[0] << " " << comando[1];
    }
    auto app = teste::rodar({AEROLUME_APLICATIVO}, {"QT_QPA_PLATFORM=offscreen", "AEROLUME_CAPTURA=" + foto,
                                                    "AEROLUME_CAPTURA_LEITURAS=1", "AEROLUME_CAPTURA_SAIR=1"});
    EXPECT_EQ(app.status, 0) << app.saida;
    EXPECT_FALSE(fs::exists(sim_)) << "the application";

    // Inspection and everything else the application and the service program call in-process.
    EXPECT_EQ(Servico::minimoConfigurado(), std::nullopt);
    EXPECT_FALSE(Servico::temTampa());
    EXPECT_FALSE(Servico::soAntigo());
    EXPECT_EQ(Fan::leitura(), std::nullopt);
    EXPECT_FALSE(mac_simulado::ehRootSimulado());
    mac_simulado::raiz();
    caminhos::local("/Library/LaunchDaemons");
    mac_simulado::sistema::telaExterna();
    mac_simulado::sistema::registrarSono();
    EXPECT_FALSE(mac_simulado::smc::reiniciar());
    EXPECT_FALSE(fs::exists(sim_));
}

TEST_F(MacSumido, ResetOFazDeNovo) {
    auto reset = teste::rodar({AEROLUME_SIM, "reset"});
    EXPECT_EQ(reset.status, 0) << reset.saida;
    EXPECT_TRUE(fs::is_directory(sim_));
    EXPECT_EQ(teste::rodar({AEROLUME_SIM, "status"}).status, 0);
}

}  // namespace
