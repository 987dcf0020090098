// aerolume-verificar: what the Linux backend finds on this Mac, as plain text to paste into a
// report: the driver and where it is, the model, every fan, the processor temperature the
// application shows, and whether the service can set fan 0's minimum.
// Exit status: 0 all of it works; 2 the fan and temperature read but the minimum cannot be
// set; 1 no driver, or fan 0 cannot be read.
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "platform/capacidades.h"
#include "platform/linux/smc/driver.h"
#include "platform/linux/sysfs/atributos.h"
#include "smc/chaves.h"
#include "smc/smc.h"
#include "smc/valores.h"

namespace {

constexpr int statusTudoCerto = 0;
constexpr int statusSemLeitura = 1;
constexpr int statusSemMinimo = 2;

// A text from sysfs as one short printable line.
std::string linhaLimpa(std::string_view texto) {
    constexpr std::size_t limite = 64;
    texto = sysfs::semEspacosFinais(texto);
    std::string limpa;
    for (const char c : texto.substr(0, limite)) limpa += (c >= 0x20 && c <= 0x7e) ? c : '?';
    return limpa;
}

std::string textoDoAtributo(const std::string& caminho) {
    const auto texto = sysfs::ler(caminho);
    return texto ? linhaLimpa(*texto) : std::string("unknown");
}

std::optional<double> lerChave(const char* chave) {
    std::uint32_t tamanho = 0;
    char tipo[5] = {};
    std::uint8_t bytes[32] = {};
    double valor = 0;
    if (!smc_key_info(chave, &tamanho, tipo) || tamanho == 0 || tamanho > sizeof bytes ||
        !smc_read_bytes(chave, tamanho, bytes) || !decodificar_valor_smc(tipo, tamanho, bytes, &valor))
        return std::nullopt;
    return valor;
}

std::string rpm(const std::optional<double>& valor) {
    if (!valor) return "unreadable";
    char texto[32];
    std::snprintf(texto, sizeof texto, "%.0f RPM", *valor);
    return texto;
}

// True when fan 0 reads whole.
bool mostrarFans(const linux_smc::Driver& driver) {
    std::uint8_t fans = 0;
    if (!smc_read_bytes("FNum", 1, &fans)) fans = 0;
    std::printf("fans: %u\n", unsigned(fans));
    bool fan0 = false;
    for (unsigned fan = 0; fan < fans && fan <= 9; ++fan) {
        const auto atual = lerChave(chave_do_fan(fan, fan_atual).nome);
        const auto minimo = lerChave(chave_do_fan(fan, fan_minimo).nome);
        const auto maximo = lerChave(chave_do_fan(fan, fan_maximo).nome);
        std::string rotulo = textoDoAtributo(driver.atributo("fan" + std::to_string(fan + 1) + "_label"));
        if (rotulo.empty()) rotulo = "no label";
        std::printf("fan %u (%s): current %s, minimum %s, maximum %s\n", fan, rotulo.c_str(), rpm(atual).c_str(),
                    rpm(minimo).c_str(), rpm(maximo).c_str());
        if (fan == 0) fan0 = atual && minimo && maximo;
    }
    return fan0;
}

// The first processor key the SMC has, as the application looks for it.
void mostrarTemperatura() {
    constexpr std::array chaves = {CHAVES_TEMPERATURA_DO_PROCESSADOR};
    for (const char* chave : chaves) {
        if (!smc_key_info(chave, nullptr, nullptr)) continue;
        if (const auto graus = lerChave(chave))
            std::printf("processor temperature: %s %.2f C\n", chave, *graus);
        else
            std::printf("processor temperature: %s unreadable\n", chave);
        return;
    }
    std::printf("processor temperature: none of");
    for (const char* chave : chaves) std::printf(" %s", chave);
    std::printf("\n");
}

const char* motivoSemMinimo(const linux_smc::Driver& driver) {
    if (driver.tipo == linux_smc::TipoDeDriver::t2) return "the T2 chip's SMC refuses a minimum fan speed";
    return "the driver has no fan1_min";
}

}  // namespace

int main() {
    const auto driver = linux_smc::encontrarDriver();
    if (!driver)
        std::printf("driver: none (no fan at %s or %s)\n", linux_smc::pastaApplesmc, linux_smc::pastaT2);
    else
        std::printf("driver: %s (%s)\n", driver->tipo == linux_smc::TipoDeDriver::t2 ? "applesmc on T2" : "applesmc",
                    driver->pasta.c_str());
    std::printf("model: %s\n", textoDoAtributo("/sys/class/dmi/id/product_name").c_str());
    if (!driver || !smc_open()) {
        std::printf("minimum: cannot be set: no SMC driver\n");
        return statusSemLeitura;
    }
    const bool fan0 = mostrarFans(*driver);
    mostrarTemperatura();
    const bool ajustavel = capacidades::minimoAjustavel();
    if (ajustavel)
        std::printf("minimum: can be set (by root, as the service runs)\n");
    else
        std::printf("minimum: cannot be set: %s\n", motivoSemMinimo(*driver));
    if (!fan0) return statusSemLeitura;
    return ajustavel ? statusTudoCerto : statusSemMinimo;
}
