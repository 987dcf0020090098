// aerolume-sim's system commands as a person uses them: their effect on the simulated Mac,
// what status and ls show, and usage errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/applescript.h"
#include "platform/caminhos.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/sistema/launchd/cliente.h"
#include "platform/sistema.h"
#include "service/launchd/launchd_interno.h"
#include "tests/platform/sim/sistema/ferramenta_sim.h"

namespace fs = std::filesystem;

namespace {

bool contem(const std::string& texto, const std::string& trecho) { return texto.find(trecho) != std::string::npos; }

TEST(Comandos, MudamOMacSimulado) {
    EXPECT_EQ(teste::rodarSim("auth deny").status, 0);
    EXPECT_EQ(mac_simulado::sistema::respostaAutenticacao(), mac_simulado::sistema::Autenticacao::negar);
    EXPECT_EQ(teste::rodarSim("display attach").status, 0);
    EXPECT_TRUE(sistema::telaExternaConectada());
    EXPECT_EQ(teste::rodarSim("display detach").status, 0);
    EXPECT_FALSE(sistema::telaExternaConectada());
    EXPECT_EQ(teste::rodarSim("tool fail chown").status, 0);
    EXPECT_TRUE(mac_simulado::sistema::ferramentaFalhando("chown"));
    EXPECT_EQ(teste::rodarSim("tool heal chown").status, 0);
    EXPECT_FALSE(mac_simulado::sistema::ferramentaFalhando("chown"));
}

TEST(Comandos, UsoErradoDaStatus2ENaoMudaNada) {
    for (const char* errado : {"auth", "auth maybe", "display on", "tool fail sh", "tool break cp", "kick", "boot now",
                               "ls", "ls Library", "shutdown x"}) {
        auto saida = teste::rodarSim(errado);
        EXPECT_EQ(saida.status, 2) << errado;
        EXPECT_TRUE(contem(saida.texto, "aerolume-sim: ")) << errado << ": " << saida.texto;
    }
    EXPECT_EQ(mac_simulado::sistema::respostaAutenticacao(), mac_simulado::sistema::Autenticacao::perguntar);
    EXPECT_FALSE(sistema::telaExternaConectada());
    EXPECT_FALSE(mac_simulado::launchd::ativo());
}

TEST(Comandos, LsMostraDonoEModo) {
    auto info = applescript::criar(Servico::interno::fonteAppleScript(
                                       "/bin/mkdir -p '/Library/Application Support/A b'\n"
                                       "/bin/cp /bin/true '/Library/Application Support/A b/p'\n"
                                       "/usr/sbin/chown -R root:wheel '/Library/Application Support/A b'\n"
                                       "/bin/chmod 750 '/Library/Application Support/A b/p'",
                                       "p"))
                    ->executar();
    ASSERT_FALSE(info.has_value());
    auto saida = teste::rodarSim("ls '/Library/Application Support/A b'");
    EXPECT_EQ(saida.status, 0);
    EXPECT_EQ(saida.texto,
              "d 755 root:wheel /Library/Application Support/A b\n"
              "- 750 root:wheel /Library/Application Support/A b/p\n");
    saida = teste::rodarSim("ls /Library/nada");
    EXPECT_NE(saida.status, 0);
    EXPECT_TRUE(contem(saida.texto, "No such file or directory"));
}

TEST(Comandos, StatusMostraOLadoDoSistema) {
    auto saida = teste::rodarSim("status");
    EXPECT_EQ(saida.status, 0);
    EXPECT_TRUE(contem(saida.texto, "launchd: not running")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "last prompt: none")) << saida.texto;

    sistema::dormir();
    mac_simulado::sistema::definirTelaExterna(true);
    mac_simulado::sistema::definirFalhaDeFerramenta("rm", true);
    applescript::criar(Servico::interno::fonteAppleScript("exit 0", "Aerolume quer \"algo\""))->executar();
    const fs::path programa = caminhos::local("/Library/p");
    fs::copy_file("/bin/true", programa);
    std::FILE* lista = std::fopen(caminhos::local("/Library/LaunchDaemons/t.plist").c_str(), "w");
    std::fputs(
        "<plist><dict><key>Label</key><string>com.teste.t</string><key>ProgramArguments</key>"
        "<array><string>/Library/p</string><string>7</string></array><key>RunAtLoad</key><true/></dict></plist>",
        lista);
    std::fclose(lista);
    EXPECT_EQ(teste::rodarSim("boot").status, 0);
    EXPECT_EQ(teste::rodarSim("kick com.teste.t").status, 0);

    saida = teste::rodarSim("status");
    EXPECT_TRUE(contem(saida.texto, "job(s) loaded")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "com.teste.t  (/Library/LaunchDaemons/t.plist)")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "args: \"/Library/p\" \"7\"")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "runs: 2")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "last exit 0")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "external display: attached")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "sleep requests: 1")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "last prompt: \"Aerolume quer \"algo\"\"")) << saida.texto;
    EXPECT_TRUE(contem(saida.texto, "failing tools: rm")) << saida.texto;
}

TEST(Comandos, ResetDeixaUmMacNovo) {
    applescript::criar(Servico::interno::fonteAppleScript("/bin/mkdir -p /Library/Velha", "p"))->executar();
    ASSERT_TRUE(mac_simulado::launchd::ativo());
    mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::cancelar);
    EXPECT_EQ(teste::rodarSim("reset").status, 0);
    EXPECT_FALSE(mac_simulado::launchd::ativo());
    EXPECT_TRUE(fs::is_empty(mac_simulado::raiz()));
    EXPECT_EQ(mac_simulado::sistema::respostaAutenticacao(), mac_simulado::sistema::Autenticacao::perguntar);
}

}  // namespace
