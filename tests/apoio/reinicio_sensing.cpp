// A reading still queued would otherwise run on the next case's Mac.
#include "sensing/fan.h"
#include "tests/apoio/mac_de_teste.h"

namespace {

const bool registrado = teste::aoReiniciar(teste::Etapa::trabalho, [] { Fan::fila().sincrono([] {}); });

}  // namespace
