// The kernel driver that shows an Intel Mac's SMC in sysfs, and where.
//   applesmc on Macs before the T2 chip: the platform device applesmc.768, whose fan and
//     temperature attributes any user reads and whose fan minimum root writes;
//   applesmc on T2 Macs (the t2linux kernels): bound to the ACPI device APP0001, with the same
//     attributes on that device; the T2's SMC refuses the minimum, so it is never written there.
#pragma once

#include <optional>
#include <string>

namespace linux_smc {

enum class TipoDeDriver { applesmc, t2 };

struct Driver {
    TipoDeDriver tipo;
    std::string pasta;  // the device's folder, without a trailing '/'

    std::string atributo(const std::string& nome) const { return pasta + "/" + nome; }
};

inline constexpr const char* pastaApplesmc = "/sys/devices/platform/applesmc.768";
inline constexpr const char* pastaT2 = "/sys/bus/acpi/devices/APP0001:00";

// The driver whose fan 1 is there; none without one. The ACPI device exists on every T2 Mac,
// bound or not: only its fan attribute tells that the driver runs.
std::optional<Driver> encontrarDriver();

}  // namespace linux_smc
