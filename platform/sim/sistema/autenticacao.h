// The simulated Mac's administrator authentication dialog. Its interface (platform/sim/interface)
// installs one; without it the simulated Mac answers as `aerolume-sim auth` told it to.
#pragma once

#include <functional>
#include <string>

namespace mac_simulado::applescript {

enum class RespostaAutenticacao { permitir, cancelar, negar };
void definirDialogoAutenticacao(std::function<RespostaAutenticacao(const std::string& prompt)> dialogo);

}  // namespace mac_simulado::applescript
