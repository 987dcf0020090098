#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/sim/smc/smc_simulado.h"

namespace sim = mac_simulado::smc;

namespace {

struct Saida {
    int status;
    std::string texto;
};

// Runs aerolume-sim on this test's simulated Mac (AEROLUME_SIM_DIR is inherited).
Saida rodar(const std::string& argumentos) {
    const std::string comando = std::string(FERRAMENTA_AEROLUME_SIM) + " " + argumentos + " 2>&1";
    FILE* processo = popen(comando.c_str(), "r");
    std::string texto;
    char bloco[512];
    while (std::size_t lidos = std::fread(bloco, 1, sizeof bloco, processo)) texto.append(bloco, lidos);
    const int status = pclose(processo);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, texto};
}

TEST(FerramentaSmc, MinimoNovoLevaAVentoinhaAteEle) {
    sim::fixarCarga(0);
    const auto antes = rodar("get F0Ac");
    ASSERT_EQ(antes.status, 0) << antes.texto;
    EXPECT_NE(antes.texto.find("F0Ac  type 'fpe2'  size 2"), std::string::npos) << antes.texto;
    ASSERT_EQ(rodar("set-value F0Mn 2500").status, 0);
    ASSERT_EQ(rodar("advance 10").status, 0);
    EXPECT_NEAR(*sim::valor("F0Ac"), 2500, 5);
    const auto depois = rodar("get F0Ac");
    const auto valor = depois.texto.find("value ");
    ASSERT_NE(valor, std::string::npos) << depois.texto;
    EXPECT_NEAR(std::stod(depois.texto.substr(valor + 6)), 2500, 5) << depois.texto;
}

TEST(FerramentaSmc, ComandosMudamAMaquina) {
    const struct {
        const char* argumentos;
        std::function<bool()> confere;
    } casos[] = {
        {"set F0Mn fpe2 1F40", [] { return sim::valor("F0Mn") == 2000; }},
        {"set Zq1 flt 0000FA44", [] { return sim::chave("Zq1 ")->tipo == "flt " && sim::valor("Zq1 ") == 2000; }},
        {"set-value TC0P 71.5", [] { return sim::valor("TC0P") == 71.5; }},
        {"remove TCXC", [] { return !sim::chave("TCXC"); }},
        {"fail F0Mx size33", [] { return sim::falhaDe("F0Mx") == sim::Falha::tamanho33; }},
        {"fail F0Ac slow 0.5", [] { return sim::falhaDe("F0Ac") == sim::Falha::lenta && sim::lentidao() == 0.5; }},
        {"heal F0Mx", [] { return sim::falhaDe("F0Mx") == sim::Falha::nenhuma; }},
        {"smc refuse", [] { return sim::disponibilidade() == sim::Disponibilidade::aberturaRecusada; }},
        {"smc on", [] { return sim::disponibilidade() == sim::Disponibilidade::normal; }},
        {"lid closed", [] { return sim::tampaFechada() == true; }},
        {"freeze", [] { return sim::congelado(); }},
        {"thaw", [] { return !sim::congelado(); }},
        {"reset --model MacBookPro16,1", [] { return sim::modelo() == "MacBookPro16,1"; }},
    };
    sim::congelar(true);
    for (const auto& caso : casos) {
        const auto saida = rodar(caso.argumentos);
        EXPECT_EQ(saida.status, 0) << caso.argumentos << ": " << saida.texto;
        EXPECT_TRUE(caso.confere()) << caso.argumentos;
    }
}

TEST(FerramentaSmc, ErrosSaemComStatusDoisSemMudarNada) {
    sim::congelar(true);
    for (const char* argumentos : {"reset --model MacBookPro99,9", "get Zzzz", "set F0Mn fpe2 1F4", "set F0Mn fpe2 zz",
                                   "set-value F0Mn lots", "set-value F0ID 1", "fail F0Mn explode", "fail F0Mn result 3",
                                   "remove Zzzz", "lid ajar", "smc maybe", "set-value TOOLONG 1"}) {
        const auto saida = rodar(argumentos);
        EXPECT_EQ(saida.status, 2) << argumentos;
        EXPECT_EQ(saida.texto.rfind("aerolume-sim: ", 0), 0u) << argumentos << ": " << saida.texto;
    }
    EXPECT_EQ(sim::modelo(), "MacBookPro13,1");
    EXPECT_EQ(sim::valor("F0Mn"), 1200);
    EXPECT_EQ(sim::falhaDe("F0Mn"), sim::Falha::nenhuma);
}

TEST(FerramentaSmc, StatusMostraAMaquina) {
    sim::congelar(true);
    sim::falhar("TC0E", sim::Falha::tipo);
    const auto saida = rodar("status");
    ASSERT_EQ(saida.status, 0);
    for (const char* trecho : {"model MacBookPro13,1", "current 1200 RPM, minimum 1200, maximum 6000", "processor: 45",
                               "lid: open", "model: frozen", "TC0E type"})
        EXPECT_NE(saida.texto.find(trecho), std::string::npos) << trecho << " in\n" << saida.texto;
}

}  // namespace
