#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <ostream>
#include <string>

#include "i18n/idioma_interno.h"

namespace {

struct Ambiente {
    std::optional<std::string> aerolumeLang;
    std::optional<std::string> language;
    std::optional<std::string> lang;
    bool ingles;
};

void PrintTo(const Ambiente& caso, std::ostream* saida) {
    auto texto = [](const std::optional<std::string>& v) { return v ? '"' + *v + '"' : std::string("unset"); };
    *saida << "AEROLUME_LANG=" << texto(caso.aerolumeLang) << " LANGUAGE=" << texto(caso.language)
           << " LANG=" << texto(caso.lang);
}

void definir(const char* nome, const std::optional<std::string>& valor) {
    if (valor)
        setenv(nome, valor->c_str(), 1);
    else
        unsetenv(nome);
}

class RegraDoIdioma : public ::testing::TestWithParam<Ambiente> {};

TEST_P(RegraDoIdioma, EscolheComoOUsuarioPediu) {
    const Ambiente& caso = GetParam();
    for (const char* nome : {"LC_ALL", "LC_MESSAGES"}) unsetenv(nome);
    definir("AEROLUME_LANG", caso.aerolumeLang);
    definir("LANGUAGE", caso.language);
    definir("LANG", caso.lang);
    EXPECT_EQ(Idioma::interno::escolherIngles(), caso.ingles);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RegraDoIdioma,
    ::testing::Values(
        // The variable decides alone, and only the exact lower-case "en" means English.
        Ambiente{"en", "pt_BR", "pt_BR.UTF-8", true}, Ambiente{"EN", "en_US", "en_US.UTF-8", false},
        Ambiente{"en_US", std::nullopt, "en_US.UTF-8", false}, Ambiente{"", "en", "en_US.UTF-8", false},
        Ambiente{"pt", std::nullopt, "en_US.UTF-8", false},
        // Without it, the first preferred language that is Portuguese or English decides.
        Ambiente{std::nullopt, "fr_FR:pt_PT:en_US", std::nullopt, false},
        Ambiente{std::nullopt, "de_DE:en_GB:pt_BR", std::nullopt, true},
        Ambiente{std::nullopt, "PT_br", std::nullopt, false},
        Ambiente{std::nullopt, std::nullopt, "pt_BR.UTF-8", false},
        Ambiente{std::nullopt, std::nullopt, "en_US.UTF-8", true},
        // No match, or no language at all: English.
        Ambiente{std::nullopt, "de_DE", std::nullopt, true}, Ambiente{std::nullopt, std::nullopt, "C.UTF-8", true},
        Ambiente{std::nullopt, std::nullopt, std::nullopt, true}),
    [](const ::testing::TestParamInfo<Ambiente>& info) { return "caso" + std::to_string(info.index); });

TEST(RegraDoIdioma, LcAllVemAntesDeLang) {
    unsetenv("AEROLUME_LANG");
    unsetenv("LANGUAGE");
    setenv("LC_ALL", "pt_BR.UTF-8", 1);
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_FALSE(Idioma::interno::escolherIngles());
}

}  // namespace
