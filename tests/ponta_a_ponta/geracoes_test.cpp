// The previous release on the same Mac: Apply replaces it, Turn off removes it with its
// own program when ours is missing or fails.
#include "platform/sim/smc/smc_simulado.h"
#include "service/launchd/launchd.h"
#include "tests/ponta_a_ponta/mac_simulado.h"

namespace ponta {
namespace {

using VersaoAnterior = MacSimulado;

// After Apply, the old property list, folder and log are gone. Only our label is loaded, and our
// minimum replaces the old 1400.
TEST_F(VersaoAnterior, AplicarASubstitui) {
    instalarVersaoAnterior();
    avancar(1);
    ASSERT_EQ(Servico::minimoConfigurado(), 1400);
    ASSERT_TRUE(Servico::soAntigo());
    ASSERT_EQ(f0Mn(), 1400);

    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    EXPECT_FALSE(existe(std::string(Servico::plistAntigo)));
    EXPECT_FALSE(existe(std::string(Servico::pastaAntiga)));
    EXPECT_FALSE(existe("/Library/Logs/tide-wind.log"));
    EXPECT_EQ(rotulosCarregados(), std::vector<std::string>{std::string(Servico::rotulo)});
    EXPECT_EQ(Servico::minimoConfigurado(), 2500);
    EXPECT_TRUE(Servico::temTampa());
    EXPECT_FALSE(Servico::soAntigo());
    avancar(15);
    EXPECT_EQ(f0Mn(), 2500);
}

TEST_F(VersaoAnterior, DesativarUsaOProgramaAntigoQuandoSoEleExiste) {
    instalarVersaoAnterior();
    avancar(1);
    // Moving the minimum to 3000 first means the 1200 seen afterwards must come from Turn off, not
    // from a value left over.
    ASSERT_TRUE(mac_simulado::smc::definirValor("F0Mn", 3000));
    EXPECT_EQ(Servico::desativar(), std::nullopt);
    EXPECT_NE(chamadasDaVersaoAnterior().find("1200 --exato\n"), std::string::npos) << chamadasDaVersaoAnterior();
    EXPECT_EQ(f0Mn(), 1200);
    // Turn off clears the files of all three releases, not only the previous one's.
    for (const auto& caminho : arquivosDasTresGeracoes()) EXPECT_FALSE(existe(caminho)) << caminho;
    EXPECT_TRUE(rotulosCarregados().empty());
}

TEST_F(VersaoAnterior, DesativarTentaOAntigoQuandoONossoFalha) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    instalarVersaoAnterior();
    // Our program is replaced with a script that exits 1, so Turn off has to fall back to the old
    // program to restore 1200.
    escrever(std::string(Servico::binario), "#!/bin/sh\nexit 1\n", std::filesystem::perms(0755));
    EXPECT_EQ(Servico::desativar(), std::nullopt);
    EXPECT_NE(chamadasDaVersaoAnterior().find("1200 --exato\n"), std::string::npos) << chamadasDaVersaoAnterior();
    EXPECT_EQ(f0Mn(), 1200);
}

}  // namespace
}  // namespace ponta
