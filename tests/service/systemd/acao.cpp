// Servico::ativar or desativar as the application calls them, for the tests that run it
// inside a view of the system: prints the result on one line, "sucesso", "cancelado", or
// "mensagem:" and the message.
//   acao ativar N | acao desativar
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "service/servico.h"

int main(int argc, char** argv) {
    std::optional<std::string> resultado;
    if (argc == 3 && std::strcmp(argv[1], "ativar") == 0) {
        std::int64_t minimo = 0;
        const char* fim = argv[2] + std::strlen(argv[2]);
        if (std::from_chars(argv[2], fim, minimo).ptr != fim) return 2;
        resultado = Servico::ativar(minimo);
    } else if (argc == 2 && std::strcmp(argv[1], "desativar") == 0) {
        resultado = Servico::desativar();
    } else {
        std::fprintf(stderr, "usage: acao ativar N | acao desativar\n");
        return 2;
    }
    if (!resultado)
        std::printf("sucesso\n");
    else if (resultado->empty())
        std::printf("cancelado\n");
    else
        std::printf("mensagem:%s\n", resultado->c_str());
    return 0;
}
