#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <tuple>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"

namespace {

// One run of the application in each language, chosen before the first text of the case.
struct Lingua {
    const char* nome;
    const char* aerolumeLang;
    bool ingles;
    const char* locale;
};

constexpr Lingua portugues{"Portugues", "pt", false, "pt_BR"};
constexpr Lingua ingles{"Ingles", "en", true, "en_US"};

void PrintTo(const Lingua& lingua, std::ostream* saida) { *saida << lingua.nome; }

template <typename Caso>
class PorLingua : public ::testing::TestWithParam<std::tuple<Lingua, Caso>> {
protected:
    void SetUp() override { setenv("AEROLUME_LANG", lingua().aerolumeLang, 1); }
    const Lingua& lingua() const { return std::get<0>(this->GetParam()); }
    const Caso& caso() const { return std::get<1>(this->GetParam()); }
    const char* esperado() const { return lingua().ingles ? caso().ingles : caso().portugues; }
};

template <typename Caso>
std::string nomeDoCaso(const ::testing::TestParamInfo<std::tuple<Lingua, Caso>>& info) {
    return std::string(std::get<0>(info.param).nome) + "_" + std::get<1>(info.param).nome;
}

// A text as the interface asks for it, and what it reads in each language.
struct Texto {
    const char* nome;
    std::string (*obter)();
    const char* portugues;
    const char* ingles;
};

void PrintTo(const Texto& caso, std::ostream* saida) { *saida << caso.nome; }

const Texto textos[] = {
    {"Traduzido", [] { return L("Aplicar"); }, "Aplicar", "Apply"},
    {"TraduzidoComAcento", [] { return L("Máximo"); }, "Máximo", "Maximum"},
    {"TraduzidoComApostrofo", [] { return L("Não deu certo"); }, "Não deu certo", "That didn't work"},
    {"Longo",
     [] {
         return L(
             "Há uma versão nova do serviço (põe o Mac para dormir ao fechar a tampa). Clique em Aplicar para "
             "atualizar.");
     },
     "Há uma versão nova do serviço (põe o Mac para dormir ao fechar a tampa). Clique em Aplicar para atualizar.",
     "There's a new version of the service (puts the Mac to sleep when you close the lid). Click Apply to update."},
    // What the table lacks comes back as written; keys are whole texts, case included.
    {"Travessao", [] { return L("—"); }, "—", "—"},
    {"Numero", [] { return L("2.150"); }, "2.150", "2.150"},
    {"OutraCaixa", [] { return L("aplicar"); }, "aplicar", "aplicar"},
    // The format is translated before it is filled; the arguments enter untranslated, in order.
    {"Formato", [] { return L("%@ (fábrica)", "1.200"); }, "1.200 (fábrica)", "1.200 (factory)"},
    {"FormatoComRpm", [] { return L("Serviço ativo — mínimo de %@ RPM", rpmTexto(2500)); },
     "Serviço ativo — mínimo de 2.500 RPM", "Service on — minimum of 2,500 RPM"},
    {"FraseComRpm", [] { return L("O Aerolume quer manter a ventoinha em no mínimo %@ RPM.", rpmTexto(1500)); },
     "O Aerolume quer manter a ventoinha em no mínimo 1.500 RPM.",
     "Aerolume wants to keep the fan at a minimum of 1,500 RPM."},
    {"ArgumentosSemTraducao", [] { return L("%@ e %@", "Aplicar", "%@"); }, "Aplicar e %@", "Aplicar e %@"},
    // A placeholder without an argument stays as written instead of reading past the list.
    {"ArgumentoFaltando", [] { return L("%@ / %@", "um"); }, "um / %@", "um / %@"},
};

using Textos = PorLingua<Texto>;

TEST_P(Textos, ComoOUsuarioLe) {
    ASSERT_EQ(Idioma::ingles(), lingua().ingles);
    EXPECT_EQ(Idioma::locale().identificador, lingua().locale);
    EXPECT_EQ(caso().obter(), esperado());
}

INSTANTIATE_TEST_SUITE_P(Casos, Textos,
                         ::testing::Combine(::testing::Values(portugues, ingles), ::testing::ValuesIn(textos)),
                         nomeDoCaso<Texto>);

// Rounded half away from zero and grouped by thousands with the language's separator.
struct Rpm {
    const char* nome;
    double valor;
    const char* portugues;
    const char* ingles;
};

void PrintTo(const Rpm& caso, std::ostream* saida) { *saida << caso.valor; }

const Rpm rpms[] = {
    {"Zero", 0, "0", "0"},
    {"MeioSobe", 0.5, "1", "1"},
    {"MenosMeioDesce", -0.5, "-1", "-1"},
    {"MenosQuaseMeioEZero", -0.4, "0", "0"},
    {"DoisEMeio", 2.5, "3", "3"},
    {"MenosDoisEMeio", -2.5, "-3", "-3"},
    {"AbaixoDeMil", 999.4, "999", "999"},
    {"ArredondaParaMil", 999.5, "1.000", "1,000"},
    {"ArredondaParaDoisMil", 1999.5, "2.000", "2,000"},
    {"MilEQuebrados", 1234.5, "1.235", "1,235"},
    {"Inteiro", 2150, "2.150", "2,150"},
    {"MilhoesNegativos", -1234567, "-1.234.567", "-1,234,567"},
    {"AlemDe64Bits", 1e20, "100.000.000.000.000.000.000", "100,000,000,000,000,000,000"},
    {"NaoNumero", std::nan(""), "—", "—"},
    {"Infinito", std::numeric_limits<double>::infinity(), "—", "—"},
    {"MenosInfinito", -std::numeric_limits<double>::infinity(), "—", "—"},
};

using Rpms = PorLingua<Rpm>;

TEST_P(Rpms, ArredondaEAgrupa) { EXPECT_EQ(rpmTexto(caso().valor), esperado()); }

INSTANTIATE_TEST_SUITE_P(Casos, Rpms,
                         ::testing::Combine(::testing::Values(portugues, ingles), ::testing::ValuesIn(rpms)),
                         nomeDoCaso<Rpm>);

}  // namespace
