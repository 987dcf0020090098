// The host's fonts, which Qt finds through fontconfig: the Linux machine's own, and on the
// simulated Mac those standing in for the Mac's. Their first use reads every configuration
// file and font cache of the host (6–9 ms here), and the window's first text would wait for
// it; loaded on a thread of its own while the interface connects to the display, it is ready
// by then.
//
// The process sees only the families the interface draws in, from their OpenType and
// TrueType files: Qt's font database and its match for every font engine scan the whole
// font list, and a Type 1 file is read and decoded whole when opened. The host's
// configuration, the user's included, still decides how those fonts are drawn.
#pragma once

#include <fontconfig/fontconfig.h>

#include <memory>
#include <span>
#include <string_view>

namespace hospedeiro {

struct DestruirConfiguracao {
    void operator()(FcConfig* configuracao) const { FcConfigDestroy(configuracao); }
};
using ConfiguracaoDeFontes = std::unique_ptr<FcConfig, DestruirConfiguracao>;

// fontconfig's configuration read from `arquivo` (the host's when null, as fontconfig finds
// it), with a font set of only these families' OpenType and TrueType files. None when the
// configuration cannot be read or the host has no such file.
ConfiguracaoDeFontes configuracaoDasFamilias(std::span<const std::string_view> familias, const char* arquivo = nullptr);

// Makes the process's font configuration the host's with only these families (or, when it
// has none of them, the host's whole), once. On a thread of its own where that is safe,
// else at once; true when a thread took it, now or before.
bool comecarACarregarFontes(std::span<const std::string_view> familias);

// False while a launcher's startup token is in the environment: the display's plugin takes
// it out while it connects, and fontconfig reads the environment as it loads.
bool podeCarregarNumaLinha();

// Returns once that loading is over, or at once when no thread took it.
void esperarFontes();

}  // namespace hospedeiro
