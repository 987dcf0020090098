#include <gtest/gtest.h>

#include "platform/sim/smc/smc_simulado.h"
#include "tests/smc/abi_c.h"

TEST(SmcEmC, CompilaELeComoEmCpp) { EXPECT_EQ(exercitar_smc_em_c(unsigned(mac_simulado::smc::chaves().size())), 0); }
