// The minimum control: the service's status line, the slider's value label and the state of
// the Apply and Turn off buttons, with the two flags that decide them. It writes the views it
// is given and asks the installed service afresh every time, keeping nothing of it.
#pragma once

#include <cstdint>

class VistasDaJanela;

class ControleDoMinimo {
public:
    explicit ControleDoMinimo(const VistasDaJanela& vistas) : vistas_(vistas) {}

    // The dot, both status lines, the slider (unless the user has moved it) and the buttons.
    void atualizarServico();
    void atualizarBotoes();
    // The slider's value as the whole number of RPM that Apply installs.
    std::int64_t minimoEscolhido() const;
    bool podeAplicar() const;
    void mostrarValorDoSlider();
    void mexeuSlider();

    // An administrator action runs from the first to the second; the buttons are off meanwhile.
    void comecarAcao();
    void terminarAcao();

    // An administrator action is running.
    bool ocupado() const { return ocupado_; }
    // The user has moved the slider since the last action ended.
    bool usuarioMexeu() const { return usuarioMexeu_; }

private:
    void mostrarServicoAtivo(std::int64_t minimo);

    const VistasDaJanela& vistas_;
    bool ocupado_ = false;
    bool usuarioMexeu_ = false;
};
