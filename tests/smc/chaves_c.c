#include "tests/smc/chaves_c.h"

#include "smc/valores.h"

chave_smc chave_do_fan_em_c(unsigned fan, grandeza_do_fan grandeza) { return chave_do_fan(fan, grandeza); }
