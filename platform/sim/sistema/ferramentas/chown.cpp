// /usr/sbin/chown inside a script run. There is no real root:wheel here, so it records
// owner and group with each file (see donos.h) and says what the Mac's chown says.
#include <ctype.h>
#include <stdio.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "descritores/descritores_padrao.h"
#include "platform/sim/sistema/donos.h"

namespace fs = std::filesystem;

namespace {

int uso() {
    fputs(
        "usage: chown [-fhv] [-R [-H | -L | -P]] owner[:group] file ...\n"
        "       chown [-fhv] [-R [-H | -L | -P]] :group file ...\n",
        stderr);
    return 1;
}

bool nomeValido(const std::string& nome) {
    if (nome.empty() || nome.size() > 64) return false;
    for (unsigned char c : nome)
        if (!(isalnum(c) || c == '_' || c == '-' || c == '.')) return false;
    return true;
}

struct Mudanca {
    std::optional<std::string> dono;
    std::optional<std::string> grupo;
};

bool aplicar(const fs::path& caminho, const Mudanca& mudanca, bool calado) {
    auto atual = mac_simulado::sistema::donoDoArquivo(caminho);
    if (!atual) {
        if (!calado) fprintf(stderr, "chown: %s: No such file or directory\n", caminho.c_str());
        return false;
    }
    const auto separador = atual->find(':');
    std::string dono = mudanca.dono.value_or(atual->substr(0, separador));
    std::string grupo = mudanca.grupo.value_or(separador == std::string::npos ? "" : atual->substr(separador + 1));
    struct stat info {};
    // Extended attributes cannot be put on a symbolic link; its owner does not matter here.
    if (::lstat(caminho.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) return true;
    if (mac_simulado::sistema::registrarDono(caminho, dono + ":" + grupo)) return true;
    if (!calado) fprintf(stderr, "chown: %s: Operation not permitted\n", caminho.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (!descritores::garantirPadrao()) return 1;
    bool recursivo = false, calado = false;
    int i = 1;
    for (; i < argc && argv[i][0] == '-' && argv[i][1] != '\0'; ++i) {
        std::string opcoes = argv[i] + 1;
        if (opcoes == "-") {
            ++i;
            break;
        }
        for (char c : opcoes) {
            if (c == 'R')
                recursivo = true;
            else if (c == 'f')
                calado = true;
            else if (c != 'h' && c != 'v' && c != 'P') {
                fprintf(stderr, "chown: illegal option -- %c\n", c);
                return uso();
            }
        }
    }
    if (argc - i < 2) return uso();

    const std::string quem = argv[i++];
    Mudanca mudanca;
    const auto separador = quem.find(':');
    if (separador == std::string::npos) {
        mudanca.dono = quem;
    } else {
        if (separador > 0) mudanca.dono = quem.substr(0, separador);
        mudanca.grupo = quem.substr(separador + 1);
    }
    if (mudanca.dono && !nomeValido(*mudanca.dono)) {
        fprintf(stderr, "chown: %s: illegal user name\n", mudanca.dono->c_str());
        return 1;
    }
    if (mudanca.grupo && !nomeValido(*mudanca.grupo)) {
        fprintf(stderr, "chown: %s: illegal group name\n", mudanca.grupo->c_str());
        return 1;
    }

    bool ok = true;
    for (; i < argc; ++i) {
        const fs::path caminho = argv[i];
        ok = aplicar(caminho, mudanca, calado) && ok;
        std::error_code erro;
        if (!recursivo || !fs::is_directory(fs::symlink_status(caminho, erro))) continue;
        for (fs::recursive_directory_iterator it(caminho, erro), fim; !erro && it != fim; it.increment(erro))
            ok = aplicar(it->path(), mudanca, calado) && ok;
        if (erro) {
            if (!calado) fprintf(stderr, "chown: %s: %s\n", caminho.c_str(), erro.message().c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
