// Before its first test, the process moves into a mount namespace of its own in which every
// mount of the machine is read-only but the test's own folder. Whatever escapes the simulated
// Mac in these tests then fails there and never reaches the machine.
#include <sched.h>
#include <sys/mount.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/apoio/mac_de_teste.h"

namespace {

void falhar(const char* passo) {
    std::fprintf(stderr, "cannot protect the machine for these tests: %s: %s\n", passo, std::strerror(errno));
    std::exit(1);
}

const bool protegida = [] {
    if (teste::soListando()) return false;
    const std::string pasta = teste::pastaDoTeste().string();
    if (::unshare(CLONE_NEWNS) != 0) falhar("unshare");
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) falhar("private mounts");
    mount_attr somenteLeitura{};
    somenteLeitura.attr_set = MOUNT_ATTR_RDONLY;
    if (::mount_setattr(AT_FDCWD, "/", AT_RECURSIVE, &somenteLeitura, sizeof somenteLeitura) != 0)
        falhar("read-only /");
    if (::mount(pasta.c_str(), pasta.c_str(), nullptr, MS_BIND, nullptr) != 0) falhar("bind the test folder");
    if (::mount(nullptr, pasta.c_str(), nullptr, MS_REMOUNT | MS_BIND, nullptr) != 0) falhar("writable test folder");
    return true;
}();

}  // namespace
