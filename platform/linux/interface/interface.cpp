#include "platform/interface.h"

#include "platform/comum/fontes_do_hospedeiro.h"

namespace interface {

void aplicativoVaiComecar(std::span<const std::string_view> familias) { hospedeiro::comecarACarregarFontes(familias); }

// polkit's authentication agent has its own dialog and icon: nothing to install, only the
// fonts to wait for before the first text.
void aplicativoCriado(IconeDoAplicativo) { hospedeiro::esperarFontes(); }

}  // namespace interface
