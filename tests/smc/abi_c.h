// A use of the SMC library from C, compiled as C, so the header stays includable there.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

// Counts the keys, walks them and reads the fan's current speed through the C interface.
// Returns 0 on success, otherwise the number of the step that went wrong.
int exercitar_smc_em_c(unsigned contagem_esperada);

#ifdef __cplusplus
}
#endif
