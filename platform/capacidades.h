// What this machine lets the system do, where Macs under different systems differ.
#pragma once

namespace capacidades {

// Whether fan 0's minimum can be set on this machine (false on a T2 Mac under Linux, or with no driver).
bool minimoAjustavel();
// Whether the operating system itself decides what a closed lid does (true on Linux: logind).
bool tampaDoSistema();
// Whether the system is macOS, whose own fan control and password the window's texts name.
bool sistemaMacOS();

}  // namespace capacidades
