// An alert shown as a sheet: a panel that slides down from the window's title strip, with
// the application's icon, a bold message and an informative text, and its buttons at the
// bottom right, the first one added being the default and the rightmost. While it is up,
// the rest of the window takes no input; Return presses the default button and Escape
// the cancel button. Texts are shown as plain text.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class Botao;
class QLabel;
class QPropertyAnimation;
class Rotulo;

class Folha : public QWidget {
    Q_OBJECT
public:
    Folha(QWidget* janela, const QString& mensagem, const QString& informativo);

    // The first button added is the default one; later ones go to its left.
    Botao* adicionarBotao(const QString& titulo);
    // The button Escape presses; without one, Escape presses the only button there is.
    void definirCancelar(Botao* botao);

    // Shows the sheet, or queues it behind a sheet the window already shows. It ends,
    // and deletes itself, when one of its buttons is pressed.
    void abrir();

    QString mensagem() const;
    QString informativo() const;
    QList<Botao*> botoes() const { return botoes_; }
    Botao* botaoClicado() const { return clicado_; }
    QPixmap icone() const;
    // The panel itself, inside the window.
    QWidget* painel() const { return painel_; }

    // The sheet the window shows now, if any.
    static Folha* aberta(const QWidget* janela);

signals:
    void terminou(Botao* clicado);

protected:
    bool event(QEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    bool focusNextPrevChild(bool proximo) override;
    void paintEvent(QPaintEvent* evento) override;

private:
    void mostrarAgora();
    void dispor();
    void encerrar(Botao* botao);
    int larguraDoTexto() const;

    QWidget* janela_;
    QWidget* painel_;
    QLabel* icone_;
    Rotulo* mensagem_;
    Rotulo* informativo_;
    QList<Botao*> botoes_;
    Botao* cancelar_ = nullptr;
    Botao* clicado_ = nullptr;
    bool encerrada_ = false;
    QPointer<QWidget> focoAnterior_;
    QPointer<QPropertyAnimation> animacao_;
};
