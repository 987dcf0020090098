// The Linux backend against described Macs: the SMC library and the application's reading
// through the applesmc driver's attributes, writes of the minimum, enumeration, hostile
// attribute contents, displays and capacities.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/apoio/arquivos.h"
#include "tests/platform/linux/umockdev.h"

namespace {

using teste_linux::comAtributo;
using teste_linux::descricao;
using teste_linux::Execucao;
using teste_linux::rodar;
using teste_linux::semAtributo;

const std::string minimo11 = "cat /sys/devices/platform/applesmc.768/fan1_min";
const std::string minimoT2 = "cat /sys/bus/acpi/devices/APP0001:00/fan1_min";

using teste::linhas;

// Three readings; the first also finds the keys, the others cost one attribute read a key.
TEST(BackendLinux, LeituraDeCadaModeloCustaUmaLeituraDeAtributoPorChave) {
    const struct {
        const char* modelo;
        const char* leitura;
        int sensores;
    } casos[] = {
        {"MacBookPro11,1", "atual=1309.00 minimo=1299.00 maximo=6199.00 temperatura=48.2500", 31},
        {"MacBookPro13,1", "atual=1802.00 minimo=1200.00 maximo=6156.00 temperatura=44.2500", 33},
        {"MacBookPro15,1", "atual=3337.00 minimo=1836.00 maximo=5616.00 temperatura=53.0000", 10},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.modelo);
        const auto r = rodar({descricao(caso.modelo), {AEROLUME_LEITOR, "ler", "3"}});
        ASSERT_EQ(r.status, 0) << r.erro;
        const auto l = linhas(r.saida);
        ASSERT_EQ(l.size(), 3u) << r.saida;
        // F0Ac, F0Mn, F0Mx and TC0P; the first reading also reads every sensor's label once.
        EXPECT_EQ(l[0], std::string(caso.leitura) + " leituras=" + std::to_string(4 + caso.sensores));
        EXPECT_EQ(l[1], std::string(caso.leitura) + " leituras=4");
        EXPECT_EQ(l[2], std::string(caso.leitura) + " leituras=4");
    }
}

TEST(BackendLinux, SemDriverNaoHaServicoAppleSmc) {
    const std::string soDmi = "P: /devices/virtual/dmi/id\nE: SUBSYSTEM=dmi\nA: product_name=MacBookPro11,1\\n\n";
    auto r = rodar({soDmi, {AEROLUME_LEITOR, "ler", "1"}});
    EXPECT_EQ(r.saida, "sem leitura leituras=0\n") << r.erro;
    r = rodar({soDmi, {AEROLUME_LEITOR, "gravar", "F0Mn", "2", "14", "50"}});
    EXPECT_EQ(r.saida, "sem servico\n");
    // A T2 Mac's ACPI device without the driver bound has no fan attributes.
    const std::string t2SemDriver =
        "P: /devices/LNXSYSTM:00/LNXSYBUS:00/PNP0A08:00/device:85/APP0001:00\nE: SUBSYSTEM=acpi\nA: path=\\\\_SB_.PCI0.SMCD\\n\n";
    r = rodar({t2SemDriver, {AEROLUME_LEITOR, "ler", "1"}});
    EXPECT_EQ(r.saida, "sem leitura leituras=0\n") << r.erro;
}

// fpe2 1300 is 0x1450; "flt " 1900 is 0x44ED8000, little-endian.
TEST(BackendLinux, GravacaoDoMinimo) {
    const auto mbp11 = descricao("MacBookPro11,1");
    const struct {
        const char* caso;
        Execucao execucao;
        const char* saida;
    } casos[] = {
        {"root grava", {mbp11, {AEROLUME_LEITOR, "gravar", "F0Mn", "2", "14", "50"}, "", minimo11},
         "retorno=0x00000000 resultado=0x00 chave=F0Mn\n1300\n"},
        {"sem root", {mbp11, {AEROLUME_LEITOR, "gravar", "F0Mn", "2", "14", "50"}, "", minimo11, true},
         "retorno=0xe00002c1 resultado=0x00 chave=-\n1299\n"},
        {"driver recusa",
         {mbp11, {AEROLUME_LEITOR, "gravar", "F0Mn", "2", "14", "50"}, "rm \"$APPLESMC/fan1_min\"; mkdir \"$APPLESMC/fan1_min\""},
         "retorno=0xe00002bc resultado=0x00 chave=-\n"},
        {"um quarto de RPM", {mbp11, {AEROLUME_LEITOR, "gravar", "F0Mn", "2", "14", "51"}, "", minimo11},
         "retorno=0x00000000 resultado=0x86 chave=F0Mn\n1299\n"},
        {"tamanho errado", {mbp11, {AEROLUME_LEITOR, "gravar", "F0Mn", "4", "14", "50", "0", "0"}, "", minimo11},
         "retorno=0x00000000 resultado=0x86 chave=F0Mn\n1299\n"},
        {"outra chave", {mbp11, {AEROLUME_LEITOR, "gravar", "F0Ac", "2", "14", "50"}, "", minimo11},
         "retorno=0x00000000 resultado=0x86 chave=F0Ac\n1299\n"},
        {"a tampa não existe", {mbp11, {AEROLUME_LEITOR, "gravar", "MSLD", "1", "1"}, "", minimo11},
         "retorno=0x00000000 resultado=0x84 chave=MSLD\n1299\n"},
        {"T2 recusa", {descricao("MacBookPro15,1"), {AEROLUME_LEITOR, "gravar", "F0Mn", "4", "0", "80", "ed", "44"}, "", minimoT2},
         "retorno=0x00000000 resultado=0x86 chave=F0Mn\n1836\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const auto r = rodar(caso.execucao);
        EXPECT_EQ(r.status, 0) << r.erro;
        EXPECT_EQ(r.saida, caso.saida) << r.erro;
    }
}

// Any user reads the key count; only root moves the driver's position to read a key.
TEST(BackendLinux, EnumeracaoSoComoRoot) {
    const auto mbp11 = descricao("MacBookPro11,1");
    EXPECT_EQ(rodar({mbp11, {AEROLUME_LEITOR, "contar"}}).saida, "chaves=571 primeira=#KEY\n");
    EXPECT_EQ(rodar({mbp11, {AEROLUME_LEITOR, "contar"}, "", "", true}).saida, "chaves=571 primeira=-\n");
    EXPECT_EQ(rodar({mbp11, {AEROLUME_LEITOR, "posicao", "0"}, "", "", true}).saida,
              "retorno=0xe00002c1 resultado=0x00 chave=-\n");
    EXPECT_EQ(rodar({comAtributo(mbp11, "key_count", "-1\\n"), {AEROLUME_LEITOR, "contar"}}).saida,
              "chaves=0 primeira=#KEY\n");
    EXPECT_EQ(rodar({comAtributo(mbp11, "key_at_index_name", "#KEYS\\n"), {AEROLUME_LEITOR, "contar"}}).saida,
              "chaves=571 primeira=-\n");
}

// Whatever the attributes hold, a reading ends, with no value or with the next processor key
// (TC0E at 57.25 °C on this model, TC0D being absent).
TEST(BackendLinux, ConteudoHostilDosAtributos) {
    const auto mbp11 = descricao("MacBookPro11,1");
    const std::string enorme(100000, '9');
    const std::string semLeitura = "sem leitura";
    const std::string comTc0e = "atual=1309.00 minimo=1299.00 maximo=6199.00 temperatura=57.2500";
    const struct {
        const char* caso;
        Execucao execucao;
        std::string inicio;
    } casos[] = {
        {"enorme", {comAtributo(mbp11, "fan1_input", enorme + "\\n")}, semLeitura},
        {"não numérico", {comAtributo(mbp11, "fan1_input", "fast\\n")}, semLeitura},
        {"negativo", {comAtributo(mbp11, "fan1_input", "-5\\n")}, semLeitura},
        {"com espaço", {comAtributo(mbp11, "fan1_input", " 1309\\n")}, semLeitura},
        {"com sinal de mais", {comAtributo(mbp11, "fan1_max", "+6199\\n")}, semLeitura},
        {"acima do que fpe2 guarda", {comAtributo(mbp11, "fan1_max", "16384\\n")}, semLeitura},
        {"vazio", {comAtributo(mbp11, "fan1_min", "")}, semLeitura},
        {"uma fila no lugar", {mbp11, {}, "rm \"$APPLESMC/fan1_input\"; mkfifo \"$APPLESMC/fan1_input\""}, semLeitura},
        {"sem rótulo", {semAtributo(mbp11, "temp9_label")}, comTc0e},
        {"rótulo longo", {comAtributo(mbp11, "temp9_label", "TC0PX\\n")}, comTc0e},
        {"rótulo não imprimível", {comAtributo(mbp11, "temp9_label", "TC\\x01P\\n")}, comTc0e},
        {"temperatura enorme", {comAtributo(mbp11, "temp9_input", enorme)}, comTc0e},
        {"temperatura fora de sp78", {comAtributo(mbp11, "temp9_input", "128000\\n")}, comTc0e},
        {"temperatura numa pasta", {mbp11, {}, "rm \"$APPLESMC/temp9_input\"; mkdir \"$APPLESMC/temp9_input\""}, comTc0e},
    };
    for (auto caso : casos) {
        SCOPED_TRACE(caso.caso);
        caso.execucao.comando = {AEROLUME_LEITOR, "ler", "2"};
        const auto r = rodar(caso.execucao);
        EXPECT_EQ(r.status, 0) << r.erro;
        const auto l = linhas(r.saida);
        ASSERT_EQ(l.size(), 2u) << r.saida << r.erro;
        for (const auto& linha : l) EXPECT_EQ(linha.rfind(caso.inicio, 0), 0u) << linha;
    }
}

TEST(BackendLinux, TelasECapacidades) {
    const auto mbp11 = descricao("MacBookPro11,1");
    const std::string conector = "\nP: /devices/pci0000:00/0000:00:02.0/drm/card0/card0-";
    const struct {
        const char* caso;
        std::string descricao;
        const char* saida;
    } casos[] = {
        {"só o painel", mbp11, "tela=0 ajustavel=1 tampa=1 dormir=0 tolerancia=1\n"},
        {"DisplayPort ligado", mbp11 + conector + "DP-1\nE: SUBSYSTEM=drm\nA: status=connected\\n\n",
         "tela=1 ajustavel=1 tampa=1 dormir=0 tolerancia=1\n"},
        {"HDMI desligado", mbp11 + conector + "HDMI-A-1\nE: SUBSYSTEM=drm\nA: status=disconnected\\n\n",
         "tela=0 ajustavel=1 tampa=1 dormir=0 tolerancia=1\n"},
        {"T2", descricao("MacBookPro15,1"), "tela=0 ajustavel=0 tampa=1 dormir=0 tolerancia=1\n"},
        {"sem fan1_min", semAtributo(mbp11, "fan1_min"), "tela=0 ajustavel=0 tampa=1 dormir=0 tolerancia=1\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const auto r = rodar({caso.descricao, {AEROLUME_LEITOR, "sistema"}});
        EXPECT_EQ(r.saida, caso.saida) << r.erro;
    }
}

}  // namespace
