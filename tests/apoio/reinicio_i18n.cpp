// Each case chooses the language again at its first text, as a run of its own would.
#include "i18n/idioma_interno.h"
#include "tests/apoio/mac_de_teste.h"

namespace {

const bool registrado = teste::aoReiniciar(teste::Etapa::inicio, [] { Idioma::interno::esquecerEscolha(); });

}  // namespace
