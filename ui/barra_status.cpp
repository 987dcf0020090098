#include "ui/barra_status.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <utility>

#include "ui/cores.h"
#include "ui/simbolos.h"

namespace {

constexpr double alturaBarra = 22;
constexpr double densidade = 2.0;

}  // namespace

BarraDeStatus::BarraDeStatus() {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    bandeja_ = std::make_unique<QSystemTrayIcon>();
    connect(bandeja_.get(), &QSystemTrayIcon::activated, this, &BarraDeStatus::clicado);
}

BarraDeStatus::~BarraDeStatus() = default;

void BarraDeStatus::definirTitulo(const QString& titulo) {
    titulo_ = titulo;
    mostrarNaBandeja();
}

void BarraDeStatus::definirImagem(const QImage& molde) {
    imagem_ = molde;
    mostrarNaBandeja();
}

void BarraDeStatus::definirFonte(const QFont& fonte) {
    fonte_ = fonte;
    mostrarNaBandeja();
}

void BarraDeStatus::definirMenu(std::unique_ptr<QMenu> menu) {
    menu_ = std::move(menu);
    if (bandeja_) bandeja_->setContextMenu(menu_.get());
}

void BarraDeStatus::clicado(QSystemTrayIcon::ActivationReason motivo) {
    if (motivo != QSystemTrayIcon::Trigger || !menu_) return;
    if (menu_->isVisible())
        menu_->hide();
    else
        menu_->popup(QCursor::pos());
}

QImage BarraDeStatus::desenho() const {
    const QFontMetricsF medidas(fonte_);
    const double larguraImagem = imagem_ ? imagem_->deviceIndependentSize().width() : 0;
    const double largura = std::ceil(larguraImagem + medidas.horizontalAdvance(titulo_) + 2);
    QImage quadro(static_cast<int>(largura * densidade), static_cast<int>(alturaBarra * densidade),
                  QImage::Format_ARGB32_Premultiplied);
    quadro.fill(Qt::transparent);
    quadro.setDevicePixelRatio(densidade);
    QPainter p(&quadro);
    p.setRenderHint(QPainter::Antialiasing);
    // A template image takes the colour of the menu bar's text.
    const QColor tinta = cor(CorSistema::rotulo, 1.0);
    if (imagem_) {
        const QSizeF tamanho = imagem_->deviceIndependentSize();
        p.drawImage(QPointF(1, (alturaBarra - tamanho.height()) / 2), tingir(*imagem_, tinta));
    }
    p.setFont(fonte_);
    p.setPen(tinta);
    p.drawText(QRectF(1 + larguraImagem, 0, largura, alturaBarra), Qt::AlignVCenter | Qt::AlignLeft, titulo_);
    return quadro;
}

void BarraDeStatus::mostrarNaBandeja() {
    if (!bandeja_) return;
    bandeja_->setIcon(QIcon(QPixmap::fromImage(desenho())));
    bandeja_->setToolTip(titulo_.trimmed());
    bandeja_->show();
}
