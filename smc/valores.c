#include "smc/valores.h"

#include <string.h>

typedef enum { tipo_desconhecido, tipo_fpe2, tipo_sp78, tipo_flt } tipo_de_valor;

static tipo_de_valor reconhecer(const char* tipo) {
    if (strcmp(tipo, "fpe2") == 0) return tipo_fpe2;
    if (strcmp(tipo, "sp78") == 0) return tipo_sp78;
    if (strcmp(tipo, "flt ") == 0) return tipo_flt;
    return tipo_desconhecido;
}

static uint32_t largura(tipo_de_valor tipo) {
    switch (tipo) {
        case tipo_fpe2:
        case tipo_sp78: return 2;
        case tipo_flt: return 4;
        case tipo_desconhecido: break;
    }
    return 0;
}

uint32_t largura_do_valor_smc(const char* tipo) { return largura(reconhecer(tipo)); }

bool decodificar_valor_smc(const char* tipo, uint32_t tamanho, const uint8_t* bytes, double* valor) {
    const tipo_de_valor t = reconhecer(tipo);
    const uint32_t bytesDoValor = largura(t);
    if (bytesDoValor == 0) return false;
    uint8_t b[4] = {0};
    memcpy(b, bytes, tamanho < bytesDoValor ? tamanho : bytesDoValor);
    if (t == tipo_flt) {
        const uint32_t bits = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
        float f;
        memcpy(&f, &bits, sizeof f);
        *valor = (double)f;
        return true;
    }
    const uint16_t bruto = (uint16_t)(b[0] << 8 | b[1]);
    *valor = t == tipo_fpe2 ? bruto * 0.25 : (int16_t)bruto * 0.00390625;
    return true;
}

/* The raw 16 bits of a fixed-point value scaled by 2^fracao, when it is whole and fits. */
static bool pontoFixo(double valor, double escala, double menor, double maior, uint8_t b[2]) {
    const double escalado = valor * escala;
    if (!(escalado >= menor && escalado <= maior)) return false;
    const int32_t inteiro = (int32_t)escalado;
    if ((double)inteiro != escalado) return false;
    b[0] = (uint8_t)((uint32_t)inteiro >> 8);
    b[1] = (uint8_t)inteiro;
    return true;
}

bool codificar_valor_smc(const char* tipo, uint32_t tamanho, double valor, uint8_t* bytes) {
    const tipo_de_valor t = reconhecer(tipo);
    uint8_t b[4] = {0};
    switch (t) {
        case tipo_fpe2:
            if (!pontoFixo(valor, 4.0, 0.0, 65535.0, b)) return false;
            break;
        case tipo_sp78:
            if (!pontoFixo(valor, 256.0, -32768.0, 32767.0, b)) return false;
            break;
        case tipo_flt: {
            const float f = (float)valor;
            if ((double)f != valor) return false;
            uint32_t bits;
            memcpy(&bits, &f, sizeof bits);
            for (int i = 0; i < 4; ++i) b[i] = (uint8_t)(bits >> (8 * i));
            break;
        }
        case tipo_desconhecido: return false;
    }
    const uint32_t bytesDoValor = largura(t);
    const uint32_t escritos = tamanho < bytesDoValor ? tamanho : bytesDoValor;
    for (uint32_t i = escritos; i < bytesDoValor; ++i)
        if (b[i] != 0) return false;
    memcpy(bytes, b, escritos);
    return true;
}
