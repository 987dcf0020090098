// The administrator scripts as pkexec runs them: for real, as root, in a view of the
// system where only the service's folders can be written, with the service program built
// here (on the simulated Mac's SMC) and umockdev's applesmc device at the real sysfs path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/smc/smc_simulado.h"
#include "service/servico.h"
#include "service/systemd/systemd.h"
#include "tests/apoio/arquivos.h"
#include "tests/service/systemd/sistema_isolado.h"

namespace {

namespace fs = std::filesystem;
namespace sd = Servico::systemd;
namespace smc = mac_simulado::smc;
using teste::systemd::noSistema;
using teste::systemd::Polkit;

const std::string ativar(sd::scriptAtivar);
const std::string desativar(sd::scriptDesativar);

// The factory minimum the umockdev device's fan1_min holds.
constexpr double minimoDoDispositivo = 1299;

fs::path servico() { return teste::systemd::pastaDasUnidades() / "com.quillmoss.aerolume.service"; }
fs::path timer() { return teste::systemd::pastaDasUnidades() / "com.quillmoss.aerolume.timer"; }
fs::path ligacaoDoTimer() {
    return teste::systemd::pastaDasUnidades() / "timers.target.wants" / "com.quillmoss.aerolume.timer";
}
fs::path guardado() { return teste::systemd::pastaDeEstado() / "minimo-de-fabrica"; }

class Scripts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(smc::reiniciar());
        smc::congelar(true);
        ASSERT_TRUE(smc::definirValor("F0Mn", minimoDoDispositivo));
    }

    static teste::systemd::Execucao rodar(const std::vector<std::string>& comando) {
        return noSistema(comando, Polkit::nenhum);
    }
};

TEST_F(Scripts, AtivarGuardaOMinimoDeFabricaAplicaEInstalaAsUnidades) {
    auto execucao = rodar({ativar, "2500"});
    ASSERT_EQ(execucao.status, 0) << execucao.erro;
    EXPECT_EQ(execucao.erro, "");

    EXPECT_EQ(teste::ler(servico()), sd::textoServico(2500));
    EXPECT_EQ(teste::ler(timer()), sd::textoTimer());
    EXPECT_EQ(fs::status(servico()).permissions(), fs::perms(0644));
    // Enabled the way systemd does it offline: the timer wanted by timers.target.
    ASSERT_TRUE(fs::is_symlink(ligacaoDoTimer()));
    EXPECT_EQ(fs::read_symlink(ligacaoDoTimer()), fs::path(sd::unidadeTimer));
    EXPECT_EQ(teste::ler(guardado()), "1299\n");
    EXPECT_EQ(smc::valor("F0Mn"), 2500);

    EXPECT_EQ(Servico::minimoConfigurado(), 2500);
    EXPECT_TRUE(Servico::temTampa());
    EXPECT_FALSE(Servico::soAntigo());
    EXPECT_EQ(Servico::minimoDeFabrica(), 1299);
}

TEST_F(Scripts, AtivarDeNovoTrocaAsUnidadesEMantemOMinimoGuardado) {
    ASSERT_EQ(rodar({ativar, "2500"}).status, 0);
    // A kept value is never replaced, whatever the fan says later.
    teste::escrever(guardado(), "1400\n");

    auto execucao = rodar({ativar, "3100"});
    ASSERT_EQ(execucao.status, 0) << execucao.erro;
    EXPECT_EQ(teste::ler(servico()), sd::textoServico(3100));
    EXPECT_TRUE(fs::is_symlink(ligacaoDoTimer()));
    EXPECT_EQ(teste::ler(guardado()), "1400\n");
    EXPECT_EQ(smc::valor("F0Mn"), 3100);
    EXPECT_EQ(Servico::minimoConfigurado(), 3100);
}

TEST_F(Scripts, ComServicoInstaladoENadaGuardadoNaoGuardaOMinimoAtual) {
    // The fan's minimum is then ours, not the maker's.
    teste::escrever(servico(), sd::textoServico(2000));
    auto execucao = rodar({ativar, "2500"});
    ASSERT_EQ(execucao.status, 0) << execucao.erro;
    EXPECT_FALSE(teste::existe(guardado()));
    EXPECT_EQ(teste::ler(servico()), sd::textoServico(2500));
}

TEST_F(Scripts, AtivarRecusaUmMinimoQueNaoEUmNumeroSimples) {
    const std::vector<std::vector<std::string>> recusados = {
        {ativar},          {ativar, ""},          {ativar, "abc"},      {ativar, "-5"},
        {ativar, "+2500"}, {ativar, "02500"},     {ativar, "0"},        {ativar, "2500 "},
        {ativar, "25.00"}, {ativar, "1234567"},   {ativar, "2500", "x"}, {ativar, "2500\n--exato"},
    };
    for (const auto& comando : recusados) {
        SCOPED_TRACE(comando.size() > 1 ? "[" + comando[1] + "]" : "no argument");
        auto execucao = rodar(comando);
        EXPECT_EQ(execucao.status, 1) << execucao.erro;
        EXPECT_NE(execucao.erro, "");
        EXPECT_FALSE(teste::existe(servico()));
        EXPECT_FALSE(teste::existe(guardado()));
        EXPECT_EQ(smc::valor("F0Mn"), minimoDoDispositivo);
    }
}

TEST_F(Scripts, QuandoOProgramaRecusaOMinimoOServicoAnteriorFica) {
    ASSERT_EQ(rodar({ativar, "2500"}).status, 0);
    const double maximo = smc::valor("F0Mx").value();

    auto execucao = rodar({ativar, std::to_string(static_cast<long>(maximo) + 100)});
    EXPECT_EQ(execucao.status, 1);
    // The program's own words, without the log's timestamp.
    EXPECT_NE(execucao.erro.find("above the fan's maximum"), std::string::npos) << execucao.erro;
    EXPECT_EQ(execucao.erro.find("aerolume:"), std::string::npos) << execucao.erro;
    EXPECT_EQ(teste::ler(servico()), sd::textoServico(2500));
    EXPECT_TRUE(fs::is_symlink(ligacaoDoTimer()));
    EXPECT_EQ(smc::valor("F0Mn"), 2500);
}

TEST_F(Scripts, DesativarVoltaAoMinimoGuardadoEApagaTudo) {
    ASSERT_EQ(rodar({ativar, "2500"}).status, 0);
    ASSERT_EQ(smc::valor("F0Mn"), 2500);

    auto execucao = rodar({desativar});
    ASSERT_EQ(execucao.status, 0) << execucao.erro;
    EXPECT_EQ(smc::valor("F0Mn"), minimoDoDispositivo);
    EXPECT_FALSE(teste::existe(servico()));
    EXPECT_FALSE(teste::existe(timer()));
    EXPECT_FALSE(teste::existe(ligacaoDoTimer()));
    EXPECT_FALSE(teste::existe(guardado()));
    EXPECT_EQ(Servico::minimoConfigurado(), std::nullopt);
    EXPECT_FALSE(Servico::temTampa());
}

TEST_F(Scripts, DesativarSemNadaInstaladoOuComUmGuardadoEstragadoTerminaBem) {
    auto execucao = rodar({desativar});
    EXPECT_EQ(execucao.status, 0) << execucao.erro;

    // Without its line feed the kept value still counts.
    teste::escrever(guardado(), "1400");
    ASSERT_TRUE(smc::definirValor("F0Mn", 2500));
    execucao = rodar({desativar});
    EXPECT_EQ(execucao.status, 0) << execucao.erro;
    EXPECT_EQ(smc::valor("F0Mn"), 1400);

    // A kept value that is no number is not passed to the program, and still goes.
    teste::escrever(servico(), sd::textoServico(2500));
    teste::escrever(guardado(), "12oo\n");
    ASSERT_TRUE(smc::definirValor("F0Mn", 2500));
    execucao = rodar({desativar});
    EXPECT_EQ(execucao.status, 0) << execucao.erro;
    EXPECT_EQ(smc::valor("F0Mn"), 2500);
    EXPECT_FALSE(teste::existe(servico()));
    EXPECT_FALSE(teste::existe(guardado()));
}

}  // namespace
