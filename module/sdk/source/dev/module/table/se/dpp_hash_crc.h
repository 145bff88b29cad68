/*
 * CRC routines of the hash engine.
 *
 * Every CRC here is non-reflected (most significant bit first), starts
 * from 0 and has no final XOR.  The NP computes a key's candidate ZCAM
 * rows with CRC-16 (one polynomial per zblock) and its DDR bucket with
 * CRC-32, so the software placement must compute exactly the same values.
 */
#ifndef DPP_HASH_CRC_H
#define DPP_HASH_CRC_H

#include "vexa_common.h"

#define DPP_HASH_CRC16_POLY_NUM 8u      /* the zblock polynomials */
#define DPP_HASH_DDR_CRC_POLY_NUM 4u    /* DDR polynomials, by ddr_crc_sel */
#define DPP_HASH_CRC16_IDX_INVALID 0xFFFFu

extern "C" {
/* zblock i hashes with g_lpm_crc[i]: the eight polynomials repeated */
extern const uint16_t g_lpm_crc[32];
/* DDR CRC-32 polynomial by ddr_crc_sel 0..3 */
extern const uint32_t g_ddr_hash_arg[DPP_HASH_DDR_CRC_POLY_NUM];
uint32_t dpp_crc32_calc(const uint8_t *pInputKey, uint32_t dwByteNum, uint32_t dwCrcPoly);
uint16_t dpp_crc16_calc(const uint8_t *pInputKey, uint32_t dwByteNum, uint16_t dwCrcPoly);
/* The CRC-16 through g_crc16_rst; a polynomial outside the eight gives
 * the value-invalid line and 0x1205 as its result. */
uint16_t dpp_crc16_table_lookup(const uint8_t *pInputKey, uint32_t dwByteNum, uint16_t dwCrcPoly);
/* column of g_crc16_rst for a polynomial, 0xFFFF for any other */
uint16_t dpp_crc16_get_idx(uint16_t crc_val);
}

/* column k: the byte table of the k-th zblock polynomial (entry [b][k] is
 * the CRC of the single byte b); computed at compile time */
extern const uint16_t (&g_crc16_rst)[256][DPP_HASH_CRC16_POLY_NUM];

#endif /* DPP_HASH_CRC_H */
