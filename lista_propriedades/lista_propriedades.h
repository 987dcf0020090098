// Property lists read from disk, XML or binary, as the Mac's property-list reader gives
// them, but bounded: only regular files, never waiting on one, and never a tree deeper
// or larger than estrutura_plist.h's limits, however the bytes are arranged.
#pragma once

#include <plist/plist.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lista_propriedades/estrutura_plist.h"

namespace lista_propriedades {

// A launchd property list is a few hundred bytes; anything past this is not read.
inline constexpr std::size_t tamanhoMaximo = 1 << 20;

// The bytes of the file at that path (a symlink is followed), when it is a regular file of
// at most tamanhoMaximo bytes. A FIFO or device is opened without waiting and refused.
std::optional<std::string> lerArquivo(const std::filesystem::path& caminho);

struct Liberar {
    void operator()(plist_t no) const { plist_free(no); }
};
using Arvore = std::unique_ptr<std::remove_pointer_t<plist_t>, Liberar>;

// The tree of a property list's bytes; empty when they are no property list or one that
// leaves the limits.
Arvore ler(std::string_view bytes, const Limites& limites = {});

// The text of a string node; none for any other node and for a text holding a NUL, which
// the reader does not keep whole and no C string can carry.
std::optional<std::string> texto(plist_t no);

}  // namespace lista_propriedades
