// What the script runner needs from NSAppleScript: compile a source text and run it,
// getting back the error-information dictionary when something went wrong.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace applescript {

// The error-information dictionary; its entries are named as on the Mac.
inline constexpr const char* chaveNumeroErro = "NSAppleScriptErrorNumber";
inline constexpr const char* chaveMensagemErro = "NSAppleScriptErrorMessage";
using ValorErro = std::variant<long long, std::string>;
using InfoErro = std::map<std::string, ValorErro>;

class Script {
public:
    virtual ~Script() = default;
    // Runs synchronously; no value when the script ran without error.
    virtual std::optional<InfoErro> executar() = 0;
};

// Null when no script object can be made from the source.
std::unique_ptr<Script> criar(const std::string& fonte);

}  // namespace applescript
