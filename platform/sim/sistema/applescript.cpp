// NSAppleScript on the simulated Mac: it understands the one command the system sends, asks
// for authentication as the simulated Mac is told to, and runs the script as its root.
#include "platform/applescript.h"

#include <mutex>

#include "platform/idiomas.h"
#include "platform/sim/sistema/autenticacao.h"
#include "platform/sim/sistema/estado.h"
#include "platform/sim/sistema/execucao.h"
#include "platform/sim/sistema/fonte_applescript.h"

namespace mac_simulado::applescript {

namespace {

std::mutex travaDialogo;
std::function<RespostaAutenticacao(const std::string&)> dialogoInstalado;

std::function<RespostaAutenticacao(const std::string&)> dialogoAutenticacao() {
    std::lock_guard bloqueio(travaDialogo);
    return dialogoInstalado;
}

}  // namespace

void definirDialogoAutenticacao(std::function<RespostaAutenticacao(const std::string& prompt)> dialogo) {
    std::lock_guard bloqueio(travaDialogo);
    dialogoInstalado = std::move(dialogo);
}

}  // namespace mac_simulado::applescript

namespace applescript {

using mac_simulado::applescript::RespostaAutenticacao;

namespace {

// The numbers and texts the Mac reports.
constexpr long long numeroCancelado = -128;
constexpr long long numeroAutenticacaoNegada = -60005;
constexpr long long numeroNaoExecutou = -10000;

// The Mac words its refusal in the application's language; English is its own.
std::string recusaDaAutenticacao() {
    if (idiomas::doAplicativo().rfind("pt", 0) == 0)
        return "O nome de usuário ou a senha do administrador estão incorretos.";
    return "The administrator user name or password was incorrect.";
}

InfoErro erro(long long numero, std::string mensagem) {
    return {{chaveNumeroErro, numero}, {chaveMensagemErro, std::move(mensagem)}};
}

RespostaAutenticacao autenticar(const std::string& prompt) {
    switch (mac_simulado::sistema::respostaAutenticacao()) {
        case mac_simulado::sistema::Autenticacao::permitir: return RespostaAutenticacao::permitir;
        case mac_simulado::sistema::Autenticacao::cancelar: return RespostaAutenticacao::cancelar;
        case mac_simulado::sistema::Autenticacao::negar: return RespostaAutenticacao::negar;
        case mac_simulado::sistema::Autenticacao::perguntar: break;
    }
    const auto dialogo = mac_simulado::applescript::dialogoAutenticacao();
    // Called on the thread that runs the script; the interface moves to its own thread itself.
    return dialogo ? dialogo(prompt) : RespostaAutenticacao::permitir;
}

class ScriptSimulado final : public Script {
public:
    explicit ScriptSimulado(std::string fonte) : fonte_(std::move(fonte)) {}

    std::optional<InfoErro> executar() override {
        auto lido = mac_simulado::applescript::lerFonte(fonte_);
        if (auto* sintaxe = std::get_if<mac_simulado::applescript::ErroDeSintaxe>(&lido))
            return erro(mac_simulado::applescript::numeroErroDeSintaxe, sintaxe->mensagem);
        const auto& comando = std::get<mac_simulado::applescript::ComandoShell>(lido);

        mac_simulado::sistema::registrarPrompt(comando.prompt);
        switch (autenticar(comando.prompt)) {
            case RespostaAutenticacao::cancelar: return erro(numeroCancelado, "User canceled.");
            case RespostaAutenticacao::negar: return erro(numeroAutenticacaoNegada, recusaDaAutenticacao());
            case RespostaAutenticacao::permitir: break;
        }

        auto execucao = mac_simulado::sistema::executarComoRoot(comando.script);
        if (auto* motivo = std::get_if<std::string>(&execucao)) return erro(numeroNaoExecutou, *motivo);
        auto& resultado = std::get<mac_simulado::sistema::ResultadoScript>(execucao);
        if (resultado.status == 0) return std::nullopt;
        std::string mensagem = std::move(resultado.erro);
        if (!mensagem.empty() && mensagem.back() == '\n') mensagem.pop_back();
        if (mensagem.empty()) mensagem = "The command exited with a non-zero status.";
        return erro(resultado.status, std::move(mensagem));
    }

private:
    std::string fonte_;
};

}  // namespace

std::unique_ptr<Script> criar(const std::string& fonte) { return std::make_unique<ScriptSimulado>(fonte); }

}  // namespace applescript
