// The simulated Mac's administrator dialog, shown on the main thread whenever a script
// asks for administrator privileges. The simulated Mac has no accounts: the user confirms
// or cancels. Needs a QApplication.
#pragma once

#include "platform/interface.h"

namespace mac_simulado::interface {

// Without an icon the dialog shows none.
void instalarDialogoAutenticacao(::interface::IconeDoAplicativo icone = {});

}  // namespace mac_simulado::interface
