// The simulated Mac's folder as code outside it reaches it. A root script may leave links
// anywhere in there, so every file is reached beneath a descriptor of the folder without
// following a link at any step, and the folder must belong to this user alone.
#pragma once

#include <sys/types.h>

#include <string>

#include "descritores/descritor.h"

namespace mac_simulado {

// The folder of mac_simulado::diretorio() (or the one fixed below). Refused, with `motivo`
// naming it, when it is missing, a link, not a folder, owned by another user or writable by
// others than this user (and the user's own group).
Descritor abrirPasta(std::string* motivo = nullptr);

// From then on this process uses that folder, whatever its path comes to name (launchd,
// which must never bring back a simulated Mac whose folder was removed).
void fixarPasta(int pasta);

// Beneath `pasta`, never through a link: openat2 with RESOLVE_BENEATH and RESOLVE_NO_SYMLINKS.
// -1 with errno set when it cannot.
int abrirAbaixo(int pasta, const std::string& caminho, int flags, mode_t modo = 0);
// A regular file only: a FIFO, device or folder there is refused (ENXIO, EISDIR), never
// waited on.
int abrirArquivo(int pasta, const std::string& caminho, int flags, mode_t modo = 0600);
// A folder beneath `pasta`, made first when `criar` and missing.
Descritor abrirSubpasta(int pasta, const std::string& caminho, bool criar, mode_t modo = 0755);

// The entry `nome` (one name, no '/') of `pasta` and everything below it, removing links themselves.
bool removerAbaixo(int pasta, const std::string& nome);
// Everything inside `pasta`, links removed and never followed.
bool esvaziar(int pasta);

}  // namespace mac_simulado
