#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/sim/smc/smc_simulado.h"
#include "smc/smc.h"

namespace sim = mac_simulado::smc;

namespace {

using Registro = std::array<std::uint8_t, 80>;

std::uint32_t u32(const std::uint8_t* r, std::size_t pos) {
    std::uint32_t v;
    std::memcpy(&v, r + pos, sizeof v);
    return v;
}

void poreU32(Registro& r, std::size_t pos, std::uint32_t v) { std::memcpy(r.data() + pos, &v, sizeof v); }

Registro registro(std::uint32_t chave, std::uint8_t comando, std::uint32_t tamanho = 0, std::uint32_t indice = 0) {
    Registro r{};
    poreU32(r, 0, chave);
    poreU32(r, 28, tamanho);
    r[42] = comando;
    poreU32(r, 44, indice);
    return r;
}

// Leaves garbage where the library's records will lie, so that a record that is not
// zero-filled shows.
[[gnu::noinline]] void sujarPilha() {
    volatile std::uint8_t lixo[8192];
    for (auto& b : lixo) b = 0xA5;
}

class BibliotecaSmc : public ::testing::Test {
protected:
    void SetUp() override {
        sim::congelar(true);
        sim::zerarContagem();
        sim::observar([this](const sim::Troca& t) { trocas.push_back(t); });
    }
    void TearDown() override { sim::observar({}); }

    std::vector<sim::Troca> trocas;
};

TEST_F(BibliotecaSmc, EmpacotaAteOPrimeiroNulOPrimeiroCaractereNoByteAlto) {
    const struct {
        const char* chave;
        std::uint32_t codigo;
    } casos[] = {
        {"", 0},
        {"F", 0x46000000},
        {"F0", 0x46300000},
        {"F0A", 0x46304100},
        {"F0Ac", 0x46304163},
        {"F0Acxyz", 0x46304163},
        {"#KEY", 0x234B4559},
        {"\xff\x80!~", 0xFF80217E},
    };
    for (const auto& caso : casos) {
        trocas.clear();
        smc_key_info(caso.chave, nullptr, nullptr);
        ASSERT_EQ(trocas.size(), 1u) << caso.chave;
        EXPECT_EQ(u32(trocas[0].entrada, 0), caso.codigo) << caso.chave;
    }
}

TEST_F(BibliotecaSmc, CadaTrocaZeraOsDoisRegistrosEPreencheSoOsCamposDoComando) {
    const std::uint32_t f0ac = 0x46304163, f0mn = 0x46304D6E, contagem = 0x234B4559;
    Registro escrita = registro(f0mn, 6, 2);
    escrita[48] = 0x1F;
    escrita[49] = 0x40;
    const struct {
        const char* nome;
        std::function<void()> operacao;
        std::vector<Registro> entradas;
    } casos[] = {
        {"key_info",
         [] {
             uint32_t t;
             char tipo[5];
             smc_key_info("F0Ac", &t, tipo);
         },
         {registro(f0ac, 9)}},
        {"read_bytes",
         [] {
             uint8_t b[2];
             smc_read_bytes("F0Ac", 2, b);
         },
         {registro(f0ac, 5, 2)}},
        {"write_bytes",
         [] {
             const uint8_t b[2] = {0x1F, 0x40};
             smc_write_bytes("F0Mn", 2, b);
         },
         {escrita}},
        {"key_at",
         [] {
             char c[5];
             smc_key_at(7, c);
         },
         {registro(0, 8, 0, 7)}},
        {"key_count", [] { smc_key_count(); }, {registro(contagem, 9), registro(contagem, 5, 4)}},
    };
    for (const auto& caso : casos) {
        trocas.clear();
        sujarPilha();
        caso.operacao();
        ASSERT_EQ(trocas.size(), caso.entradas.size()) << caso.nome;
        for (std::size_t i = 0; i < trocas.size(); ++i) {
            const sim::Troca& t = trocas[i];
            EXPECT_EQ(t.seletor, 2u) << caso.nome;
            EXPECT_EQ(t.tamanhoEntrada, 80u) << caso.nome;
            EXPECT_EQ(t.tamanhoSaida, 80u) << caso.nome;
            EXPECT_EQ(Registro(std::to_array(t.entrada)), caso.entradas[i]) << caso.nome << " input " << i;
            EXPECT_EQ(Registro(std::to_array(t.saidaRecebida)), Registro{}) << caso.nome << " output " << i;
        }
    }
}

TEST_F(BibliotecaSmc, TamanhoForaDe1a32FalhaSemChamarOKernel) {
    const struct {
        std::uint32_t tamanho;
        bool chamaOKernel;
    } casos[] = {{0, false}, {1, true}, {32, true}, {33, false}, {0xFFFFFFFF, false}};
    for (const auto& caso : casos) {
        std::uint8_t bytes[64] = {};
        sim::zerarContagem();
        const bool lido = smc_read_bytes("F0Ac", caso.tamanho, bytes);
        smc_write_bytes("F0Ac", caso.tamanho, bytes);
        const auto c = sim::contagem();
        EXPECT_EQ(c.chamadas, caso.chamaOKernel ? 2u : 0u) << caso.tamanho;
        if (!caso.chamaOKernel) {
            EXPECT_FALSE(lido);
            EXPECT_EQ(c.aberturas + c.buscas, 0u) << "not even an open for size " << caso.tamanho;
        } else {
            EXPECT_TRUE(lido) << caso.tamanho;
        }
    }
}

TEST_F(BibliotecaSmc, LeituraEscreveExatamenteOTamanhoPedido) {
    ASSERT_TRUE(sim::definirBruto("F0Ac", "fpe2", std::array<std::uint8_t, 2>{0x1F, 0x40}));
    for (std::uint32_t tamanho : {1u, 2u}) {
        std::uint8_t bytes[8];
        std::memset(bytes, 0xEE, sizeof bytes);
        ASSERT_TRUE(smc_read_bytes("F0Ac", tamanho, bytes));
        const std::uint8_t esperado[8] = {0x1F, std::uint8_t(tamanho == 2 ? 0x40 : 0xEE), 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                          0xEE};
        EXPECT_EQ(std::memcmp(bytes, esperado, sizeof bytes), 0) << tamanho;
    }
}

TEST_F(BibliotecaSmc, InformacaoDaChave) {
    std::uint32_t tamanho = 0;
    char tipo[5];
    ASSERT_TRUE(smc_key_info("FNum", &tamanho, tipo));
    EXPECT_EQ(tamanho, 1u);
    EXPECT_STREQ(tipo, "ui8 ");
    ASSERT_TRUE(smc_key_info("F0Mx", &tamanho, nullptr));
    EXPECT_EQ(tamanho, 2u);
    ASSERT_TRUE(smc_key_info("F0Mx", nullptr, tipo));
    EXPECT_STREQ(tipo, "fpe2");
    trocas.clear();
    EXPECT_TRUE(smc_key_info("F0Mx", nullptr, nullptr));
    EXPECT_FALSE(smc_key_info("Zzzz", nullptr, nullptr));
    EXPECT_EQ(trocas.size(), 2u) << "null outputs still make the call";
}

// Whatever goes wrong, the caller's buffers keep what they held.
TEST_F(BibliotecaSmc, FalhasNaoTocamNasSaidas) {
    const struct {
        const char* nome;
        std::function<void()> preparar;
        const char* chave;
        std::uint32_t posicao;
        bool informacaoFalha;
        bool tudoFalha;
    } casos[] = {
        {"unknown key", [] {}, "Zzzz", 100000, true, false},
        {"result byte", [] { sim::falhar("F0Ac", sim::Falha::resultado); }, "F0Ac", 100000, false, false},
        {"kernel call fails", [] { sim::definirDisponibilidade(sim::Disponibilidade::chamadaFalha); }, "F0Ac", 0, true,
         true},
        {"no AppleSMC", [] { sim::definirDisponibilidade(sim::Disponibilidade::semServico); }, "F0Ac", 0, true, true},
        {"client refused", [] { sim::definirDisponibilidade(sim::Disponibilidade::aberturaRecusada); }, "F0Ac", 0, true,
         true},
    };
    for (const auto& caso : casos) {
        sim::reiniciar();
        smc_close();
        caso.preparar();
        std::uint32_t tamanho = 0xDEADBEEF;
        char tipo[5] = {'?', '?', '?', '?', '?'};
        std::uint8_t bytes[32];
        std::memset(bytes, 0xEE, sizeof bytes);
        char chave[5] = {'~', '~', '~', '~', '~'};
        if (caso.informacaoFalha) {
            EXPECT_FALSE(smc_key_info(caso.chave, &tamanho, tipo)) << caso.nome;
            EXPECT_EQ(tamanho, 0xDEADBEEF) << caso.nome;
            EXPECT_EQ(std::string(tipo, 5), "?????") << caso.nome;
        }
        if (caso.tudoFalha) {
            EXPECT_EQ(smc_key_count(), 0u) << caso.nome;
        }
        EXPECT_FALSE(smc_read_bytes(caso.chave, 2, bytes)) << caso.nome;
        for (auto b : bytes) ASSERT_EQ(b, 0xEE) << caso.nome;
        EXPECT_FALSE(smc_key_at(caso.posicao, chave)) << caso.nome;
        EXPECT_EQ(std::string(chave, 5), "~~~~~") << caso.nome;
    }
}

TEST_F(BibliotecaSmc, ContagemDeChaves) {
    const auto bytes = [](std::initializer_list<std::uint8_t> b) { return std::vector<std::uint8_t>(b); };
    const struct {
        const char* nome;
        std::function<void()> preparar;
        std::function<std::uint32_t()> esperado;
        std::size_t trocas;
    } casos[] = {
        {"the machine's keys", [] {}, [] { return std::uint32_t(sim::chaves().size()); }, 2},
        {"big-endian value",
         [&] {
             sim::definirBruto("#KEY", "ui32", bytes({1, 2, 3, 4}));
         },
         [] { return 0x01020304u; }, 2},
        {"type not examined",
         [&] {
             sim::definirBruto("#KEY", "flt ", bytes({0, 0, 1, 0}));
         },
         [] { return 256u; }, 2},
        {"size 2",
         [&] {
             sim::definirBruto("#KEY", "ui32", bytes({0, 9}));
         },
         [] { return 0u; }, 1},
        {"size 5",
         [&] {
             sim::definirBruto("#KEY", "ui32", bytes({0, 0, 0, 9, 0}));
         },
         [] { return 0u; }, 1},
        {"size 0 reported", [] { sim::falhar("#KEY", sim::Falha::tamanho0); }, [] { return 0u; }, 1},
        {"no #KEY", [] { sim::remover("#KEY"); }, [] { return 0u; }, 1},
        {"reading fails", [] { sim::falhar("#KEY", sim::Falha::resultado); }, [] { return 0u; }, 2},
    };
    for (const auto& caso : casos) {
        sim::reiniciar();
        sim::congelar(true);
        caso.preparar();
        trocas.clear();
        EXPECT_EQ(smc_key_count(), caso.esperado()) << caso.nome;
        EXPECT_EQ(trocas.size(), caso.trocas) << caso.nome;
    }
}

TEST_F(BibliotecaSmc, ChaveNaPosicaoPercorreAEnumeracao) {
    const auto nomes = sim::chaves();
    ASSERT_FALSE(nomes.empty());
    for (std::uint32_t i = 0; i < nomes.size(); ++i) {
        char chave[5] = {};
        ASSERT_TRUE(smc_key_at(i, chave)) << i;
        ASSERT_EQ(std::string(chave, 5), nomes[i] + '\0') << i;
    }
    EXPECT_EQ(nomes.front(), "#KEY");
}

TEST_F(BibliotecaSmc, AbreUmaVezEReabreDepoisDeFechar) {
    ASSERT_TRUE(smc_open());
    auto c = sim::contagem();
    EXPECT_EQ(c.matching, 1u);
    EXPECT_EQ(c.ultimoNomeProcurado, "AppleSMC");
    EXPECT_EQ(c.ultimaPortaDeBusca, 0u);
    EXPECT_EQ(c.aberturas, 1u);
    EXPECT_EQ(c.ultimaTarefa, aerolume_io_task_self());
    EXPECT_EQ(c.ultimoTipoDeConexao, 0u);
    EXPECT_EQ(c.liberacoes, 1u) << "the service object is released";
    EXPECT_NE(c.ultimoObjetoLiberado, 0u);

    ASSERT_TRUE(smc_open());
    std::uint8_t bytes[2];
    ASSERT_TRUE(smc_read_bytes("F0Ac", 2, bytes));
    EXPECT_EQ(sim::contagem().aberturas, 1u);
    EXPECT_EQ(sim::contagem().matching, 1u);

    smc_close();
    smc_close();
    EXPECT_EQ(sim::contagem().fechamentos, 1u);
    ASSERT_TRUE(smc_read_bytes("F0Ac", 2, bytes)) << "an exchange opens by itself";
    EXPECT_EQ(sim::contagem().aberturas, 2u);
}

TEST_F(BibliotecaSmc, SemServicoNadaEAbertoENadaLiberado) {
    sim::definirDisponibilidade(sim::Disponibilidade::semServico);
    EXPECT_FALSE(smc_open());
    EXPECT_EQ(sim::contagem().aberturas, 0u);
    EXPECT_EQ(sim::contagem().liberacoes, 0u);
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    EXPECT_TRUE(smc_open()) << "the next call tries again";
}

TEST_F(BibliotecaSmc, AberturaRecusadaLiberaOServicoETentaDeNovoDepois) {
    sim::definirDisponibilidade(sim::Disponibilidade::aberturaRecusada);
    EXPECT_FALSE(smc_open());
    EXPECT_EQ(sim::contagem().liberacoes, 1u);
    std::uint8_t bytes[2];
    EXPECT_FALSE(smc_read_bytes("F0Ac", 2, bytes));
    EXPECT_EQ(sim::contagem().aberturas, 2u);
    EXPECT_EQ(sim::contagem().chamadas, 0u) << "no kernel call without a connection";
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    EXPECT_TRUE(smc_read_bytes("F0Ac", 2, bytes));
}

TEST_F(BibliotecaSmc, FalhaDaChamadaOuResultadoNaoFechaAConexao) {
    std::uint8_t bytes[2];
    ASSERT_TRUE(smc_open());
    sim::definirDisponibilidade(sim::Disponibilidade::chamadaFalha);
    EXPECT_FALSE(smc_read_bytes("F0Ac", 2, bytes));
    sim::definirDisponibilidade(sim::Disponibilidade::normal);
    EXPECT_FALSE(smc_read_bytes("Zzzz", 2, bytes));
    EXPECT_TRUE(smc_read_bytes("F0Ac", 2, bytes));
    EXPECT_EQ(sim::contagem().aberturas, 1u);
    EXPECT_EQ(sim::contagem().fechamentos, 0u);
}

}  // namespace
