#include "service/servico.h"

namespace Servico {

// Inside single quotes the shell takes every character literally except the closing
// quote, so each single quote ends the word, adds an escaped quote and reopens it.
std::string aspas(std::string_view texto) {
    std::string palavra = "'";
    for (char c : texto) {
        if (c == '\'')
            palavra += "'\\''";
        else
            palavra += c;
    }
    palavra += '\'';
    return palavra;
}

}  // namespace Servico
