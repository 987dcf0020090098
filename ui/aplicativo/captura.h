// For the run and screenshot scripts: AEROLUME_CAPTURA names a PNG file that receives a
// picture of the window once AEROLUME_CAPTURA_LEITURAS readings (default 2) have been
// shown; with AEROLUME_CAPTURA_SAIR=1 the application then quits.
#pragma once

#include <QImage>

class App;

// Does nothing when AEROLUME_CAPTURA is unset.
void prepararCaptura(App& app);

// The window as the Mac pictures it: rounded corners on a soft shadow.
QImage fotografarJanela(QWidget& janela);
