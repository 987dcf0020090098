/*
 * A proxy of the desktop style that returns an empty icon for both toolbar extension pixmaps and
 * leaves every other icon to the base style.
 */
#include "ui/componentes/estilo_aplicativo.h"

#include <QIcon>
#include <QProxyStyle>

namespace {

class EstiloDoAplicativo : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap imagem, const QStyleOption* opcao, const QWidget* vista) const override {
        if (imagem == SP_ToolBarHorizontalExtensionButton || imagem == SP_ToolBarVerticalExtensionButton)
            return QIcon();
        return QProxyStyle::standardIcon(imagem, opcao, vista);
    }
};

}  // namespace

QStyle* estiloDoAplicativo() { return new EstiloDoAplicativo; }
