// The main menu, shown in the window's title strip to the right of its three buttons,
// since this desktop draws no menu bar of its own. It looks like the Mac's menu bar: 13-point
// titles in the label colour, the application menu's title bold, no background, and a
// rounded highlight behind the title whose menu is open.
#pragma once

#include <QMenuBar>

class BarraDeMenus : public QMenuBar {
    Q_OBJECT
public:
    explicit BarraDeMenus(QWidget* pai = nullptr);

    // Adds a menu with its items in the font of the Mac's menus.
    QMenu* adicionarMenu(const QString& titulo);

    // The font of a title: the application menu's, the first, is bold.
    QFont fonteDoTitulo(const QString& titulo) const;
};
