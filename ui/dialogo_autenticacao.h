// The simulated Mac's administrator dialog, shown on the main thread whenever a script
// asks for administrator privileges. The simulated Mac has no accounts: the user confirms
// or cancels.
#pragma once

void instalarDialogoAutenticacao();
