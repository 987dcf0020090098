// The display text of an RPM value: rounded half away from zero and grouped in the
// active locale ("2.000" in Portuguese, "2,000" in English).
#pragma once

#include <string>

std::string rpmTexto(double rpm);
// The same followed by its unit, as the slider's value shows it ("2.000 RPM").
std::string rpmTextoComUnidade(double rpm);
