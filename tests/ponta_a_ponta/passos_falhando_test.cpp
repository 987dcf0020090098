// Each system tool of the installation and removal scripts failing in turn: the script
// goes on past the failing line, only the last line of the installation decides its
// outcome, and the machine is left as those lines made it.
#include "platform/sim/sistema/estado.h"
#include "service/launchd/launchd.h"
#include "tests/ponta_a_ponta/mac_simulado.h"

namespace ponta {
namespace {

const std::string plist(Servico::plist);
const std::string binario(Servico::binario);
const std::string rotulo(Servico::rotulo);

struct Esperado {
    std::string ferramenta;
    std::optional<std::string> ultimaLinha;  // of the message; none for success
    bool programa;
    bool plistInstalado;
    bool carregadoDepois;
    double minimo;
};

void PrintTo(const Esperado& caso, std::ostream* saida) { *saida << caso.ferramenta; }

std::string nome(const testing::TestParamInfo<Esperado>& info) { return info.param.ferramenta; }

class InstalacaoComFerramentaFalhando : public MacSimulado, public testing::WithParamInterface<Esperado> {};

TEST_P(InstalacaoComFerramentaFalhando, SegueAteOFimEDeixaOQueAsOutrasFizeram) {
    const auto& caso = GetParam();
    instalarVersaoAnterior();
    ASSERT_TRUE(mac_simulado::sistema::definirFalhaDeFerramenta(caso.ferramenta, true));
    // The message is the script's whole standard error; the launchctl failure comes last.
    auto mensagem = Servico::ativar(2500);
    ASSERT_EQ(mensagem.has_value(), caso.ultimaLinha.has_value()) << mensagem.value_or("");
    if (mensagem) {
        EXPECT_TRUE(mensagem->ends_with(*caso.ultimaLinha)) << *mensagem;
    }
    EXPECT_EQ(existe(binario), caso.programa);
    EXPECT_EQ(existe(plist), caso.plistInstalado);
    EXPECT_EQ(carregado(rotulo), caso.carregadoDepois);
    EXPECT_EQ(f0Mn(), caso.minimo);
    EXPECT_TRUE(pastasTemporarias().empty());
    // Whatever else failed, the earlier release was stopped; only rm failing leaves its files.
    EXPECT_FALSE(carregado(std::string(Servico::rotuloAntigo)) && caso.ferramenta != "launchctl");
    EXPECT_EQ(existe(std::string(Servico::plistAntigo)), caso.ferramenta == "rm");
    if (caso.ferramenta == "chown") {
        EXPECT_NE(dono(binario), "root:wheel");
        EXPECT_NE(dono(plist), "root:wheel");
    } else if (caso.programa) {
        EXPECT_EQ(dono(binario), "root:wheel");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ferramentas, InstalacaoComFerramentaFalhando,
    testing::Values(
        // No folder, so no program; the property list still goes in and loads.
        Esperado{"mkdir", std::nullopt, false, true, true, 1400},
        // Nothing copied: launchctl finds no property list, and that is what the user reads.
        Esperado{"cp", "Bootstrap failed: 2: No such file or directory", false, false, false, 1400},
        Esperado{"chown", std::nullopt, true, true, true, 2500},
        Esperado{"chmod", std::nullopt, true, true, true, 2500}, Esperado{"rm", std::nullopt, true, true, true, 2500},
        // Everything in place and the minimum set at once, but the service is not loaded.
        Esperado{"launchctl", "Bootstrap failed: 5: Input/output error", true, true, false, 2500}),
    nome);

class RemocaoComFerramentaFalhando : public MacSimulado, public testing::WithParamInterface<Esperado> {};

TEST_P(RemocaoComFerramentaFalhando, TerminaSempreBemEDeixaOQueNaoPodeRemover) {
    const auto& caso = GetParam();
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    ASSERT_TRUE(mac_simulado::sistema::definirFalhaDeFerramenta(caso.ferramenta, true));
    EXPECT_EQ(Servico::desativar(), caso.ultimaLinha);
    EXPECT_EQ(existe(binario), caso.programa);
    EXPECT_EQ(existe(plist), caso.plistInstalado);
    EXPECT_EQ(carregado(rotulo), caso.carregadoDepois);
    EXPECT_EQ(f0Mn(), caso.minimo);
}

INSTANTIATE_TEST_SUITE_P(Ferramentas, RemocaoComFerramentaFalhando,
                         testing::Values(Esperado{"mkdir", std::nullopt, false, false, false, 1200},
                                         Esperado{"cp", std::nullopt, false, false, false, 1200},
                                         Esperado{"chown", std::nullopt, false, false, false, 1200},
                                         Esperado{"chmod", std::nullopt, false, false, false, 1200},
                                         // The files stay; the service was stopped and the minimum restored first.
                                         Esperado{"rm", std::nullopt, true, true, false, 1200},
                                         // The service cannot be stopped; its files go and the minimum is restored.
                                         Esperado{"launchctl", std::nullopt, false, false, true, 1200}),
                         nome);

}  // namespace
}  // namespace ponta
