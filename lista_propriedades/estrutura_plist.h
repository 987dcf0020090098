// What a property list's bytes can make its reader build, measured before it builds
// anything: how deep the nesting goes and how many nodes the tree would hold once every
// shared reference is copied out.
#pragma once

#include <cstddef>
#include <string_view>

namespace lista_propriedades {

struct Limites {
    // A launchd job nests four or five levels; the reader recurses once per level.
    std::size_t profundidade = 32;
    // Nodes of the built tree (dictionary keys included), and objects in a binary list's
    // table. A launchd job holds tens; this many take the reader two to three
    // milliseconds, the deeper the slower.
    std::size_t nos = 8192;
};

// A binary list ("bplist00") whose object table is sound and whose tree, with shared
// references expanded, stays within the limits, with no string holding a NUL (the reader
// cuts such a string silently). Objects the root never reaches are not looked at.
bool binarioDentroDosLimites(std::string_view bytes, const Limites& limites);

// An XML list with no more elements than the node limit, no nesting deeper than the depth
// limit and no internal DTD subset (so no entity of its own).
bool xmlDentroDosLimites(std::string_view bytes, const Limites& limites);

}  // namespace lista_propriedades
