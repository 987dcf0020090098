// Paths that a shell or an AppleScript literal would read as code: the application stored
// in such a folder, or a temporary directory named so, still installs the service on the
// simulated Mac, and nothing named inside the path ever runs. Every command hidden in these
// names would create a marker file in the simulated Mac's folder, the one place a script run
// as the simulated root can write; none may appear.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "platform/bundle.h"
#include "platform/caminhos.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/sistema/execucao.h"
#include "platform/sim/sistema/launchd/cliente.h"
#include "platform/sim/smc/smc_simulado.h"
#include "service/launchd/launchd.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/mac_de_teste.h"

namespace fs = std::filesystem;

namespace {

struct NomeHostil {
    const char* caso;
    std::string nome;
};

void PrintTo(const NomeHostil& n, std::ostream* saida) { *saida << n.caso; }

const std::vector<NomeHostil> nomesHostis = {
    {"AspasEBarra", "O'Brien \"aspas\" \\\" \\ fim'"},
    {"Substituicao", "$(touch \"$AEROLUME_SIM_DIR/marca.cifrao\")"},
    {"Crases", "`touch \"$AEROLUME_SIM_DIR/marca.crase\"`"},
    {"QuebraDeLinha", "linha\n touch \"$AEROLUME_SIM_DIR/marca.linha\"; echo \"\n"},
    {"AspaSimplesQueFecha", "x'; touch \"$AEROLUME_SIM_DIR/marca.aspa\"; echo '"},
    {"AppleScriptQueFecha", "x\" & (do shell script \"touch $AEROLUME_SIM_DIR/marca.applescript\") & \""},
    {"NaoAscii", "Ventoinha ção 日本 ünï ∞ €"},
    {"Variaveis", "$HOME ${IFS} * ? [a] ~ ! & | ; < >"},
};

using teste::ler;

std::vector<std::string> marcas() {
    std::vector<std::string> achadas;
    for (const auto& entrada : fs::directory_iterator(mac_simulado::diretorio()))
        if (entrada.path().filename().string().starts_with("marca.")) achadas.push_back(entrada.path().string());
    return achadas;
}

class InstalacaoHostil : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(mac_simulado::smc::reiniciar());
        mac_simulado::smc::fixarCarga(0.0);
        ASSERT_TRUE(mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::permitir));
        // A marker would be seen: a script run as root does create it there.
        auto controle = mac_simulado::sistema::executarComoRoot("touch \"$AEROLUME_SIM_DIR/marca.controle\"");
        ASSERT_TRUE(std::holds_alternative<mac_simulado::sistema::ResultadoScript>(controle));
        ASSERT_EQ(marcas().size(), 1u);
        fs::remove(mac_simulado::diretorio() / "marca.controle");
    }

    // A copy of the build's Aerolume.app in a folder of that name.
    fs::path copiarApp(const std::string& pasta) {
        const fs::path app = teste::pastaDoTeste() / "apps" / pasta / "Aerolume.app";
        fs::create_directories(app.parent_path());
        fs::copy(AEROLUME_BUNDLE, app, fs::copy_options::recursive);
        return app;
    }

    void esperarInstalado() {
        EXPECT_EQ(ler(caminhos::local(Servico::plist)), Servico::plistXML(2500));
        EXPECT_TRUE(mac_simulado::launchd::trabalho(std::string(Servico::rotulo)).has_value());
        EXPECT_EQ(mac_simulado::smc::valor("F0Mn"), 2500);
        EXPECT_EQ(marcas(), std::vector<std::string>{});
    }
};

class CaminhoHostil : public InstalacaoHostil, public testing::WithParamInterface<NomeHostil> {};

TEST_P(CaminhoHostil, AppGuardadoNessaPastaInstalaSemRodarONome) {
    const fs::path app = copiarApp(GetParam().nome);
    bundle::definirPrincipal(app);
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    EXPECT_EQ(ler(caminhos::local(Servico::binario)), ler(app / "Contents" / "Resources" / "aerolume"));
    esperarInstalado();
}

TEST_P(CaminhoHostil, DiretorioTemporarioComEsseNomeInstalaSemRodarONome) {
    bundle::definirPrincipal(AEROLUME_BUNDLE);
    const fs::path temporario = teste::pastaDoTeste() / "tmp" / GetParam().nome;
    fs::create_directories(temporario);
    setenv("TMPDIR", temporario.c_str(), 1);
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    esperarInstalado();
    EXPECT_TRUE(fs::is_empty(temporario)) << "the installation's own folder is gone";
}

INSTANTIATE_TEST_SUITE_P(Nomes, CaminhoHostil, testing::ValuesIn(nomesHostis),
                         [](const auto& info) { return std::string(info.param.caso); });

// Every hostile name at once, one folder inside the other.
TEST_F(InstalacaoHostil, AppNoFundoDeTodasAsPastasHostisInstala) {
    std::string pasta;
    for (const auto& n : nomesHostis) pasta += (pasta.empty() ? "" : "/") + n.nome;
    const fs::path app = copiarApp(pasta);
    bundle::definirPrincipal(app);
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    EXPECT_EQ(ler(caminhos::local(Servico::binario)), ler(app / "Contents" / "Resources" / "aerolume"));
    esperarInstalado();
}

}  // namespace
