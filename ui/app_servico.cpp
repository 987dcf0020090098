#include <QPointer>
#include <QPushButton>
#include <cmath>
#include <cstdint>
#include <utility>

#include "i18n/idioma.h"
#include "i18n/rpm_texto.h"
#include "platform/despacho.h"
#include "service/servico.h"
#include "ui/app.h"
#include "ui/botao.h"
#include "ui/deslizante.h"
#include "ui/folha.h"
#include "ui/janela.h"
#include "ui/ponto.h"
#include "ui/rotulo.h"

namespace {

QString texto(const std::string& t) { return QString::fromStdString(t); }

QString textoRpm(double rpm) { return texto(rpmTexto(rpm) + " RPM"); }

std::int64_t truncado(double valor) { return static_cast<std::int64_t>(std::trunc(valor)); }

// Alerts are sheets on the window. Messages carry script output and paths: the sheet shows
// them as plain text, never as markup.
Folha* alerta(QWidget* janela, const char* nome, const std::string& mensagem, const std::string& informacao) {
    auto* folha = new Folha(janela, texto(mensagem), texto(informacao));
    folha->setObjectName(nome);
    return folha;
}

}  // namespace

void App::atualizarServico() {
    const std::optional<std::int64_t> minimo = Servico::minimoConfigurado();
    if (!minimo) {
        ponto->definirCor(CorSistema::cinza);
        status->setText(texto(L("Serviço desativado")));
        statusDet->setText(texto(L("A ventoinha usa o mínimo de fábrica (%@ RPM) e o controle do macOS.",
                                   rpmTexto(static_cast<double>(Servico::minimoFabrica)))));
    } else {
        ponto->definirCor(CorSistema::verde);
        status->setText(texto(L("Serviço ativo — mínimo de %@ RPM", rpmTexto(static_cast<double>(*minimo)))));
        if (Servico::soAntigo())
            statusDet->setText(
                texto(L("Ainda é a versão antiga (tide-wind). Clique em Aplicar para trocar pelo serviço aerolume.")));
        else if (Servico::temTampa())
            statusDet->setText(
                texto(L("Confere a cada 15 segundos e ao ligar o Mac. Se algum app baixar o mínimo, "
                        "ele volta sozinho. Com a tampa fechada e sem tela externa, põe o Mac para "
                        "dormir.")));
        else
            statusDet->setText(
                texto(L("Há uma versão nova do serviço (põe o Mac para dormir ao fechar a tampa). "
                        "Clique em Aplicar para atualizar.")));
        // A value the user chose and has not applied stays on the slider.
        if (!usuarioMexeu) slider->definirValor(static_cast<double>(*minimo));
    }
    mostrarValorDoSlider();
}

// The label shows the whole number that Apply installs and the password prompt names.
std::int64_t App::minimoEscolhido() const { return truncado(slider->valor()); }

void App::mostrarValorDoSlider() {
    sliderValor->setText(textoRpm(static_cast<double>(minimoEscolhido())));
    atualizarBotoes();
}

// Apply is offered exactly when applying would change something: the minimum, the
// release of the service or its options. The files are read afresh every time.
void App::atualizarBotoes() {
    const std::optional<std::int64_t> minimo = Servico::minimoConfigurado();
    const bool muda = !minimo || *minimo != minimoEscolhido() || Servico::soAntigo() || !Servico::temTampa();
    bAplicar->setEnabled(!ocupado && podeAplicar() && muda);
    bDesativar->setEnabled(!ocupado && minimo.has_value());
    bAplicar->setText(texto(L(minimo ? "Aplicar" : "Ativar")));
}

// While a reading's maximum is below the factory minimum, the slider can only hold values
// that would lower the fan below its floor: nothing is offered then.
bool App::podeAplicar() const {
    return slider->maximoValor() >= static_cast<double>(Servico::minimoFabrica) &&
           minimoEscolhido() >= Servico::minimoFabrica;
}

void App::mexeuSlider() {
    usuarioMexeu = true;
    mostrarValorDoSlider();
}

// The password dialog the action opens is the confirmation.
void App::aplicar() {
    if (ocupado || !podeAplicar()) return;
    const std::int64_t minimo = minimoEscolhido();
    rodar([minimo] { return Servico::ativar(minimo); });
}

void App::desativar() {
    if (!janela) return;
    Folha* folha =
        alerta(janela, "alertaDesativar", L("Desativar o mínimo da ventoinha?"),
               L("O serviço será removido e o mínimo volta ao de fábrica (%@ RPM). Você pode ativar de novo quando "
                 "quiser.",
                 rpmTexto(static_cast<double>(Servico::minimoFabrica))));
    Botao* confirmar = folha->adicionarBotao(texto(L("Desativar")));
    folha->definirCancelar(folha->adicionarBotao(texto(L("Cancelar"))));
    connect(folha, &Folha::terminou, this, [this, confirmar](Botao* clicado) {
        if (clicado == confirmar) rodar([] { return Servico::desativar(); });
    });
    folha->abrir();
}

// The action may wait on the password dialog for as long as the user likes, so it runs
// in the background; its result comes back to the main thread by value.
void App::rodar(Acao acao) {
    ocupado = true;
    atualizarBotoes();
    despacho::emSegundoPlano([fraco = QPointer<App>(this), acao = std::move(acao)] {
        const std::optional<std::string> resultado = acao();
        despacho::noPrincipal([fraco, resultado] {
            if (!fraco) return;
            fraco->ocupado = false;
            fraco->usuarioMexeu = false;
            fraco->atualizarServico();
            fraco->atualizar();
            // The empty text is a cancelled password dialog: nothing to tell.
            if (resultado && !resultado->empty()) fraco->mostrarFalha(*resultado);
        });
    });
}

void App::mostrarFalha(const std::string& mensagem) {
    if (!janela) return;
    // The one button an alert has when none is added.
    Folha* folha = alerta(janela, "alertaFalha", L("Não deu certo"), mensagem);
    folha->adicionarBotao("OK");
    folha->abrir();
}
