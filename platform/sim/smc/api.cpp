#include <algorithm>
#include <cstring>

#include "platform/sim/smc/chaves.h"
#include "platform/sim/smc/estado.h"
#include "platform/sim/smc/modelo.h"
#include "platform/sim/smc/perfis.h"
#include "platform/sim/smc/smc_simulado.h"
#include "platform/sim/smc/valores.h"

namespace mac_simulado::smc {

using namespace interno;

namespace {

ChaveArmazenada* chaveDe(Estado& e, std::string_view nome) {
    return nome.size() == 4 ? buscar(e, codigo(nome)) : nullptr;
}

}  // namespace

std::vector<std::string> modelos() {
    std::vector<std::string> nomes;
    for (const Perfil& p : todosOsPerfis()) nomes.emplace_back(p.modelo);
    return nomes;
}

std::string modelo() {
    Sessao s(false);
    if (!s.estado) return {};
    return std::string(s.estado->modelo, strnlen(s.estado->modelo, sizeof s.estado->modelo));
}

std::optional<std::string> erroDoEstado() { return interno::erroDoEstado(); }

bool reiniciar(std::string_view nome) {
    if (!perfilDe(nome)) return false;
    Sessao s(false);
    return s.estado && recriar(*s.estado, nome);
}

std::optional<Chave> chave(std::string_view nome) {
    Sessao s;
    if (!s.estado) return std::nullopt;
    const ChaveArmazenada* c = chaveDe(*s.estado, nome);
    if (!c) return std::nullopt;
    char tipo[5];
    return Chave{std::string(nome), std::string(tipoDe(*c, tipo)), {c->bytes, c->bytes + c->tamanho}, c->gravavel != 0};
}

std::vector<std::string> chaves() {
    Sessao s(false);
    std::vector<std::string> nomes;
    if (!s.estado) return nomes;
    nomes.reserve(s.estado->numeroChaves);
    for (std::uint32_t i = 0; i < s.estado->numeroChaves; ++i)
        nomes.push_back(nomeDoCodigo(s.estado->chaves[i].codigo));
    return nomes;
}

bool definirBruto(std::string_view nome, std::string_view tipo, std::span<const std::uint8_t> bytes) {
    if (nome.size() != 4 || tipo.size() != 4 || bytes.empty() || bytes.size() > 32) return false;
    Sessao s;
    if (!s.estado) return false;
    const bool nova = !buscar(*s.estado, codigo(nome));
    ChaveArmazenada* c = inserir(*s.estado, codigo(nome));
    if (!c) return false;
    if (nova) c->gravavel = 1;
    c->tipo = codigo(tipo);
    c->tamanho = std::uint8_t(bytes.size());
    std::memset(c->bytes, 0, sizeof c->bytes);
    std::copy(bytes.begin(), bytes.end(), c->bytes);
    // "#KEY" itself keeps the bytes it was given.
    if (nova && nome != "#KEY") atualizarContagem(*s.estado);
    return true;
}

bool definirValor(std::string_view nome, double v) {
    Sessao s;
    if (!s.estado) return false;
    ChaveArmazenada* c = chaveDe(*s.estado, nome);
    char tipo[5];
    return c && codificar(tipoDe(*c, tipo), v, std::span(c->bytes, c->tamanho));
}

std::optional<double> valor(std::string_view nome) {
    Sessao s;
    if (!s.estado) return std::nullopt;
    const ChaveArmazenada* c = chaveDe(*s.estado, nome);
    if (!c) return std::nullopt;
    char tipo[5];
    return decodificar(tipoDe(*c, tipo), c->bytes);
}

bool remover(std::string_view nome) {
    Sessao s;
    if (!s.estado || nome.size() != 4 || !interno::remover(*s.estado, codigo(nome))) return false;
    atualizarContagem(*s.estado);
    return true;
}

bool falhar(std::string_view nome, Falha falha) {
    Sessao s(false);
    if (!s.estado) return false;
    ChaveArmazenada* c = chaveDe(*s.estado, nome);
    if (!c) return false;
    c->falha = std::uint8_t(falha);
    return true;
}

std::optional<Falha> falhaDe(std::string_view nome) {
    Sessao s(false);
    if (!s.estado) return std::nullopt;
    const ChaveArmazenada* c = chaveDe(*s.estado, nome);
    if (!c) return std::nullopt;
    return Falha(c->falha);
}

void definirLentidao(double segundos) {
    Sessao s(false);
    if (s.estado && segundos >= 0) s.estado->lentidao = segundos;
}

double lentidao() {
    Sessao s(false);
    return s.estado ? s.estado->lentidao : 0;
}

void definirDisponibilidade(Disponibilidade d) {
    Sessao s(false);
    if (s.estado) s.estado->disponibilidade = std::uint8_t(d);
}

Disponibilidade disponibilidade() {
    Sessao s(false);
    return s.estado ? Disponibilidade(s.estado->disponibilidade) : Disponibilidade::semServico;
}

void congelar(bool sim) {
    Sessao s;
    if (s.estado) s.estado->congelado = sim;
}

bool congelado() {
    Sessao s(false);
    return s.estado && s.estado->congelado;
}

void fixarCarga(std::optional<double> carga) {
    Sessao s;
    if (!s.estado) return;
    s.estado->cargaFixada = carga.has_value();
    s.estado->cargaFixa = std::clamp(carga.value_or(0), 0.0, 1.0);
}

bool definirTampa(bool fechada) { return definirValor(chaveTampa, fechada ? 1 : 0); }

std::optional<bool> tampaFechada() {
    auto v = valor(chaveTampa);
    if (!v) return std::nullopt;
    return *v != 0;
}

std::uint64_t trocas() {
    Sessao s(false);
    return s.estado ? s.estado->trocas : 0;
}

}  // namespace mac_simulado::smc
