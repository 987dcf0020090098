# Turns the key catalogue into a C++ source, so that the simulated SMC needs no file at run time.
# Run with -DENTRADA=<tsv> -DSAIDA=<cpp> -DNOME=<symbol suffix>.
file(READ ${ENTRADA} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
file(WRITE ${SAIDA}.tmp
"// Generated from ${ENTRADA}; do not edit.
#include <cstddef>

namespace mac_simulado::smc::interno {

extern const unsigned char catalogo${NOME}[] = {
    ${bytes}
};
extern const std::size_t tamanhoCatalogo${NOME} = sizeof catalogo${NOME};

}  // namespace mac_simulado::smc::interno
")
file(COPY_FILE ${SAIDA}.tmp ${SAIDA} ONLY_IF_DIFFERENT)
file(REMOVE ${SAIDA}.tmp)
