// Files as tests look at them: whole contents as bytes, and the simulated Mac's files by
// their Mac paths ("/Library/..."), found below the case's simulated system root.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace teste {

// Empty when the file cannot be read.
std::string ler(const std::filesystem::path& arquivo);
// Creates the folders above it, and gives it that mode.
void escrever(const std::filesystem::path& arquivo, std::string_view conteudo,
              std::filesystem::perms modo = std::filesystem::perms(0644));
// Also a symbolic link that leads nowhere.
bool existe(const std::filesystem::path& caminho);

// A text's complete lines, without their newlines; an unfinished last line is left out.
std::vector<std::string> linhas(const std::string& texto);

// Installation folders ("aerolume-…") left in the case's TMPDIR.
std::vector<std::filesystem::path> pastasTemporarias();

}  // namespace teste

namespace teste::mac {

std::filesystem::path local(const std::string& caminhoMac);
std::string ler(const std::string& caminhoMac);
void escrever(const std::string& caminhoMac, std::string_view conteudo,
              std::filesystem::perms modo = std::filesystem::perms(0644));
bool existe(const std::string& caminhoMac);
// Permission bits; 0 when nothing is there.
unsigned modo(const std::string& caminhoMac);

}  // namespace teste::mac
