// What the application and the service see through the Linux backend, for the tests to run
// under umockdev-run against a described device: `ler N` makes N readings as the application
// does and tells what each cost in attribute reads; `gravar CHAVE TAMANHO BYTES...` and
// `posicao I` send one raw record and tell the kernel's return and the SMC's result; `contar`
// enumerates through the SMC library; `sistema` tells the display and the capacities;
// `recurso NOME` where the installation's resource of that name is.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/bundle.h"
#include "platform/capacidades.h"
#include "platform/iokit.h"
#include "platform/linux/sysfs/atributos.h"
#include "platform/sistema.h"
#include "sensing/fan.h"
#include "smc/smc.h"

namespace {

int ler(int vezes) {
    for (int i = 0; i < vezes; ++i) {
        const std::uint64_t antes = sysfs::leiturasFeitas();
        std::optional<FanReading> leitura;
        Fan::fila().sincrono([&leitura] { leitura = Fan::leitura(); });
        const std::uint64_t custo = sysfs::leiturasFeitas() - antes;
        if (!leitura) {
            std::printf("sem leitura leituras=%llu\n", static_cast<unsigned long long>(custo));
            continue;
        }
        std::printf("atual=%.2f minimo=%.2f maximo=%.2f temperatura=", leitura->atual, leitura->minimo,
                    leitura->maximo);
        if (leitura->temperatura)
            std::printf("%.4f", *leitura->temperatura);
        else
            std::printf("nenhuma");
        std::printf(" leituras=%llu\n", static_cast<unsigned long long>(custo));
    }
    return 0;
}

// One record straight to the user client, as the SMC library makes it.
int registro(std::uint8_t comando, const char* chave, std::uint32_t tamanho, std::uint32_t indice,
             const std::uint8_t* bytes) {
    const aerolume_io_service servico = aerolume_io_service_get_matching_service(
        AEROLUME_IO_MAIN_PORT_DEFAULT, aerolume_io_service_matching("AppleSMC"));
    aerolume_io_connect conexao = 0;
    if (!servico || aerolume_io_service_open(servico, aerolume_io_task_self(), 0, &conexao) != AEROLUME_IO_SUCCESS) {
        std::printf("sem servico\n");
        return 1;
    }
    aerolume_io_object_release(servico);
    std::uint8_t entrada[80] = {}, saida[80] = {};
    std::uint32_t codigo = 0;
    for (int i = 0; i < 4 && chave[i]; ++i) codigo |= std::uint32_t(std::uint8_t(chave[i])) << (24 - 8 * i);
    std::memcpy(entrada, &codigo, 4);
    std::memcpy(entrada + 28, &tamanho, 4);
    entrada[42] = comando;
    std::memcpy(entrada + 44, &indice, 4);
    if (bytes) std::memcpy(entrada + 48, bytes, tamanho);
    std::size_t tamanhoSaida = sizeof saida;
    const aerolume_io_return retorno =
        aerolume_io_connect_call_struct_method(conexao, 2, entrada, sizeof entrada, saida, &tamanhoSaida);
    char nome[5] = {char(saida[3]), char(saida[2]), char(saida[1]), char(saida[0]), 0};
    std::printf("retorno=0x%08x resultado=0x%02x chave=%s\n", unsigned(retorno), saida[40],
                retorno == AEROLUME_IO_SUCCESS ? nome : "-");
    aerolume_io_service_close(conexao);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string comando = argc > 1 ? argv[1] : "";
    if (comando == "ler" && argc == 3) return ler(std::atoi(argv[2]));
    if (comando == "gravar" && argc >= 4) {
        std::uint8_t bytes[32] = {};
        const auto tamanho = std::uint32_t(std::atoi(argv[3]));
        for (int i = 4; i < argc && i - 4 < 32; ++i) bytes[i - 4] = std::uint8_t(std::strtoul(argv[i], nullptr, 16));
        return registro(6, argv[2], tamanho, 0, bytes);
    }
    if (comando == "posicao" && argc == 3) return registro(8, "", 0, std::uint32_t(std::atoi(argv[2])), nullptr);
    if (comando == "contar") {
        char primeira[5] = "-";
        const std::uint32_t chaves = smc_key_count();
        const bool achou = smc_key_at(0, primeira);
        std::printf("chaves=%u primeira=%s\n", chaves, achou ? primeira : "-");
        return 0;
    }
    if (comando == "sistema") {
        std::printf("tela=%d ajustavel=%d tampa=%d dormir=%d tolerancia=%.0f\n", sistema::telaExternaConectada(),
                    capacidades::minimoAjustavel(), capacidades::tampaDoSistema(), sistema::dormir(),
                    sistema::toleranciaDoMinimo());
        return 0;
    }
    if (comando == "recurso" && argc == 3) {
        const auto recurso = bundle::recurso(argv[2]);
        std::printf("%s\n", recurso ? recurso->c_str() : "nenhum");
        return 0;
    }
    std::fprintf(stderr, "uso: leitor ler N | gravar CHAVE TAMANHO BYTES... | posicao I | contar | sistema | recurso NOME\n");
    return 2;
}
