#include <gtest/gtest.h>
#include <stdlib.h>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"

namespace {

// English is chosen before the first text of the case.
class TextosEmIngles : public ::testing::Test {
protected:
    void SetUp() override { setenv("AEROLUME_LANG", "en", 1); }
};

TEST_F(TextosEmIngles, TraduzOQueATabelaTemEDevolveORestoIgual) {
    ASSERT_TRUE(Idioma::ingles());
    EXPECT_EQ(Idioma::locale().identificador, "en_US");
    EXPECT_EQ(L("Aplicar"), "Apply");
    EXPECT_EQ(L("Máximo"), "Maximum");
    EXPECT_EQ(L("Não deu certo"), "That didn't work");
    EXPECT_EQ(L("—"), "—");
    EXPECT_EQ(L("2.150"), "2.150");
    EXPECT_EQ(L("aplicar"), "aplicar");  // keys are whole texts, case included
}

TEST_F(TextosEmIngles, FormatosSaoTraduzidosAntesDePreencher) {
    EXPECT_EQ(L("%@ (fábrica)", "1.200"), "1.200 (factory)");
    EXPECT_EQ(L("Serviço ativo — mínimo de %@ RPM", rpmTexto(2500)), "Service on — minimum of 2,500 RPM");
    EXPECT_EQ(L("O Aerolume quer manter a ventoinha em no mínimo %@ RPM.", rpmTexto(1500)),
              "Aerolume wants to keep the fan at a minimum of 1,500 RPM.");
    EXPECT_EQ(L("Há uma versão nova do serviço (põe o Mac para dormir ao fechar a tampa). Clique em Aplicar "
                "para atualizar."),
              "There's a new version of the service (puts the Mac to sleep when you close the lid). Click Apply "
              "to update.");
}

TEST_F(TextosEmIngles, RpmUsaOMesmoNumeroComVirgula) {
    EXPECT_EQ(rpmTexto(1999.5), "2,000");
    EXPECT_EQ(rpmTexto(1234.5), "1,235");
    EXPECT_EQ(rpmTexto(999.4), "999");
    EXPECT_EQ(rpmTexto(-1234567), "-1,234,567");
}

}  // namespace
