// An English window on a simulated Mac whose administrator says no: the failure sheet and
// the Mac's own refusal under it are both in English.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "platform/bundle.h"
#include "platform/sim/sistema/estado.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/componentes/botao.h"
#include "ui/componentes/folha.h"
#include "ui/componentes/janela.h"

namespace {

using RecusaEmIngles = teste_ui::TesteUi;

TEST_F(RecusaEmIngles, FolhaDeFalhaComARecusaDoMacEmIngles) {
    setenv("AEROLUME_LANG", "en", 1);  // before the first text decides the language
    bundle::definirPrincipal(AEROLUME_BUNDLE);
    ASSERT_TRUE(mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::negar));
    auto app = teste_ui::janelaAberta();

    ASSERT_EQ(app->vistas().bAplicar()->text(), "Turn on");
    app->vistas().bAplicar()->click();
    Folha* folha = nullptr;
    ASSERT_TRUE(teste_ui::esperarAte([&] { return (folha = Folha::aberta(app->janela())) != nullptr; }, 60000));
    EXPECT_EQ(folha->mensagem(), "That didn't work");
    EXPECT_EQ(folha->informativo(), "The administrator user name or password was incorrect.");
    ASSERT_TRUE(teste_ui::esperarAte([&] { return !app->controle().ocupado(); }, 60000));
}

}  // namespace
