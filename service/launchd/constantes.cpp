#include "service/launchd/launchd.h"
#include "service/launchd/launchd_interno.h"

namespace Servico {

namespace {

// Both services are stopped before anything of theirs is deleted. The logs stand without
// quotes, as the earlier releases' own scripts wrote them.
std::string limpeza() {
    std::string texto = interno::linhaParar(rotuloAntigo);
    texto += '\n';
    texto += interno::linhaParar(rotuloMaisAntigo);
    texto += "\n/bin/rm -rf " + aspas(plistAntigo) + " " + aspas(pastaAntiga) + " " + std::string(logAntigo);
    texto +=
        "\n/bin/rm -rf " + aspas(plistMaisAntigo) + " " + aspas(pastaMaisAntiga) + " " + std::string(logMaisAntigo);
    return texto;
}

const std::string textoLimpeza = limpeza();

}  // namespace

const std::string_view limpezaAntigos = textoLimpeza;

namespace interno {

std::string linhaParar(std::string_view rotulo) {
    return "/bin/launchctl bootout system/" + std::string(rotulo) + " 2>/dev/null";
}

}  // namespace interno

}  // namespace Servico
