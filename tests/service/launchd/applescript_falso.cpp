#include "tests/service/launchd/applescript_falso.h"

namespace applescript_falso {

namespace {

Resposta respostaAtual;
std::vector<std::string> fontes;

class ScriptFalso : public applescript::Script {
public:
    explicit ScriptFalso(Resposta resposta) : resposta_(std::move(resposta)) {}
    std::optional<applescript::InfoErro> executar() override {
        if (resposta_.durante) resposta_.durante();
        return resposta_.erro;
    }

private:
    Resposta resposta_;
};

}  // namespace

void responder(Resposta resposta) {
    respostaAtual = std::move(resposta);
    fontes.clear();
}

const std::vector<std::string>& fontesRecebidas() { return fontes; }

}  // namespace applescript_falso

namespace applescript {

std::unique_ptr<Script> criar(const std::string& fonte) {
    applescript_falso::fontes.push_back(fonte);
    if (!applescript_falso::respostaAtual.criaObjeto) return nullptr;
    // The script gets its own copy of the answer, so a later responder call does not change a
    // script already created.
    return std::make_unique<applescript_falso::ScriptFalso>(applescript_falso::respostaAtual);
}

}  // namespace applescript
