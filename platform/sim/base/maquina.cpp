#include "platform/maquina.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace maquina {

// The folder AEROLUME_SIM_DIR names, whichever way it is written: resolved when it exists,
// made absolute and plain when it does not yet. Empty for the per-user default.
std::string identificador() {
    const char* definido = std::getenv("AEROLUME_SIM_DIR");
    if (!definido || !*definido) return {};
    std::error_code erro;
    if (fs::exists(definido, erro)) {
        const fs::path canonico = fs::canonical(definido, erro);
        return erro ? std::string() : canonico.string();
    }
    fs::path simples = fs::absolute(definido, erro).lexically_normal();
    if (!simples.has_filename() && simples != simples.root_path()) simples = simples.parent_path();
    return simples.string();
}

}  // namespace maquina
