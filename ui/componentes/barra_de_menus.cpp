/*
 * Makes the main menu a plain in-window QMenuBar whose titles are drawn by a proxy style it owns.
 * Qt asks that style for the bar's metrics, each title's size and the drawing of each title. Both
 * sizing and drawing call back into BarraDeMenus::fonteDoTitulo, so a title is measured in the
 * same font it is painted with. The style acts only when the widget is a BarraDeMenus; any other
 * widget or element goes to the base style unchanged.
 */
#include "ui/componentes/barra_de_menus.h"

#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include "ui/componentes/cores.h"
#include "ui/componentes/fontes.h"

namespace {

// A title's box is 22 pixels high and as wide as its text plus 9 on each side, so a title 40
// pixels wide gets a 58 by 22 box.
constexpr int alturaTitulo = 22;
constexpr int margemTitulo = 9;
constexpr double raioDestaque = 5;

// Only the bar's own items and empty area are drawn here; its menus keep the desktop's style.
class EstiloDaBarra : public QProxyStyle {
public:
    // Zero panel width, spacing and margins put the title boxes edge to edge, so only the 9-pixel
    // padding inside each box separates titles.
    int pixelMetric(PixelMetric metrica, const QStyleOption* opcao, const QWidget* vista) const override {
        switch (metrica) {
            case PM_MenuBarPanelWidth:
            case PM_MenuBarItemSpacing:
            case PM_MenuBarHMargin:
            case PM_MenuBarVMargin: return 0;
            default: return QProxyStyle::pixelMetric(metrica, opcao, vista);
        }
    }

    // As on the Mac, pointing at a title shows nothing until a menu is open.
    int styleHint(StyleHint dica, const QStyleOption* opcao, const QWidget* vista,
                  QStyleHintReturn* retorno) const override {
        if (dica == SH_MenuBar_MouseTracking) return 0;
        return QProxyStyle::styleHint(dica, opcao, vista, retorno);
    }

    QSize sizeFromContents(ContentsType tipo, const QStyleOption* opcao, const QSize& tamanho,
                           const QWidget* vista) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opcao);
        const auto* barra = qobject_cast<const BarraDeMenus*>(vista);
        if (tipo != CT_MenuBarItem || !item || !barra)
            return QProxyStyle::sizeFromContents(tipo, opcao, tamanho, vista);
        // Measured in the font drawControl paints with, so the bold first title gets a box wide
        // enough for its bold text.
        const int largura = QFontMetrics(barra->fonteDoTitulo(item->text)).horizontalAdvance(item->text);
        return {largura + 2 * margemTitulo, alturaTitulo};
    }

    void drawPrimitive(PrimitiveElement elemento, const QStyleOption* opcao, QPainter* p,
                       const QWidget* vista) const override {
        // Skipping the panel leaves the bar without a background of its own, in step with the
        // attributes the constructor sets.
        if (elemento == PE_PanelMenuBar && qobject_cast<const BarraDeMenus*>(vista)) return;
        QProxyStyle::drawPrimitive(elemento, opcao, p, vista);
    }

    void drawControl(ControlElement elemento, const QStyleOption* opcao, QPainter* p,
                     const QWidget* vista) const override {
        const auto* barra = qobject_cast<const BarraDeMenus*>(vista);
        if (!barra || (elemento != CE_MenuBarItem && elemento != CE_MenuBarEmptyArea)) {
            QProxyStyle::drawControl(elemento, opcao, p, vista);
            return;
        }
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(opcao);
        // The empty area draws nothing, and neither does an option that is not a menu item.
        if (elemento == CE_MenuBarEmptyArea || !item) return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Open, or reached from the keyboard.
        if (item->state & (State_Sunken | State_Selected)) {
            p->setPen(Qt::NoPen);
            p->setBrush(cor(CorSistema::rotulo, 0.1));
            // The half-pixel inset keeps the antialiased edge of the rounded highlight inside the
            // item's rectangle.
            p->drawRoundedRect(QRectF(item->rect).adjusted(0.5, 0.5, -0.5, -0.5), raioDestaque, raioDestaque);
        }
        p->setFont(barra->fonteDoTitulo(item->text));
        p->setPen(cor((item->state & State_Enabled) ? CorSistema::rotulo : CorSistema::rotuloTerciario));
        // TextShowMnemonic underlines the mnemonic letter instead of showing its ampersand.
        p->drawText(item->rect, Qt::AlignCenter | Qt::TextShowMnemonic | Qt::TextSingleLine, item->text);
        p->restore();
    }
};

}  // namespace

BarraDeMenus::BarraDeMenus(QWidget* pai) : QMenuBar(pai) {
    // Always in the window: a desktop's global menu bar would take it out of sight.
    setNativeMenuBar(false);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_NoSystemBackground);
    setFont(fonteSistema(13));
    auto* estilo = new EstiloDaBarra;
    // Parenting the style to the bar deletes it with the bar, since setStyle does not take it
    // over.
    estilo->setParent(this);
    setStyle(estilo);
}

QMenu* BarraDeMenus::adicionarMenu(const QString& titulo) {
    QMenu* menu = addMenu(titulo);
    menu->setFont(fonteSistema(13));
    return menu;
}

QFont BarraDeMenus::fonteDoTitulo(const QString& titulo) const {
    const QList<QAction*> menus = actions();
    // Only the text is compared, so a later menu whose title equals the first one's is also bold;
    // with no menus yet every title is normal.
    const bool doAplicativo = !menus.isEmpty() && menus.first()->text() == titulo;
    return fonteSistema(13, doAplicativo ? QFont::Bold : QFont::Normal);
}
