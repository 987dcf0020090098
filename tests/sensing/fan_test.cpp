/*
 * Tests Fan::leitura against the simulated SMC. It reads F0Ac, F0Mn and F0Mx in that order, then
 * temperature keys until one is plausible. The fixture records, from the SMC exchanges that carry
 * the marker byte, which keys were asked about, so each test can check both the result and the
 * order and stopping point of the reads. Other tests cover unavailable SMC services, a connection
 * kept open between readings, and the single labelled queue shared by all threads.
 */
#include "sensing/fan.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/sim/smc/smc_simulado.h"
#include "smc/smc.h"

namespace sim = mac_simulado::smc;

namespace {

// Fixed point with 8 fraction bits, high byte first: 127.5 gives 32640, i.e. {0x7F, 0x80}; -1
// gives -256, i.e. {0xFF, 0x00}.
std::vector<std::uint8_t> sp78(double v) {
    const auto bruto = std::uint16_t(std::int16_t(v * 256));
    return {std::uint8_t(bruto >> 8), std::uint8_t(bruto)};
}

// A frozen machine, so that every value stays as the test sets it, and the keys whose
// information each reading asks for.
class LeituraDoFan : public ::testing::Test {
protected:
    void SetUp() override {
        sim::congelar(true);
        sim::observar([this](const sim::Troca& t) {
            // Only exchanges with 9 at input byte 42 are recorded. Their first four bytes, read as
            // a native integer, are written out most significant byte first as the four-character
            // key.
            if (t.entrada[42] != 9) return;
            std::uint32_t codigo;
            std::memcpy(&codigo, t.entrada, sizeof codigo);
            perguntadas.push_back({char(codigo >> 24), char(codigo >> 16), char(codigo >> 8), char(codigo)});
        });
    }
    // The observer captures this, so it must be cleared before the fixture is destroyed.
    void TearDown() override { sim::observar({}); }

    std::vector<std::string> perguntadas;
};

TEST_F(LeituraDoFan, LeAsVelocidadesEAPrimeiraTemperaturaNosDoisModelos) {
    const struct {
        const char* modelo;
        const char* tipoDoFan;
        const char* tipoDaTemperatura;
        double maximo;
    } casos[] = {
        {"MacBookPro13,1", "fpe2", "sp78", 6000},
        {"MacBookPro16,1", "flt ", "flt ", 5400},
    };
    for (const auto& caso : casos) {
        ASSERT_TRUE(sim::reiniciar(caso.modelo));
        sim::congelar(true);
        // Confirms each model really uses the encoding under test. The values set below are
        // multiples of 0.25, so both encodings hold them exactly. F0Mx is not set, so the model's
        // own maximum is expected.
        ASSERT_EQ(sim::chave("F0Ac")->tipo, caso.tipoDoFan);
        ASSERT_EQ(sim::chave("TC0P")->tipo, caso.tipoDaTemperatura);
        ASSERT_TRUE(sim::definirValor("F0Ac", 2345.5));
        ASSERT_TRUE(sim::definirValor("F0Mn", 2000.25));
        ASSERT_TRUE(sim::definirValor("TC0P", 52.5));
        const auto r = Fan::leitura();
        ASSERT_TRUE(r) << caso.modelo;
        EXPECT_EQ(r->atual, 2345.5) << caso.modelo;
        EXPECT_EQ(r->minimo, 2000.25) << caso.modelo;
        EXPECT_EQ(r->maximo, caso.maximo) << caso.modelo;
        EXPECT_EQ(r->temperatura, 52.5) << caso.modelo;
    }
}

TEST_F(LeituraDoFan, Fpe2DeTamanhoUmUsaOByteZeroComoAlto) {
    ASSERT_TRUE(sim::definirBruto("F0Ac", "fpe2", std::array<std::uint8_t, 1>{0x1F}));
    const auto r = Fan::leitura();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->atual, 1984.0);
}

TEST_F(LeituraDoFan, TemperaturaEAPrimeiraPlausivelNaOrdemDasChaves) {
    const std::vector<std::uint8_t> nan = {0x00, 0x00, 0xC0, 0x7F};
    const struct {
        const char* nome;
        std::function<void()> preparar;
        std::optional<double> esperada;
        std::vector<std::string> lidas;
    } casos[] = {
        {"first key reads 0",
         [] {
             sim::definirValor("TC0P", 0);
             sim::definirValor("TC0D", 48);
         },
         48.0,
         {"TC0P", "TC0D"}},
        {"bounds excluded",
         [] {
             sim::definirValor("TC0P", 5.0);
             sim::definirValor("TC0D", 125.0);
             sim::definirValor("TC0E", 5.0 + 1.0 / 256);
         },
         5.0 + 1.0 / 256,
         {"TC0P", "TC0D", "TC0E"}},
        {"just under the top", [] { sim::definirValor("TC0P", 124.75); }, 124.75, {"TC0P"}},
        {"missing, undecodable or not a number",
         [&] {
             sim::remover("TC0P");
             sim::falhar("TC0D", sim::Falha::tipo);
             sim::definirBruto("TC0E", "flt ", nan);
             sim::falhar("TC0F", sim::Falha::resultado);
             sim::definirValor("TCXC", 61);
         },
         61.0,
         {"TC0P", "TC0D", "TC0E", "TC0F", "TCXC"}},
        {"none plausible",
         [] {
             sim::definirValor("TC0P", -10);
             sim::definirValor("TC0D", 125);
             sim::definirValor("TC0E", 4.99);
             sim::falhar("TC0F", sim::Falha::tamanho33);
             sim::definirBruto("TCXC", "sp78", sp78(127.5));
         },
         std::nullopt,
         {"TC0P", "TC0D", "TC0E", "TC0F", "TCXC"}},
    };
    for (const auto& caso : casos) {
        sim::reiniciar();
        sim::congelar(true);
        caso.preparar();
        perguntadas.clear();
        const auto r = Fan::leitura();
        ASSERT_TRUE(r) << caso.nome;
        EXPECT_EQ(r->temperatura, caso.esperada) << caso.nome;
        // The first three keys asked are always the fan keys; only the temperature keys that
        // follow are compared.
        std::vector<std::string> lidas(perguntadas.begin() + 3, perguntadas.end());
        EXPECT_EQ(lidas, caso.lidas) << caso.nome;
    }
}

TEST_F(LeituraDoFan, ChaveDoFanSemValorNaoDaLeituraENadaDepoisELido) {
    const std::vector<std::string> fan = {"F0Ac", "F0Mn", "F0Mx"};
    const std::map<std::string, std::function<void(const std::string&)>> modos = {
        {"missing", [](const std::string& c) { sim::remover(c); }},
        {"result", [](const std::string& c) { sim::falhar(c, sim::Falha::resultado); }},
        {"size 0", [](const std::string& c) { sim::falhar(c, sim::Falha::tamanho0); }},
        {"size 33", [](const std::string& c) { sim::falhar(c, sim::Falha::tamanho33); }},
        {"unknown type", [](const std::string& c) { sim::falhar(c, sim::Falha::tipo); }},
        {"integer type",
         [](const std::string& c) {
             sim::definirBruto(c, "ui16", std::array<std::uint8_t, 2>{0x1F, 0x40});
         }},
    };
    for (std::size_t i = 0; i < fan.size(); ++i) {
        for (const auto& [modo, estragar] : modos) {
            sim::reiniciar();
            sim::congelar(true);
            estragar(fan[i]);
            perguntadas.clear();
            EXPECT_FALSE(Fan::leitura()) << fan[i] << " " << modo;
            // A bad fan key at index i ends the reading there, so exactly the first i+1 fan keys
            // were asked.
            EXPECT_EQ(perguntadas, std::vector<std::string>(fan.begin(), fan.begin() + long(i) + 1))
                << fan[i] << " " << modo;
        }
    }
}

TEST_F(LeituraDoFan, SmcInalcancavelNaoDaLeituraEAProximaTentaDeNovo) {
    for (auto d : {sim::Disponibilidade::semServico, sim::Disponibilidade::aberturaRecusada,
                   sim::Disponibilidade::chamadaFalha}) {
        // Closing first forces the next reading to reopen, so the chosen failure is actually met.
        smc_close();
        sim::definirDisponibilidade(d);
        EXPECT_FALSE(Fan::leitura()) << int(d);
        sim::definirDisponibilidade(sim::Disponibilidade::normal);
        EXPECT_TRUE(Fan::leitura()) << int(d);
    }
}

TEST_F(LeituraDoFan, NoMaximoDezesseisTrocasEUmaSoAbertura) {
    sim::zerarContagem();
    ASSERT_TRUE(Fan::leitura());
    // Two exchanges per key: three fan keys plus one temperature key give 8.
    EXPECT_EQ(sim::contagem().chamadas, 8u) << "the first temperature is taken";

    for (const char* t : {"TC0P", "TC0D", "TC0E", "TC0F", "TCXC"}) sim::definirValor(t, 0);
    sim::zerarContagem();
    const auto r = Fan::leitura();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->temperatura);
    // All five temperature keys are tried and none is plausible: (3 + 5) × 2 = 16 exchanges, the
    // most a reading can take.
    EXPECT_EQ(sim::contagem().chamadas, 16u);
    EXPECT_EQ(sim::contagem().aberturas, 0u) << "the connection stays open between readings";
}

TEST(FilaDoFan, UmaSoFilaRotuladaParaTodasAsThreads) {
    std::array<despacho::FilaSerial*, 8> vistas{};
    std::vector<std::thread> threads;
    // Eight threads ask for the queue at once; every one must get the same object.
    for (auto& vista : vistas) threads.emplace_back([&vista] { vista = &Fan::fila(); });
    for (auto& t : threads) t.join();
    for (auto* vista : vistas) EXPECT_EQ(vista, &Fan::fila());
    EXPECT_EQ(Fan::fila().rotulo(), "aerolume.smc");

    std::optional<FanReading> lida;
    // A reading run synchronously on that queue completes and gives a value.
    Fan::fila().sincrono([&] { lida = Fan::leitura(); });
    EXPECT_TRUE(lida);
}

}  // namespace
