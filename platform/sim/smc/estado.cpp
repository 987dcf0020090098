#include "platform/sim/smc/estado.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/sim/base/pasta_do_mac.h"
#include "platform/sim/base/simulador.h"
#include "platform/sim/smc/modelo.h"
#include "platform/sim/smc/perfis.h"
#include "platform/sim/smc/smc_simulado.h"
#include "platform/sim/smc/valores.h"

namespace mac_simulado::smc::interno {

namespace {

// flock belongs to an open file, which threads share and a forked child inherits: the
// mutex keeps threads apart, and a child opens the file again before it takes the lock.
std::mutex trava;

struct Mapeamento {
    std::string diretorioPedido;  // AEROLUME_SIM_DIR when the file was mapped
    bool herdado = false;         // by a forked child
    int arquivo = -1;
    Estado* estado = nullptr;
};

Mapeamento mapeamento;
std::string ultimoErro;  // why the state file could not be mapped, the last time it could not

// Forking while another thread is inside a session would leave the child a locked mutex.
void prepararFork() { trava.lock(); }
void depoisDoForkNoPai() { trava.unlock(); }
void depoisDoForkNoFilho() {
    mapeamento.herdado = true;
    trava.unlock();
}

void desfazer() {
    if (mapeamento.estado) ::munmap(mapeamento.estado, sizeof(Estado));
    if (mapeamento.arquivo >= 0) ::close(mapeamento.arquivo);
    mapeamento = {};
}

bool valido(const Estado& e) {
    return e.magica == magica && e.versao == versao && e.tamanhoEstado == sizeof(Estado) &&
           e.numeroChaves <= capacidade;
}

// Called with the lock held. Maps the file once per process and directory; the first
// process to find it empty or foreign makes the default machine.
Estado* mapear() {
    const char* pedido = std::getenv("AEROLUME_SIM_DIR");
    const std::string_view diretorioPedido = pedido ? pedido : "";
    if (mapeamento.estado && !mapeamento.herdado && mapeamento.diretorioPedido == diretorioPedido)
        return mapeamento.estado;
    static const bool acompanhaForks = ::pthread_atfork(prepararFork, depoisDoForkNoPai, depoisDoForkNoFilho) == 0;
    if (!acompanhaForks) return nullptr;
    desfazer();
    const std::string caminho = (mac_simulado::diretorio() / "smc").string();
    auto falhar = [&](const char* passo, int codigo) -> Estado* {
        ultimoErro = std::string(passo) + " " + caminho + ": " + std::strerror(codigo);
        return nullptr;
    };
    std::string motivo;
    Descritor pasta = mac_simulado::abrirPasta(&motivo);
    if (!pasta) {
        ultimoErro = motivo;
        return nullptr;
    }
    const int arquivo = mac_simulado::abrirArquivo(pasta.valor(), "smc", O_RDWR | O_CREAT, 0600);
    if (arquivo < 0) return falhar("cannot open", errno);
    // Every block is allocated before the file is mapped: a write to a hole of a mapping on
    // a full file system would be a SIGBUS, where this is an error.
    int codigo = ::flock(arquivo, LOCK_EX) != 0 ? errno : ::posix_fallocate(arquivo, 0, sizeof(Estado));
    if (codigo != 0) {
        ::close(arquivo);
        return falhar("cannot allocate", codigo);
    }
    void* memoria = ::mmap(nullptr, sizeof(Estado), PROT_READ | PROT_WRITE, MAP_SHARED, arquivo, 0);
    if (memoria == MAP_FAILED) {
        codigo = errno;
        ::close(arquivo);
        return falhar("cannot map", codigo);
    }
    auto* estado = static_cast<Estado*>(memoria);
    if (!valido(*estado)) recriar(*estado, modeloPadrao);
    ::flock(arquivo, LOCK_UN);
    mapeamento = {std::string(diretorioPedido), false, arquivo, estado};
    ultimoErro.clear();
    return estado;
}

}  // namespace

std::optional<std::string> erroDoEstado() {
    std::lock_guard bloqueio(trava);
    if (mapear()) return std::nullopt;
    return ultimoErro;
}

Sessao::Sessao(bool avancarModelo) {
    trava.lock();
    Estado* e = mapear();
    if (!e || ::flock(mapeamento.arquivo, LOCK_EX) != 0) return;
    // Another process may have found the state foreign and remade it since we mapped it.
    if (!valido(*e)) recriar(*e, modeloPadrao);
    estado = e;
    if (avancarModelo) avancar(*estado, mac_simulado::relogio());
}

Sessao::~Sessao() {
    if (estado) ::flock(mapeamento.arquivo, LOCK_UN);
    trava.unlock();
}

bool recriar(Estado& e, std::string_view modelo) {
    const Perfil* perfil = perfilDe(modelo);
    if (!perfil) return false;
    std::memset(&e, 0, sizeof e);
    std::copy_n(modelo.data(), std::min(modelo.size(), sizeof e.modelo - 1), e.modelo);
    e.lentidao = 5.0;
    e.instante = -1;
    perfil->montar(e);
    atualizarContagem(e);
    iniciarModelo(e);
    e.versao = versao;
    e.tamanhoEstado = sizeof(Estado);
    e.magica = magica;
    return true;
}

namespace {

// Position in `ordem` of the first key whose code is not below `codigo`.
std::uint32_t posicaoOrdenada(const Estado& e, std::uint32_t codigo) {
    const auto* inicio = e.ordem;
    const auto* fim = e.ordem + e.numeroChaves;
    return std::uint32_t(std::lower_bound(inicio, fim, codigo,
                                          [&](std::uint16_t i, std::uint32_t c) { return e.chaves[i].codigo < c; }) -
                         inicio);
}

}  // namespace

ChaveArmazenada* buscar(Estado& e, std::uint32_t codigo) {
    const std::uint32_t p = posicaoOrdenada(e, codigo);
    if (p < e.numeroChaves && e.chaves[e.ordem[p]].codigo == codigo) return &e.chaves[e.ordem[p]];
    return nullptr;
}

ChaveArmazenada* inserir(Estado& e, std::uint32_t codigo) {
    const std::uint32_t p = posicaoOrdenada(e, codigo);
    if (p < e.numeroChaves && e.chaves[e.ordem[p]].codigo == codigo) return &e.chaves[e.ordem[p]];
    if (e.numeroChaves == capacidade) return nullptr;
    const std::uint32_t nova = e.numeroChaves;
    e.chaves[nova] = {};
    e.chaves[nova].codigo = codigo;
    std::memmove(e.ordem + p + 1, e.ordem + p, (e.numeroChaves - p) * sizeof e.ordem[0]);
    e.ordem[p] = std::uint16_t(nova);
    ++e.numeroChaves;
    return &e.chaves[nova];
}

bool remover(Estado& e, std::uint32_t codigo) {
    const std::uint32_t p = posicaoOrdenada(e, codigo);
    if (p >= e.numeroChaves || e.chaves[e.ordem[p]].codigo != codigo) return false;
    const std::uint16_t posicao = e.ordem[p];
    std::memmove(e.chaves + posicao, e.chaves + posicao + 1, (e.numeroChaves - posicao - 1) * sizeof e.chaves[0]);
    std::memmove(e.ordem + p, e.ordem + p + 1, (e.numeroChaves - p - 1) * sizeof e.ordem[0]);
    --e.numeroChaves;
    for (std::uint32_t i = 0; i < e.numeroChaves; ++i)
        if (e.ordem[i] > posicao) --e.ordem[i];
    return true;
}

void atualizarContagem(Estado& e) {
    ChaveArmazenada* contagem = buscar(e, codigo("#KEY"));
    if (contagem && contagem->tamanho == 4 && contagem->tipo == codigo("ui32"))
        codificar("ui32", e.numeroChaves, contagem->bytes);
}

std::string_view tipoDe(const ChaveArmazenada& c, char (&texto)[5]) {
    for (int i = 0; i < 4; ++i) texto[i] = char(c.tipo >> (24 - 8 * i));
    texto[4] = 0;
    return {texto, 4};
}

}  // namespace mac_simulado::smc::interno
