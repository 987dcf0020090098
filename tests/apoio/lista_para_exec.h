// Texts as exec and posix_spawn take them: a list of pointers to each, ending in a null.
// The texts must outlive the list; exec never writes through the pointers.
#pragma once

#include <string>
#include <vector>

namespace teste {

inline std::vector<char*> listaParaExec(const std::vector<std::string>& textos) {
    std::vector<char*> lista;
    lista.reserve(textos.size() + 1);
    for (const std::string& texto : textos) lista.push_back(const_cast<char*>(texto.c_str()));
    lista.push_back(nullptr);
    return lista;
}

}  // namespace teste
