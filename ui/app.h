// The application delegate: the one central object that owns the window, the status
// item and every view that changes, and runs the refresh loop and the service actions.
#pragma once

#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sensing/fan_reading.h"
#include "ui/cores.h"

class BarraDeStatus;
class Botao;
class Cartao;
class Deslizante;
class Janela;
class Medidor;
class Ponto;
class QFrame;
class Rotulo;

class App : public QObject {
    Q_OBJECT
public:
    using Leitor = std::function<std::optional<FanReading>()>;
    using Acao = std::function<std::optional<std::string>()>;

    // Creates every view that is updated later. Readings come from `leitor` on Fan::fila.
    explicit App(Leitor leitor = nullptr);
    ~App() override;

    // Launch: menus, window, status item, height, service state, first reading, the
    // 2-second timer, then the window in front.
    virtual void applicationDidFinishLaunching();

    virtual void atualizar();
    void mostrar(const std::optional<FanReading>& leitura);

    virtual void montarJanela();
    virtual void ajustarAltura();
    void abrir();
    bool applicationShouldHandleReopen(bool temJanelasVisiveis);
    bool applicationShouldTerminateAfterLastWindowClosed() const { return false; }

    virtual void montarMenu();
    virtual void montarBarra();
    QMenuBar* menuPrincipal() const { return menuPrincipal_; }

    virtual void atualizarServico();
    void atualizarBotoes();
    // The slider's value as the whole number of RPM that Apply installs.
    std::int64_t minimoEscolhido() const;
    bool podeAplicar() const;
    void mostrarValorDoSlider();
    void mexeuSlider();
    void aplicar();
    void desativar();
    void rodar(Acao acao);

    static QFrame* sep();
    static CorSistema corTemp(std::optional<double> temperatura);

    Janela* janela = nullptr;
    std::unique_ptr<BarraDeStatus> barra;
    Rotulo* const rpmGrande;
    Rotulo* const rpmLegenda;
    Medidor* const medidor;
    Cartao* const cMin;
    Cartao* const cMax;
    Cartao* const cTemp;
    Ponto* const ponto;
    Rotulo* const status;
    Rotulo* const statusDet;
    Deslizante* const slider;
    Rotulo* const sliderValor;
    Botao* const bAplicar;
    Botao* const bDesativar;
    bool ocupado = false;
    bool usuarioMexeu = false;

signals:
    // After every reading shown, present or not.
    void mostrou();

private:
    void mostrarFalha(const std::string& mensagem);

    Leitor leitor_;
    // Owned by the window once the window holds it.
    QPointer<QMenuBar> menuPrincipal_;
};
