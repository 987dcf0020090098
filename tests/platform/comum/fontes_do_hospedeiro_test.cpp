// The host's font configuration, cut to the interface's families, loading on a thread of its
// own while the application starts.
#include "platform/comum/fontes_do_hospedeiro.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "ui/componentes/fontes.h"

namespace {

using hospedeiro::comecarACarregarFontes;
using hospedeiro::configuracaoDasFamilias;
using hospedeiro::ConfiguracaoDeFontes;
using hospedeiro::esperarFontes;
using hospedeiro::podeCarregarNumaLinha;

struct Fonte {
    std::string familia;
    std::string formato;
    std::string arquivo;
};

std::vector<Fonte> fontesDe(FcConfig* configuracao) {
    std::vector<Fonte> fontes;
    const FcFontSet* conjunto = FcConfigGetFonts(configuracao, FcSetSystem);
    for (int i = 0; conjunto && i < conjunto->nfont; ++i) {
        FcChar8* familia = nullptr;
        FcChar8* formato = nullptr;
        FcChar8* arquivo = nullptr;
        FcPatternGetString(conjunto->fonts[i], FC_FAMILY, 0, &familia);
        FcPatternGetString(conjunto->fonts[i], FC_FONTFORMAT, 0, &formato);
        FcPatternGetString(conjunto->fonts[i], FC_FILE, 0, &arquivo);
        auto texto = [](const FcChar8* s) { return s ? std::string(reinterpret_cast<const char*>(s)) : std::string(); };
        fontes.push_back({texto(familia), texto(formato), texto(arquivo)});
    }
    return fontes;
}

bool algumaTipo1(const std::vector<Fonte>& fontes, std::string_view familia) {
    for (const Fonte& fonte : fontes)
        if (fonte.familia == familia && fonte.formato == "Type 1") return true;
    return false;
}

}  // namespace

// The host has Nimbus Sans in Type 1 files as well as OpenType ones, and a hundred other
// families; the cut keeps the OpenType and TrueType files of the families asked for.
TEST(FontesDoHospedeiro, SoAsFamiliasPedidasEmArquivosOpenTypeOuTrueType) {
    const ConfiguracaoDeFontes inteira(FcInitLoadConfigAndFonts());
    ASSERT_TRUE(inteira);
    const std::vector<Fonte> todas = fontesDe(inteira.get());
    ASSERT_TRUE(algumaTipo1(todas, "Nimbus Sans")) << "the fixture needs the Type 1 Nimbus Sans files";

    const std::array<std::string_view, 2> familias = {"Inter", "Nimbus Sans"};
    const ConfiguracaoDeFontes cortada = configuracaoDasFamilias(familias);
    ASSERT_TRUE(cortada);
    const std::vector<Fonte> fontes = fontesDe(cortada.get());
    std::set<std::string> vistas;
    for (const Fonte& fonte : fontes) {
        EXPECT_TRUE(fonte.familia == "Inter" || fonte.familia == "Nimbus Sans") << fonte.arquivo;
        EXPECT_TRUE(fonte.formato == "CFF" || fonte.formato == "TrueType") << fonte.arquivo;
        vistas.insert(fonte.familia);
    }
    EXPECT_EQ(vistas, (std::set<std::string>{"Inter", "Nimbus Sans"}));
    std::size_t esperadas = 0;
    for (const Fonte& fonte : todas)
        if ((fonte.familia == "Inter" || fonte.familia == "Nimbus Sans") && fonte.formato != "Type 1") ++esperadas;
    EXPECT_EQ(fontes.size(), esperadas);
}

// A name is matched as it is written, never read as part of the configuration.
TEST(FontesDoHospedeiro, SemNenhumaDasFamiliasNaoHaConfiguracaoCortada) {
    const std::string_view casos[] = {
        "Família que não existe",
        "Inter</string></patelt></pattern><pattern><patelt name=\"family\"><string>DejaVu Sans",
        "",
    };
    for (const std::string_view familia : casos) {
        const std::array<std::string_view, 1> familias = {familia};
        EXPECT_FALSE(configuracaoDasFamilias(familias)) << familia;
    }
}

// The host's rules still decide how the fonts are drawn: here a configuration of the
// user's own that turns hinting off for Inter.
TEST(FontesDoHospedeiro, RegrasDaConfiguracaoContinuamValendo) {
    std::string modelo = (std::filesystem::temp_directory_path() / "aerolume-fontes-XXXXXX").string();
    ASSERT_NE(mkdtemp(modelo.data()), nullptr);
    const std::filesystem::path pasta = modelo;
    const std::filesystem::path arquivo = pasta / "fonts.conf";
    std::ofstream(arquivo) << "<?xml version=\"1.0\"?><fontconfig><include>/etc/fonts/fonts.conf</include>"
                              "<match target=\"font\"><test name=\"family\"><string>Inter</string></test>"
                              "<edit name=\"hinting\" mode=\"assign\"><bool>false</bool></edit></match></fontconfig>";
    const std::array<std::string_view, 1> familias = {"Inter"};
    const ConfiguracaoDeFontes configuracao = configuracaoDasFamilias(familias, arquivo.c_str());
    std::filesystem::remove_all(pasta);
    ASSERT_TRUE(configuracao);

    FcPattern* pedido = FcNameParse(reinterpret_cast<const FcChar8*>("Inter"));
    FcConfigSubstitute(configuracao.get(), pedido, FcMatchPattern);
    FcDefaultSubstitute(pedido);
    FcResult resultado = FcResultNoMatch;
    FcPattern* achada = FcFontMatch(configuracao.get(), pedido, &resultado);
    ASSERT_NE(achada, nullptr);
    FcBool hinting = FcTrue;
    EXPECT_EQ(FcPatternGetBool(achada, FC_HINTING, 0, &hinting), FcResultMatch);
    EXPECT_FALSE(hinting);
    FcPatternDestroy(achada);
    FcPatternDestroy(pedido);
}

// The process these tests run in was given the window's families, as the application is.
TEST(FontesDoHospedeiro, ProcessoVeSoAsFamiliasDaJanela) {
    comecarACarregarFontes(familiasDaJanela);
    esperarFontes();
    const std::set<std::string> permitidas(familiasDaJanela.begin(), familiasDaJanela.end());
    const std::vector<Fonte> fontes = fontesDe(FcConfigGetCurrent());
    ASSERT_FALSE(fontes.empty());
    for (const Fonte& fonte : fontes) EXPECT_TRUE(permitidas.count(fonte.familia)) << fonte.arquivo;
}

// The display's plugin takes a launcher's token out of the environment while it connects, so
// with one there, nothing may read the environment alongside it.
TEST(FontesDoHospedeiro, NaoUsaLinhaPropriaComTokenDeInicioNoAmbiente) {
    EXPECT_TRUE(podeCarregarNumaLinha());
    for (const char* token : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        setenv(token, "aerolume-1", 1);
        EXPECT_FALSE(podeCarregarNumaLinha()) << token;
        unsetenv(token);
    }
}

// Asked again (or after the wait), it neither starts a second thread nor replaces the first,
// which would end the process.
TEST(FontesDoHospedeiro, ComecaUmaVezEEsperaQuantasVezesForPreciso) {
    EXPECT_TRUE(comecarACarregarFontes(familiasDaJanela));
    EXPECT_TRUE(comecarACarregarFontes(familiasDaJanela));
    esperarFontes();
    esperarFontes();
    EXPECT_TRUE(comecarACarregarFontes(familiasDaJanela));
}
