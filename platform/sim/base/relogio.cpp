#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/sim/base/pasta_do_mac.h"
#include "platform/sim/base/simulador.h"

namespace mac_simulado {

namespace {

// The offset lives in an 8-byte file mapped shared, so that all processes read and move
// it without locks. It is mapped once per process and directory; the directory is only
// resolved again when AEROLUME_SIM_DIR changes, since every SMC exchange reads the clock.
std::atomic<std::int64_t>* deslocamento() {
    static std::mutex trava;
    static std::string mapeadoPara;
    static std::atomic<std::int64_t>* mapa = nullptr;
    const char* pedido = std::getenv("AEROLUME_SIM_DIR");
    const std::string_view diretorioPedido = pedido ? pedido : "";
    std::lock_guard bloqueio(trava);
    if (mapa && mapeadoPara == diretorioPedido) return mapa;
    Descritor pasta = abrirPasta();
    int fd = pasta ? abrirArquivo(pasta.valor(), "relogio", O_RDWR | O_CREAT, 0600) : -1;
    if (fd < 0) return nullptr;
    // Allocated before it is mapped: a hole written through the mapping on a full file
    // system would be a SIGBUS.
    if (::posix_fallocate(fd, 0, sizeof(std::int64_t)) != 0) {
        ::close(fd);
        return nullptr;
    }
    void* memoria = ::mmap(nullptr, sizeof(std::int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    ::close(fd);
    if (memoria == MAP_FAILED) return nullptr;
    static_assert(std::atomic<std::int64_t>::is_always_lock_free);
    mapa = static_cast<std::atomic<std::int64_t>*>(memoria);
    mapeadoPara = diretorioPedido;
    return mapa;
}

std::int64_t monotonicoNs() {
    timespec agora{};
    ::clock_gettime(CLOCK_MONOTONIC, &agora);
    return std::int64_t(agora.tv_sec) * 1'000'000'000 + agora.tv_nsec;
}

}  // namespace

double relogio() {
    auto* d = deslocamento();
    std::int64_t ns = monotonicoNs() + (d ? d->load() : 0);
    return double(ns) / 1e9;
}

void avancarRelogio(double segundos) {
    if (segundos <= 0) return;
    if (auto* d = deslocamento()) d->fetch_add(std::int64_t(segundos * 1e9));
}

}  // namespace mac_simulado
