// External displays and sleep on the simulated Mac, as the service program sees them.
#include <gtest/gtest.h>

#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sistema.h"

namespace {

TEST(TelasESono, TelaExternaSegueOQueOMacSimuladoDiz) {
    EXPECT_FALSE(sistema::telaExternaConectada());
    ASSERT_TRUE(sistema_sim::definirTelaExterna(true));
    EXPECT_TRUE(sistema::telaExternaConectada());
    ASSERT_TRUE(sistema_sim::definirTelaExterna(false));
    EXPECT_FALSE(sistema::telaExternaConectada());
}

TEST(TelasESono, CadaPedidoDeSonoFicaRegistradoComAHora) {
    EXPECT_TRUE(sistema_sim::pedidosDeSono().empty());
    const double antes = simulador::relogio();
    ASSERT_TRUE(sistema::dormir());
    simulador::avancarRelogio(100);
    ASSERT_TRUE(sistema::dormir());
    auto pedidos = sistema_sim::pedidosDeSono();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_GE(pedidos[0], antes - 0.001);
    // Recorded to the millisecond; the second request came 100 simulated seconds later.
    EXPECT_NEAR(pedidos[1] - pedidos[0], 100, 0.5);
}

TEST(TelasESono, LimparVoltaAoMacDeFabrica) {
    sistema_sim::definirTelaExterna(true);
    sistema::dormir();
    sistema_sim::definirRespostaAutenticacao(sistema_sim::Autenticacao::negar);
    sistema_sim::definirFalhaDeFerramenta("cp", true);
    sistema_sim::registrarPrompt("p");
    sistema_sim::limparEstado();
    EXPECT_FALSE(sistema::telaExternaConectada());
    EXPECT_TRUE(sistema_sim::pedidosDeSono().empty());
    EXPECT_EQ(sistema_sim::respostaAutenticacao(), sistema_sim::Autenticacao::perguntar);
    EXPECT_FALSE(sistema_sim::ferramentaFalhando("cp"));
    EXPECT_FALSE(sistema_sim::ultimoPrompt().has_value());
}

}  // namespace
