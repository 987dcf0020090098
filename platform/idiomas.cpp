#include "platform/idiomas.h"

#include <mutex>
#include <utility>

// The user's preferences come from the Mac (the backend); the application's choice is the
// system's own state, the same on every Mac.
namespace idiomas {

namespace {

std::mutex travaDoAplicativo;
std::string idiomaDoAplicativo;

}  // namespace

void definirDoAplicativo(std::string idioma) {
    std::lock_guard bloqueio(travaDoAplicativo);
    idiomaDoAplicativo = std::move(idioma);
}

std::string doAplicativo() {
    std::lock_guard bloqueio(travaDoAplicativo);
    return idiomaDoAplicativo;
}

}  // namespace idiomas
