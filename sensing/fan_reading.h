// One reading of fan 0 and the processor temperature.
#pragma once

#include <optional>

struct FanReading {
    double atual;                       // fan 0 current speed, RPM
    double minimo;                      // fan 0 minimum speed, RPM
    double maximo;                      // fan 0 maximum speed, RPM
    std::optional<double> temperatura;  // first plausible processor temperature, °C

    FanReading(double atual, double minimo, double maximo, std::optional<double> temperatura)
        : atual(atual), minimo(minimo), maximo(maximo), temperatura(temperatura) {}
};
