// /bin/launchctl inside a script run: a client of the simulated launchd that waits for its
// answer, so the script's steps happen in their order. Only the system domain exists here.
#include <stdio.h>

#include <filesystem>
#include <string>

#include "descritores/descritores_padrao.h"
#include "lista_propriedades/lista_propriedades.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/sistema/launchd/protocolo.h"

namespace fs = std::filesystem;

namespace {

int uso() {
    fputs(
        "Usage: launchctl bootstrap system <plist-path> ...\n"
        "       launchctl bootout system/<label>\n",
        stderr);
    return 64;
}

int entregar(const mac_simulado::launchd::Pedido& pedido) {
    std::error_code erro;
    auto resposta = mac_simulado::launchd::pedir(fs::absolute(mac_simulado::diretorio(), erro).string(), pedido);
    if (!resposta) {
        fputs("Could not connect to launchd: 5: Input/output error\n", stderr);
        return 5;
    }
    fputs(resposta->saida.c_str(), stdout);
    fputs(resposta->erro.c_str(), stderr);
    return resposta->status;
}

int carregar(const std::string& caminho) {
    std::error_code erro;
    const fs::path absoluto = fs::absolute(caminho, erro);
    if (!fs::exists(absoluto, erro)) {
        fputs("Bootstrap failed: 2: No such file or directory\n", stderr);
        return 2;
    }
    // A FIFO or device in its place is refused without waiting on it.
    auto conteudo = lista_propriedades::lerArquivo(absoluto);
    if (!conteudo) {
        fputs("Bootstrap failed: 5: Input/output error\n", stderr);
        return 5;
    }
    return entregar({"bootstrap", absoluto.lexically_normal().string(), *conteudo});
}

}  // namespace

int main(int argc, char** argv) {
    if (!descritores::garantirPadrao()) return 1;
    if (argc < 3) return uso();
    const std::string verbo = argv[1];
    const std::string alvo = argv[2];
    if (verbo == "bootstrap") {
        if (alvo != "system" || argc < 4) return uso();
        int status = 0;
        for (int i = 3; i < argc && status == 0; ++i) status = carregar(argv[i]);
        return status;
    }
    if (verbo == "bootout") {
        const std::string dominio = "system/";
        if (argc != 3 || alvo.rfind(dominio, 0) != 0 || alvo.size() == dominio.size()) return uso();
        return entregar({"bootout", alvo.substr(dominio.size())});
    }
    fprintf(stderr, "Unrecognized subcommand: %s\n", verbo.c_str());
    return uso();
}
