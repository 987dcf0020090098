// The SMC keys a driver's attributes stand for, found once when a connection opens: what the
// driver shows does not change while it runs, and a reading then costs one attribute read per
// key, as the driver's own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/linux/smc/driver.h"

namespace linux_smc {

enum class Origem {
    contagem,      // "#KEY": key_count
    numeroDeFans,  // "FNum": how many fanN_input there are
    fan,           // "F<n>Ac", "F<n>Mn", "F<n>Mx": fan<n+1>_input, _min, _max
    temperatura,   // the key named by tempN_label: tempN_input
};

struct ChaveServida {
    std::uint32_t codigo;
    Origem origem;
    std::uint32_t tipo;
    std::uint32_t tamanho;
    std::string atributo;  // the attribute read, a full path; empty for FNum
    bool minimo = false;   // a fan's minimum, the one key written
};

// Fans F0 to F9, as the keys have one digit; sensors up to a bound, since the driver numbers
// them from 1 without gaps and a hostile folder must not make the scan endless.
inline constexpr unsigned maximoDeFans = 10;
inline constexpr unsigned maximoDeSensores = 512;

struct Tabela {
    Driver driver;
    unsigned fans = 0;
    std::vector<ChaveServida> chaves;

    const ChaveServida* buscar(std::uint32_t codigo) const;
};

// One stat per fan and sensor attribute and one read per temperature label. A sensor without
// a label of exactly four printable characters gives no key; of two sensors with one label,
// the first.
Tabela montarTabela(const Driver& driver);

}  // namespace linux_smc
