// External displays and sleep on the simulated Mac, as the service program sees them.
#include <gtest/gtest.h>

#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sistema.h"

namespace {

TEST(TelasESono, TelaExternaSegueOQueOMacSimuladoDiz) {
    EXPECT_FALSE(sistema::telaExternaConectada());
    ASSERT_TRUE(mac_simulado::sistema::definirTelaExterna(true));
    EXPECT_TRUE(sistema::telaExternaConectada());
    ASSERT_TRUE(mac_simulado::sistema::definirTelaExterna(false));
    EXPECT_FALSE(sistema::telaExternaConectada());
}

TEST(TelasESono, CadaPedidoDeSonoFicaRegistradoComAHora) {
    EXPECT_TRUE(mac_simulado::sistema::pedidosDeSono().empty());
    const double antes = mac_simulado::relogio();
    ASSERT_TRUE(sistema::dormir());
    mac_simulado::avancarRelogio(100);
    ASSERT_TRUE(sistema::dormir());
    auto pedidos = mac_simulado::sistema::pedidosDeSono();
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_GE(pedidos[0], antes - 0.001);
    // Recorded to the millisecond; the second request came 100 simulated seconds later.
    EXPECT_NEAR(pedidos[1] - pedidos[0], 100, 0.5);
}

TEST(TelasESono, LimparVoltaAoMacDeFabrica) {
    mac_simulado::sistema::definirTelaExterna(true);
    sistema::dormir();
    mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::negar);
    mac_simulado::sistema::definirFalhaDeFerramenta("cp", true);
    mac_simulado::sistema::registrarPrompt("p");
    mac_simulado::sistema::limparEstado();
    EXPECT_FALSE(sistema::telaExternaConectada());
    EXPECT_TRUE(mac_simulado::sistema::pedidosDeSono().empty());
    EXPECT_EQ(mac_simulado::sistema::respostaAutenticacao(), mac_simulado::sistema::Autenticacao::perguntar);
    EXPECT_FALSE(mac_simulado::sistema::ferramentaFalhando("cp"));
    EXPECT_FALSE(mac_simulado::sistema::ultimoPrompt().has_value());
}

}  // namespace
