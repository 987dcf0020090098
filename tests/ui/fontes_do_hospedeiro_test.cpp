// The host's font configuration loading on a thread of its own while the application starts.
#include "platform/sim/interface/fontes_do_hospedeiro.h"

#include <gtest/gtest.h>

#include <cstdlib>

using mac_simulado::interface::comecarACarregarFontes;
using mac_simulado::interface::esperarFontes;

// The display's plugin takes a launcher's token out of the environment while it connects, so
// with one there, nothing may read the environment alongside it.
TEST(FontesDoHospedeiro, NaoComecaComTokenDeInicioNoAmbiente) {
    for (const char* token : {"DESKTOP_STARTUP_ID", "XDG_ACTIVATION_TOKEN"}) {
        setenv(token, "aerolume-1", 1);
        EXPECT_FALSE(comecarACarregarFontes()) << token;
        unsetenv(token);
    }
}

// Asked again (or after the wait), it neither starts a second thread nor replaces the first,
// which would end the process.
TEST(FontesDoHospedeiro, ComecaUmaVezEEsperaQuantasVezesForPreciso) {
    EXPECT_TRUE(comecarACarregarFontes());
    EXPECT_TRUE(comecarACarregarFontes());
    esperarFontes();
    esperarFontes();
    EXPECT_TRUE(comecarACarregarFontes());
}
