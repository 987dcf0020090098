// A double of the platform's AppleScript runner: records every source it is given and
// answers with the outcome the test scripted.
#pragma once

#include "platform/applescript.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace applescript_falso {

struct Resposta {
    bool criaObjeto = true;
    std::optional<applescript::InfoErro> erro;
    // Runs while the "script" runs, to look at what exists at that moment.
    std::function<void()> durante;
};

// Starts a new scenario: the sources recorded so far are forgotten.
void responder(Resposta resposta);
const std::vector<std::string>& fontesRecebidas();

}  // namespace applescript_falso
