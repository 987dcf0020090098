// Installation and removal when something other than a system tool fails on the simulated
// Mac: the property list cannot be written, the SMC refuses the new minimum, no program can
// restore the factory minimum, the administrator is refused on removal. Each leaves the Mac
// as the outcome says it does.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "i18n/idioma.h"
#include "platform/bundle.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/sistema/launchd/cliente.h"
#include "platform/sim/smc/smc_simulado.h"
#include "service/launchd/launchd.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/apoio/sistema_de_teste.h"

namespace fs = std::filesystem;
namespace sim = mac_simulado::smc;

namespace {

const std::string plist(Servico::plist);
const std::string binario(Servico::binario);
const std::string rotulo(Servico::rotulo);
const std::string programaAntigo = std::string(Servico::pastaAntiga) + "/tide-wind";

using teste::pastasTemporarias;
using teste::mac::carregado;
using teste::mac::escrever;
using teste::mac::existe;
using teste::mac::ler;

// Launchd's runs that the simulated clock makes due.
void passarSegundos(double segundos) {
    mac_simulado::avancarRelogio(segundos);
    ASSERT_TRUE(mac_simulado::launchd::executarVencidos());
}

class FalhaNoMac : public testing::Test {
protected:
    void SetUp() override {
        bundle::definirPrincipal(AEROLUME_BUNDLE);
        ASSERT_TRUE(sim::reiniciar());
        sim::fixarCarga(0.0);
        ASSERT_TRUE(mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::permitir));
    }
};

// A file size limit of 0 makes every write to a file fail, the administrator's as well
// as anyone's, which a permission cannot do to a process that runs as root.
TEST_F(FalhaNoMac, ListaQueNaoPodeSerEscritaDeixaAPastaTemporariaENadaMais) {
    struct sigaction ignorar {};
    ignorar.sa_handler = SIG_IGN;
    struct sigaction antes {};
    ASSERT_EQ(sigaction(SIGXFSZ, &ignorar, &antes), 0);
    rlimit limite{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limite), 0);
    rlimit nenhum = limite;
    nenhum.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &nenhum), 0);
    const auto resultado = Servico::ativar(2500);
    setrlimit(RLIMIT_FSIZE, &limite);
    sigaction(SIGXFSZ, &antes, nullptr);

    EXPECT_EQ(resultado,
              L("Não consegui preparar a instalação: %@", std::make_error_code(std::errc::file_too_large).message()));
    const auto pastas = pastasTemporarias();
    ASSERT_EQ(pastas.size(), 1u);
    EXPECT_TRUE(fs::is_empty(pastas[0])) << "no half-written list stays behind";
    EXPECT_FALSE(mac_simulado::sistema::ultimoPrompt().has_value()) << "nobody was asked for a password";
    EXPECT_FALSE(existe(plist));
    EXPECT_FALSE(existe(binario));
    EXPECT_EQ(sim::valor("F0Mn"), 1200);
}

// Line 10 fails and is ignored: the service still goes in, and launchd's runs report the
// refusal in the log until the SMC takes the minimum.
TEST_F(FalhaNoMac, MinimoRecusadoPeloSmcNaoImpedeAInstalacaoEOServicoInsiste) {
    ASSERT_TRUE(sim::falhar("F0Mn", sim::Falha::resultado));
    EXPECT_EQ(Servico::ativar(2500), std::nullopt);
    EXPECT_TRUE(existe(binario));
    EXPECT_EQ(ler(plist), Servico::plistXML(2500));
    EXPECT_TRUE(carregado(rotulo));
    EXPECT_EQ(sim::valor("F0Mn"), 1200);
    EXPECT_EQ(Servico::minimoConfigurado(), 2500);

    passarSegundos(1);
    const std::string registro = ler(std::string(Servico::log));
    EXPECT_NE(registro.find("cannot read the fan's minimum (F0Mn)"), std::string::npos) << registro;

    ASSERT_TRUE(sim::falhar("F0Mn", sim::Falha::nenhuma));
    passarSegundos(15);
    EXPECT_EQ(sim::valor("F0Mn"), 2500);
    EXPECT_NE(ler(std::string(Servico::log)).find("raised to 2500 RPM (was 1200 RPM)"), std::string::npos);
}

// Neither program can set the factory minimum: the removal still succeeds and removes
// everything, and the fan keeps the minimum it had.
TEST_F(FalhaNoMac, RemocaoSemProgramaQueRestaureOMinimoRemoveTudoEOMinimoFica) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    ASSERT_EQ(sim::valor("F0Mn"), 2500);
    escrever(programaAntigo, "#!/bin/sh\necho \"$*\" >> \"$AEROLUME_SIM_DIR/tide-wind-rodou\"\nexit 1\n",
             fs::perms(0755));
    ASSERT_TRUE(sim::falhar("F0Mn", sim::Falha::resultado));

    EXPECT_EQ(Servico::desativar(), std::nullopt);
    std::ifstream rodou(mac_simulado::diretorio() / "tide-wind-rodou");
    std::string chamada;
    EXPECT_TRUE(std::getline(rodou, chamada)) << "the previous release's program was tried after ours failed";
    EXPECT_EQ(chamada, "1200 --exato");
    for (const std::string& caminho :
         {plist, std::string(Servico::pasta), std::string(Servico::log), std::string(Servico::pastaAntiga)})
        EXPECT_FALSE(existe(caminho)) << caminho;
    EXPECT_FALSE(carregado(rotulo));
    EXPECT_EQ(sim::valor("F0Mn"), 2500);
    EXPECT_FALSE(Servico::minimoConfigurado().has_value());
}

TEST_F(FalhaNoMac, RemocaoRecusadaPeloAdministradorNaoMudaNada) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    const std::string listaAntes = ler(plist);
    ASSERT_TRUE(mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::negar));

    EXPECT_EQ(Servico::desativar(), "O nome de usuário ou a senha do administrador estão incorretos.");
    EXPECT_EQ(ler(plist), listaAntes);
    EXPECT_TRUE(existe(binario));
    EXPECT_TRUE(carregado(rotulo));
    EXPECT_EQ(sim::valor("F0Mn"), 2500);
    EXPECT_EQ(Servico::minimoConfigurado(), 2500);
}

}  // namespace
