// What the Mac may take from the interface once the interface is up.
#pragma once

#include <functional>
#include <string>

namespace interface {

// The application's icon drawn `lado` points wide, at twice that in pixels, as PNG bytes.
using IconeDoAplicativo = std::function<std::string(int lado)>;

// Called once on the main thread, after the interface's application object exists. A Mac
// needs nothing from it: its own administrator dialog finds the icon in the bundle.
void aplicativoCriado(IconeDoAplicativo icone);

}  // namespace interface
