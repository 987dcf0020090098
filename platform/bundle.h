// The application bundle: Aerolume.app/Contents/{MacOS,Resources}.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace bundle {

// The main bundle's resource of that name (no extension), when it exists as a file.
std::optional<std::filesystem::path> recurso(std::string_view nome);

// The main bundle is found from the running executable (Contents/MacOS/<program>).
// Tests and tools that do not run from inside a bundle name it here.
void definirPrincipal(const std::filesystem::path& pastaApp);
std::filesystem::path principal();

}  // namespace bundle
