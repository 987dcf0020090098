#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QShortcut>
#include <QVBoxLayout>
#include <string>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"
#include "ui/app.h"
#include "ui/botao.h"
#include "ui/cartao.h"
#include "ui/deslizante.h"
#include "ui/folha.h"
#include "ui/fontes.h"
#include "ui/icone.h"
#include "ui/janela.h"
#include "ui/medidor.h"
#include "ui/ponto.h"
#include "ui/rotulo.h"

namespace {

constexpr int larguraConteudo = 440;
constexpr int alturaInicial = 560;

QWidget* linha(const char* nome, QBoxLayout* disposicao) {
    auto* vista = new QWidget;
    vista->setObjectName(nome);
    disposicao->setContentsMargins(0, 0, 0, 0);
    vista->setLayout(disposicao);
    return vista;
}

QWidget* linhaCabecalho() {
    auto* icone = new QLabel;
    icone->setObjectName("iconeCabecalho");
    icone->setPixmap(QPixmap::fromImage(iconeDoAplicativo(52)));
    icone->setFixedSize(52, 52);

    // The title column keeps its natural height, centred against the icon.
    auto* titulos = new QVBoxLayout;
    titulos->setSpacing(2);
    titulos->addWidget(rotulo("Aerolume", 22, QFont::Bold), 0, Qt::AlignLeft);
    titulos->addWidget(
        rotulo("Ventoinha sempre no mínimo que você escolher", 12, QFont::Normal, CorSistema::rotuloSecundario), 0,
        Qt::AlignLeft);

    auto* disposicao = new QHBoxLayout;
    disposicao->setSpacing(12);
    disposicao->addWidget(icone, 0, Qt::AlignVCenter);
    disposicao->addWidget(linha("colunaTitulos", titulos), 0, Qt::AlignVCenter);
    return linha("linhaCabecalho", disposicao);
}

QWidget* espacador() {
    auto* vista = new QWidget;
    vista->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    return vista;
}

}  // namespace

void App::montarJanela() {
    janela = new Janela;
    janela->setObjectName("janela");
    janela->setWindowTitle("Aerolume");
    // The icon the window system shows for the window (task switchers, docks) is the largest
    // drawing made at launch and appears nowhere inside the window.
    janela->aposPrimeiroQuadro([j = janela] { j->setWindowIcon(QIcon(QPixmap::fromImage(iconeDoAplicativo(128)))); });
    janela->setFixedSize(larguraConteudo, alturaInicial);

    // RPM row: the caption sits on the baseline of the big figure. Both labels hug the
    // row's bottom, so the caption is raised by the difference of the two descents.
    rpmGrande->setFont(fonteDigitos(54, QFont::Bold));
    rpmGrande->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    rpmGrande->definirElisao();
    rpmLegenda->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    rpmLegenda->setContentsMargins(
        0, 0, 0, QFontMetrics(rpmGrande->font()).descent() - QFontMetrics(rpmLegenda->font()).descent());
    auto* rpm = new QHBoxLayout;
    rpm->setSpacing(8);
    rpm->addWidget(rpmGrande, 0, Qt::AlignBottom);
    rpm->addWidget(rpmLegenda, 0, Qt::AlignBottom);

    auto* notaMarca = rotulo("A marca na barra é o mínimo garantido.", 11, QFont::Normal, CorSistema::rotuloTerciario);

    auto* cartoes = new QHBoxLayout;
    cartoes->setSpacing(10);
    for (Cartao* cartao : {cMin, cMax, cTemp}) {
        cartao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        cartoes->addWidget(cartao, 1);
    }

    // Status row: the dot stays level with the first status line.
    statusDet->definirQuebra(370, 3);
    auto* colunaStatus = new QVBoxLayout;
    colunaStatus->setSpacing(2);
    colunaStatus->addWidget(status, 0, Qt::AlignLeft);
    colunaStatus->addWidget(statusDet, 0, Qt::AlignLeft);
    auto* colunaPonto = new QVBoxLayout;
    colunaPonto->setContentsMargins(0, 4, 0, 0);
    colunaPonto->addWidget(ponto);
    colunaPonto->addStretch();
    auto* statusLinha = new QHBoxLayout;
    statusLinha->setSpacing(10);
    statusLinha->addLayout(colunaPonto);
    statusLinha->addLayout(colunaStatus);

    sliderValor->setFont(fonteDigitos(13, QFont::DemiBold));
    sliderValor->definirCor(CorSistema::destaque);
    auto* minimo = new QHBoxLayout;
    minimo->addWidget(rotulo("Mínimo desejado", 13, QFont::DemiBold));
    minimo->addWidget(espacador());
    minimo->addWidget(sliderValor);

    connect(slider, &Deslizante::mexeu, this, &App::mexeuSlider);

    auto* escala = new QHBoxLayout;
    escala->addWidget(rotulo(L("%@ (fábrica)", rpmTexto(1200)), 10, QFont::Normal, CorSistema::rotuloTerciario));
    escala->addWidget(espacador());
    escala->addWidget(rotulo(rpmTexto(4000), 10, QFont::Normal, CorSistema::rotuloTerciario));

    bAplicar->definirPadrao(true);
    connect(bAplicar, &QPushButton::clicked, this, &App::aplicar);
    connect(bDesativar, &QPushButton::clicked, this, &App::desativar);
    for (auto tecla : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* atalho = new QShortcut(QKeySequence(tecla), janela);
        connect(atalho, &QShortcut::activated, bAplicar, [this] {
            if (bAplicar->isEnabled() && !Folha::aberta(janela)) bAplicar->click();
        });
    }
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(bDesativar);
    botoes->addWidget(espacador());
    botoes->addWidget(bAplicar);

    auto* nota = rotulo(
        "Aplicar e Desativar pedem a senha do Mac. O Aerolume nunca baixa uma velocidade maior que o macOS peça.", 10,
        QFont::Normal, CorSistema::rotuloTerciario);
    nota->setObjectName("nota");
    nota->definirQuebra(390, 2);

    // The main column: every gap is 12 except where the design wants the items closer or
    // further apart. Full-width items fill the column; the others keep their natural width.
    auto* coluna = new QWidget;
    coluna->setObjectName("colunaPrincipal");
    auto* itens = new QVBoxLayout(coluna);
    itens->setContentsMargins(0, 0, 0, 0);
    itens->setSpacing(0);
    struct Item {
        QWidget* vista;
        bool larguraToda;
        int espacoAbaixo;
    };
    const Item ordem[] = {
        {linhaCabecalho(), false, 18},
        {sep(), false, 12},
        {linha("linhaRpm", rpm), false, 2},
        {medidor, true, 4},
        {notaMarca, false, 12},
        {linha("linhaCartoes", cartoes), true, 12},
        {sep(), false, 12},
        {linha("linhaStatus", statusLinha), false, 12},
        {sep(), false, 12},
        {linha("linhaMinimo", minimo), true, 12},
        {slider, true, 4},
        {linha("linhaEscala", escala), true, 12},
        {linha("linhaBotoes", botoes), true, 12},
        {nota, false, 12},
        {sep(), false, 0},
    };
    for (const Item& item : ordem) {
        if (item.larguraToda)
            itens->addWidget(item.vista);
        else
            itens->addWidget(item.vista, 0, Qt::AlignLeft);
        if (item.espacoAbaixo > 0) itens->addSpacing(item.espacoAbaixo);
    }

    // The column keeps its own height at the top while the window's height slides to it.
    auto* conteudo = new QVBoxLayout(janela);
    conteudo->setContentsMargins(24, 40, 24, 22);
    conteudo->setSpacing(0);
    conteudo->addWidget(coluna, 0, Qt::AlignTop);

    janela->definirAoMudarConteudo([this] { ajustarAltura(); });

    // In the window the menus are in sight, and their key equivalents work wherever it is in front.
    if (menuPrincipal_) janela->colocarMenus(menuPrincipal_);
}

void App::ajustarAltura() {
    if (!janela || !janela->layout()) return;
    const int altura = janela->alturaDoConteudo();
    if (altura <= 100) return;
    // The top edge stays; only the bottom edge moves. At launch the window is not yet
    // shown, so its first fitting is not animated.
    const QRect antes = janela->geometry();
    janela->definirMoldura(QRect(antes.x(), antes.y(), antes.width(), altura), janela->isVisible());
    janela->layout()->activate();
}

void App::abrir() {
    if (!janela) return;
    if (janela->isMinimized()) janela->showNormal();
    janela->show();
    janela->raise();
    janela->activateWindow();
}

bool App::applicationShouldHandleReopen(bool) {
    abrir();
    return true;
}
