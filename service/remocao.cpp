#include "i18n/idioma.h"
#include "service/servico.h"
#include "service/servico_interno.h"

namespace Servico {

namespace interno {

// Both services are stopped before the factory minimum is restored, so that neither can
// raise it again; the programs are deleted only after one of them has restored it.
std::string scriptRemocao() {
    constexpr std::string_view programaAntigo = "/Library/Application Support/TideWind/tide-wind";
    std::string script = "/bin/launchctl bootout system/" + std::string(rotulo) + " 2>/dev/null";
    script += "\n/bin/launchctl bootout system/" + std::string(rotuloAntigo) + " 2>/dev/null";
    script += "\nfor b in " + aspas(binario) + " " + aspas(programaAntigo) + "; do [ -x \"$b\" ] && \"$b\" " +
              std::to_string(minimoFabrica) + " --exato >/dev/null 2>&1 && break; done";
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
