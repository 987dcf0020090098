#include "platform/sim/interface/fontes_do_hospedeiro.h"

#include <fontconfig/fontconfig.h>
#include <locale.h>

#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace mac_simulado::interface {

namespace {

// Joined at the latest when the process ends, also when it ends before the interface's first
// text (a second launch hands over to the first one and leaves).
struct Carregamento {
    std::mutex trava;
    std::thread linha;
    bool comecou = false;

    ~Carregamento() { esperar(); }

    void esperar() {
        const std::lock_guard guarda(trava);
        if (linha.joinable()) linha.join();
    }
};

Carregamento& carregamento() {
    static Carregamento unico;
    return unico;
}

void carregar() {
    // The configuration holds decimal numbers, read in the locale of the thread reading them;
    // the interface sets the process's locale meanwhile, so this thread keeps one of its own.
    const locale_t local = ::newlocale(LC_ALL_MASK, "C", nullptr);
    const locale_t anterior = local ? ::uselocale(local) : nullptr;
    FcInit();
    if (local) {
        ::uselocale(anterior);
        ::freelocale(local);
    }
}

// A launcher's startup token, which the display's plugin takes out of the environment while
// it connects; fontconfig reads the environment as it loads, and must not meet it changing.
bool haTokenDeInicio() { return std::getenv("DESKTOP_STARTUP_ID") || std::getenv("XDG_ACTIVATION_TOKEN"); }

}  // namespace

bool comecarACarregarFontes() {
    if (haTokenDeInicio()) return false;
    Carregamento& estado = carregamento();
    const std::lock_guard guarda(estado.trava);
    if (estado.comecou) return true;
    try {
        estado.linha = std::thread(carregar);
        estado.comecou = true;
    } catch (const std::system_error&) {
        // Without the thread, Qt loads the configuration itself at the first text.
    }
    return estado.comecou;
}

void esperarFontes() { carregamento().esperar(); }

}  // namespace mac_simulado::interface
