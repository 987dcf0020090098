#include "i18n/idioma.h"
#include "platform/applescript.h"
#include "service/launchd/launchd_interno.h"

#include <variant>

namespace Servico::interno {

namespace {

// An AppleScript string literal: backslashes are doubled before quotes are escaped, so
// the backslash added before a quote is not doubled again. One pass does both.
std::string literalAppleScript(std::string_view texto) {
    std::string literal = "\"";
    for (char c : texto) {
        if (c == '\\')
            literal += "\\\\";
        else if (c == '"')
            literal += "\\\"";
        else
            literal += c;
    }
    literal += '"';
    return literal;
}

// The authentication dialog's error number when the user presses Cancel.
constexpr long long erroCancelado = -128;

}  // namespace

std::string fonteAppleScript(std::string_view script, std::string_view prompt) {
    return "do shell script " + literalAppleScript(script) + " with prompt " + literalAppleScript(prompt) +
           " with administrator privileges";
}

std::optional<std::string> admin(const std::string& script, const std::string& prompt) {
    auto objeto = applescript::criar(fonteAppleScript(script, prompt));
    if (!objeto) return std::nullopt;
    auto info = objeto->executar();
    if (!info) return std::nullopt;

    if (auto numero = info->find(applescript::chaveNumeroErro); numero != info->end()) {
        const auto* valor = std::get_if<long long>(&numero->second);
        if (valor && *valor == erroCancelado) return std::string();
    }
    if (auto mensagem = info->find(applescript::chaveMensagemErro); mensagem != info->end()) {
        if (const auto* texto = std::get_if<std::string>(&mensagem->second)) return *texto;
    }
    return L("Erro desconhecido.");
}

}  // namespace Servico::interno
