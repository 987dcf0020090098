#include "platform/capacidades.h"

#include "platform/linux/smc/driver.h"
#include "platform/linux/sysfs/atributos.h"

namespace capacidades {

// Only the applesmc driver of Macs before the T2 takes a minimum; the T2's SMC refuses it.
bool minimoAjustavel() {
    const auto driver = linux_smc::encontrarDriver();
    return driver && driver->tipo == linux_smc::TipoDeDriver::applesmc &&
           sysfs::existe(driver->atributo("fan1_min"));
}

bool tampaDoSistema() { return true; }
bool sistemaMacOS() { return false; }

}  // namespace capacidades
