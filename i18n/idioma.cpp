#include "i18n/idioma.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

#include "i18n/idioma_interno.h"
#include "i18n/traducoes.h"
#include "platform/idiomas.h"

namespace Idioma {

namespace {

bool comeca(const std::string& texto, std::string_view prefixo) { return texto.rfind(prefixo, 0) == 0; }

constexpr int indecisa = -1;
std::atomic<int> escolha{indecisa};

}  // namespace

// AEROLUME_LANG decides alone when it is present; otherwise the first preferred language
// that is Portuguese or English does, and English when none is.
bool interno::escolherIngles() {
    if (const char* forcado = std::getenv("AEROLUME_LANG")) return std::string_view(forcado) == "en";
    for (std::string idioma : idiomas::preferidos()) {
        for (char& c : idioma) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (comeca(idioma, "pt")) return false;
        if (comeca(idioma, "en")) return true;
    }
    return true;
}

bool ingles() {
    int atual = escolha.load(std::memory_order_acquire);
    if (atual != indecisa) return atual == 1;
    // Threads that meet the first use together may each apply the rule; the first answer
    // stored is the one they all keep, and the system's own messages follow it from then on.
    const int decidida = interno::escolherIngles() ? 1 : 0;
    if (escolha.compare_exchange_strong(atual, decidida, std::memory_order_acq_rel)) {
        idiomas::definirDoAplicativo(decidida == 1 ? "en" : "pt-BR");
        return decidida == 1;
    }
    return atual == 1;
}

void interno::esquecerEscolha() {
    escolha.store(indecisa, std::memory_order_release);
    idiomas::definirDoAplicativo("");
}

Locale locale() {
    if (ingles()) return {"en_US", ','};
    return {"pt_BR", '.'};
}

}  // namespace Idioma

std::string L(std::string_view texto) {
    if (!Idioma::ingles()) return std::string(texto);
    if (auto ingles = traducao(texto)) return std::string(*ingles);
    return std::string(texto);
}

std::string L(std::string_view formato, std::initializer_list<std::string_view> argumentos) {
    const std::string traduzido = L(formato);
    std::string resultado;
    resultado.reserve(traduzido.size() + 16);
    auto argumento = argumentos.begin();
    for (std::size_t i = 0; i < traduzido.size(); ++i) {
        if (traduzido[i] == '%' && i + 1 < traduzido.size() && traduzido[i + 1] == '@' &&
            argumento != argumentos.end()) {
            resultado += *argumento++;
            ++i;
        } else {
            resultado += traduzido[i];
        }
    }
    return resultado;
}
