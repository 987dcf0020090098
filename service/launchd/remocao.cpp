#include "i18n/idioma.h"
#include "service/launchd/launchd.h"
#include "service/launchd/launchd_interno.h"

namespace Servico {

namespace interno {

// Both services are stopped before the factory minimum is restored, so that neither can
// raise it again; the programs are deleted only after one of them has restored it.
std::string scriptRemocao() {
    std::string script = linhaParar(rotulo);
    script += '\n';
    script += linhaParar(rotuloAntigo);
    script += "\nfor b in " + aspas(binario) + " " + aspas(programaAntigo) + "; do [ -x \"$b\" ] && \"$b\" " +
              std::to_string(minimoFabrica) + " " + std::string(opcaoExato) + " >/dev/null 2>&1 && break; done";
    script += "\n/bin/rm -rf " + aspas(plist) + " " + aspas(pasta) + " " + aspas(log);
    script += '\n';
    script += limpezaAntigos;
    // Once an administrator has authenticated, the removal counts as done.
    script += "\nexit 0";
    return script;
}

}  // namespace interno

std::optional<std::string> desativar() {
    return interno::admin(interno::scriptRemocao(),
                          L("O Aerolume quer desativar o mínimo da ventoinha e voltar ao de fábrica."));
}

}  // namespace Servico
