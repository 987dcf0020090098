// The service program's command line on arbitrary arguments (the input split at NUL
// bytes), and the speed encodings for every minimum it accepts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "service/program/argumentos.h"
#include "smc/valores.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    std::vector<std::string> partes = {"aerolume"};
    std::string atual;
    for (std::size_t i = 0; i < tamanho && partes.size() < 8; ++i) {
        if (dados[i] == 0) {
            partes.push_back(atual);
            atual.clear();
        } else {
            atual += char(dados[i]);
        }
    }
    if (tamanho > 0) partes.push_back(atual);
    std::vector<const char*> argv;
    for (const auto& parte : partes) argv.push_back(parte.c_str());
    argv.push_back(nullptr);

    auto lido = programa::lerArgumentos(int(partes.size()), argv.data());
    if (auto* recusa = std::get_if<programa::Recusa>(&lido)) {
        if (!recusa->motivo || !*recusa->motivo) std::abort();
        return 0;
    }
    // Accepted: exactly a number of digits only and one of the two flags.
    const auto& pedido = std::get<programa::Pedido>(lido);
    if (partes.size() != 3 || partes[1].empty()) std::abort();
    if (partes[1].find_first_not_of("0123456789") != std::string::npos) std::abort();
    if (std::strtoull(partes[1].c_str(), nullptr, 10) != pedido.minimo) std::abort();
    if ((partes[2] == "--exato") != (pedido.modo == programa::Modo::exato)) std::abort();
    if (partes[2] != "--exato" && partes[2] != "--tampa") std::abort();

    for (const auto& [tipo, tamanhoChave] : {std::pair{"fpe2", 2u}, std::pair{"flt ", 4u}}) {
        std::uint8_t bytes[4] = {};
        if (!codificar_valor_smc(tipo, tamanhoChave, pedido.minimo, bytes)) {
            if (std::strcmp(tipo, "flt ") == 0 || pedido.minimo <= 0xFFFF / 4) std::abort();
            continue;
        }
        double valor;
        if (!decodificar_valor_smc(tipo, tamanhoChave, bytes, &valor) || valor != double(pedido.minimo)) std::abort();
    }
    return 0;
}
