#include "platform/sim/sistema/donos.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace mac_simulado::sistema {

namespace {

constexpr const char* atributo = "user.aerolume.dono";

std::string nomeDoUsuario(uid_t uid) {
    if (const passwd* p = ::getpwuid(uid)) return p->pw_name;
    return std::to_string(uid);
}

std::string nomeDoGrupo(gid_t gid) {
    if (const group* g = ::getgrgid(gid)) return g->gr_name;
    return std::to_string(gid);
}

}  // namespace

std::optional<std::string> donoRegistrado(const std::filesystem::path& caminho) {
    char valor[256];
    ssize_t tamanho = ::lgetxattr(caminho.c_str(), atributo, valor, sizeof valor);
    if (tamanho < 0) return std::nullopt;
    return std::string(valor, std::size_t(tamanho));
}

bool registrarDono(const std::filesystem::path& caminho, const std::string& donoEGrupo) {
    return ::lsetxattr(caminho.c_str(), atributo, donoEGrupo.data(), donoEGrupo.size(), 0) == 0;
}

std::optional<std::string> donoDoArquivo(const std::filesystem::path& caminho) {
    struct stat info {};
    if (::lstat(caminho.c_str(), &info) != 0) return std::nullopt;
    if (auto registrado = donoRegistrado(caminho)) return registrado;
    return nomeDoUsuario(info.st_uid) + ":" + nomeDoGrupo(info.st_gid);
}

}  // namespace mac_simulado::sistema
