#include "platform/maquina.h"

namespace maquina {

// A Linux user is on one Mac only, as on a real Mac.
std::string identificador() { return {}; }

}  // namespace maquina
