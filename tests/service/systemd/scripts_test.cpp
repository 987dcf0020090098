// The administrator scripts as pkexec runs them: for real, as root, in a view of the
// system where only the service's folders can be written, with the service program built
// here (on the simulated Mac's SMC) and umockdev's applesmc device at the real sysfs path.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/sim/smc/smc_simulado.h"
#include "service/servico.h"
#include "service/systemd/systemd.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/mac_de_teste.h"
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

// An iMac's fans idle below the 1200 RPM the service program never goes under.
const std::string minimoDeUmIMac = "1100\n";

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

    struct ComOMinimoDoFan {
        teste::systemd::Execucao execucao;
        // fan1_min's text after the run; empty when it is no regular file.
        std::string depois;
    };

    // Runs the command once `preparo`, a shell command, has set up the device's fan1_min, the
    // file "$a" in umockdev's testbed. A run that hangs is ended after a minute.
    static ComOMinimoDoFan rodar(const std::string& preparo, const std::vector<std::string>& comando) {
        const fs::path depois = teste::pastaDoTeste() / "fan1_min-depois";
        fs::remove(depois);
        std::vector<std::string> completo = {
            "/bin/sh", "-c",
            "a=$UMOCKDEV_DIR/sys/devices/platform/applesmc.768/fan1_min; depois=$1; shift\n" + preparo +
                " || exit 125\n"
                "timeout 60 \"$@\"; status=$?\n"
                "if [ -f \"$a\" ]; then cat \"$a\" >\"$depois\"; fi\n"
                "exit $status",
            "sh", depois.string()};
        completo.insert(completo.end(), comando.begin(), comando.end());
        ComOMinimoDoFan resultado{rodar(completo), {}};
        resultado.depois = teste::ler(depois);
        return resultado;
    }

    static std::string comTexto(const std::string& texto) { return "printf '%s' '" + texto + "' >\"$a\""; }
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

TEST_F(Scripts, ComUmaUnidadeInstaladaENadaGuardadoNaoGuardaOMinimoAtual) {
    // The fan's minimum is then ours, not the maker's.
    const std::vector<std::pair<fs::path, std::string>> unidades = {
        {servico(), sd::textoServico(2000)},
        {timer(), sd::textoTimer()},
    };
    for (const auto& [unidade, texto] : unidades) {
        SCOPED_TRACE(unidade.filename().string());
        fs::remove_all(teste::systemd::pastaDasUnidades());
        teste::escrever(unidade, texto);
        auto execucao = rodar({ativar, "2500"});
        ASSERT_EQ(execucao.status, 0) << execucao.erro;
        EXPECT_FALSE(teste::existe(guardado()));
        EXPECT_EQ(teste::ler(servico()), sd::textoServico(2500));
    }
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

TEST_F(Scripts, AtivarGuardaUmMinimoDeFabricaAbaixoDoUsualEDesativarOPoeDeVolta) {
    auto ativado = rodar(comTexto(minimoDeUmIMac), {ativar, "2500"});
    ASSERT_EQ(ativado.execucao.status, 0) << ativado.execucao.erro;
    EXPECT_EQ(teste::ler(guardado()), minimoDeUmIMac);
    EXPECT_EQ(smc::valor("F0Mn"), 2500);
    EXPECT_EQ(Servico::minimoDeFabrica(), 1100);

    // The driver shows the minimum the service set; removing it writes the kept one back.
    auto desativado = rodar(comTexto("2500\n"), {desativar});
    ASSERT_EQ(desativado.execucao.status, 0) << desativado.execucao.erro;
    EXPECT_EQ(desativado.execucao.erro, "");
    EXPECT_EQ(desativado.depois, minimoDeUmIMac);
    EXPECT_FALSE(teste::existe(servico()));
    EXPECT_FALSE(teste::existe(timer()));
    EXPECT_FALSE(teste::existe(ligacaoDoTimer()));
    EXPECT_FALSE(teste::existe(guardado()));
    EXPECT_EQ(Servico::minimoConfigurado(), std::nullopt);
    EXPECT_FALSE(Servico::temTampa());
}

TEST_F(Scripts, UmMinimoDoFanQueNaoEUmaVelocidadeNaoEGuardadoNemPrendeOAtivar) {
    const std::vector<std::pair<const char*, std::string>> casos = {
        {"empty", comTexto("")},
        {"not a number", comTexto("12oo\n")},
        {"negative", comTexto("-1\n")},
        {"zero", comTexto("0\n")},
        {"two lines", comTexto("1299\n1300\n")},
        {"huge", comTexto("99999999999999999999999999\n")},
        {"above what the SMC holds", comTexto("16384\n")},
        {"a FIFO", "rm \"$a\" && mkfifo \"$a\""},
        {"a link to a number", "rm \"$a\" && printf '1100\\n' >\"$a.outro\" && ln -s \"$a.outro\" \"$a\""},
        {"missing", "rm \"$a\""},
    };
    for (const auto& [nome, preparo] : casos) {
        SCOPED_TRACE(nome);
        fs::remove_all(teste::systemd::pastaDasUnidades());
        fs::remove_all(teste::systemd::pastaDeEstado());
        auto execucao = rodar(preparo, {ativar, "2500"}).execucao;
        // Nothing kept; the new minimum still installs.
        EXPECT_EQ(execucao.status, 0) << execucao.erro;
        EXPECT_FALSE(teste::existe(guardado()));
        EXPECT_EQ(teste::ler(servico()), sd::textoServico(2500));
        EXPECT_EQ(Servico::minimoDeFabrica(), Servico::minimoFabrica);
    }
}

TEST_F(Scripts, DesativarSemNadaInstaladoOuComUmGuardadoSemLinhaTerminaBem) {
    auto execucao = rodar({desativar});
    EXPECT_EQ(execucao.status, 0) << execucao.erro;
    EXPECT_EQ(execucao.erro, "");

    // Without its line feed the kept value still counts.
    teste::escrever(servico(), sd::textoServico(2500));
    teste::escrever(guardado(), "1400");
    auto desativado = rodar(comTexto("2500\n"), {desativar});
    EXPECT_EQ(desativado.execucao.status, 0) << desativado.execucao.erro;
    EXPECT_EQ(desativado.execucao.erro, "");
    EXPECT_EQ(desativado.depois, "1400\n");
    EXPECT_FALSE(teste::existe(guardado()));
}

// The removal counts as done all the same, and the message says what was left.
TEST_F(Scripts, QuandoOMinimoDeFabricaNaoVoltaDesativarDizPorQue) {
    struct Caso {
        const char* nome;
        const char* guardadoAntes;  // nullptr: nothing kept
        std::string preparo;
        const char* motivo;
        bool ficaGuardado;   // kept for the next try, so that no later install keeps the raised minimum
        const char* depois;  // fan1_min afterwards: left as it was
    };
    const std::vector<Caso> casos = {
        {"nothing kept", nullptr, comTexto("2500\n"), "none was kept", false, "2500\n"},
        {"kept value not a number", "12oo\n", comTexto("2500\n"), "is not a fan speed", false, "2500\n"},
        {"no fan1_min", "1100\n", "rm \"$a\"", "fan1_min", true, ""},
        {"fan1_min a FIFO", "1100\n", "rm \"$a\" && mkfifo \"$a\"", "fan1_min", true, ""},
        {"the driver refuses", "1100\n",
         comTexto("2500\n") +
             " && mount --bind \"$a\" \"$a\" && mount -o remount,bind,ro \"$a\" && trap 'umount \"$a\"' EXIT",
         "refused 1100 RPM", true, "2500\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        teste::escrever(servico(), sd::textoServico(2500));
        fs::remove(guardado());
        if (caso.guardadoAntes) teste::escrever(guardado(), caso.guardadoAntes);

        auto desativado = rodar(caso.preparo, {desativar});
        EXPECT_EQ(desativado.execucao.status, 0) << desativado.execucao.erro;
        const std::string& erro = desativado.execucao.erro;
        EXPECT_EQ(erro.rfind("The service was removed, but the fan's factory minimum was not put back: ", 0), 0u)
            << erro;
        EXPECT_NE(erro.find(caso.motivo), std::string::npos) << erro;
        EXPECT_EQ(std::count(erro.begin(), erro.end(), '\n'), 1) << erro;
        EXPECT_FALSE(teste::existe(servico()));
        EXPECT_EQ(teste::existe(guardado()), caso.ficaGuardado);
        EXPECT_EQ(desativado.depois, caso.depois);
    }
}

}  // namespace
