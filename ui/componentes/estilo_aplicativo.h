// The application's style: the desktop's own, without the arrow of a toolbar's or menu
// bar's overflow button. A menu bar makes that button as it is created and loads its arrow
// through every image plugin (GIF, ICO, JPEG): 0.6 MB for a button that the window's
// two-menu bar never shows.
#pragma once

#include <QStyle>

// A new style object, for QApplication::setStyle, which takes it over.
QStyle* estiloDoAplicativo();
