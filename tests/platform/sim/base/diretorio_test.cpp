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
    EXPECT_EQ(mac_simulado::diretorio(), dir);
    mac_simulado::raiz();
    EXPECT_FALSE(fs::exists(dir));
    EXPECT_TRUE(mac_simulado::criarDiretorio());
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_directory(mac_simulado::raiz()));
    EXPECT_FALSE(mac_simulado::marcaRoot().empty());
}

// A process that outlives its test's folder must not bring it back.
TEST(DiretorioDoSimulador, NaoRecriaUmaPastaQueSumiu) {
    const fs::path pai = teste::pastaDoTeste() / "apagada";
    const fs::path dir = pai / "sim";
    setenv("AEROLUME_SIM_DIR", dir.c_str(), 1);
    mac_simulado::relogio();
    EXPECT_TRUE(mac_simulado::marcaRoot().empty());
    EXPECT_FALSE(mac_simulado::ehRootSimulado());
    EXPECT_FALSE(fs::exists(pai));
}

}  // namespace
