// The system side of the simulated Mac as settings shared by every process: the answer
// the authentication dialog gives, external displays, sleep requests, the last prompt
// shown and the script tools told to fail. Each lives in a small file under
// mac_simulado::diretorio()/sistema, so that the tool, the application, the service program
// and tests see the same machine.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mac_simulado::sistema {

enum class Autenticacao { perguntar, permitir, cancelar, negar };

std::optional<Autenticacao> autenticacaoDeNome(std::string_view nome);  // ask|allow|cancel|deny
std::string nomeDaAutenticacao(Autenticacao resposta);
Autenticacao respostaAutenticacao();
bool definirRespostaAutenticacao(Autenticacao resposta);

bool telaExterna();
bool definirTelaExterna(bool conectada);

// One entry per request, holding the simulated clock at that moment.
bool registrarSono();
std::vector<double> pedidosDeSono();

bool registrarPrompt(const std::string& prompt);
std::optional<std::string> ultimoPrompt();

// The system tools the administrator scripts call, by their command names.
const std::vector<std::string>& ferramentasDoScript();
bool ehFerramentaDoScript(std::string_view nome);
bool ferramentaFalhando(std::string_view nome);
bool definirFalhaDeFerramenta(std::string_view nome, bool falhar);

// Back to a machine as it comes: ask for authentication, no external display, no sleep
// requests, no prompt shown, every tool working.
void limparEstado();

}  // namespace mac_simulado::sistema
