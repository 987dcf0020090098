#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "platform/sim/base/simulador.h"
#include "tests/apoio/mac_de_teste.h"

namespace fs = std::filesystem;

namespace {

// A folder named in AEROLUME_SIM_DIR is made on request only (aerolume-sim reset).
TEST(DiretorioDoSimulador, PastaNomeadaNasceSoQuandoPedida) {
    const fs::path dir = teste::pastaDoTeste() / "outro-mac";
    setenv("AEROLUME_SIM_DIR", dir.c_str(), 1);
    EXPECT_EQ(simulador::diretorio(), dir);
    simulador::raiz();
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(simulador::criarDiretorio());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_directory(simulador::raiz()));
    EXPECT_FALSE(simulador::marcaRoot().empty());
}

// A process that outlives its test's folder must not bring it back.
TEST(DiretorioDoSimulador, NaoRecriaUmaPastaQueSumiu) {
    const fs::path pai = teste::pastaDoTeste() / "apagada";
    const fs::path dir = pai / "sim";
    setenv("AEROLUME_SIM_DIR", dir.c_str(), 1);
    simulador::relogio();
    EXPECT_TRUE(simulador::marcaRoot().empty());
    EXPECT_FALSE(simulador::ehRootSimulado());
    EXPECT_FALSE(fs::exists(pai));
}

}  // namespace
