#include "platform/sim/smc/carga_cpu.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace mac_simulado::smc::interno {

// The first line reads "cpu  user nice system idle iowait irq softirq steal ...";
// idle and iowait are the fourth and fifth numbers.
std::optional<TemposCpu> temposCpu() {
    const int arquivo = ::open("/proc/stat", O_RDONLY | O_CLOEXEC);
    if (arquivo < 0) return std::nullopt;
    char texto[512];
    const ssize_t lidos = ::read(arquivo, texto, sizeof texto - 1);
    ::close(arquivo);
    if (lidos < 5) return std::nullopt;
    texto[lidos] = 0;
    if (texto[0] != 'c' || texto[1] != 'p' || texto[2] != 'u' || texto[3] != ' ') return std::nullopt;
    TemposCpu tempos{0, 0};
    char* cursor = texto + 3;
    for (int campo = 0; campo < 10; ++campo) {
        char* fim = nullptr;
        const unsigned long long valor = std::strtoull(cursor, &fim, 10);
        if (fim == cursor) break;
        cursor = fim;
        tempos.total += valor;
        if (campo == 3 || campo == 4) tempos.ocioso += valor;
    }
    if (tempos.total == 0) return std::nullopt;
    return tempos;
}

}  // namespace mac_simulado::smc::interno
