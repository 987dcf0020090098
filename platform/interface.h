// What the Mac may take from the interface while the interface starts.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace interface {

// The application's icon drawn `lado` points wide, at twice that in pixels, as PNG bytes.
using IconeDoAplicativo = std::function<std::string(int lado)>;

// Called first on the main thread, before the interface's application object is made, so
// that what the interface's first text needs can start loading meanwhile; `familias` are
// the font families the interface draws in, best first. A Mac needs nothing from it.
void aplicativoVaiComecar(std::span<const std::string_view> familias);

// Called once on the main thread, after the interface's application object exists and before
// the interface's first text. A Mac needs nothing from it: its own administrator dialog finds
// the icon in the bundle.
void aplicativoCriado(IconeDoAplicativo icone);

}  // namespace interface
