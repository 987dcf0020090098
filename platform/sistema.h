// The parts of the machine the service program looks at besides the SMC: external
// displays and system sleep. The lid is the SMC key "MSLD" and is read through the SMC.
#pragma once

namespace sistema {

bool telaExternaConectada();
// Asks the system to sleep now; false when the request could not be made.
bool dormir();

// How far, in RPM, a read-back of fan 0's minimum may fall from the value written and still
// count as taken: the rounding between what is written and what the driver shows. 0 = exact.
double toleranciaDoMinimo();

}  // namespace sistema
