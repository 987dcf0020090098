#include "service/launchd/launchd.h"

namespace Servico {

std::string plistXML(std::int64_t minimo) {
    std::string texto;
    texto += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    texto +=
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";
    texto += "<plist version=\"1.0\">\n";
    texto += "<dict>\n";
    texto += "\t<key>Label</key>\n";
    texto += "\t<string>" + std::string(rotulo) + "</string>\n";
    texto += "\t<key>ProgramArguments</key>\n";
    texto += "\t<array>\n";
    texto += "\t\t<string>" + std::string(binario) + "</string>\n";
    texto += "\t\t<string>" + std::to_string(minimo) + "</string>\n";
    texto += "\t\t<string>" + std::string(opcaoTampa) + "</string>\n";
    texto += "\t</array>\n";
    texto += "\t<key>RunAtLoad</key>\n";
    texto += "\t<true/>\n";
    texto += "\t<key>StartInterval</key>\n";
    texto += "\t<integer>" + std::to_string(intervalo) + "</integer>\n";
    texto += "\t<key>ProcessType</key>\n";
    texto += "\t<string>Background</string>\n";
    texto += "\t<key>StandardErrorPath</key>\n";
    texto += "\t<string>" + std::string(log) + "</string>\n";
    // launchd shows the job as belonging to the app with this bundle identifier, which
    // is the label's text.
    texto += "\t<key>AssociatedBundleIdentifiers</key>\n";
    texto += "\t<string>" + std::string(rotulo) + "</string>\n";
    texto += "</dict>\n";
    texto += "</plist>\n";
    return texto;
}

}  // namespace Servico
