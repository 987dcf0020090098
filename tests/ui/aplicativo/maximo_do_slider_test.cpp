// A reading that lowers the slider's maximum: the label, the buttons, the password prompt
// and the installed property list all carry the same whole number at once, and nothing
// below the factory minimum is ever offered.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"
#include "platform/bundle.h"
#include "platform/caminhos.h"
#include "platform/sim/sistema/estado.h"
#include "service/launchd/launchd.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/componentes/botao.h"
#include "ui/componentes/deslizante.h"
#include "ui/componentes/folha.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/rotulo.h"

namespace fs = std::filesystem;

namespace {

struct CasoMaximo {
    const char* nome;
    int marcaAntes;     // where the user left the slider under the maximum of 4000; -1: untouched at 2000
    double maximoLido;  // the reading's fan maximum
    std::int64_t mostrado;
    bool aplicavel;
};

void PrintTo(const CasoMaximo& caso, std::ostream* saida) { *saida << caso.nome; }

std::string lerArquivo(const fs::path& arquivo) {
    std::ifstream entrada(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
}

class MaximoDoSliderNaAcao : public teste_ui::TesteUi, public testing::WithParamInterface<CasoMaximo> {
protected:
    MaximoDoSliderNaAcao() {
        const fs::path app = teste::pastaDoTeste() / "Aerolume.app";
        bundle::definirPrincipal(app);
        const fs::path programa = app / "Contents" / "Resources" / "aerolume";
        fs::create_directories(programa.parent_path());
        std::ofstream(programa) << "#!/bin/sh\nexit 0\n";
        fs::permissions(programa, fs::perms::owner_all);
        std::error_code erro;
        fs::remove(caminhos::local(Servico::plist), erro);
        mac_simulado::sistema::limparEstado();
        mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::permitir);
    }

    std::unique_ptr<App> app;
};

TEST_P(MaximoDoSliderNaAcao, RotuloPromptEListaTemOMesmoNumero) {
    const CasoMaximo& caso = GetParam();
    app = teste_ui::janelaAberta();
    app->mostrar(FanReading(2150, 1200, 6000, 50.0));
    if (caso.marcaAntes >= 0) app->vistas().slider()->moverPara(caso.marcaAntes);

    app->mostrar(FanReading(2150, 1200, caso.maximoLido, 50.0));
    const QString rotulo = QString::fromStdString(rpmTexto(static_cast<double>(caso.mostrado)) + " RPM");
    EXPECT_EQ(app->vistas().sliderValor()->text(), rotulo);
    EXPECT_EQ(app->vistas().bAplicar()->isEnabled(), caso.aplicavel);

    app->vistas().bAplicar()->click();
    app->aplicar();  // as the Return key would, whatever the button's state
    ASSERT_TRUE(teste_ui::esperarAte([&] { return !app->controle().ocupado(); }, 60000));
    EXPECT_EQ(app->janela()->findChild<Folha*>("alertaFalha"), nullptr);
    if (!caso.aplicavel) {
        EXPECT_FALSE(mac_simulado::sistema::ultimoPrompt().has_value());
        EXPECT_FALSE(fs::exists(caminhos::local(Servico::plist)));
        return;
    }
    EXPECT_EQ(mac_simulado::sistema::ultimoPrompt(), L("O Aerolume quer manter a ventoinha em no mínimo %@ RPM.",
                                                       rpmTexto(static_cast<double>(caso.mostrado))));
    EXPECT_EQ(lerArquivo(caminhos::local(Servico::plist)), Servico::plistXML(caso.mostrado));
    EXPECT_EQ(app->vistas().sliderValor()->text(), rotulo);
}

INSTANTIATE_TEST_SUITE_P(Casos, MaximoDoSliderNaAcao,
                         testing::Values(CasoMaximo{"zeroDepoisDe2000", -1, 0, 0, false},
                                         CasoMaximo{"zeroDepoisDe4000", 28, 0, 0, false},
                                         CasoMaximo{"abaixoDoMinimoDeFabrica", 28, 1199, 1100, false},
                                         CasoMaximo{"de4000Para3550", 28, 3550, 3500, true},
                                         CasoMaximo{"de2000Para3550", -1, 3550, 2000, true},
                                         CasoMaximo{"exatamenteOMinimoDeFabrica", 28, 1299, 1200, true}),
                         [](const auto& info) { return std::string(info.param.nome); });

// Once the reading is whole again, the slider comes back into range and Apply with it.
TEST_F(MaximoDoSliderNaAcao, MaximoQueVoltaDevolveOAplicar) {
    app = std::make_unique<App>([] { return std::optional<FanReading>(FanReading(2150, 1200, 6000, 50.0)); });
    app->montarJanela();
    app->atualizarServico();
    app->mostrar(FanReading(2150, 1200, 0, 50.0));
    ASSERT_FALSE(app->vistas().bAplicar()->isEnabled());
    app->mostrar(FanReading(2150, 1200, 6000, 50.0));
    EXPECT_EQ(app->vistas().slider()->maximoValor(), 4000);
    EXPECT_EQ(app->vistas().sliderValor()->text(), "1.200 RPM");
    EXPECT_TRUE(app->vistas().bAplicar()->isEnabled());
}

}  // namespace
