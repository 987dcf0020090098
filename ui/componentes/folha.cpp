#include "ui/componentes/folha.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPropertyAnimation>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cstdlib>

#include "ui/componentes/botao.h"
#include "ui/componentes/cores.h"
#include "ui/componentes/folha_aberta.h"
#include "ui/componentes/fontes.h"
#include "ui/componentes/icone.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/rotulo.h"

namespace {

constexpr int margem = 20;
constexpr int ladoDoIcone = 64;
constexpr int espacoAposIcone = 16;
constexpr int espacoEntreTextos = 6;
constexpr int espacoAntesDosBotoes = 20;
constexpr int espacoEntreBotoes = 12;
constexpr int larguraDoTextoPreferida = 280;
// How far the text column may narrow or widen to keep every number whole on its line.
constexpr int folgaDaLargura = 48;
constexpr int margemNaJanela = 12;
constexpr int raioDosCantos = 10;
constexpr int sombra = 10;
constexpr int duracaoMs = 220;

// A number together with the word after it ("1.200 RPM", "(1.200 RPM)"): a line break
// inside one would leave a figure without its unit.
const QRegularExpression numeroComUnidade(QStringLiteral(R"(\(?\d[\d.,]*\s+\S+)"));

// Whether wrapping `texto` at `largura` breaks a line inside a number and its unit. The
// lines are those a word-wrapping label draws.
bool quebraUmNumero(const QString& texto, const QFont& fonte, int largura) {
    if (texto.isEmpty()) return false;
    QTextLayout disposicao(texto, fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WordWrap);
    disposicao.setTextOption(opcao);
    QList<int> quebras;
    disposicao.beginLayout();
    for (QTextLine linha = disposicao.createLine(); linha.isValid(); linha = disposicao.createLine()) {
        linha.setLineWidth(largura);
        quebras << linha.textStart() + linha.textLength();
    }
    disposicao.endLayout();
    for (auto achado = numeroComUnidade.globalMatch(texto); achado.hasNext();) {
        const auto numero = achado.next();
        for (int quebra : quebras)
            if (quebra > numero.capturedStart() && quebra < numero.capturedEnd()) return true;
    }
    return false;
}

// The panel: the window's colour, hanging from the title strip with rounded lower corners.
class Painel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool escura = aparenciaAtual() == Aparencia::escura;
        const QRectF caixa = QRectF(rect()).adjusted(0.5, -raioDosCantos, -0.5, -0.5);
        p.setPen(QPen(escura ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 46), 1));
        p.setBrush(escura ? QColor(48, 48, 51) : QColor(240, 240, 242));
        p.drawRoundedRect(caixa, raioDosCantos, raioDosCantos);
    }
};

}  // namespace

Folha::Folha(QWidget* janela, const QString& mensagem, const QString& informativo)
    : QWidget(janela),
      janela_(janela),
      painel_(new Painel(this)),
      icone_(new QLabel(painel_)),
      mensagem_(new Rotulo(mensagem, painel_)),
      informativo_(new Rotulo(informativo, painel_)) {
    setObjectName("folha");
    marcarComoFolha(*this);
    painel_->setObjectName("painelFolha");
    hide();
    icone_->setPixmap(QPixmap::fromImage(iconeDoAplicativo(ladoDoIcone)));
    mensagem_->setObjectName("mensagemFolha");
    mensagem_->setFont(fonteSistema(13, QFont::Bold));
    mensagem_->setWordWrap(true);
    informativo_->setObjectName("informativoFolha");
    informativo_->setFont(fonteSistema(11));
    informativo_->setWordWrap(true);
    informativo_->setVisible(!informativo.isEmpty());
    janela_->installEventFilter(this);
}

Botao* Folha::adicionarBotao(const QString& titulo) {
    auto* botao = new Botao(titulo, painel_);
    botao->setAutoDefault(false);
    botao->definirPadrao(botoes_.isEmpty());
    connect(botao, &QPushButton::clicked, this, [this, botao] { encerrar(botao); });
    botoes_ << botao;
    return botao;
}

void Folha::definirCancelar(Botao* botao) { cancelar_ = botao; }

QString Folha::mensagem() const { return mensagem_->text(); }
QString Folha::informativo() const { return informativo_->text(); }
QPixmap Folha::icone() const { return icone_->pixmap(); }

Folha* Folha::aberta(const QWidget* janela) { return qobject_cast<Folha*>(folhaAberta(janela)); }

// A window shows one sheet at a time; the next waits until the one in front ends.
void Folha::abrir() {
    if (encerrada_ || !isHidden()) return;
    if (Folha* outra = aberta(janela_)) {
        connect(outra, &Folha::terminou, this, &Folha::abrir, Qt::UniqueConnection);
        return;
    }
    mostrarAgora();
}

void Folha::mostrarAgora() {
    dispor();
    focoAnterior_ = janela_->focusWidget();
    show();
    raise();
    janela_->update();
    if (!botoes_.isEmpty()) botoes_.first()->setFocus(Qt::OtherFocusReason);
    const QPoint destino = painel_->pos();
    // Slides out from under the title strip, as a sheet does; a hidden window just has it.
    if (!janela_->isVisible()) return;
    painel_->move(destino.x(), -painel_->height());
    auto* animacao = new QPropertyAnimation(painel_, "pos", this);
    animacao->setDuration(duracaoMs);
    animacao->setEasingCurve(QEasingCurve::OutCubic);
    animacao->setStartValue(painel_->pos());
    animacao->setEndValue(destino);
    connect(animacao, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    animacao_ = animacao;
    animacao->start(QAbstractAnimation::DeleteWhenStopped);
}

// The text column keeps its preferred width unless a line would break inside a number;
// then the nearest width, narrower or wider, that keeps every number whole is taken.
int Folha::larguraDoTexto() const {
    const int fixo = 2 * margem + ladoDoIcone + espacoAposIcone;
    const int maxima = std::max(larguraDoTextoPreferida, janela_->width() - 2 * margemNaJanela - fixo);
    for (int desvio = 0; desvio <= folgaDaLargura; ++desvio) {
        for (int largura : {larguraDoTextoPreferida - desvio, larguraDoTextoPreferida + desvio}) {
            if (largura > maxima) continue;
            if (!quebraUmNumero(mensagem_->text(), mensagem_->font(), largura) &&
                !quebraUmNumero(informativo_->text(), informativo_->font(), largura))
                return largura;
        }
    }
    return larguraDoTextoPreferida;
}

void Folha::dispor() {
    const int largura = larguraDoTexto();
    const int xTexto = margem + ladoDoIcone + espacoAposIcone;
    int y = margem;
    const int alturaMensagem = mensagem_->heightForWidth(largura);
    mensagem_->setGeometry(xTexto, y, largura, alturaMensagem);
    y += alturaMensagem;
    if (!informativo_->text().isEmpty()) {
        y += espacoEntreTextos;
        const int alturaInformativo = informativo_->heightForWidth(largura);
        informativo_->setGeometry(xTexto, y, largura, alturaInformativo);
        y += alturaInformativo;
    }
    icone_->setGeometry(margem, margem, ladoDoIcone, ladoDoIcone);

    int larguraBotoes = 0;
    int alturaBotoes = 0;
    for (Botao* botao : botoes_) {
        larguraBotoes += botao->sizeHint().width() + (larguraBotoes > 0 ? espacoEntreBotoes : 0);
        alturaBotoes = std::max(alturaBotoes, botao->sizeHint().height());
    }
    const int larguraPainel = std::max(xTexto + largura + margem, larguraBotoes + 2 * margem);
    const int yBotoes = std::max(y, margem + ladoDoIcone) + espacoAntesDosBotoes;
    // The first button is the default one, at the right edge; the others line up to its left.
    int x = larguraPainel - margem;
    for (Botao* botao : botoes_) {
        const QSize tamanho = botao->sizeHint();
        x -= tamanho.width();
        botao->setGeometry(x, yBotoes, tamanho.width(), tamanho.height());
        x -= espacoEntreBotoes;
    }
    painel_->resize(larguraPainel, yBotoes + alturaBotoes + margem);

    setGeometry(0, Janela::alturaDaFaixa, janela_->width(), std::max(0, janela_->height() - Janela::alturaDaFaixa));
    painel_->move((width() - larguraPainel) / 2, 0);
}

void Folha::encerrar(Botao* botao) {
    if (encerrada_) return;
    encerrada_ = true;
    clicado_ = botao;
    if (animacao_) animacao_->stop();
    hide();
    janela_->update();
    // The control that had the focus gets it back, as when the window becomes key again.
    if (focoAnterior_) focoAnterior_->setFocus(Qt::ActiveWindowFocusReason);
    emit terminou(botao);
    deleteLater();
}

// Over the window's content, the sheet takes every press and scroll, so that nothing
// behind it can be used; the keys that would reach the window's own shortcuts are its own.
bool Folha::event(QEvent* evento) {
    switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::ContextMenu: evento->accept(); return true;
        case QEvent::ShortcutOverride: {
            const int tecla = static_cast<QKeyEvent*>(evento)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape) {
                evento->accept();
                return true;
            }
            break;
        }
        case QEvent::Close:
            encerrar(cancelar_);
            evento->accept();
            return true;
        default: break;
    }
    return QWidget::event(evento);
}

bool Folha::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == janela_ && evento->type() == QEvent::Resize && !isHidden()) {
        setGeometry(0, Janela::alturaDaFaixa, janela_->width(), std::max(0, janela_->height() - Janela::alturaDaFaixa));
        if (!animacao_) painel_->move((width() - painel_->width()) / 2, 0);
    }
    return QWidget::eventFilter(objeto, evento);
}

void Folha::keyPressEvent(QKeyEvent* evento) {
    Botao* alvo = nullptr;
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)
        alvo = botoes_.isEmpty() ? nullptr : botoes_.first();
    else if (evento->key() == Qt::Key_Escape)
        alvo = cancelar_ ? cancelar_ : (botoes_.size() == 1 ? botoes_.first() : nullptr);
    if (!alvo) return QWidget::keyPressEvent(evento);
    if (alvo->isEnabled()) alvo->click();
    evento->accept();
}

// Tab moves between the sheet's own buttons, left to right, and never leaves the sheet.
bool Folha::focusNextPrevChild(bool proximo) {
    if (botoes_.isEmpty()) return true;
    QList<Botao*> ordem(botoes_.rbegin(), botoes_.rend());
    const int atual = static_cast<int>(ordem.indexOf(qobject_cast<Botao*>(focusWidget())));
    const int total = static_cast<int>(ordem.size());
    const int seguinte = atual < 0 ? 0 : (atual + (proximo ? 1 : total - 1)) % total;
    ordem[seguinte]->setFocus(proximo ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// A soft shadow below and beside the panel.
void Folha::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF caixa = QRectF(painel_->geometry());
    for (int passo = sombra; passo >= 1; --passo) {
        p.setBrush(QColor(0, 0, 0, 3 + (sombra - passo)));
        p.drawRoundedRect(caixa.adjusted(-passo, -raioDosCantos, passo, passo * 1.4), raioDosCantos + passo,
                          raioDosCantos + passo);
    }
}
