#include "ui/componentes/folha_aberta.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* marca = "aerolumeFolha";

}  // namespace

void marcarComoFolha(QWidget& folha) { folha.setProperty(marca, true); }

QWidget* folhaAberta(const QWidget* janela) {
    for (QWidget* filho : janela->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (filho->property(marca).toBool() && !filho->isHidden()) return filho;
    return nullptr;
}
