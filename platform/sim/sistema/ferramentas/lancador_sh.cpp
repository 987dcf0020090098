// Starts a program with statx and faccessat2 answering ENOSYS. proot does not translate
// those two calls, so without this a script under proot could not see or test the files
// bound into its view (`[ -x ... ]`, stat, ls -l); glibc falls back to newfstatat and
// faccessat, which proot does translate. The filter is inherited by everything the
// program starts.
#include <errno.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef __NR_faccessat2
#define __NR_faccessat2 439
#endif

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: lancador-sh PROGRAM [ARGS...]\n", stderr);
        return 2;
    }
    sock_filter instrucoes[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_statx, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_faccessat2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
    };
    sock_fprog programa = {sizeof instrucoes / sizeof instrucoes[0], instrucoes};
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &programa) != 0) {
        perror("lancador-sh: seccomp");
        return 126;
    }
    execv(argv[1], argv + 1);
    perror(argv[1]);
    return 127;
}
