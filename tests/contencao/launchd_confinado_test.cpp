// launchd reaches a job's paths as the simulated root: a property list whose program, path
// arguments or log leave the simulated system root, by "/.." or through a symbolic link, is
// not loaded, is named in `aerolume-sim status`, and the lists beside it still load.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/caminhos.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/launchd/cliente.h"
#include "tests/apoio/arquivos.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/contencao/lista_de_job.h"
#include "tests/contencao/processo.h"

namespace fs = std::filesystem;

namespace {

const fs::path& pasta() { return teste::pastaDoTeste(); }

using teste::escrever;

// A program of the simulated Mac, and one outside it, each leaving a mark where it runs.
const std::string programaDoMac = "/usr/local/bin/marca";
fs::path programaDeFora() { return pasta() / "fora" / "marca"; }
const std::string marcaDeFora = "marca-de-fora";

// "/.." as many times as it takes from the simulated root up to "/".
std::string subirAteARaiz() {
    std::string subida;
    for (const auto& parte : mac_simulado::raiz().relative_path()) {
        (void)parte;
        subida += "/..";
    }
    return subida;
}

class LaunchdConfinado : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(teste::rodar({AEROLUME_SIM, "reset"}).status, 0);
        std::error_code erro;
        fs::remove_all(pasta() / "fora", erro);
        for (const auto& achado : arquivosDeFora()) fs::remove(achado);
        escrever(caminhos::local(programaDoMac), "#!/bin/sh\necho \"$@\" >&2\ntouch \"$AEROLUME_SIM_DIR/marca\"\n",
                 fs::perms(0755));
        escrever(programaDeFora(), "#!/bin/sh\necho \"$@\" >&2\ntouch '" + (pasta() / marcaDeFora).string() + "'\n",
                 fs::perms(0755));
        escrever(caminhos::local("/Library/LaunchDaemons/valido.plist"),
                 teste::listaDeJob("com.exemplo.valido", {programaDoMac}, "/Library/Logs/valido.log"));
    }
    void TearDown() override { mac_simulado::launchd::encerrar(); }

    static std::vector<std::string> arquivosDeFora() {
        std::vector<std::string> achados;
        for (const auto& entrada : fs::recursive_directory_iterator(pasta()))
            if (entrada.path().filename().string().starts_with("marca-de-fora") ||
                entrada.path().filename() == "log-de-fora")
                achados.push_back(entrada.path().string());
        return achados;
    }
};

struct ListaHostil {
    const char* caso;
    std::function<std::string()> plist;  // the hostile list, after whatever it needs is in place
};

void PrintTo(const ListaHostil& l, std::ostream* saida) { *saida << l.caso; }

const ListaHostil listasHostis[] = {
    {"ProgramaQueSobe",
     [] { return teste::listaDeJob("com.exemplo.hostil", {subirAteARaiz() + programaDeFora().string()}, ""); }},
    {"LogQueSobe",
     [] {
         return teste::listaDeJob("com.exemplo.hostil", {programaDoMac},
                                  subirAteARaiz() + (pasta() / "log-de-fora").string());
     }},
    {"ArgumentoQueSobe",
     [] {
         return teste::listaDeJob("com.exemplo.hostil",
                                  {programaDoMac, subirAteARaiz() + (pasta() / "segredo").string()}, "");
     }},
    {"ProgramaLigadoParaFora",
     [] {
         fs::create_symlink(programaDeFora(), caminhos::local("/usr/local/bin/ligado"));
         return teste::listaDeJob("com.exemplo.hostil", {"/usr/local/bin/ligado"}, "");
     }},
    {"LogNumaPastaLigadaParaFora",
     [] {
         fs::create_directories(pasta() / "fora" / "logs");
         fs::create_directories(caminhos::local("/Library/Logs"));
         fs::create_directory_symlink(pasta() / "fora" / "logs", caminhos::local("/Library/Logs/fora"));
         return teste::listaDeJob("com.exemplo.hostil", {programaDoMac}, "/Library/Logs/fora/log-de-fora");
     }},
};

class ListaQueSai : public LaunchdConfinado, public testing::WithParamInterface<ListaHostil> {};

TEST_P(ListaQueSai, NaoECarregadaEAsOutrasSim) {
    escrever(caminhos::local("/Library/LaunchDaemons/hostil.plist"), GetParam().plist());
    auto inicio = teste::rodar({AEROLUME_SIM, "boot"});
    EXPECT_EQ(inicio.status, 1);
    EXPECT_NE(inicio.saida.find("/Library/LaunchDaemons/hostil.plist"), std::string::npos) << inicio.saida;
    ASSERT_EQ(teste::rodar({AEROLUME_SIM, "advance", "20"}).status, 0);

    EXPECT_FALSE(mac_simulado::launchd::trabalho("com.exemplo.hostil").has_value());
    auto valido = mac_simulado::launchd::trabalho("com.exemplo.valido");
    ASSERT_TRUE(valido.has_value());
    EXPECT_EQ(valido->ultimoStatus, 0);
    EXPECT_TRUE(fs::exists(mac_simulado::diretorio() / "marca"));
    EXPECT_EQ(arquivosDeFora(), std::vector<std::string>{});

    auto estado = teste::rodar({AEROLUME_SIM, "status"});
    EXPECT_NE(estado.saida.find("not loaded: /Library/LaunchDaemons/hostil.plist ("), std::string::npos)
        << estado.saida;
    EXPECT_NE(estado.saida.find("com.exemplo.valido"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Casos, ListaQueSai, testing::ValuesIn(listasHostis),
                         [](const auto& info) { return std::string(info.param.caso); });

// A program swapped for a link out of the simulated Mac after its job was loaded is not run.
TEST_F(LaunchdConfinado, ProgramaTrocadoPorLigacaoDepoisDeCarregadoNaoRoda) {
    ASSERT_EQ(teste::rodar({AEROLUME_SIM, "boot"}).status, 0);
    ASSERT_TRUE(mac_simulado::launchd::executarVencidos()) << "the run at load has ended";
    fs::remove(caminhos::local(programaDoMac));
    fs::create_symlink(programaDeFora(), caminhos::local(programaDoMac));
    EXPECT_EQ(mac_simulado::launchd::executarAgora("com.exemplo.valido"), std::nullopt);
    auto valido = mac_simulado::launchd::trabalho("com.exemplo.valido");
    ASSERT_TRUE(valido.has_value());
    EXPECT_EQ(valido->ultimoStatus, 78);
    EXPECT_EQ(arquivosDeFora(), std::vector<std::string>{});
}

}  // namespace
