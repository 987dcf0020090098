// Which sheet a window shows now. A sheet marks itself as one, so that the window's other
// widgets (its default button gives way to the sheet's own) can ask without depending on
// sheets, which are built from those widgets.
#pragma once

class QWidget;

void marcarComoFolha(QWidget& folha);
// The sheet the window shows now, if any.
QWidget* folhaAberta(const QWidget* janela);
