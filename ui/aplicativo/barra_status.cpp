#include "ui/aplicativo/barra_status.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <utility>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"
#include "ui/componentes/cores.h"
#include "ui/componentes/simbolos.h"

namespace {

constexpr double alturaBarra = 22;
constexpr double densidade = 2.0;

QString qt(const std::string& texto) { return QString::fromStdString(texto); }

// Qt's own XEmbed tray client is a top-level widget of this name; a StatusNotifier host
// has none.
QWidget* procurarVagaXEmbed() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("QSystemTrayIconSys")) return w;
    return nullptr;
}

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

const std::optional<QImage>& BarraDeStatus::imagem() const {
    if (desenharImagem_) imagem_ = std::exchange(desenharImagem_, {})();
    return imagem_;
}

void BarraDeStatus::definirImagem(DesenhoDaImagem desenhar) {
    desenharImagem_ = std::move(desenhar);
    imagem_.reset();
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

QString BarraDeStatus::dica() const {
    const QString numero = titulo_.trimmed();
    if (numero.isEmpty() || numero == QStringLiteral("—")) return qt(L("Velocidade da ventoinha indisponível"));
    return qt(L("Ventoinha a %@ RPM", {numero.toStdString()}));
}

QImage BarraDeStatus::desenho() const {
    const QFontMetricsF medidas(fonte_);
    const std::optional<QImage>& imagem = this->imagem();
    const double larguraImagem = imagem ? imagem->deviceIndependentSize().width() : 0;
    const double larguraTitulo =
        std::max(medidas.horizontalAdvance(titulo_), medidas.horizontalAdvance(" " + qt(rpmTexto(8888))));
    const double largura = std::ceil(larguraImagem + larguraTitulo + 2);
    QImage quadro(static_cast<int>(largura * densidade), static_cast<int>(alturaBarra * densidade),
                  QImage::Format_ARGB32_Premultiplied);
    quadro.fill(Qt::transparent);
    quadro.setDevicePixelRatio(densidade);
    QPainter p(&quadro);
    p.setRenderHint(QPainter::Antialiasing);
    // A template image takes the colour of the menu bar's text.
    const QColor tinta = cor(CorSistema::rotulo, 1.0);
    if (imagem) {
        const QSizeF tamanho = imagem->deviceIndependentSize();
        p.drawImage(QPointF(1, (alturaBarra - tamanho.height()) / 2), tingir(*imagem, tinta));
    }
    p.setFont(fonte_);
    p.setPen(tinta);
    p.drawText(QRectF(1 + larguraImagem, 0, largura, alturaBarra), Qt::AlignVCenter | Qt::AlignLeft, titulo_);
    return quadro;
}

void BarraDeStatus::mostrarNaBandeja() {
    if (!bandeja_) return;
    bandeja_->setToolTip(dica());
    if (!bandeja_->isVisible()) {
        // The symbol alone, centred in a square, is what a square icon shows best.
        QImage quadrado(static_cast<int>(alturaBarra * densidade), static_cast<int>(alturaBarra * densidade),
                        QImage::Format_ARGB32_Premultiplied);
        quadrado.fill(Qt::transparent);
        quadrado.setDevicePixelRatio(densidade);
        if (const std::optional<QImage>& imagem = this->imagem()) {
            QPainter p(&quadrado);
            const QSizeF tamanho = imagem->deviceIndependentSize();
            p.drawImage(QPointF((alturaBarra - tamanho.width()) / 2, (alturaBarra - tamanho.height()) / 2),
                        tingir(*imagem, cor(CorSistema::rotulo, 1.0)));
        }
        bandeja_->setIcon(QIcon(QPixmap::fromImage(quadrado)));
        bandeja_->show();
    }
    // Qt creates its XEmbed window once it has found the tray, which can be later.
    if (!vaga_) {
        vaga_ = procurarVagaXEmbed();
        if (!vaga_) return;
        vaga_->installEventFilter(this);
    }
    const QImage quadro = desenho();
    bandeja_->setIcon(QIcon(QPixmap::fromImage(quadro)));
    alargarVaga(quadro);
}

// An XEmbed tray gives each item a window as tall as its panel and as wide as the item
// asks; the whole drawing, scaled to that height, keeps the digits legible.
void BarraDeStatus::alargarVaga(const QImage& quadro) {
    const int altura = std::max(vaga_->height(), 1);
    const int largura = static_cast<int>(std::ceil(quadro.deviceIndependentSize().width() * altura / alturaBarra));
    if (vaga_->minimumWidth() == largura && vaga_->width() == largura) return;
    vaga_->setMinimumWidth(largura);
    vaga_->resize(largura, altura);
}

// The tray sets the item's height after embedding it; the width follows.
bool BarraDeStatus::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == vaga_ && evento->type() == QEvent::Resize) alargarVaga(desenho());
    return QObject::eventFilter(objeto, evento);
}
