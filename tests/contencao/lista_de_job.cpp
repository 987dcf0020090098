#include "tests/contencao/lista_de_job.h"

namespace teste {

std::string listaDeJob(const std::string& rotulo, const std::vector<std::string>& argumentos, const std::string& log) {
    std::string texto =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
        "<key>Label</key><string>" +
        rotulo + "</string>\n<key>ProgramArguments</key><array>";
    for (const auto& argumento : argumentos) texto += "<string>" + argumento + "</string>";
    texto += "</array>\n<key>RunAtLoad</key><true/>\n<key>StartInterval</key><integer>15</integer>\n";
    if (!log.empty()) texto += "<key>StandardErrorPath</key><string>" + log + "</string>\n";
    return texto + "</dict>\n</plist>\n";
}

}  // namespace teste
