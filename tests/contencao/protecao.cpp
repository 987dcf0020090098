// Before its first test, the process moves into a mount namespace of its own in which every
// mount of the machine is read-only but the test's own folder. Whatever escapes the simulated
// Mac in these tests then fails there and never reaches the machine.
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/apoio/mac_de_teste.h"

namespace {

void falhar(const char* passo) {
    std::fprintf(stderr, "cannot protect the machine for these tests: %s: %s\n", passo, std::strerror(errno));
    std::exit(1);
}

// Inside the namespace the test folder is a mount point, which nothing there can remove. So
// the process splits first: the tests run in the child, and the parent waits outside the
// namespace, removes the emptied folder once the child is gone and ends as the child did.
void removerDeForaAoFim(const std::string& pasta) {
    const pid_t pai = ::getpid();
    const pid_t filho = ::fork();
    if (filho < 0) falhar("fork");
    if (filho == 0) {
        // Killed with the parent (a runner's time-out), never left running on its own.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != pai) std::_Exit(1);
        return;
    }
    int estado = 0;
    while (::waitpid(filho, &estado, 0) < 0 && errno == EINTR) {
    }
    if (!std::getenv("AEROLUME_MANTER_TESTE")) {
        std::error_code erro;
        std::filesystem::remove_all(pasta, erro);
    }
    std::_Exit(WIFEXITED(estado) ? WEXITSTATUS(estado) : 128 + WTERMSIG(estado));
}

const bool protegida = [] {
    if (teste::soListando()) return false;
    const std::string pasta = teste::pastaDoTeste().string();
    removerDeForaAoFim(pasta);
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
