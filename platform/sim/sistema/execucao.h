// Runs an administrator script as the simulated root, inside the simulated Mac: the shell
// gets a view of "/" of its own (see ferramentas/vista_do_mac.cpp) in which /Library and the
// system tools the scripts call are those of the simulated Mac and nothing else can be
// written, so the script's text runs unchanged and reaches nothing outside.
#pragma once

#include <cstddef>
#include <string>
#include <variant>

namespace mac_simulado::sistema {

// How much of a script's standard error is kept; the rest is read and dropped.
inline constexpr std::size_t limiteDoErro = 16 * 1024;

struct ResultadoScript {
    int status = 0;
    std::string erro;  // the head of what the script wrote to standard error
};

// The script's outcome, or why it was not run at all.
std::variant<ResultadoScript, std::string> executarComoRoot(const std::string& script);

}  // namespace mac_simulado::sistema
