#include "ui/componentes/anel_de_foco.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <utility>

#include "ui/componentes/cores.h"

namespace {

constexpr int folga = 4;
constexpr double espessura = 3.0;
constexpr double afastamento = 1.5;

// The ring itself: a child of the window, above everything and deaf to the mouse.
class Anel : public QWidget {
public:
    Anel(QWidget* janela, std::function<QPainterPath()> contorno) : QWidget(janela), contorno_(std::move(contorno)) {
        setObjectName("anelDeFoco");
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPathStroker traco;
        traco.setWidth(2 * afastamento);
        traco.setJoinStyle(Qt::RoundJoin);
        // The ring hugs the outline from outside: the outline grown by half its gap, stroked.
        const QPainterPath contorno = contorno_().translated(folga, folga);
        const QPainterPath crescido = contorno.united(traco.createStroke(contorno));
        p.setPen(QPen(cor(CorSistema::destaque, 0.6), espessura));
        p.setBrush(Qt::NoBrush);
        p.drawPath(crescido);
    }

private:
    std::function<QPainterPath()> contorno_;
};

// Watches the control and the views that hold it, and keeps the ring on it.
class Vigia : public QObject {
public:
    Vigia(QWidget* controle, std::function<QPainterPath()> contorno)
        : QObject(controle), controle_(controle), contorno_(std::move(contorno)) {
        controle->installEventFilter(this);
    }

    ~Vigia() override { delete anel_; }

    void redesenhar() {
        if (anel_ && anel_->isVisible()) anel_->update();
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        switch (evento->type()) {
            case QEvent::FocusIn: {
                if (objeto != controle_) break;
                const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
                if (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason)
                    peloTeclado_ = true;
                else if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
                    peloTeclado_ = false;
                acompanhar();
                break;
            }
            case QEvent::FocusOut:
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::EnabledChange:
            case QEvent::ParentChange:
                if (objeto == controle_ || anel_) acompanhar();
                break;
            default: break;
        }
        return false;
    }

private:
    void acompanhar() {
        const bool mostrar = peloTeclado_ && controle_->hasFocus() && controle_->isVisible() && controle_->isEnabled();
        if (!mostrar) {
            if (anel_) anel_->hide();
            return;
        }
        QWidget* janela = controle_->window();
        if (!anel_ || anel_->parentWidget() != janela) {
            delete anel_;
            anel_ = new Anel(janela, contorno_);
            // Views that hold the control move it without telling it.
            for (QWidget* vista = controle_->parentWidget(); vista && vista != janela; vista = vista->parentWidget())
                vista->installEventFilter(this);
        }
        anel_->setGeometry(
            QRect(controle_->mapTo(janela, QPoint(0, 0)), controle_->size()).adjusted(-folga, -folga, folga, folga));
        anel_->raise();
        anel_->show();
        anel_->update();
    }

    QWidget* controle_;
    std::function<QPainterPath()> contorno_;
    QPointer<Anel> anel_;
    bool peloTeclado_ = false;
};

}  // namespace

void acompanharFoco(QWidget* controle, std::function<QPainterPath()> contorno) {
    new Vigia(controle, std::move(contorno));
}

void redesenharFoco(QWidget* controle) {
    if (auto* vigia = controle->findChild<Vigia*>(QString(), Qt::FindDirectChildrenOnly)) vigia->redesenhar();
}
