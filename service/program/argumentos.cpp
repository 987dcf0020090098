#include "service/program/argumentos.h"

#include "service/servico.h"

namespace programa {

namespace {

// Far above any fan's maximum, so it refuses nothing valid and keeps the value in range.
constexpr std::uint32_t maiorAceito = 1'000'000;

bool lerNumero(const char* texto, std::uint32_t& valor) {
    if (!texto || !*texto) return false;
    std::uint64_t acumulado = 0;
    for (const char* c = texto; *c; ++c) {
        if (*c < '0' || *c > '9') return false;
        acumulado = acumulado * 10 + std::uint64_t(*c - '0');
        if (acumulado > maiorAceito) return false;
    }
    valor = std::uint32_t(acumulado);
    return true;
}

}  // namespace

std::variant<Pedido, Recusa> lerArgumentos(int argc, const char* const* argv) {
    if (argc != 3 || !argv) return Recusa{"expected exactly two arguments: N --exato or N --tampa"};
    Pedido pedido;
    if (!lerNumero(argv[1], pedido.minimo)) return Recusa{"the minimum must be a whole number of RPM, digits only"};
    // The last guard before the fan: no request sets it below what the maker ships.
    if (pedido.minimo < std::uint32_t(Servico::minimoFabrica))
        return Recusa{"the minimum is below the factory minimum of 1200 RPM"};
    if (!argv[2]) return Recusa{"missing flag: --exato or --tampa"};
    if (argv[2] == Servico::opcaoExato)
        pedido.modo = Modo::exato;
    else if (argv[2] == Servico::opcaoTampa)
        pedido.modo = Modo::tampa;
    else
        return Recusa{"unknown flag: expected --exato or --tampa"};
    return pedido;
}

}  // namespace programa
