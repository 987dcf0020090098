// Linux has no AppleScript: every script made here fails when run, with the system's message in
// the language the application chose. Administrator actions on Linux go through polkit instead.
#include "platform/applescript.h"

#include "platform/idiomas.h"

namespace applescript {

namespace {

class SemAppleScript : public Script {
public:
    std::optional<InfoErro> executar() override {
        const bool portugues = idiomas::doAplicativo().rfind("pt", 0) == 0;
        return InfoErro{{chaveMensagemErro, portugues ? std::string("Este sistema não tem AppleScript.")
                                                      : std::string("This system has no AppleScript.")}};
    }
};

}  // namespace

// A script object exists, so that running it fails visibly rather than passing for done.
std::unique_ptr<Script> criar(const std::string&) { return std::make_unique<SemAppleScript>(); }

}  // namespace applescript
