// aerolume-verificar on each described Mac: the text a user pastes into a report, and a status
// that tells apart a Mac where all works, one whose minimum cannot be set, and one with nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/linux/umockdev.h"

namespace {

using teste_linux::descricao;
using teste_linux::rodar;

TEST(Verificar, SaidaDeCadaModelo) {
    const struct {
        std::string descricao;
        bool semRoot;
        int status;
        const char* saida;
    } casos[] = {
        {descricao("MacBookPro11,1"), false, 0,
         "driver: applesmc (/sys/devices/platform/applesmc.768)\n"
         "model: MacBookPro11,1\n"
         "fans: 1\n"
         "fan 0 (Right Side): current 1309 RPM, minimum 1299 RPM, maximum 6199 RPM\n"
         "processor temperature: TC0P 48.25 C\n"
         "minimum: can be set (by root, as the service runs)\n"},
        // Any user may check: nothing it prints needs root.
        {descricao("MacBookPro13,1"), true, 0,
         "driver: applesmc (/sys/devices/platform/applesmc.768)\n"
         "model: MacBookPro13,1\n"
         "fans: 1\n"
         "fan 0 (Exhaust): current 1802 RPM, minimum 1200 RPM, maximum 6156 RPM\n"
         "processor temperature: TC0P 44.25 C\n"
         "minimum: can be set (by root, as the service runs)\n"},
        {descricao("MacBookPro15,1"), false, 2,
         "driver: applesmc on T2 (/sys/bus/acpi/devices/APP0001:00)\n"
         "model: MacBookPro15,1\n"
         "fans: 2\n"
         "fan 0 (no label): current 3337 RPM, minimum 1836 RPM, maximum 5616 RPM\n"
         "fan 1 (no label): current 3095 RPM, minimum 1700 RPM, maximum 5200 RPM\n"
         "processor temperature: TC0P 53.00 C\n"
         "minimum: cannot be set: the T2 chip's SMC refuses a minimum fan speed\n"},
        {"P: /devices/virtual/dmi/id\nE: SUBSYSTEM=dmi\nA: product_name=iMac14,2\\n\n", false, 1,
         "driver: none (no fan at /sys/devices/platform/applesmc.768 or /sys/bus/acpi/devices/APP0001:00)\n"
         "model: iMac14,2\n"
         "minimum: cannot be set: no SMC driver\n"},
    };
    for (const auto& caso : casos) {
        const auto r = rodar({caso.descricao, {AEROLUME_VERIFICAR}, "", "", caso.semRoot});
        EXPECT_EQ(r.status, caso.status) << r.erro;
        EXPECT_EQ(r.saida, caso.saida) << r.erro;
    }
}

}  // namespace
