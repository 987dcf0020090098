#include "tests/smc/abi_c.h"

#include <string.h>

#include "smc/smc.h"

int exercitar_smc_em_c(unsigned contagem_esperada) {
    if (!smc_open()) return 1;
    if (smc_key_count() != contagem_esperada) return 2;
    char chave[5];
    if (!smc_key_at(0, chave) || strcmp(chave, "#KEY") != 0) return 3;
    uint32_t tamanho = 0;
    char tipo[5];
    if (!smc_key_info("F0Ac", &tamanho, tipo) || tamanho != 2 || strcmp(tipo, "fpe2") != 0) return 4;
    uint8_t bytes[2];
    if (!smc_read_bytes("F0Ac", tamanho, bytes)) return 5;
    if (smc_write_bytes("F0Mn", 2, bytes)) return 6; /* not the root: refused */
    smc_close();
    return 0;
}
