// The SMC vocabulary (key names and encodings) used from C, so both headers stay includable there.
#pragma once

#include "smc/chaves.h"

#ifdef __cplusplus
extern "C" {
#endif

chave_smc chave_do_fan_em_c(unsigned fan, grandeza_do_fan grandeza);

#ifdef __cplusplus
}
#endif
