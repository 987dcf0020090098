// Small helpers the window's part builds its rows with.
#pragma once

#include <optional>

#include "ui/componentes/cores.h"

class QFrame;

// A full-width rule between the window's sections.
QFrame* sep();
// The temperature card's value colour: orange from 75 °C, red from 90 °C.
CorSistema corTemp(std::optional<double> temperatura);
