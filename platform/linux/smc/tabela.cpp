#include "platform/linux/smc/tabela.h"

#include <optional>
#include <string_view>

#include "platform/linux/smc/codificacao.h"
#include "platform/linux/sysfs/atributos.h"

namespace linux_smc {

namespace {

std::optional<std::uint32_t> codigoDoRotulo(std::string_view rotulo) {
    rotulo = sysfs::semEspacosFinais(rotulo);
    if (rotulo.size() != 4) return std::nullopt;
    for (const char c : rotulo)
        if (c < 0x20 || c > 0x7e) return std::nullopt;
    return codigo(rotulo);
}

std::string numerado(const char* prefixo, unsigned n, const char* sufixo) {
    return prefixo + std::to_string(n) + sufixo;
}

}  // namespace

const ChaveServida* Tabela::buscar(std::uint32_t codigoProcurado) const {
    for (const ChaveServida& chave : chaves)
        if (chave.codigo == codigoProcurado) return &chave;
    return nullptr;
}

Tabela montarTabela(const Driver& driver) {
    Tabela tabela{driver, 0, {}};
    if (sysfs::existe(driver.atributo("key_count")))
        tabela.chaves.push_back({codigo("#KEY"), Origem::contagem, tipoUi32, 4, driver.atributo("key_count")});

    // T2 Macs give fan speeds as floats.
    const bool t2 = driver.tipo == TipoDeDriver::t2;
    const std::uint32_t tipoDoFan = t2 ? tipoFlt : tipoFpe2;
    const std::uint32_t tamanhoDoFan = t2 ? 4 : 2;
    while (tabela.fans < maximoDeFans && sysfs::existe(driver.atributo(numerado("fan", tabela.fans + 1, "_input"))))
        ++tabela.fans;
    tabela.chaves.push_back({codigo("FNum"), Origem::numeroDeFans, tipoUi8, 1, {}});
    for (unsigned fan = 0; fan < tabela.fans; ++fan) {
        const char digito = char('0' + fan);
        const struct {
            const char* letras;
            const char* atributo;
        } grandezas[] = {{"Ac", "_input"}, {"Mn", "_min"}, {"Mx", "_max"}};
        for (const auto& grandeza : grandezas) {
            const std::string nome = {'F', digito, grandeza.letras[0], grandeza.letras[1]};
            tabela.chaves.push_back({codigo(nome), Origem::fan, tipoDoFan, tamanhoDoFan,
                                     driver.atributo(numerado("fan", fan + 1, grandeza.atributo)),
                                     grandeza.letras[1] == 'n'});
        }
    }

    for (unsigned sensor = 1; sensor <= maximoDeSensores; ++sensor) {
        const std::string entrada = driver.atributo(numerado("temp", sensor, "_input"));
        if (!sysfs::existe(entrada)) break;
        const auto rotulo = sysfs::ler(driver.atributo(numerado("temp", sensor, "_label")));
        const auto codigoDoSensor = rotulo ? codigoDoRotulo(*rotulo) : std::nullopt;
        if (!codigoDoSensor || tabela.buscar(*codigoDoSensor)) continue;
        tabela.chaves.push_back({*codigoDoSensor, Origem::temperatura, tipoSp78, 2, entrada});
    }
    return tabela;
}

}  // namespace linux_smc
