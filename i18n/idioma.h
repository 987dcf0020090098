// The interface language, chosen once per run, and `L`, through which every text the
// user sees passes. Texts are written in Portuguese where they are used; English comes
// from the message table.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace Idioma {

// True when the interface is English. Decided on first use, then constant.
bool ingles();

// The formatting locale that matches the language: "en_US" or "pt_BR".
struct Locale {
    std::string_view identificador;
    char separadorMilhar;
};
Locale locale();

}  // namespace Idioma

std::string L(std::string_view texto);

// Translates the format, then replaces each "%@" with the next argument, unchanged.
std::string L(std::string_view formato, std::initializer_list<std::string_view> argumentos);

template <typename Primeiro, typename... Resto>
std::string L(std::string_view formato, const Primeiro& primeiro, const Resto&... resto) {
    return L(formato, {std::string_view(primeiro), std::string_view(resto)...});
}
