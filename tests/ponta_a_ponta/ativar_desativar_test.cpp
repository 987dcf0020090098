// Apply and Turn off on a fresh simulated Mac, through Servico as the application calls it,
// and the inspection the window is built from.
#include <filesystem>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"
#include "platform/bundle.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/smc/smc_simulado.h"
#include "service/launchd/launchd.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/ponta_a_ponta/mac_simulado.h"

namespace fs = std::filesystem;

namespace ponta {
namespace {

const std::string plist(Servico::plist);
const std::string pasta(Servico::pasta);
const std::string binario(Servico::binario);
const std::string log(Servico::log);
const std::string rotulo(Servico::rotulo);

using Aplicar = MacSimulado;

TEST_F(Aplicar, InstalaOServicoQueMantemOMinimo) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);

    EXPECT_EQ(dono(pasta), "root:wheel");
    EXPECT_EQ(dono(binario), "root:wheel");
    EXPECT_EQ(modo(binario), 0755u);
    EXPECT_EQ(ler(binario), ler(bundle::recurso("aerolume").value()));
    EXPECT_EQ(dono(plist), "root:wheel");
    EXPECT_EQ(modo(plist), 0644u);
    EXPECT_EQ(ler(plist), Servico::plistXML(2500));
    EXPECT_EQ(rotulosCarregados(), std::vector<std::string>{rotulo});
    EXPECT_EQ(f0Mn(), 2500);
    EXPECT_EQ(mac_simulado::sistema::ultimoPrompt(),
              L("O Aerolume quer manter a ventoinha em no mínimo %@ RPM.", rpmTexto(2500)));
    EXPECT_TRUE(pastasTemporarias().empty());

    avancar(30);
    EXPECT_GE(f0Ac(), 2500);
    EXPECT_EQ(Servico::minimoConfigurado(), 2500);
    EXPECT_TRUE(Servico::temTampa());
    EXPECT_FALSE(Servico::soAntigo());
    // launchd made the log; runs that find the minimum in place write nothing to it.
    EXPECT_TRUE(existe(log));
    EXPECT_EQ(ler(log), "");
}

TEST_F(Aplicar, AplicarDeNovoSubstituiOMinimo) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    ASSERT_EQ(Servico::ativar(1800), std::nullopt);
    EXPECT_EQ(f0Mn(), 1800);
    EXPECT_EQ(ler(plist), Servico::plistXML(1800));
    EXPECT_EQ(rotulosCarregados(), std::vector<std::string>{rotulo});
    avancar(15);
    EXPECT_EQ(f0Mn(), 1800);
}

TEST_F(Aplicar, OInicioDoSistemaTrazOServicoDeVolta) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    // Switched off: launchd and its jobs are gone and the SMC is back at its factory minimum.
    ASSERT_EQ(sim("shutdown"), 0);
    ASSERT_TRUE(mac_simulado::smc::definirValor("F0Mn", 1200));
    ASSERT_EQ(sim("boot"), 0);
    avancar(1);
    EXPECT_EQ(rotulosCarregados(), std::vector<std::string>{rotulo});
    EXPECT_EQ(f0Mn(), 2500);
}

TEST_F(Aplicar, QuemBaixaOMinimoEDesfeitoNaProximaRodada) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    avancar(1);
    ASSERT_TRUE(mac_simulado::smc::definirValor("F0Mn", 1500));
    avancar(15);
    EXPECT_EQ(f0Mn(), 2500);
    const std::string registro = ler(log);
    EXPECT_EQ(std::count(registro.begin(), registro.end(), '\n'), 1) << registro;
    EXPECT_NE(registro.find("raised to 2500 RPM (was 1500 RPM)"), std::string::npos) << registro;

    // A higher minimum that the system asks for stays.
    ASSERT_TRUE(mac_simulado::smc::definirValor("F0Mn", 3200));
    avancar(15);
    EXPECT_EQ(f0Mn(), 3200);
}

TEST_F(Aplicar, AppEmCaminhoComEspacosEAspas) {
    const fs::path app = teste::pastaDoTeste() / "Meus Apps" / "O'Brien \"teste\" $HOME" / "Aerolume.app";
    fs::create_directories(app / "Contents" / "Resources");
    fs::copy_file(bundle::recurso("aerolume").value(), app / "Contents" / "Resources" / "aerolume");
    bundle::definirPrincipal(app);
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    EXPECT_EQ(ler(binario), ler(app / "Contents" / "Resources" / "aerolume"));
    EXPECT_EQ(modo(binario), 0755u);
    EXPECT_TRUE(carregado(rotulo));
    EXPECT_EQ(f0Mn(), 2500);
}

TEST_F(Aplicar, CancelarDeixaTudoComoEstava) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    avancar(1);
    const auto antes = retrato();
    ASSERT_TRUE(mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::cancelar));
    EXPECT_EQ(Servico::ativar(3000), "");
    EXPECT_EQ(Servico::desativar(), "");
    EXPECT_EQ(retrato(), antes);
    EXPECT_TRUE(pastasTemporarias().empty());
    EXPECT_EQ(rotulosCarregados(), std::vector<std::string>{rotulo});
    EXPECT_EQ(f0Mn(), 2500);
}

TEST_F(Aplicar, AutenticacaoNegadaNaoMudaNada) {
    ASSERT_TRUE(mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::negar));
    const auto antes = retrato();
    // The Mac words its refusal in the language the application shows.
    EXPECT_EQ(Servico::ativar(2500), "O nome de usuário ou a senha do administrador estão incorretos.");
    EXPECT_EQ(retrato(), antes);
    EXPECT_TRUE(pastasTemporarias().empty());
    EXPECT_FALSE(Servico::minimoConfigurado().has_value());
    EXPECT_EQ(f0Mn(), 1200);
}

TEST_F(Aplicar, SemOProgramaNoAppNadaAcontece) {
    const fs::path app = teste::pastaDoTeste() / "Vazio.app";
    fs::create_directories(app / "Contents" / "Resources");
    bundle::definirPrincipal(app);
    EXPECT_EQ(Servico::ativar(2500), L("O programa do serviço não está dentro do app."));
    EXPECT_FALSE(mac_simulado::sistema::ultimoPrompt().has_value());
    EXPECT_FALSE(existe(plist));
}

using Desativar = MacSimulado;

TEST_F(Desativar, RemoveAsTresGeracoesEVoltaAoMinimoDeFabrica) {
    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    instalarVersaoAnterior();
    instalarVersaoMaisAntiga();
    ASSERT_EQ(sim("boot"), 0);
    avancar(1);
    ASSERT_TRUE(carregado("com.quillmoss.fenmoor"));

    EXPECT_EQ(Servico::desativar(), std::nullopt);
    for (const auto& caminho : arquivosDasTresGeracoes()) EXPECT_FALSE(existe(caminho)) << caminho;
    EXPECT_TRUE(rotulosCarregados().empty());
    EXPECT_EQ(f0Mn(), 1200);
    // The current program restored the minimum, so the previous one was not needed.
    EXPECT_EQ(chamadasDaVersaoAnterior().find("1200 --exato"), std::string::npos);
    EXPECT_FALSE(Servico::minimoConfigurado().has_value());
    EXPECT_FALSE(Servico::temTampa());
    EXPECT_FALSE(Servico::soAntigo());
    avancar(30);
    EXPECT_EQ(f0Mn(), 1200);
}

TEST_F(Desativar, AplicarEDesativarNaoMexemForaDoMacSimulado) {
    std::error_code erro;
    const std::vector<std::string> reais = {"/Library", "/bin/launchctl", "/usr/sbin/chown", "/System"};
    std::vector<bool> antes;
    for (const auto& caminho : reais) antes.push_back(fs::exists(caminho, erro));
    const auto bundleAntes = ler(bundle::recurso("aerolume").value());

    ASSERT_EQ(Servico::ativar(2500), std::nullopt);
    avancar(15);
    ASSERT_EQ(Servico::desativar(), std::nullopt);

    for (std::size_t i = 0; i < reais.size(); ++i) EXPECT_EQ(fs::exists(reais[i], erro), antes[i]) << reais[i];
    EXPECT_EQ(ler(bundle::recurso("aerolume").value()), bundleAntes);
    EXPECT_TRUE(pastasTemporarias().empty());
}

TEST_F(Desativar, SemNadaInstaladoTambemDaCerto) {
    EXPECT_EQ(Servico::desativar(), std::nullopt);
    EXPECT_EQ(mac_simulado::sistema::ultimoPrompt(),
              L("O Aerolume quer desativar o mínimo da ventoinha e voltar ao de fábrica."));
    EXPECT_EQ(f0Mn(), 1200);
}

}  // namespace
}  // namespace ponta
