// What the simulated launchd takes from a job's property list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mac_simulado::launchd {

struct Definicao {
    std::string rotulo;
    // ProgramArguments; the program is the first one unless the list names a Program.
    std::vector<std::string> argumentos;
    std::string programa;  // a Mac path
    bool executarAoCarregar = false;
    std::optional<std::uint32_t> intervalo;  // StartInterval, seconds
    std::optional<std::string> caminhoErro;  // StandardErrorPath, a Mac path
};

// XML or binary property list; none when it is no dictionary with a Label and a program.
std::optional<Definicao> lerDefinicao(std::string_view conteudo);

}  // namespace mac_simulado::launchd
