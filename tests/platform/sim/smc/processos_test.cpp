#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/sim/base/simulador.h"
#include "platform/sim/smc/smc_simulado.h"
#include "smc/smc.h"

namespace sim = mac_simulado::smc;

namespace {

constexpr int escritores = 4;
constexpr int leitores = 3;
constexpr int chavesPorEscritor = 60;
constexpr int escritasPorEscritor = 400;

std::string chaveNova(int escritor, int i) {
    return std::string{'W', char('a' + escritor), char('0' + i / 10), char('0' + i % 10)};
}
std::string chavePropria(int escritor) { return std::string{'Z', char('a' + escritor), '0', '0'}; }

std::vector<std::uint8_t> conteudo(int escritor, int i) {
    return {std::uint8_t(escritor), std::uint8_t(i), 0xC0, 0xDE};
}

// Each returns 0 when all went as it should, otherwise the step that failed.
int escrever(int escritor) {
    setenv(mac_simulado::variavelRoot, mac_simulado::marcaRoot().c_str(), 1);
    for (int i = 0; i < escritasPorEscritor; ++i) {
        if (i < chavesPorEscritor && !sim::definirBruto(chaveNova(escritor, i), "ui32", conteudo(escritor, i)))
            return 1;
        const std::uint8_t valor[2] = {std::uint8_t((i + 1) >> 8), std::uint8_t(i + 1)};
        if (!smc_write_bytes(chavePropria(escritor).c_str(), 2, valor)) return 2;
    }
    return 0;
}

int ler(std::size_t chavesAntes) {
    for (int i = 0; i < 1000; ++i) {
        std::uint32_t tamanho = 0;
        char tipo[5] = {};
        std::uint8_t bytes[2] = {};
        if (!smc_key_info("F0Ac", &tamanho, tipo) || tamanho != 2 || std::string(tipo) != "fpe2") return 1;
        if (!smc_read_bytes("F0Ac", 2, bytes)) return 2;
        const double rpm = (bytes[0] << 8 | bytes[1]) * 0.25;
        if (rpm < 1000 || rpm > 6000) return 3;
        const std::uint32_t n = smc_key_count();
        if (n < chavesAntes || n > chavesAntes + escritores * chavesPorEscritor) return 4;
        if (sim::valor("F0Mn") != 1200) return 5;
    }
    return 0;
}

pid_t gerar(const std::function<int()>& trabalho) {
    const pid_t filho = fork();
    if (filho == 0) _exit(trabalho());
    return filho;
}

TEST(ProcessosSimultaneos, NenhumaEscritaSePerdeENadaSeCorrompe) {
    for (int e = 0; e < escritores; ++e)
        ASSERT_TRUE(sim::definirBruto(chavePropria(e), "ui16", std::vector<std::uint8_t>{0, 0}));
    const std::size_t antes = sim::chaves().size();
    const std::uint64_t trocasAntes = sim::trocas();

    std::vector<pid_t> filhos;
    for (int e = 0; e < escritores; ++e) filhos.push_back(gerar([e] { return escrever(e); }));
    for (int l = 0; l < leitores; ++l) filhos.push_back(gerar([antes] { return ler(antes); }));
    for (pid_t filho : filhos) {
        int status = 0;
        ASSERT_EQ(waitpid(filho, &status, 0), filho);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "process " << filho;
    }

    const auto nomes = sim::chaves();
    EXPECT_EQ(nomes.size(), antes + escritores * chavesPorEscritor);
    EXPECT_EQ(smc_key_count(), nomes.size());
    EXPECT_EQ(std::set<std::string>(nomes.begin(), nomes.end()).size(), nomes.size()) << "no key twice";
    for (const auto& nome : nomes) ASSERT_TRUE(sim::chave(nome)) << nome << " is listed but cannot be found";
    for (int e = 0; e < escritores; ++e) {
        for (int i = 0; i < chavesPorEscritor; ++i) EXPECT_EQ(sim::chave(chaveNova(e, i))->bytes, conteudo(e, i));
        EXPECT_EQ(sim::valor(chavePropria(e)), escritasPorEscritor);
    }
    const std::uint64_t minimoDeTrocas = std::uint64_t(escritores) * escritasPorEscritor + leitores * 1000 * 4;
    EXPECT_GE(sim::trocas() - trocasAntes, minimoDeTrocas);
}

}  // namespace
