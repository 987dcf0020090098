// Alerts as sheets of the window: where they sit, how their buttons are ordered, the keys
// they answer, that the window behind them takes no input, and that a number is never
// split from its unit across lines.
#include <QFontInfo>
#include <QTest>
#include <QTextLayout>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "i18n/idioma.h"
#include "platform/bundle.h"
#include "platform/sim/sistema/estado.h"
#include "tests/apoio/mac_de_teste.h"
#include "tests/ui/apoio_ui.h"
#include "ui/aplicativo/app.h"
#include "ui/componentes/botao.h"
#include "ui/componentes/folha.h"
#include "ui/componentes/icone.h"
#include "ui/componentes/janela.h"
#include "ui/componentes/rotulo.h"

namespace {

// The lines a word-wrapping label draws its text in.
QStringList linhas(const QLabel* rotulo) {
    QTextLayout disposicao(rotulo->text(), rotulo->font());
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WordWrap);
    disposicao.setTextOption(opcao);
    QStringList resultado;
    disposicao.beginLayout();
    for (QTextLine linha = disposicao.createLine(); linha.isValid(); linha = disposicao.createLine()) {
        linha.setLineWidth(rotulo->contentsRect().width());
        resultado << rotulo->text().mid(linha.textStart(), linha.textLength());
    }
    disposicao.endLayout();
    return resultado;
}

QRect naJanela(const QWidget* vista) { return QRect(vista->mapTo(vista->window(), QPoint(0, 0)), vista->size()); }

class Folhas : public teste_ui::TesteUi {
protected:
    Folhas() {
        // No service program in this bundle: an Apply fails at once, before any dialog.
        bundle::definirPrincipal(teste::pastaDoTeste() / "Aerolume.app");
        teste_ui::sistemaComoVeio();
        app = teste_ui::janelaAberta();
    }

    ~Folhas() override {
        teste_ui::esperarAte([&] { return !app->controle().ocupado(); }, 60000);
    }

    // The sheet once it has slid into place.
    Folha* folhaParada(const char* nome) {
        Folha* folha = nullptr;
        teste_ui::esperarAte([&] {
            folha = Folha::aberta(app->janela());
            return folha && folha->objectName() == nome && folha->isVisible() && folha->painel()->y() == 0;
        });
        return folha;
    }

    std::unique_ptr<App> app;
};

TEST_F(Folhas, ConfirmacaoPenduradaNaFaixaComOPadraoADireita) {
    app->desativar();
    Folha* folha = folhaParada("alertaDesativar");
    ASSERT_NE(folha, nullptr);
    EXPECT_EQ(folha->parentWidget(), app->janela());
    EXPECT_EQ(Folha::aberta(app->janela()), folha);

    const QRect painel = naJanela(folha->painel());
    EXPECT_EQ(painel.top(), Janela::alturaDaFaixa) << "hangs from the title strip";
    EXPECT_TRUE(app->janela()->rect().contains(painel));
    EXPECT_EQ(painel.center().x(), app->janela()->rect().center().x());

    ASSERT_EQ(folha->botoes().size(), 2);
    Botao* desativar = folha->botoes().at(0);
    Botao* cancelar = folha->botoes().at(1);
    EXPECT_EQ(desativar->text(), "Desativar");
    EXPECT_EQ(cancelar->text(), "Cancelar");
    EXPECT_TRUE(desativar->padrao());
    EXPECT_FALSE(cancelar->padrao());
    // Right-aligned, the default one rightmost, both on one row below the texts.
    EXPECT_LT(cancelar->geometry().right(), desativar->geometry().left());
    const int folgaDireita = folha->painel()->width() - 1 - desativar->geometry().right();
    EXPECT_LT(folgaDireita, cancelar->geometry().left());
    EXPECT_EQ(cancelar->geometry().top(), desativar->geometry().top());
    const auto* informativo = folha->findChild<Rotulo*>("informativoFolha");
    ASSERT_NE(informativo, nullptr);
    EXPECT_GT(desativar->geometry().top(), informativo->geometry().bottom());

    // The application's icon, a bold headline, both texts in the window's face.
    EXPECT_EQ(folha->icone().toImage(), iconeDoAplicativo(64));
    const auto* mensagem = folha->findChild<Rotulo*>("mensagemFolha");
    ASSERT_NE(mensagem, nullptr);
    EXPECT_GE(QFontInfo(mensagem->font()).weight(), QFont::Bold);
    EXPECT_EQ(QFontInfo(mensagem->font()).family(), QFontInfo(app->vistas().status()->font()).family());
    EXPECT_EQ(QFontInfo(informativo->font()).family(), QFontInfo(app->vistas().status()->font()).family());
    EXPECT_EQ(mensagem->textFormat(), Qt::PlainText);
    EXPECT_EQ(informativo->textFormat(), Qt::PlainText);
}

// Keys reach whatever has the focus, which the sheet takes for itself while it is up.
void teclar(QWidget* janela, Qt::Key tecla) { QTest::keyClick(janela->focusWidget(), tecla); }

TEST_F(Folhas, EscapeCancelaEReturnConfirma) {
    mac_simulado::sistema::definirRespostaAutenticacao(mac_simulado::sistema::Autenticacao::cancelar);
    struct Caso {
        Qt::Key tecla;
        bool removeu;
    };
    for (const Caso& caso : {Caso{Qt::Key_Escape, false}, Caso{Qt::Key_Return, true}}) {
        SCOPED_TRACE(caso.tecla);
        app->desativar();
        Folha* folha = folhaParada("alertaDesativar");
        ASSERT_NE(folha, nullptr);
        ASSERT_TRUE(folha->isAncestorOf(app->janela()->focusWidget()));
        Botao* respondido = nullptr;
        QObject::connect(folha, &Folha::terminou, [&](Botao* botao) { respondido = botao; });
        teclar(app->janela(), caso.tecla);
        ASSERT_NE(respondido, nullptr);
        EXPECT_EQ(respondido->text(), caso.removeu ? "Desativar" : "Cancelar");
        EXPECT_EQ(app->controle().ocupado(), caso.removeu);
        EXPECT_EQ(Folha::aberta(app->janela()), nullptr);
        ASSERT_TRUE(teste_ui::esperarAte([&] { return !app->controle().ocupado(); }, 60000));
        QCoreApplication::processEvents();
    }
}

TEST_F(Folhas, EscapeDispensaOAlertaDeUmBotaoSo) {
    app->rodar([] { return std::optional<std::string>("falhou"); });
    Folha* folha = folhaParada("alertaFalha");
    ASSERT_NE(folha, nullptr);
    ASSERT_EQ(folha->botoes().size(), 1);
    teclar(app->janela(), Qt::Key_Escape);
    EXPECT_EQ(Folha::aberta(app->janela()), nullptr);
}

// Neither a click on Apply nor the Return key reaches the window while the sheet is up;
// once it ends, the same click does.
TEST_F(Folhas, AJanelaAtrasDaFolhaNaoRecebeNada) {
    ASSERT_TRUE(app->vistas().bAplicar()->isEnabled());
    int cliques = 0;
    QObject::connect(app->vistas().bAplicar(), &QPushButton::clicked, [&] { ++cliques; });
    const QPoint centroDoAplicar = naJanela(app->vistas().bAplicar()).center();

    app->desativar();
    Folha* folha = folhaParada("alertaDesativar");
    ASSERT_NE(folha, nullptr);
    QTest::mouseClick(app->janela()->windowHandle(), Qt::LeftButton, {}, centroDoAplicar);
    QTest::keyClick(app->janela(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(cliques, 0);
    EXPECT_EQ(Folha::aberta(app->janela()), folha);

    folha->botoes().at(1)->click();
    QCoreApplication::processEvents();
    QTest::mouseClick(app->janela()->windowHandle(), Qt::LeftButton, {}, centroDoAplicar);
    EXPECT_EQ(cliques, 1);
}

// A second alert waits for the first to end, as a window shows one sheet at a time.
TEST_F(Folhas, UmaFolhaPorVez) {
    app->desativar();
    Folha* primeira = folhaParada("alertaDesativar");
    ASSERT_NE(primeira, nullptr);
    app->rodar([] { return std::optional<std::string>("falhou"); });
    ASSERT_TRUE(teste_ui::esperarAte([&] { return app->janela()->findChild<Folha*>("alertaFalha") != nullptr; }));
    EXPECT_EQ(Folha::aberta(app->janela()), primeira);
    primeira->botoes().at(1)->click();
    Folha* segunda = folhaParada("alertaFalha");
    ASSERT_NE(segunda, nullptr);
    EXPECT_EQ(Folha::aberta(app->janela()), segunda);
}

// Whatever words come before it, "(1.200 RPM)" stays whole on one line, and the texts
// are shown exactly as given.
TEST_F(Folhas, NumeroNuncaSeparaDaUnidade) {
    QStringList textos = {
        QString::fromStdString(L("O serviço será removido e o mínimo volta ao de fábrica (%@ RPM). Você "
                                 "pode ativar de novo quando quiser.",
                                 "1.200"))};
    QString prefixo;
    for (int palavras = 0; palavras < 40; ++palavras) {
        textos << prefixo + "(1.200 RPM) e mais nada.";
        prefixo += palavras % 3 ? "ventoinha " : "no ";
    }
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        auto folha = std::make_unique<Folha>(app->janela(), "Não deu certo", texto);
        folha->adicionarBotao("OK");
        folha->abrir();
        const auto* informativo = folha->findChild<Rotulo*>("informativoFolha");
        ASSERT_NE(informativo, nullptr);
        EXPECT_EQ(folha->informativo(), texto);
        const QStringList vistas = linhas(informativo);
        EXPECT_TRUE(std::any_of(vistas.begin(), vistas.end(), [](const QString& l) {
            return l.contains("(1.200 RPM)");
        })) << vistas.join(" | ").toStdString();
        EXPECT_TRUE(folha->painel()->rect().contains(informativo->geometry()));
        EXPECT_LE(folha->painel()->width(), app->janela()->width());
    }
}

}  // namespace
