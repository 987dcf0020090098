// The names of a fan's keys, the same from C and from C++.
#include "smc/chaves.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/smc/chaves_c.h"

namespace {

// Fans 0 to 9 give "F", the digit and the quantity's two letters; 10 and ~0u need more than one
// digit and give an empty name.
TEST(ChavesDoFan, EfeIndiceEDuasLetrasDaGrandeza) {
    const struct {
        unsigned fan;
        grandeza_do_fan grandeza;
        const char* nome;
    } casos[] = {
        {0, fan_atual, "F0Ac"}, {0, fan_minimo, "F0Mn"}, {0, fan_maximo, "F0Mx"}, {1, fan_minimo, "F1Mn"},
        {9, fan_atual, "F9Ac"}, {10, fan_atual, ""},     {~0u, fan_maximo, ""},
    };
    for (const auto& caso : casos) {
        EXPECT_EQ(std::string(chave_do_fan(caso.fan, caso.grandeza).nome), caso.nome);
        // The call made through C must give the same name for every case.
        EXPECT_EQ(std::string(chave_do_fan_em_c(caso.fan, caso.grandeza).nome), caso.nome);
        // Index 4 ends the four letters, and it is zero in the empty names too.
        EXPECT_EQ(chave_do_fan(caso.fan, caso.grandeza).nome[4], '\0');
    }
}

}  // namespace
