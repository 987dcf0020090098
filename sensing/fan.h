// Turns SMC keys into one FanReading. Every SMC access of the application runs on Fan::fila.
#pragma once

#include <optional>

#include "despacho/despacho.h"
#include "sensing/fan_reading.h"

namespace Fan {

// The serial queue "aerolume.smc", created once on first use.
despacho::FilaSerial& fila();

// One complete reading; blocks while it talks to the SMC. Call it only from Fan::fila.
// No value when the SMC cannot be reached or a fan key gives no value.
std::optional<FanReading> leitura();

}  // namespace Fan
