// The main bundle found from the running executable, as both backends lay it out: a fixed
// number of folders above the executable, its resources in one folder below it. Tests and
// tools that do not run from inside a bundle name it instead.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace hospedeiro {

class BundleDoExecutavel {
public:
    BundleDoExecutavel(int niveisAcimaDoExecutavel, std::filesystem::path pastaDosRecursos);

    void definir(const std::filesystem::path& pasta);
    std::filesystem::path principal();
    // The resource of that plain name (no folders), when it exists as a regular file.
    std::optional<std::filesystem::path> recurso(std::string_view nome);

private:
    const int niveis_;
    const std::filesystem::path recursos_;
    std::mutex trava_;
    std::optional<std::filesystem::path> definido_;
};

}  // namespace hospedeiro
