// The system tools as the administrator scripts meet them: chown records owners, and each
// tool can be made to fail with the Mac's kind of message.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/applescript.h"
#include "platform/caminhos.h"
#include "platform/sim/sistema/donos.h"
#include "platform/sim/sistema/estado.h"
#include "service/launchd/launchd_interno.h"
#include "tests/platform/sim/sistema/script_como_root.h"

namespace fs = std::filesystem;

namespace {

using Resultado = teste::ResultadoScript;
const auto rodar = teste::rodarComoRoot;

std::optional<std::string> dono(const std::string& caminhoMac) {
    return mac_simulado::sistema::donoRegistrado(caminhos::local(caminhoMac));
}

const std::string pasta = "'/Library/Application Support/Aerolume'";
const std::string programa = "'/Library/Application Support/Aerolume/aerolume'";
const std::string montar = "/bin/mkdir -p " + pasta + "/sub\n/bin/cp /bin/true " + programa + "\n";

TEST(Chown, RecursivoAlcancaAPastaETudoAbaixo) {
    ASSERT_EQ(rodar(montar + "/usr/sbin/chown -R root:wheel " + pasta).status, 0);
    EXPECT_EQ(dono("/Library/Application Support/Aerolume"), "root:wheel");
    EXPECT_EQ(dono("/Library/Application Support/Aerolume/aerolume"), "root:wheel");
    EXPECT_EQ(dono("/Library/Application Support/Aerolume/sub"), "root:wheel");
    EXPECT_FALSE(dono("/Library/Application Support").has_value());
}

TEST(Chown, SemRecursaoSoOCaminhoDado) {
    ASSERT_EQ(rodar(montar + "/usr/sbin/chown root:wheel " + pasta).status, 0);
    EXPECT_EQ(dono("/Library/Application Support/Aerolume"), "root:wheel");
    EXPECT_FALSE(dono("/Library/Application Support/Aerolume/aerolume").has_value());
}

TEST(Chown, SoODonoOuSoOGrupoMantemAOutraParte) {
    ASSERT_EQ(rodar(montar + "/usr/sbin/chown root:wheel " + programa + "\n/usr/sbin/chown daemon " + programa +
                    "\n/usr/sbin/chown :admin " + pasta)
                  .status,
              0);
    EXPECT_EQ(dono("/Library/Application Support/Aerolume/aerolume"), "daemon:wheel");
    auto donoDaPasta = mac_simulado::sistema::donoDoArquivo(caminhos::local("/Library/Application Support/Aerolume"));
    ASSERT_TRUE(donoDaPasta.has_value());
    EXPECT_TRUE(donoDaPasta->ends_with(":admin")) << *donoDaPasta;
}

// As on a Mac: cp over an existing file keeps its owner; a file made anew has none set.
TEST(Chown, ODonoFicaComOArquivo) {
    ASSERT_EQ(rodar(montar + "/usr/sbin/chown -R root:wheel " + pasta + "\n/bin/cp /bin/false " + programa).status, 0);
    EXPECT_EQ(dono("/Library/Application Support/Aerolume/aerolume"), "root:wheel");
    ASSERT_EQ(rodar("/bin/rm -rf " + pasta + "\n" + montar).status, 0);
    EXPECT_FALSE(dono("/Library/Application Support/Aerolume/aerolume").has_value());
    EXPECT_NE(mac_simulado::sistema::donoDoArquivo(caminhos::local("/Library/Application Support/Aerolume/aerolume")),
              "root:wheel");
}

TEST(Chown, ErrosComoNoMac) {
    auto r = rodar("/usr/sbin/chown root:wheel /Library/Nada");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.erro, "chown: /Library/Nada: No such file or directory");
    r = rodar(montar + "/usr/sbin/chown 'ro ot:wheel' " + programa);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.erro, "chown: ro ot: illegal user name");
    EXPECT_FALSE(dono("/Library/Application Support/Aerolume/aerolume").has_value());
}

struct CasoFalha {
    std::string ferramenta;
    std::string comando;        // runs after `montar`
    std::string mensagem;       // what the failing tool says
    std::string efeitoAusente;  // a Mac path the command would have made
};

void PrintTo(const CasoFalha& caso, std::ostream* saida) { *saida << caso.comando; }

class FerramentaFalhando : public testing::TestWithParam<CasoFalha> {};

TEST_P(FerramentaFalhando, FalhaComMensagemEAsOutrasSeguem) {
    const auto& caso = GetParam();
    ASSERT_EQ(rodar(montar).status, 0);
    ASSERT_TRUE(mac_simulado::sistema::definirFalhaDeFerramenta(caso.ferramenta, true));
    // The script goes on after the failing line, as the administrator scripts do.
    auto r = rodar(caso.comando + "\ns=$?\n: > /Library/Seguiu\nexit $s");
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.erro, caso.mensagem);
    if (!caso.efeitoAusente.empty()) {
        EXPECT_FALSE(fs::exists(caminhos::local(caso.efeitoAusente)));
    }
    EXPECT_TRUE(fs::exists(caminhos::local("/Library/Seguiu")));

    ASSERT_TRUE(mac_simulado::sistema::definirFalhaDeFerramenta(caso.ferramenta, false));
    r = rodar(caso.comando);
    EXPECT_NE(r.erro, caso.mensagem);
    if (!caso.efeitoAusente.empty()) {
        EXPECT_TRUE(fs::exists(caminhos::local(caso.efeitoAusente)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Seis, FerramentaFalhando,
    testing::Values(CasoFalha{"mkdir", "/bin/mkdir -p /Library/Outra", "mkdir: /Library/Outra: Operation not permitted",
                              "/Library/Outra"},
                    CasoFalha{"cp", "/bin/cp /bin/true /Library/copia", "cp: /Library/copia: Operation not permitted",
                              "/Library/copia"},
                    CasoFalha{"chown", "/usr/sbin/chown root:wheel " + programa,
                              "chown: /Library/Application Support/Aerolume/aerolume: Operation not permitted", ""},
                    CasoFalha{"chmod", "/bin/chmod 700 " + programa,
                              "chmod: /Library/Application Support/Aerolume/aerolume: Operation not permitted", ""},
                    CasoFalha{"rm", "/bin/rm -rf " + pasta,
                              "rm: /Library/Application Support/Aerolume: Operation not permitted", ""},
                    CasoFalha{"launchctl", "/bin/launchctl bootstrap system /Library/LaunchDaemons/x.plist",
                              "Bootstrap failed: 5: Input/output error", ""}),
    [](const auto& info) { return info.param.ferramenta; });

TEST(FerramentaFalhando, FalhasDeixamOEfeitoDasOutras) {
    mac_simulado::sistema::definirFalhaDeFerramenta("chmod", true);
    mac_simulado::sistema::definirFalhaDeFerramenta("rm", true);
    EXPECT_NE(rodar(montar + "/bin/chmod 700 " + programa + "\n/bin/rm -rf " + pasta).status, 0);
    EXPECT_TRUE(fs::exists(caminhos::local("/Library/Application Support/Aerolume/aerolume")));
    EXPECT_EQ(
        fs::status(caminhos::local("/Library/Application Support/Aerolume/aerolume")).permissions() & fs::perms::all,
        fs::status("/bin/true").permissions() & fs::perms::all);
    EXPECT_FALSE(mac_simulado::sistema::ehFerramentaDoScript("sh"));
    EXPECT_FALSE(mac_simulado::sistema::definirFalhaDeFerramenta("sh", true));
}

}  // namespace
