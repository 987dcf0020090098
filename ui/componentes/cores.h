// The Mac's semantic colours. Views keep the name of a colour, not its value, and look
// the value up whenever they draw, so that light and dark follow the desktop.
#pragma once

#include <QColor>

enum class CorSistema {
    rotulo,            // labelColor
    rotuloSecundario,  // secondaryLabelColor
    rotuloTerciario,   // tertiaryLabelColor
    destaque,          // controlAccentColor
    vermelho,          // systemRedColor
    laranja,           // systemOrangeColor
    verdeAzulado,      // systemTealColor
    azul,              // systemBlueColor
    verde,             // systemGreenColor
    cinza,             // systemGrayColor
};

enum class Aparencia { clara, escura };

// Dark when the desktop palette's window colour is dark.
Aparencia aparenciaAtual();

QColor resolver(CorSistema cor, Aparencia aparencia);

// The colour for the current appearance.
QColor cor(CorSistema nome);
// The same colour with its alpha replaced, as NSColor's withAlphaComponent does.
QColor cor(CorSistema nome, double alfa);
