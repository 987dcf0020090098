// The user prefers the languages of the host's locale, on Linux as on the simulated Mac that
// runs on it; the system's dialogs and messages follow the language the application chose,
// kept here for the process.
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/idiomas.h"

namespace idiomas {

namespace {

// "pt_BR.UTF-8@euro" -> "pt-BR"; "C" and "POSIX" name no language.
std::string identificador(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX") return {};
    std::string resultado(locale);
    for (char& c : resultado)
        if (c == '_') c = '-';
    return resultado;
}

std::string_view variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? std::string_view(valor) : std::string_view();
}

std::mutex travaDoAplicativo;
std::string idiomaDoAplicativo;

}  // namespace

// LANGUAGE is an ordered, colon-separated list; otherwise the first of LC_ALL,
// LC_MESSAGES and LANG that is set decides, as it does for message catalogues.
std::vector<std::string> preferidos() {
    std::vector<std::string> lista;
    std::string_view linguagem = variavel("LANGUAGE");
    while (!linguagem.empty()) {
        auto fim = linguagem.find(':');
        if (auto id = identificador(linguagem.substr(0, fim)); !id.empty()) lista.push_back(id);
        if (fim == std::string_view::npos) break;
        linguagem.remove_prefix(fim + 1);
    }
    if (!lista.empty()) return lista;
    for (const char* nome : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (auto valor = variavel(nome); !valor.empty()) {
            if (auto id = identificador(valor); !id.empty()) lista.push_back(id);
            break;
        }
    }
    return lista;
}

void definirDoAplicativo(std::string idioma) {
    std::lock_guard bloqueio(travaDoAplicativo);
    idiomaDoAplicativo = std::move(idioma);
}

std::string doAplicativo() {
    std::lock_guard bloqueio(travaDoAplicativo);
    return idiomaDoAplicativo;
}

}  // namespace idiomas
