/* Runs a program and prints its peak resident set in kB, from wait4's resource usage.
 * The peak a child reports includes what the process that exec'd it had mapped, so the
 * program is started from this small, statically linked process rather than from the
 * benchmark itself. */
#include <stdio.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    pid_t pid = fork();
    if (pid < 0) return 2;
    if (pid == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int estado = 0;
    struct rusage uso;
    if (wait4(pid, &estado, 0, &uso) != pid) return 2;
    printf("%ld\n", uso.ru_maxrss);
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : 2;
}
