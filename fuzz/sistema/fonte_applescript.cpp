// The AppleScript stand-in's reader on arbitrary sources. It accepts only the exact form
// the script runner builds, so a source it accepts must be rebuilt byte for byte from the
// two texts it read.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/sim/sistema/fonte_applescript.h"

namespace {

std::string literal(std::string_view texto) {
    std::string resultado = "\"";
    for (char c : texto) {
        if (c == '\\' || c == '"') resultado += '\\';
        resultado += c;
    }
    return resultado + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string_view fonte(reinterpret_cast<const char*>(dados), tamanho);
    auto lido = mac_simulado::applescript::lerFonte(fonte);
    if (auto* erro = std::get_if<mac_simulado::applescript::ErroDeSintaxe>(&lido)) {
        if (erro->mensagem.empty()) std::abort();
        return 0;
    }
    const auto& comando = std::get<mac_simulado::applescript::ComandoShell>(lido);
    const std::string refeita = "do shell script " + literal(comando.script) + " with prompt " +
                                literal(comando.prompt) + " with administrator privileges";
    if (refeita != fonte) std::abort();
    return 0;
}
