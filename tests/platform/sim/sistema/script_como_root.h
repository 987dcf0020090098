// Runs a shell script the way the application does, through the AppleScript stand-in, and
// keeps its exit status and standard error.
#pragma once

#include <string>
#include <variant>

#include "platform/applescript.h"
#include "service/launchd/launchd_interno.h"

namespace teste {

struct ResultadoScript {
    long long status = 0;
    std::string erro;
};

inline ResultadoScript rodarComoRoot(const std::string& script) {
    auto info = applescript::criar(Servico::interno::fonteAppleScript(script, "p"))->executar();
    if (!info) return {};
    return {std::get<long long>(info->at(applescript::chaveNumeroErro)),
            std::get<std::string>(info->at(applescript::chaveMensagemErro))};
}

}  // namespace teste
