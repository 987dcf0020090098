// Reads the one AppleScript command the system sends:
//   do shell script "<script>" with prompt "<prompt>" with administrator privileges
// Inside each string literal \\ stands for a backslash and \" for a double quote; every
// other character, line feeds and non-ASCII text included, stands for itself.
#pragma once

#include <string>
#include <string_view>
#include <variant>

namespace mac_simulado::applescript {

struct ComandoShell {
    std::string script;
    std::string prompt;
};

// What AppleScript reports when a source does not compile.
inline constexpr long long numeroErroDeSintaxe = -2741;
struct ErroDeSintaxe {
    std::string mensagem;
};

std::variant<ComandoShell, ErroDeSintaxe> lerFonte(std::string_view fonte);

}  // namespace mac_simulado::applescript
