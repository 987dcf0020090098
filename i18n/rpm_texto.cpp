#include "i18n/rpm_texto.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "i18n/idioma.h"

namespace {

// Whole digits of an already rounded value; "%.0f" is exact for every double, so values
// beyond the 64-bit range keep all their digits.
std::string digitos(double inteiro) {
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.0f", std::fabs(inteiro));
    return buffer;
}

std::string agrupar(const std::string& digitos, char separador) {
    std::string resultado;
    resultado.reserve(digitos.size() + digitos.size() / 3);
    for (std::size_t i = 0; i < digitos.size(); ++i) {
        if (i > 0 && (digitos.size() - i) % 3 == 0) resultado += separador;
        resultado += digitos[i];
    }
    return resultado;
}

}  // namespace

std::string rpmTexto(double rpm) {
    // A value with no digits at all (not a number, infinite) shows the dash the
    // interface uses for "no value".
    if (!std::isfinite(rpm)) return "—";
    const double arredondado = std::round(rpm);  // halves away from zero
    const std::string texto = agrupar(digitos(arredondado), Idioma::locale().separadorMilhar);
    return arredondado < 0 ? "-" + texto : texto;
}

std::string rpmTextoComUnidade(double rpm) { return rpmTexto(rpm) + " RPM"; }
