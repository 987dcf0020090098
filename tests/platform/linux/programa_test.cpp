// The service program on a described Mac under Linux: what it writes to fan1_min, its status
// and its log, with the driver's rounding taken as the value itself.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/linux/umockdev.h"

namespace {

using teste_linux::comAtributo;
using teste_linux::descricao;
using teste_linux::Execucao;
using teste_linux::rodar;

const std::string minimo11 = "cat /sys/devices/platform/applesmc.768/fan1_min";

TEST(ProgramaNoLinux, GravaEReleOMinimo) {
    const auto mbp11 = descricao("MacBookPro11,1");
    const struct {
        const char* caso;
        Execucao execucao;
        int status;
        const char* minimo;
        const char* log;  // a part of the log, or "" for none
    } casos[] = {
        {"exato", {mbp11, {AEROLUME_PROGRAMA_LINUX, "1500", "--exato"}, "", minimo11}, 0, "1500\n",
         "fan minimum set to 1500 RPM (was 1299 RPM)"},
        {"de volta ao de fábrica", {mbp11, {AEROLUME_PROGRAMA_LINUX, "1200", "--exato"}, "", minimo11}, 0, "1200\n",
         "fan minimum set to 1200 RPM (was 1299 RPM)"},
        // 1299 is 1300 as the driver shows it: neither a change to log nor one to write again.
        {"exato dentro do arredondamento", {mbp11, {AEROLUME_PROGRAMA_LINUX, "1300", "--exato"}, "", minimo11}, 0,
         "1300\n", ""},
        {"tampa dentro do arredondamento", {mbp11, {AEROLUME_PROGRAMA_LINUX, "1300", "--tampa"}, "", minimo11}, 0,
         "1299\n", ""},
        {"tampa acima do arredondamento", {mbp11, {AEROLUME_PROGRAMA_LINUX, "1301", "--tampa"}, "", minimo11}, 0,
         "1301\n", "fan minimum raised to 1301 RPM (was 1299 RPM)"},
        {"releitura arredondada",
         {comAtributo(mbp11, "fan1_min", "1000\\n"), {AEROLUME_PROGRAMA_LINUX, "1300", "--tampa"}, "", minimo11}, 0,
         "1300\n", "fan minimum raised to 1300 RPM (was 1000 RPM)"},
        {"sem root", {mbp11, {AEROLUME_PROGRAMA_LINUX, "1500", "--exato"}, "", minimo11, true}, 1, "1299\n",
         "the SMC refused to set the fan minimum F0Mn to 1500 RPM"},
        // fan1_min reads, but a write fails as the driver's would (here EROFS, from a read-only
        // bind mount in a mount namespace of the program's own).
        {"driver recusa",
         {mbp11,
          {"unshare", "--mount", "sh", "-c",
           "mount --bind -o ro \"$APPLESMC/fan1_min\" \"$APPLESMC/fan1_min\" && exec \"$0\" \"$@\"",
           AEROLUME_PROGRAMA_LINUX, "1500", "--exato"},
          "", minimo11},
         1, "1299\n", "the SMC refused to set the fan minimum F0Mn to 1500 RPM"},
        {"T2",
         {descricao("MacBookPro15,1"), {AEROLUME_PROGRAMA_LINUX, "2000", "--exato"}, "",
          "cat /sys/bus/acpi/devices/APP0001:00/fan1_min"},
         1, "1836\n", "the SMC refused to set the fan minimum F0Mn to 2000 RPM"},
        {"sem driver",
         {"P: /devices/virtual/dmi/id\nE: SUBSYSTEM=dmi\nA: product_name=MacBookPro11,1\\n\n",
          {AEROLUME_PROGRAMA_LINUX, "1500", "--tampa"}},
         1, "", "cannot open the SMC"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        const auto r = rodar(caso.execucao);
        EXPECT_EQ(r.status, caso.status) << r.erro;
        EXPECT_EQ(r.saida, caso.minimo);
        if (*caso.log)
            EXPECT_NE(r.erro.find(caso.log), std::string::npos) << r.erro;
        else
            EXPECT_EQ(r.erro, "");
    }
}

}  // namespace
