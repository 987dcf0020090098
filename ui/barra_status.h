// The menu-bar status item: a template image, then a title, and a menu that opens on a
// click. It keeps all three as plain state and shows them in the desktop's system tray
// where there is one.
#pragma once

#include <QFont>
#include <QImage>
#include <QMenu>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <memory>
#include <optional>

class BarraDeStatus : public QObject {
    Q_OBJECT
public:
    BarraDeStatus();
    ~BarraDeStatus() override;

    const QString& titulo() const { return titulo_; }
    void definirTitulo(const QString& titulo);

    const std::optional<QImage>& imagem() const { return imagem_; }
    void definirImagem(const QImage& molde);

    const QFont& fonte() const { return fonte_; }
    void definirFonte(const QFont& fonte);

    QMenu* menu() const { return menu_.get(); }
    void definirMenu(std::unique_ptr<QMenu> menu);

    // The image followed by the title, as the tray shows them.
    QImage desenho() const;

    // A click on the item. Linux trays open the menu themselves only on a right click; a
    // left click opens it here, at the pointer, as any click on a Mac status item does.
    void clicado(QSystemTrayIcon::ActivationReason motivo);

private:
    void mostrarNaBandeja();

    QString titulo_;
    std::optional<QImage> imagem_;
    QFont fonte_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> bandeja_;
};
