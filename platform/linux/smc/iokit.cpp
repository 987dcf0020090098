// The AppleSMC user client served from the SMC driver's sysfs: struct method 2 with the same
// 80-byte record the SMC library sends to a Mac's kernel, answered from the driver's attributes.
// The keys a connection serves are found when it opens (tabela.h); every read of a key is then
// one attribute read, and key information costs none.
#include <array>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "platform/comum/registro_smc.h"
#include "platform/iokit.h"
#include "platform/linux/smc/codificacao.h"
#include "platform/linux/smc/driver.h"
#include "platform/linux/smc/tabela.h"
#include "platform/linux/sysfs/atributos.h"

using namespace linux_smc;
using namespace registro_smc;

namespace {

// The SMC's own result codes, as a Mac's SMC answers them.
constexpr std::uint8_t resultadoChaveDesconhecida = 0x84;
constexpr std::uint8_t resultadoRecusado = 0x86;

struct Processo {
    std::mutex trava;
    Conexoes conexoes{};
    aerolume_io_connect proximaConexao = primeiraConexao;
    // Made by the first open after none was left open.
    std::optional<Tabela> tabela;
};

Processo& processo() {
    static Processo p;
    return p;
}

std::optional<std::int64_t> lerInteiro(const std::string& atributo) {
    const auto texto = sysfs::ler(atributo);
    return texto ? sysfs::inteiro(*texto) : std::nullopt;
}

// A value the driver does not give, or gives as no number of its kind, fails the call: the
// device did not answer, which is not the SMC's refusal of a key.
aerolume_io_return lerChave(const Tabela& tabela, const ChaveServida& chave, std::uint8_t* bytes) {
    switch (chave.origem) {
        case Origem::numeroDeFans:
            bytes[0] = std::uint8_t(tabela.fans);
            return AEROLUME_IO_SUCCESS;
        case Origem::contagem: {
            const auto contagem = lerInteiro(chave.atributo);
            if (!contagem || *contagem < 0 || *contagem > std::int64_t(UINT32_MAX)) return AEROLUME_IO_ERROR;
            for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(std::uint32_t(*contagem) >> (24 - 8 * i));
            return AEROLUME_IO_SUCCESS;
        }
        case Origem::fan: {
            const auto rpm = lerInteiro(chave.atributo);
            return rpm && codificarRpm(chave.tipo, *rpm, bytes) ? AEROLUME_IO_SUCCESS : AEROLUME_IO_ERROR;
        }
        case Origem::temperatura: {
            const auto milesimos = lerInteiro(chave.atributo);
            return milesimos && codificarTemperatura(*milesimos, bytes) ? AEROLUME_IO_SUCCESS : AEROLUME_IO_ERROR;
        }
    }
    return AEROLUME_IO_ERROR;
}

// Only a fan's minimum is written, and never on a T2 Mac, whose SMC refuses it.
aerolume_io_return escreverChave(const Tabela& tabela, const ChaveServida& chave, const std::uint8_t* bytes,
                                 std::uint8_t& resultado) {
    if (!chave.minimo || tabela.driver.tipo == TipoDeDriver::t2) {
        resultado = resultadoRecusado;
        return AEROLUME_IO_SUCCESS;
    }
    const auto rpm = decodificarRpm(chave.tipo, bytes);
    if (!rpm) {
        resultado = resultadoRecusado;
        return AEROLUME_IO_SUCCESS;
    }
    switch (sysfs::escrever(chave.atributo, std::to_string(*rpm))) {
        case sysfs::Escrita::feita: return AEROLUME_IO_SUCCESS;
        case sysfs::Escrita::semPermissao: return AEROLUME_IO_NOT_PRIVILEGED;
        case sysfs::Escrita::recusada: return AEROLUME_IO_ERROR;
    }
    return AEROLUME_IO_ERROR;
}

// The driver shows the key at one position at a time: root sets the position, then reads it.
aerolume_io_return chaveNaPosicaoDoDriver(const Tabela& tabela, std::uint32_t indice, std::uint8_t* saida) {
    switch (sysfs::escrever(tabela.driver.atributo("key_at_index"), std::to_string(indice))) {
        case sysfs::Escrita::feita: break;
        case sysfs::Escrita::semPermissao: return AEROLUME_IO_NOT_PRIVILEGED;
        case sysfs::Escrita::recusada: saida[posResultado] = resultadoRecusado; return AEROLUME_IO_SUCCESS;
    }
    const auto nome = sysfs::ler(tabela.driver.atributo("key_at_index_name"));
    const std::string_view limpo = nome ? sysfs::semEspacosFinais(*nome) : std::string_view();
    if (limpo.size() != 4) return AEROLUME_IO_ERROR;
    escreverU32(saida, posChave, codigo(limpo));
    return AEROLUME_IO_SUCCESS;
}

aerolume_io_return responder(const Tabela& tabela, const std::uint8_t* entrada, std::uint8_t* saida) {
    std::memset(saida, 0, tamanhoRegistro);
    const std::uint8_t comando = entrada[posComando];
    if (comando == chaveNaPosicao) return chaveNaPosicaoDoDriver(tabela, lerU32(entrada, posIndice), saida);
    const std::uint32_t codigoPedido = lerU32(entrada, posChave);
    escreverU32(saida, posChave, codigoPedido);
    const ChaveServida* chave = tabela.buscar(codigoPedido);
    if (!chave || (comando != ler && comando != escrever && comando != informacao)) {
        saida[posResultado] = resultadoChaveDesconhecida;
        return AEROLUME_IO_SUCCESS;
    }
    if (comando == informacao) {
        escreverU32(saida, posTamanho, chave->tamanho);
        escreverU32(saida, posTipo, chave->tipo);
        return AEROLUME_IO_SUCCESS;
    }
    if (lerU32(entrada, posTamanho) != chave->tamanho) {
        saida[posResultado] = resultadoRecusado;
        return AEROLUME_IO_SUCCESS;
    }
    if (comando == escrever) return escreverChave(tabela, *chave, entrada + posBytes, saida[posResultado]);
    escreverU32(saida, posTamanho, chave->tamanho);
    return lerChave(tabela, *chave, saida + posBytes);
}

}  // namespace

extern "C" {

aerolume_io_matching aerolume_io_service_matching(const char* name) {
    return dicionarioPara(name);
}

// No driver, no AppleSMC service.
aerolume_io_service aerolume_io_service_get_matching_service(aerolume_io_port, aerolume_io_matching matching) {
    if (!procuraAppleSmc(matching)) return 0;
    return encontrarDriver() ? servicoAppleSmc : 0;
}

aerolume_io_return aerolume_io_service_open(aerolume_io_service service, aerolume_io_task, uint32_t type,
                                            aerolume_io_connect* connect) {
    if (service != servicoAppleSmc || !connect || type != 0) return AEROLUME_IO_BAD_ARGUMENT;
    Processo& p = processo();
    std::lock_guard bloqueio(p.trava);
    aerolume_io_connect* livre = nullptr;
    bool algumaAberta = false;
    for (aerolume_io_connect& c : p.conexoes) {
        if (c != 0) algumaAberta = true;
        else if (!livre) livre = &c;
    }
    if (!livre) return AEROLUME_IO_ERROR;
    if (!algumaAberta || !p.tabela) {
        const auto driver = encontrarDriver();
        if (!driver) return AEROLUME_IO_NOT_FOUND;
        p.tabela = montarTabela(*driver);
    }
    *livre = p.proximaConexao;
    p.proximaConexao += 0x100;
    *connect = *livre;
    return AEROLUME_IO_SUCCESS;
}

aerolume_io_return aerolume_io_service_close(aerolume_io_connect connect) {
    Processo& p = processo();
    std::lock_guard bloqueio(p.trava);
    return fecharConexao(p.conexoes, connect) ? AEROLUME_IO_SUCCESS : AEROLUME_IO_BAD_ARGUMENT;
}

aerolume_io_return aerolume_io_object_release(aerolume_io_object object) {
    return object == servicoAppleSmc ? AEROLUME_IO_SUCCESS : AEROLUME_IO_BAD_ARGUMENT;
}

aerolume_io_return aerolume_io_connect_call_struct_method(aerolume_io_connect connection, uint32_t selector,
                                                          const void* inputStruct, size_t inputStructCnt,
                                                          void* outputStruct, size_t* outputStructCnt) {
    Processo& p = processo();
    std::lock_guard bloqueio(p.trava);
    if (!conexaoAberta(p.conexoes, connection) || !p.tabela) return AEROLUME_IO_BAD_ARGUMENT;
    if (selector != metodoSmc || !inputStruct || inputStructCnt != tamanhoRegistro || !outputStruct ||
        !outputStructCnt || *outputStructCnt < tamanhoRegistro)
        return AEROLUME_IO_BAD_ARGUMENT;
    std::uint8_t entrada[tamanhoRegistro];
    std::memcpy(entrada, inputStruct, tamanhoRegistro);
    std::uint8_t saida[tamanhoRegistro];
    const aerolume_io_return retorno = responder(*p.tabela, entrada, saida);
    if (retorno != AEROLUME_IO_SUCCESS) return retorno;
    std::memcpy(outputStruct, saida, tamanhoRegistro);
    *outputStructCnt = tamanhoRegistro;
    return AEROLUME_IO_SUCCESS;
}

aerolume_io_task aerolume_io_task_self(void) { return tarefaPropria; }

}  // extern "C"
