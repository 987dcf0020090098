// The keyboard focus ring: a band of the accent colour around a control that has the
// keyboard focus, drawn outside the control's own bounds as on the Mac. It shows when the
// focus arrived from the keyboard (Tab, Shift-Tab), and comes back with the focus when the
// window or a sheet gives it back; a click leaves no ring.
#pragma once

#include <QPainterPath>
#include <functional>

class QWidget;

// `contorno` gives the control's outline in its own coordinates, read at every drawing.
void acompanharFoco(QWidget* controle, std::function<QPainterPath()> contorno);

// Redraws the ring after the outline moved inside the control, as a slider's knob does.
void redesenharFoco(QWidget* controle);
