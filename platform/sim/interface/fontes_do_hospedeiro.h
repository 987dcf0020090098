// The host's fonts stand in for the Mac's, and Qt finds them through fontconfig. Its first
// use reads every configuration file and font cache of the host (6–9 ms here), and the
// window's first text would wait for it; loaded on a thread of its own while the interface
// connects to the display, it is ready by then.
#pragma once

namespace mac_simulado::interface {

// Starts loading fontconfig's configuration on a thread of its own, once; true when it has
// started, now or before. Never while a launcher's startup token is in the environment.
bool comecarACarregarFontes();

// Returns once that loading is over, or at once when it never started.
void esperarFontes();

}  // namespace mac_simulado::interface
