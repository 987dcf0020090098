// The parts of the machine the service program looks at besides the SMC: external
// displays and system sleep. The lid is the SMC key "MSLD" and is read through the SMC.
#pragma once

namespace sistema {

bool telaExternaConectada();
// Asks the system to sleep now; false when the request could not be made.
bool dormir();

}  // namespace sistema
