#include "smc/smc.h"

#include <stddef.h>
#include <string.h>

#include "platform/iokit.h"

/* The record that AppleSMC's struct method 2 takes and returns, in host byte order. */
typedef struct {
    uint32_t key;
    uint8_t reservado1[24];
    uint32_t data_size;
    uint32_t data_type;
    uint8_t reservado2[4];
    uint8_t result;
    uint8_t reservado3;
    uint8_t command;
    uint8_t reservado4;
    uint32_t index;
    uint8_t bytes[32];
} smc_record;

_Static_assert(sizeof(smc_record) == 80, "the kernel takes an 80-byte record");
_Static_assert(offsetof(smc_record, data_size) == 28, "data_size at 28");
_Static_assert(offsetof(smc_record, result) == 40, "result at 40");
_Static_assert(offsetof(smc_record, command) == 42, "command at 42");
_Static_assert(offsetof(smc_record, index) == 44, "index at 44");
_Static_assert(offsetof(smc_record, bytes) == 48, "bytes at 48");

enum {
    metodo_smc = 2,
    comando_ler = 5,
    comando_escrever = 6,
    comando_chave_na_posicao = 8,
    comando_informacao = 9,
    codigo_contagem = 0x234B4559 /* "#KEY" */
};

static aerolume_io_connect smc_conn = 0;

/* First character in the most significant byte; packing stops at the first NUL. */
static uint32_t empacotar(const char* key) {
    uint32_t codigo = 0;
    for (int i = 0; i < 4; ++i) {
        const uint8_t c = (uint8_t)key[i];
        codigo |= (uint32_t)c << (24 - 8 * i);
        if (c == 0) break;
    }
    return codigo;
}

static void desempacotar(uint32_t codigo, char* destino) {
    for (int i = 0; i < 4; ++i) destino[i] = (char)(codigo >> (24 - 8 * i));
    destino[4] = 0;
}

/* Every exchange starts from two zero-filled records; only the input fields it names are set. */
static void preparar(smc_record* entrada, smc_record* saida, uint32_t codigo, uint32_t tamanho, uint8_t comando) {
    memset(entrada, 0, sizeof *entrada);
    memset(saida, 0, sizeof *saida);
    entrada->key = codigo;
    entrada->data_size = tamanho;
    entrada->command = comando;
}

bool smc_open(void) {
    if (smc_conn != 0) return true;
    aerolume_io_service servico = aerolume_io_service_get_matching_service(AEROLUME_IO_MAIN_PORT_DEFAULT,
                                                                           aerolume_io_service_matching("AppleSMC"));
    if (servico == 0) return false;
    aerolume_io_return aberto = aerolume_io_service_open(servico, aerolume_io_task_self(), 0, &smc_conn);
    aerolume_io_object_release(servico);
    if (aberto != AEROLUME_IO_SUCCESS) {
        smc_conn = 0;
        return false;
    }
    return true;
}

void smc_close(void) {
    if (smc_conn == 0) return;
    aerolume_io_service_close(smc_conn);
    smc_conn = 0;
}

static bool smc_call(const smc_record* entrada, smc_record* saida) {
    if (smc_conn == 0 && !smc_open()) return false;
    size_t tamanhoSaida = sizeof *saida;
    if (aerolume_io_connect_call_struct_method(smc_conn, metodo_smc, entrada, sizeof *entrada, saida, &tamanhoSaida) !=
        AEROLUME_IO_SUCCESS)
        return false;
    return saida->result == 0;
}

bool smc_key_info(const char* key, uint32_t* size, char* type) {
    smc_record entrada, saida;
    preparar(&entrada, &saida, empacotar(key), 0, comando_informacao);
    if (!smc_call(&entrada, &saida)) return false;
    if (size) *size = saida.data_size;
    if (type) desempacotar(saida.data_type, type);
    return true;
}

bool smc_read_bytes(const char* key, uint32_t size, uint8_t* out) {
    if (size == 0 || size > sizeof((smc_record*)0)->bytes) return false;
    smc_record entrada, saida;
    preparar(&entrada, &saida, empacotar(key), size, comando_ler);
    if (!smc_call(&entrada, &saida)) return false;
    memcpy(out, saida.bytes, size);
    return true;
}

bool smc_write_bytes(const char* key, uint32_t size, const uint8_t* data) {
    if (size == 0 || size > sizeof((smc_record*)0)->bytes) return false;
    smc_record entrada, saida;
    preparar(&entrada, &saida, empacotar(key), size, comando_escrever);
    memcpy(entrada.bytes, data, size);
    return smc_call(&entrada, &saida);
}

uint32_t smc_key_count(void) {
    smc_record entrada, saida;
    preparar(&entrada, &saida, codigo_contagem, 0, comando_informacao);
    if (!smc_call(&entrada, &saida) || saida.data_size != 4) return 0;
    preparar(&entrada, &saida, codigo_contagem, 4, comando_ler);
    if (!smc_call(&entrada, &saida)) return 0;
    return (uint32_t)saida.bytes[0] << 24 | (uint32_t)saida.bytes[1] << 16 | (uint32_t)saida.bytes[2] << 8 |
           (uint32_t)saida.bytes[3];
}

bool smc_key_at(uint32_t index, char* key) {
    smc_record entrada, saida;
    preparar(&entrada, &saida, 0, 0, comando_chave_na_posicao);
    entrada.index = index;
    if (!smc_call(&entrada, &saida)) return false;
    desempacotar(saida.key, key);
    return true;
}
