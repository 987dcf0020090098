// The installation as the bundle: a program in <prefix>/bin finds its resources in
// <prefix>/libexec/aerolume, as installed and as in the build tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/apoio/mac_de_teste.h"
#include "tests/platform/linux/umockdev.h"

namespace {

namespace fs = std::filesystem;

TEST(BundleLinux, RecursoNoPrefixoDoPrograma) {
    const fs::path prefixo = teste::pastaDoTeste() / "usr";
    fs::create_directories(prefixo / "bin");
    fs::create_directories(prefixo / "libexec" / "aerolume" / "pasta");
    const fs::path programa = prefixo / "bin" / "leitor";
    fs::copy_file(AEROLUME_LEITOR, programa);
    std::ofstream(prefixo / "libexec" / "aerolume" / "aerolume") << "#!/bin/sh\n";
    fs::create_symlink(programa, teste::pastaDoTeste() / "atalho");

    const struct {
        fs::path programa;
        const char* nome;
        std::string saida;
    } casos[] = {
        {programa, "aerolume", (prefixo / "libexec" / "aerolume" / "aerolume").string() + "\n"},
        // A link to the program is followed to where it is installed.
        {teste::pastaDoTeste() / "atalho", "aerolume", (prefixo / "libexec" / "aerolume" / "aerolume").string() + "\n"},
        {programa, "ativar", "nenhum\n"},
        {programa, "pasta", "nenhum\n"},
        {programa, "../aerolume/aerolume", "nenhum\n"},
        {programa, "", "nenhum\n"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto r = teste_linux::rodar({"", {caso.programa.string(), "recurso", caso.nome}});
        EXPECT_EQ(r.status, 0) << r.erro;
        EXPECT_EQ(r.saida, caso.saida) << r.erro;
    }
}

}  // namespace
