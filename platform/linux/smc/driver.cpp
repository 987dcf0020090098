#include "platform/linux/smc/driver.h"

#include "platform/linux/sysfs/atributos.h"

namespace linux_smc {

std::optional<Driver> encontrarDriver() {
    for (Driver driver : {Driver{TipoDeDriver::applesmc, pastaApplesmc}, Driver{TipoDeDriver::t2, pastaT2}})
        if (sysfs::existe(driver.atributo("fan1_input"))) return driver;
    return std::nullopt;
}

}  // namespace linux_smc
