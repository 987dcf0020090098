// The parts of the launchd Servico that only the namespace itself (and its tests) use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "service/inteiro_decimal.h"

namespace Servico::interno {

// The AppleScript source that runs the script as root after the user authenticates with
// the prompt: "do shell script" with both texts as escaped string literals.
std::string fonteAppleScript(std::string_view script, std::string_view prompt);

// Runs the script as root. No value: it ran (or no script object could be made). Empty
// text: the user cancelled. Otherwise the message to show.
std::optional<std::string> admin(const std::string& script, const std::string& prompt);

// The script line that stops the launchd job with that label, if it is loaded.
std::string linhaParar(std::string_view rotulo);

// The 14-line installation script: copies the program found in the bundle, installs the
// property list written to the temporary file and loads it.
std::string scriptInstalacao(std::string_view programa, std::string_view plistTemporario, std::int64_t minimo);

// The 9-line removal script of all three generations of the service.
std::string scriptRemocao();

// The per-user temporary directory followed directly by "aerolume-" and a fresh UUID, then
// created. Empty on failure, with the reason in erro.
std::string criarPastaTemporaria(std::error_code& erro);

// Writes a sibling auxiliary file and renames it over the destination, so that a reader
// never sees half a file.
std::error_code escreverAtomicamente(const std::string& destino, std::string_view conteudo);

// The "ProgramArguments" of a property list's bytes (XML or binary), when the root is a
// dictionary and the entry an array of strings only.
std::optional<std::vector<std::string>> argumentosDoPrograma(std::string_view conteudo);

// The same, read from the file where that Mac path lives.
std::optional<std::vector<std::string>> argumentosDoArquivo(std::string_view caminhoMac);

// The minimum (second program argument) of the property list at that Mac path.
std::optional<std::int64_t> minimo(std::string_view em);

}  // namespace Servico::interno
