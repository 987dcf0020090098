#include "platform/capacidades.h"

namespace capacidades {

// The simulated Mac is a Mac: its SMC takes the minimum, and the service program watches the lid.
bool minimoAjustavel() { return true; }
bool tampaDoSistema() { return false; }
bool sistemaMacOS() { return true; }

}  // namespace capacidades
