// Stands in for a system tool that the simulated Mac was told to make fail: it writes the
// error the Mac's own tool would and exits with a failure status.
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv) {
    const char* barra = strrchr(argv[0], '/');
    const char* nome = barra ? barra + 1 : argv[0];
    if (strcmp(nome, "launchctl") == 0) {
        const bool carregar = argc > 1 && strcmp(argv[1], "bootstrap") == 0;
        fprintf(stderr, "%s failed: 5: Input/output error\n", carregar ? "Bootstrap" : "Boot-out");
        return 5;
    }
    // The Mac's tools name the file they failed on: the last operand.
    const char* alvo = nullptr;
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] != '-') alvo = argv[i];
    if (alvo)
        fprintf(stderr, "%s: %s: Operation not permitted\n", nome, alvo);
    else
        fprintf(stderr, "%s: Operation not permitted\n", nome);
    return 1;
}
