/* The SMC access library: plain functions around one process-wide AppleSMC connection.
 * Every function answers true or false (0 for a count) and writes its out-parameters only
 * on success. Not thread-safe: callers keep all use on one thread or serial queue. */
#ifndef AEROLUME_SMC_H
#define AEROLUME_SMC_H

#include <stdbool.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SMC_EXPORTADA __attribute__((visibility("default")))

/* Opens the connection unless one is open. The other functions open it themselves. */
SMC_EXPORTADA bool smc_open(void);
SMC_EXPORTADA void smc_close(void);

/* key: a NUL-terminated name of up to four characters. size and type may be null; type
 * receives the four-character type code and a NUL. */
SMC_EXPORTADA bool smc_key_info(const char* key, uint32_t* size, char* type);
/* size 1 to 32; exactly size bytes are written to out. */
SMC_EXPORTADA bool smc_read_bytes(const char* key, uint32_t size, uint8_t* out);
SMC_EXPORTADA bool smc_write_bytes(const char* key, uint32_t size, const uint8_t* data);

/* The number of keys, from "#KEY"; 0 on failure. */
SMC_EXPORTADA uint32_t smc_key_count(void);
/* key receives the four characters of the key at that position and a NUL; must not be null. */
SMC_EXPORTADA bool smc_key_at(uint32_t index, char* key);

#ifdef __cplusplus
}
#endif

#endif
