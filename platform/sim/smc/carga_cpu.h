// The host's processor load, which drives the simulated processor temperature.
#pragma once

#include <cstdint>
#include <optional>

namespace mac_simulado::smc::interno {

struct TemposCpu {
    std::uint64_t total;
    std::uint64_t ocioso;
};

// The host's cumulative processor times from /proc/stat; no value where it does not exist.
std::optional<TemposCpu> temposCpu();

}  // namespace mac_simulado::smc::interno
