#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"

namespace {

TEST(TextosEmPortugues, VoltamComoForamEscritos) {
    EXPECT_FALSE(Idioma::ingles());
    EXPECT_EQ(Idioma::locale().identificador, "pt_BR");
    EXPECT_EQ(L("Aplicar"), "Aplicar");
    EXPECT_EQ(L("—"), "—");
    EXPECT_EQ(L("%@ (fábrica)", "1.200"), "1.200 (fábrica)");
    EXPECT_EQ(L("Serviço ativo — mínimo de %@ RPM", "2.500"), "Serviço ativo — mínimo de 2.500 RPM");
}

TEST(TextosEmPortugues, ArgumentosEntramSemTraducaoEmOrdem) {
    EXPECT_EQ(L("%@ e %@", "Aplicar", "%@"), "Aplicar e %@");
    // A placeholder without an argument stays as written instead of reading past the list.
    EXPECT_EQ(L("%@ / %@", "um"), "um / %@");
}

struct CasoRpm {
    double valor;
    const char* texto;
};

void PrintTo(const CasoRpm& caso, std::ostream* saida) { *saida << caso.valor << " -> " << caso.texto; }

class RpmEmPortugues : public ::testing::TestWithParam<CasoRpm> {};

TEST_P(RpmEmPortugues, ArredondaEAgrupaComPonto) { EXPECT_EQ(rpmTexto(GetParam().valor), GetParam().texto); }

INSTANTIATE_TEST_SUITE_P(Casos, RpmEmPortugues,
                         ::testing::Values(CasoRpm{0, "0"}, CasoRpm{0.5, "1"}, CasoRpm{-0.5, "-1"}, CasoRpm{-0.4, "0"},
                                           CasoRpm{2.5, "3"}, CasoRpm{-2.5, "-3"}, CasoRpm{999.4, "999"},
                                           CasoRpm{999.5, "1.000"}, CasoRpm{1999.5, "2.000"}, CasoRpm{1234.5, "1.235"},
                                           CasoRpm{2150, "2.150"}, CasoRpm{-1234567, "-1.234.567"},
                                           CasoRpm{1e20, "100.000.000.000.000.000.000"}, CasoRpm{std::nan(""), "—"},
                                           CasoRpm{std::numeric_limits<double>::infinity(), "—"},
                                           CasoRpm{-std::numeric_limits<double>::infinity(), "—"}),
                         [](const ::testing::TestParamInfo<CasoRpm>& info) {
                             return "caso" + std::to_string(info.index);
                         });

}  // namespace
