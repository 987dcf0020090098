// The simulated launchd meets property lists made to crash, hang or balloon their reader:
// each one is skipped and named, and every other job still loads.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/caminhos.h"
#include "platform/sim/sistema/launchd/cliente.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/lista_binaria.h"
#include "tests/platform/sim/sistema/ferramenta_sim.h"
#include "tests/platform/sim/sistema/script_como_root.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

using teste::mac::escrever;

void fifo(const std::string& caminhoMac) {
    const fs::path local = caminhos::local(caminhoMac);
    fs::create_directories(local.parent_path());
    ASSERT_EQ(::mkfifo(local.c_str(), 0644), 0);
}

const std::string valida =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>Label</key><string>com.teste.valida</string>"
    "<key>ProgramArguments</key><array><string>/bin/true</string></array></dict></plist>\n";

// Beside the valid list: nested 100,000 deep, 2^30 nodes copied out of shared references,
// a program argument holding a NUL, and a FIFO.
void prepararLaunchDaemons() {
    escrever("/Library/LaunchDaemons/valida.plist", valida);
    escrever("/Library/LaunchDaemons/aninhada.plist", teste::listaAninhada(100000));
    escrever("/Library/LaunchDaemons/compartilhada.plist", teste::listaCompartilhada(30, 2));
    escrever("/Library/LaunchDaemons/nulo.plist", teste::listaComArgumentos({"/bin/true\0/../x"s, "1500"}));
    fifo("/Library/LaunchDaemons/fifo.plist");
}

class LaunchdHostil : public ::testing::Test {
protected:
    void SetUp() override { fs::remove_all(caminhos::local("/Library/LaunchDaemons")); }
    void TearDown() override { mac_simulado::launchd::encerrar(); }
};

TEST_F(LaunchdHostil, InicioDoSistemaPulaCadaListaHostilENomeiaCadaUma) {
    prepararLaunchDaemons();
    auto falhas = mac_simulado::launchd::iniciarSistema();
    std::sort(falhas.begin(), falhas.end());
    EXPECT_EQ(falhas, (std::vector<std::string>{
                          "/Library/LaunchDaemons/aninhada.plist: Bootstrap failed: 5: Input/output error",
                          "/Library/LaunchDaemons/compartilhada.plist: Bootstrap failed: 5: Input/output error",
                          "/Library/LaunchDaemons/fifo.plist: not a regular file of at most 1 MiB",
                          "/Library/LaunchDaemons/nulo.plist: Bootstrap failed: 5: Input/output error",
                      }));
    ASSERT_TRUE(mac_simulado::launchd::ativo());
    auto trabalhos = mac_simulado::launchd::trabalhos();
    ASSERT_TRUE(trabalhos.has_value());
    ASSERT_EQ(trabalhos->size(), 1u);
    EXPECT_EQ((*trabalhos)[0].rotulo, "com.teste.valida");
}

// launchctl inside an administrator script gives launchd's answer for an unusable list,
// and launchd goes on serving.
TEST_F(LaunchdHostil, LaunchctlRecusaListaHostilSemTravar) {
    prepararLaunchDaemons();
    ASSERT_TRUE(mac_simulado::launchd::garantir());
    for (const char* nome : {"aninhada", "compartilhada", "nulo", "fifo"}) {
        auto r = teste::rodarComoRoot("/bin/launchctl bootstrap system /Library/LaunchDaemons/"s + nome + ".plist");
        EXPECT_EQ(r.status, 5) << nome;
        EXPECT_EQ(r.erro, "Bootstrap failed: 5: Input/output error") << nome;
    }
    EXPECT_EQ(teste::rodarComoRoot("/bin/launchctl bootstrap system /Library/LaunchDaemons/valida.plist").status, 0);
    EXPECT_TRUE(mac_simulado::launchd::trabalho("com.teste.valida").has_value());
}

TEST_F(LaunchdHostil, BootMostraAListaHostilECarregaAValida) {
    escrever("/Library/LaunchDaemons/valida.plist", valida);
    escrever("/Library/LaunchDaemons/aninhada.plist", teste::listaAninhada(100000));
    auto boot = teste::rodarSim("boot");
    EXPECT_EQ(boot.status, 1);
    EXPECT_EQ(boot.texto,
              "aerolume-sim: /Library/LaunchDaemons/aninhada.plist: Bootstrap failed: 5: Input/output error\n");
    auto status = teste::rodarSim("status");
    EXPECT_NE(status.texto.find("com.teste.valida  (/Library/LaunchDaemons/valida.plist)"), std::string::npos)
        << status.texto;
}

}  // namespace
