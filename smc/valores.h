/* Numbers in the three encodings in which the SMC gives fan speeds and temperatures:
 *   "fpe2"  unsigned 16-bit big-endian fixed point with 2 fraction bits (steps of 0.25);
 *   "sp78"  signed (two's complement) 16-bit big-endian fixed point with 8 fraction bits;
 *   "flt "  IEEE 754 single precision in little-endian order, the host's, never swapped.
 * Type codes are compared whole, trailing space included.
 *
 * One size rule, both ways: the value is the first bytes of the key, two for the
 * fixed-point types and four for "flt ". Bytes after those are no part of it, and bytes
 * that the key's size does not reach count as zero. */
#ifndef AEROLUME_SMC_VALORES_H
#define AEROLUME_SMC_VALORES_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* How many bytes a value of the type takes: 2, 4, or 0 for any other type. */
uint32_t largura_do_valor_smc(const char* tipo);

/* bytes holds the key's tamanho bytes. False for any other type; valor is written only
 * on success. */
bool decodificar_valor_smc(const char* tipo, uint32_t tamanho, const uint8_t* bytes, double* valor);

/* Writes the value into the first bytes of the key, as many as both its size and the type
 * reach; bytes holds at least that many. False, and nothing written, for any other type
 * and for a value that the key does not hold exactly: outside the type's range, between
 * two of its steps, or with a byte that is not zero past the key's size. */
bool codificar_valor_smc(const char* tipo, uint32_t tamanho, double valor, uint8_t* bytes);

#ifdef __cplusplus
}
#endif

#endif
