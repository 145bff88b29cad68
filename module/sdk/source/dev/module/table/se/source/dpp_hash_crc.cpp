/*
 * CRC-16 and CRC-32 of the hash engine, and their tables.
 */
#include "dpp_hash_crc.h"

namespace {

// The eight CRC-16 polynomials that have a precomputed byte table. A polynomial's position in this
// list is the column k used by the table, by dpp_crc16_idx and by dpp_crc16_by_table.
constexpr uint16_t k_crc16_poly[DPP_HASH_CRC16_POLY_NUM] = {0x1021, 0x8005, 0x3D65, 0xAB47,
                                                            0x3453, 0x0357, 0x0589, 0xA02B};

// Computes the remainder of a single byte fed into a zero register, MSB first. The byte starts in
// the high half, and each of the eight shifts XORs in poly when a 1 falls out. Example: byte 0x01
// with poly 0x1021 needs seven shifts to carry the bit to 0x8000; the eighth shift drops it and
// leaves 0x1021, the value the static_assert pins.
constexpr uint16_t dpp_crc16_byte(uint8_t byte, uint16_t poly)
{
    uint16_t rem = static_cast<uint16_t>(byte << 8);
    for (uint32_t bit = 0; bit < 8; bit++) {
        rem = (rem & 0x8000u) != 0 ? static_cast<uint16_t>((rem << 1) ^ poly) : static_cast<uint16_t>(rem << 1);
    }
    return rem;
}

// Indexed as v[byte][k]: one row per byte value and one column per listed polynomial.
struct Crc16Table {
    uint16_t v[256][DPP_HASH_CRC16_POLY_NUM];
};

constexpr Crc16Table dpp_crc16_table_build()
{
    Crc16Table t{};
    for (uint32_t b = 0; b < 256; b++) {
        for (uint32_t k = 0; k < DPP_HASH_CRC16_POLY_NUM; k++) {
            t.v[b][k] = dpp_crc16_byte(static_cast<uint8_t>(b), k_crc16_poly[k]);
        }
    }
    return t;
}

// Evaluated at compile time, so the table is constant data and nothing builds it at run time.
constexpr Crc16Table k_crc16_table = dpp_crc16_table_build();

/* the table is the CRC of a single byte, so a few known points pin it */
static_assert(k_crc16_table.v[0][0] == 0 && k_crc16_table.v[1][0] == 0x1021 && k_crc16_table.v[1][1] == 0x8005);
static_assert(k_crc16_table.v[0x80][0] == 0x9188);

// Linear search over the eight listed polynomials. An unlisted polynomial yields
// DPP_HASH_CRC16_IDX_INVALID, which sends dpp_crc16_calc to its bitwise loop.
constexpr uint16_t dpp_crc16_idx(uint16_t poly)
{
    for (uint32_t k = 0; k < DPP_HASH_CRC16_POLY_NUM; k++) {
        if (k_crc16_poly[k] == poly) {
            return static_cast<uint16_t>(k);
        }
    }
    return DPP_HASH_CRC16_IDX_INVALID;
}

/* remainder = (remainder << 8) ^ table[(remainder >> 8) ^ byte] */
uint16_t dpp_crc16_by_table(const uint8_t *p, uint32_t n, uint32_t k)
{
    uint16_t rem = 0;
    for (uint32_t i = 0; i < n; i++) {
        // The remainder's high byte XOR the input byte picks the row in the polynomial's column,
        // and the low byte moves up. The start value is zero and there is no final XOR, so the
        // result matches the bitwise loop byte for byte.
        rem = static_cast<uint16_t>((rem << 8) ^ k_crc16_table.v[((rem >> 8) ^ p[i]) & 0xFFu][k]);
    }
    return rem;
}

} // namespace

/* constinit: a table of constants, no initialiser runs at load */
constinit const uint16_t (&g_crc16_rst)[256][DPP_HASH_CRC16_POLY_NUM] = k_crc16_table.v;

extern "C" {

// Holds the eight CRC-16 polynomials repeated four times in the same order, so entries i and i % 8
// hold the same polynomial.
const uint16_t g_lpm_crc[32] = {
    0x1021, 0x8005, 0x3D65, 0xAB47, 0x3453, 0x0357, 0x0589, 0xA02B,
    0x1021, 0x8005, 0x3D65, 0xAB47, 0x3453, 0x0357, 0x0589, 0xA02B,
    0x1021, 0x8005, 0x3D65, 0xAB47, 0x3453, 0x0357, 0x0589, 0xA02B,
    0x1021, 0x8005, 0x3D65, 0xAB47, 0x3453, 0x0357, 0x0589, 0xA02B,
};

const uint32_t g_ddr_hash_arg[DPP_HASH_DDR_CRC_POLY_NUM] = {0x04C11DB7, 0xF4ACFB13, 0x20044009, 0x00210801};

uint32_t dpp_crc32_calc(const uint8_t *pInputKey, uint32_t dwByteNum, uint32_t dwCrcPoly)
{
    // Uses a zero start value, MSB-first bits, no reflection and no final XOR. A null key or a
    // zero length returns 0.
    uint32_t rem = 0;
    if (pInputKey == nullptr) {
        return 0;
    }
    for (uint32_t i = 0; i < dwByteNum; i++) {
        rem ^= static_cast<uint32_t>(pInputKey[i]) << 24;
        for (uint32_t bit = 0; bit < 8; bit++) {
            rem = (rem & 0x80000000u) != 0 ? (rem << 1) ^ dwCrcPoly : rem << 1;
        }
    }
    return rem;
}

/*
 * The bitwise definition; for the eight zblock polynomials the byte table
 * gives the same remainder in an eighth of the steps, and every insert
 * computes one CRC per zblock it tries.
 */
uint16_t dpp_crc16_calc(const uint8_t *pInputKey, uint32_t dwByteNum, uint16_t dwCrcPoly)
{
    if (pInputKey == nullptr) {
        return 0;
    }
    // Listed polynomials take the byte table; any other value falls through to the bitwise loop
    // below, which gives the same remainder.
    uint16_t k = dpp_crc16_idx(dwCrcPoly);
    if (k != DPP_HASH_CRC16_IDX_INVALID) {
        return dpp_crc16_by_table(pInputKey, dwByteNum, k);
    }
    uint16_t rem = 0;
    for (uint32_t i = 0; i < dwByteNum; i++) {
        rem = static_cast<uint16_t>(rem ^ (static_cast<uint16_t>(pInputKey[i]) << 8));
        for (uint32_t bit = 0; bit < 8; bit++) {
            rem = (rem & 0x8000u) != 0 ? static_cast<uint16_t>((rem << 1) ^ dwCrcPoly)
                                       : static_cast<uint16_t>(rem << 1);
        }
    }
    return rem;
}

uint16_t dpp_crc16_table_lookup(const uint8_t *pInputKey, uint32_t dwByteNum, uint16_t dwCrcPoly)
{
    uint16_t k = dpp_crc16_get_idx(dwCrcPoly);
    if (k == DPP_HASH_CRC16_IDX_INVALID) {
        return static_cast<uint16_t>(VEXA_CHECK_UPPER(k, DPP_HASH_CRC16_POLY_NUM - 1));
    }
    // The polynomial is checked before the key, so an unlisted polynomial with a null key does not
    // reach this return of 0.
    if (pInputKey == nullptr) {
        return 0;
    }
    return dpp_crc16_by_table(pInputKey, dwByteNum, k);
}

uint16_t dpp_crc16_get_idx(uint16_t crc_val)
{
    return dpp_crc16_idx(crc_val);
}

} // extern "C"
