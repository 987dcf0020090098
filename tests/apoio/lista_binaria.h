// Binary property lists written object by object, for the lists no ordinary writer makes:
// strings holding a NUL, objects shared by many references, nesting as deep as wanted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace teste {

class ListaBinaria {
public:
    using Indice = std::size_t;

    Indice texto(std::string_view ascii);
    Indice textoUtf16(std::u16string_view unidades);
    Indice lista(std::vector<Indice> elementos);
    Indice dicionario(std::vector<std::pair<Indice, Indice>> entradas);
    // A list whose elements are given later, so that it can hold what comes after it.
    Indice listaVazia();
    void preencher(Indice lista, std::vector<Indice> elementos);

    // The file, with that object as its root.
    std::string bytes(Indice raiz) const;

private:
    struct Objeto {
        unsigned char tipo;  // the marker's high four bits
        std::string conteudo;
        std::size_t unidades = 0;         // of a string
        std::vector<Indice> referencias;  // of a container (a dictionary's keys, then its values)
    };
    Indice acrescentar(Objeto objeto);
    std::vector<Objeto> objetos_;
};

// A launchd list for the service with 1500 and the flag, and beside its program arguments
// a "Lixo" entry: niveis arrays, each holding the next.
std::string listaAninhada(std::size_t niveis);

// The same list whose "Lixo" is niveis arrays, each holding largura references to the next
// one: a few hundred bytes that copied out make largura^niveis nodes.
std::string listaCompartilhada(std::size_t niveis, std::size_t largura);

// A launchd list whose program arguments are these ASCII strings.
std::string listaComArgumentos(const std::vector<std::string>& argumentos);

}  // namespace teste
