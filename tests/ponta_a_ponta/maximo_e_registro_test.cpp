// The installed service when the fan's maximum breaks: Turn off still returns the fan to
// its factory minimum, and a failure that lasts is logged once, then its end.
#include <algorithm>
#include <functional>
#include <limits>

#include "platform/sim/smc/smc_simulado.h"
#include "service/launchd/launchd.h"
#include "tests/apoio/arquivos.h"
#include "tests/ponta_a_ponta/mac_simulado.h"

namespace ponta {
namespace {

namespace smc = mac_simulado::smc;

// A quiet NaN as the SMC holds a "flt ": little-endian 0x7FC00000.
const std::vector<std::uint8_t> nanFlt = {0x00, 0x00, 0xC0, 0x7F};

const std::string log(Servico::log);

using teste::linhas;

struct MaximoQuebrado {
    const char* nome;
    const char* modelo;
    std::function<bool()> quebrar;
};

void PrintTo(const MaximoQuebrado& caso, std::ostream* saida) { *saida << caso.nome; }

class DesativarComMaximoQuebrado : public MacSimulado, public testing::WithParamInterface<MaximoQuebrado> {};

TEST_P(DesativarComMaximoQuebrado, VoltaAoMinimoDeFabrica) {
    ASSERT_TRUE(smc::reiniciar(GetParam().modelo));
    smc::fixarCarga(0.0);
    ASSERT_EQ(Servico::ativar(3500), std::nullopt);
    ASSERT_EQ(f0Mn(), 3500);
    ASSERT_TRUE(GetParam().quebrar());

    EXPECT_EQ(Servico::desativar(), std::nullopt);
    EXPECT_EQ(f0Mn(), 1200);
    EXPECT_FALSE(existe(std::string(Servico::pasta)));
    EXPECT_FALSE(Servico::minimoConfigurado().has_value());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DesativarComMaximoQuebrado,
    testing::Values(
        MaximoQuebrado{"fltNaN", "MacBookPro16,1", [] { return smc::definirBruto("F0Mx", "flt ", nanFlt); }},
        MaximoQuebrado{"fltInfinito", "MacBookPro16,1",
                       [] { return smc::definirValor("F0Mx", std::numeric_limits<double>::infinity()); }},
        MaximoQuebrado{"fltIlegivel", "MacBookPro16,1", [] { return smc::falhar("F0Mx", smc::Falha::resultado); }},
        MaximoQuebrado{"fpe2Ilegivel", "MacBookPro13,1", [] { return smc::falhar("F0Mx", smc::Falha::resultado); }},
        MaximoQuebrado{"fpe2Zero", "MacBookPro13,1", [] { return smc::definirValor("F0Mx", 0); }}),
    [](const auto& info) { return std::string(info.param.nome); });

using RegistroDoServico = MacSimulado;

TEST_F(RegistroDoServico, FalhaDuradouraUmaVezEDepoisAVolta) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    avancar(1);
    ASSERT_EQ(ler(log), "");

    ASSERT_TRUE(smc::falhar("F0Mx", smc::Falha::resultado));
    avancar(60);
    auto registro = linhas(ler(log));
    ASSERT_EQ(registro.size(), 1u) << ler(log);
    EXPECT_NE(registro[0].find("F0Mx"), std::string::npos) << registro[0];

    // Another failure is news; it too is written once.
    ASSERT_TRUE(smc::falhar("F0Mx", smc::Falha::nenhuma));
    ASSERT_TRUE(smc::falhar("F0Mn", smc::Falha::resultado));
    avancar(45);
    registro = linhas(ler(log));
    ASSERT_EQ(registro.size(), 2u) << ler(log);
    EXPECT_NE(registro[1].find("F0Mn"), std::string::npos) << registro[1];

    ASSERT_TRUE(smc::falhar("F0Mn", smc::Falha::nenhuma));
    ASSERT_TRUE(smc::definirValor("F0Mn", 1500));
    avancar(45);
    registro = linhas(ler(log));
    ASSERT_EQ(registro.size(), 4u) << ler(log);
    EXPECT_NE(registro[2].find("raised to 2500 RPM (was 1500 RPM)"), std::string::npos) << registro[2];
    EXPECT_NE(registro[3].find("recovered"), std::string::npos) << registro[3];
    EXPECT_EQ(f0Mn(), 2500);

    // The same failure as before the recovery is written again: it is news once more.
    ASSERT_TRUE(smc::falhar("F0Mx", smc::Falha::resultado));
    avancar(30);
    registro = linhas(ler(log));
    ASSERT_EQ(registro.size(), 5u) << ler(log);
    EXPECT_EQ(registro[4].substr(registro[4].find(" aerolume: ")), registro[0].substr(registro[0].find(" aerolume: ")));
}

}  // namespace
}  // namespace ponta
