// The case's simulated launchd stops with its jobs, and an authentication dialog a case
// installed goes with it.
#include "platform/sim/sistema/autenticacao.h"
#include "platform/sim/sistema/launchd/cliente.h"
#include "tests/apoio/mac_de_teste.h"

namespace {

const bool parado = teste::aoReiniciar(teste::Etapa::trabalho, [] { mac_simulado::launchd::encerrar(); });
const bool esquecido =
    teste::aoReiniciar(teste::Etapa::esquecer, [] { mac_simulado::applescript::definirDialogoAutenticacao(nullptr); });

}  // namespace
