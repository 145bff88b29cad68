// The module's CRC routines against the published check values and the
// definition (every zblock polynomial, every key length).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dpp_hash.h"
#include "dpp_hash_crc.h"
#include "np_emu_hash.h"
#include "np_test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

size_t log_count(const std::string &needle)
{
    size_t n = 0;
    for (const auto &r : np_log_records()) {
        n += std::string(r.text).find(needle) != std::string::npos ? 1 : 0;
    }
    return n;
}

// CRC-16 as its definition states it: bit by bit, most significant first.
uint16_t crc16_ref(const uint8_t *p, size_t n, uint16_t poly)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < n; i++) {
        crc = static_cast<uint16_t>(crc ^ (p[i] << 8));
        for (int b = 0; b < 8; b++) {
            crc = static_cast<uint16_t>((crc & 0x8000) != 0 ? (crc << 1) ^ poly : crc << 1);
        }
    }
    return crc;
}

const Bytes kCheck = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};

TEST(HashCrc, CheckValuesOfTheModule)
{
    EXPECT_EQ(dpp_crc16_calc(kCheck.data(), 9, 0x1021), 0x31C3);
    EXPECT_EQ(dpp_crc16_table_lookup(kCheck.data(), 9, 0x1021), 0x31C3);
    EXPECT_EQ(dpp_crc32_calc(kCheck.data(), 9, 0x04C11DB7), 0x89A1897Fu);
}

// Random keys of every length a table can have, against the definition
// and against the emulated adapter's own CRC.
TEST(HashCrc, RandomKeysAgreeWithTheBitwiseDefinition)
{
    const uint16_t polys[] = {0x1021, 0x8005, 0x3D65, 0xAB47, 0x3453, 0x0357, 0x0589, 0xA02B};
    uint32_t x = 0x2545F491u;
    for (int round = 0; round < 400; round++) {
        Bytes in(1 + round % 49);
        for (uint8_t &b : in) {
            x = x * 1664525u + 1013904223u;
            b = static_cast<uint8_t>(x >> 24);
        }
        for (uint16_t poly : polys) {
            uint16_t ref = crc16_ref(in.data(), in.size(), poly);
            ASSERT_EQ(dpp_crc16_calc(in.data(), static_cast<uint32_t>(in.size()), poly), ref) << round;
            ASSERT_EQ(np_emu::hash_crc16(in.data(), in.size(), poly), ref) << round;
        }
    }
}

// A polynomial outside the eight takes the bitwise path; any of the eight
// the byte table; both must agree with the definition for every length.
TEST(HashCrc, TableAndBitwiseAgreeForEveryPolynomial)
{
    const uint16_t polys[] = {0x1021, 0x8005, 0x3D65, 0xAB47, 0x3453, 0x0357, 0x0589, 0xA02B};
    Bytes in(49);
    for (size_t i = 0; i < in.size(); i++) {
        in[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    for (uint32_t k = 0; k < 8; k++) {
        EXPECT_EQ(dpp_crc16_get_idx(polys[k]), k);
        for (uint32_t n = 0; n <= 49; n++) {
            uint16_t ref = crc16_ref(in.data(), n, polys[k]);
            EXPECT_EQ(dpp_crc16_calc(in.data(), n, polys[k]), ref) << "poly " << k << " len " << n;
            EXPECT_EQ(dpp_crc16_table_lookup(in.data(), n, polys[k]), ref) << "poly " << k << " len " << n;
        }
        for (uint32_t b = 0; b < 256; b++) {
            uint8_t byte = static_cast<uint8_t>(b);
            EXPECT_EQ(g_crc16_rst[b][k], crc16_ref(&byte, 1, polys[k]));
        }
    }
    // a polynomial of none of the zblocks
    EXPECT_EQ(dpp_crc16_calc(in.data(), 49, 0x1234), crc16_ref(in.data(), 49, 0x1234));
    EXPECT_EQ(g_ddr_hash_arg[0], 0x04C11DB7u);
    EXPECT_EQ(g_ddr_hash_arg[3], 0x00210801u);
}

TEST(HashCrc, UnknownPolynomialIsRefusedByTheTableLookup)
{
    vxp_user_log_clear();
    EXPECT_EQ(dpp_crc16_get_idx(0x1234), 0xFFFF);
    EXPECT_EQ(dpp_crc16_table_lookup(kCheck.data(), 9, 0x1234), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("[Error:VALUE[0xffff] INVALID]"), 1u);
}

TEST(HashCrc, ZblockPolynomialsRepeatEveryEightZblocks)
{
    const uint16_t polys[] = {0x1021, 0x8005, 0x3D65, 0xAB47, 0x3453, 0x0357, 0x0589, 0xA02B};
    for (uint32_t z = 0; z < 32; z++) {
        EXPECT_EQ(g_lpm_crc[z], polys[z % 8]) << z;
    }
    EXPECT_EQ(g_lpm_crc[3], 0xAB47);
    EXPECT_EQ(g_lpm_crc[4], 0x3453);
}

TEST(HashCrc, CrcInputOfAnEmptyKeyIsRefused)
{
    uint8_t key[2] = {0x80, 0};
    uint8_t temp[HASH_KEY_MAX] = {};
    HASH_ENTRY_CFG cfg{};
    cfg.key_by_size = 0;
    DPP_HASH_ENTRY entry = {key, nullptr};
    DPP_DEV_T dev{};
    vxp_user_log_clear();
    EXPECT_EQ(dpp_hash_set_crc_key(&dev, &cfg, &entry, temp), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("INVALID"), 1u);
}

} // namespace
