// Owner and group of files in the simulated system root. There is no real root:wheel here,
// so what chown sets is kept with the file itself, in an extended attribute: it disappears
// with the file and stays when cp overwrites an existing file, as ownership does on a Mac.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace mac_simulado::sistema {

// "owner:group" as chown last set it; none when chown never touched this file.
std::optional<std::string> donoRegistrado(const std::filesystem::path& caminho);
bool registrarDono(const std::filesystem::path& caminho, const std::string& donoEGrupo);

// The registered owner, else the file's real owner and group by name; none when the
// file does not exist.
std::optional<std::string> donoDoArquivo(const std::filesystem::path& caminho);

}  // namespace mac_simulado::sistema
