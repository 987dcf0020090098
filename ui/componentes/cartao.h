// A rounded tile with a small titled caption and one large value below it.
#pragma once

#include <QWidget>
#include <initializer_list>
#include <string_view>

#include "ui/componentes/rotulo.h"

class Cartao : public QWidget {
    Q_OBJECT
public:
    // The title is a Portuguese message; the symbols are names for `simbolo`, best first.
    Cartao(std::string_view titulo, std::initializer_list<std::string_view> simbolos, QWidget* pai = nullptr);

    // Callers change its text and colour, never the label itself.
    Rotulo* valor() const { return valor_; }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    Rotulo* const valor_;
};
