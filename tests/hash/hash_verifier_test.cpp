// The emulated adapter's hash verifier on its own: its CRC against the
// check values and the worked MAC example (and the module's routines
// against the same numbers), the search configuration registers, and the
// lookup and the audit over rows written straight into the ZCAM.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dpp_hash.h"
#include "dpp_hash_crc.h"
#include "np_emu.h"
#include "np_emu_hash.h"

namespace {

using Bytes = std::vector<uint8_t>;
using np_emu::HashExpected;
using np_emu::HashLocation;
using np_emu::HashSearchConfig;
using np_emu::HashTableDesc;

TEST(HashVerifierCrc, CheckValues)
{
    const Bytes check = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(np_emu::hash_crc16(check.data(), 9, 0x1021), 0x31C3);
    EXPECT_EQ(np_emu::hash_crc32(check.data(), 9, 0x04C11DB7), 0x89A1897Fu);
    // both sides agree on every polynomial and the DDR ones
    Bytes in(49);
    for (size_t i = 0; i < in.size(); i++) {
        in[i] = static_cast<uint8_t>(i * 91 + 3);
    }
    for (uint32_t z = 0; z < 8; z++) {
        EXPECT_EQ(np_emu::hash_crc16(in.data(), in.size(), np_emu::hash_zblock_poly(z)),
                  dpp_crc16_calc(in.data(), 49, g_lpm_crc[z]));
    }
    for (uint32_t sel = 0; sel < 4; sel++) {
        EXPECT_EQ(np_emu::hash_ddr_poly(sel), g_ddr_hash_arg[sel]);
        EXPECT_EQ(np_emu::hash_crc32(in.data(), in.size(), np_emu::hash_ddr_poly(sel)),
                  dpp_crc32_calc(in.data(), 49, g_ddr_hash_arg[sel]));
    }
}

// MAC 00:11:22:33:44:55 in the unicast table (SDT 64, header 0xA0): the
// rows the NP searches in zblocks 0..2, computed from the definition.
TEST(HashVerifierCrc, WorkedExampleOfAMacKey)
{
    const Bytes record = {0xA0, 0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    const Bytes input = {0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00};
    EXPECT_EQ(np_emu::hash_crc_input(record), input);

    struct Case {
        uint32_t zblock;
        uint16_t crc;
        uint32_t rows[4];
    };
    const Case cases[] = {
        {0, 0x9401, {0x001, 0x000, 0x100, 0x080}},
        {1, 0xF0BE, {0x0BE, 0x05F, 0x02F, 0x017}},
        {2, 0xE3DA, {0x1DA, 0x1ED, 0x0F6, 0x07B}},
    };
    uint8_t temp[HASH_KEY_MAX] = {};
    HASH_ENTRY_CFG cfg{};
    cfg.key_by_size = 9;
    DPP_HASH_ENTRY entry = {const_cast<uint8_t *>(record.data()), nullptr};
    DPP_DEV_T dev{};
    ASSERT_EQ(dpp_hash_set_crc_key(&dev, &cfg, &entry, temp), DPP_OK);
    EXPECT_EQ(Bytes(temp, temp + 9), input);
    for (const Case &c : cases) {
        EXPECT_EQ(np_emu::hash_crc16(input.data(), 9, np_emu::hash_zblock_poly(c.zblock)), c.crc) << c.zblock;
        EXPECT_EQ(dpp_crc16_calc(temp, 9, g_lpm_crc[c.zblock]), c.crc) << c.zblock;
        for (uint32_t j = 0; j < 3; j++) {
            EXPECT_EQ(np_emu::hash_candidate_row(record, 4 * c.zblock + j), c.rows[j]) << c.zblock << "/" << j;
        }
    }
}

// ---- rows written straight into the ZCAM ------------------------------------------------------

constexpr HashTableDesc kT0{1, 0, 8, 0};     // 128-bit, bulk 0
constexpr HashTableDesc kT13{2, 13, 8, 2};   // 256-bit, bulk 3
constexpr HashTableDesc kT28{1, 28, 8, 0};   // 128-bit, bulk 7

Bytes record_of(const HashTableDesc &t, const Bytes &key)
{
    // sized once: GCC 12 at -O3 misreads a range insert behind one element
    Bytes r(1 + key.size());
    r[0] = np_emu::hash_key_header(t);
    std::copy(key.begin(), key.end(), r.begin() + 1);
    return r;
}

// Put an entry (record + result) at a unit of a row image.
void place(Bytes &row, uint32_t unit, const HashTableDesc &t, const Bytes &key, const Bytes &rst)
{
    Bytes rec = record_of(t, key);
    std::copy(rec.begin(), rec.end(), row.begin() + 16 * unit);
    uint32_t w = 16u << (t.key_type - 1);
    uint32_t rb = std::min<uint32_t>(w - 1 - t.key_size, 32);
    std::copy(rst.begin(), rst.begin() + rb, row.begin() + 16 * unit + rec.size());
}

class HashVerifierRows : public ::testing::Test {
protected:
    np_emu::Bed bed;
    void SetUp() override { np_emu::hash_search_config_preset(bed, 0); }
    void TearDown() override { EXPECT_EQ(bed.violations(), std::vector<std::string>{}); }

    // Store a key of table t at its candidate row of zcell c.
    uint32_t put_zcell(uint32_t c, uint32_t unit, const HashTableDesc &t, const Bytes &key, const Bytes &rst)
    {
        uint32_t row = np_emu::hash_candidate_row(record_of(t, key), c);
        Bytes img = bed.zcam_row(0, c / 4, c % 4, row);
        place(img, unit, t, key, rst);
        EXPECT_TRUE(bed.set_zcam_row(0, c / 4, c % 4, row, img));
        return row;
    }
};

TEST_F(HashVerifierRows, PlanPresetReadsBack)
{
    HashSearchConfig c = np_emu::hash_search_config_read(bed, 0);
    EXPECT_TRUE(c.zblock[9].enabled);
    EXPECT_FALSE(c.zblock[10].enabled);
    EXPECT_EQ(c.mono_flags[0], 0xE9);
    EXPECT_EQ(c.zcell[10].bulk, 0u);
    EXPECT_EQ(c.zcell[11].bulk, 3u);
    EXPECT_EQ(c.zreg[39].bulk, 7u);
    EXPECT_TRUE(c.zreg[39].mono);
    // the registers hold the fields where the hardware has them
    std::vector<uint32_t> svc = bed.agent_reg(0, 661, 0x10000 + 1 * 0x800);
    ASSERT_EQ(svc.size(), 16u);
    EXPECT_EQ(svc[15], 0x1u);
    std::vector<uint32_t> zc = bed.agent_reg(0, 662, 0x10014 + 0x4000 + 0x800);   // zblock 9
    // zcells 36, 37 bulk 6, 38, 39 bulk 7: (8 | 6), (8 | 6), (8 | 7), (8 | 7)
    EXPECT_EQ(zc[15], 0x0F0F0E0Eu);
    EXPECT_EQ(bed.agent_reg(0, 658, 0x2801C8), (std::vector<uint32_t>{0xE9}));
}

TEST_F(HashVerifierRows, LookupFindsWhatTheNpFindsUnderTheReservations)
{
    const Bytes key = {0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55};
    const Bytes rst = {0x80, 0x00, 0x04, 0x81, 0x55, 0x66, 0x77};
    uint32_t row = put_zcell(3, 2, kT0, key, rst);
    np_emu::HashVerifier v(bed, 0, 0);
    np_emu::HashHit h = v.lookup(kT0, key);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.where.kind, HashLocation::Kind::zcell);
    EXPECT_EQ(h.where.cell, 3u);
    EXPECT_EQ(h.where.row, row);
    EXPECT_EQ(h.where.unit, 2u);
    EXPECT_EQ(h.result, (Bytes{0x80, 0x00, 0x04, 0x81}));
    EXPECT_EQ(v.audit({kT0}), std::vector<std::string>{});
    // the same key in a zcell of another bulk is not where the NP looks
    HashTableDesc other = kT0;
    other.table_id = 1;
    EXPECT_FALSE(v.lookup(other, {1, 2, 3, 4, 5, 6, 7, 8}).hit);
    // table 28 (bulk 7) searches zcells 38, 39 only
    put_zcell(3, 0, kT28, key, rst);
    EXPECT_FALSE(v.lookup(kT28, key).hit);
    std::vector<std::string> faults = v.audit({kT0, kT28});
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_NE(faults[0].find("zcell not available to bulk 7"), std::string::npos) << faults[0];
    put_zcell(39, 1, kT28, key, rst);
    EXPECT_TRUE(v.lookup(kT28, key).hit);
}

TEST_F(HashVerifierRows, ZregsAreSearchedAfterEveryZcell)
{
    const Bytes key = {9, 8, 7, 6, 5, 4, 3, 2};
    Bytes img(64, 0);
    place(img, 0, kT13, key, Bytes(32, 0xAB));
    ASSERT_TRUE(bed.set_zreg(0, 3, 1, img));   // zreg 13 of the plan: bulk 3
    np_emu::HashHit h = np_emu::hash_lookup(bed, 0, 0, kT13, key);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.where.kind, HashLocation::Kind::zreg);
    EXPECT_EQ(h.result, Bytes(16, 0xAB));
    EXPECT_EQ(np_emu::hash_audit(bed, 0, 0, {kT13}), std::vector<std::string>{});
}

// Each kind of misplacement the audit reports, one row at a time.
TEST_F(HashVerifierRows, AuditReportsEveryKindOfFault)
{
    struct Case {
        const char *what;
        std::function<void(Bytes &)> make;   // the row image of zreg 0 of zblock 0
        const char *finding;
    };
    const Bytes k1 = {1, 1, 1, 1, 1, 1, 1, 1};
    const Bytes k2 = {2, 2, 2, 2, 2, 2, 2, 2};
    const Bytes r = {9, 9, 9, 9, 9, 9, 9};
    const Case cases[] = {
        {"256-bit entry at unit 1", [&](Bytes &b) { b[16] = np_emu::hash_key_header({2, 0, 8, 0}); }, "misaligned"},
        {"garbage in a free unit", [&](Bytes &b) { b[40] = 0x5A; }, "no entry covers"},
        {"bytes behind a result", [&](Bytes &b) { place(b, 0, {3, 1, 8, 0}, k1, Bytes(32, 1)); b[63] = 7; },
         "behind the result"},
        {"key type 0 with the valid bit", [&](Bytes &b) { b[0] = 0x80; }, "key type 0"},
        {"a table of another width", [&](Bytes &b) { b[0] = np_emu::hash_key_header({3, 0, 8, 0}); }, "has key type 1"},
        {"an unknown table", [&](Bytes &b) { place(b, 0, {1, 2, 8, 0}, k1, r); }, "unknown table id 2"},
    };
    for (const Case &c : cases) {
        Bytes img(64, 0);
        c.make(img);
        ASSERT_TRUE(bed.set_zreg(0, 0, 0, img));
        std::vector<std::string> f = np_emu::hash_audit(bed, 0, 0, {kT0, {3, 1, 8, 0}});
        ASSERT_FALSE(f.empty()) << c.what;
        EXPECT_NE(f[0].find(c.finding), std::string::npos) << c.what << ": " << f[0];
    }
    ASSERT_TRUE(bed.set_zreg(0, 0, 0, Bytes(64, 0)));

    // a row that is not the key's candidate row
    Bytes img(64, 0);
    place(img, 0, kT0, k1, r);
    uint32_t want = np_emu::hash_candidate_row(record_of(kT0, k1), 0);
    ASSERT_TRUE(bed.set_zcam_row(0, 0, 0, (want + 1) % 512, img));
    std::vector<std::string> f = np_emu::hash_audit(bed, 0, 0, {kT0});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("the search looks in row"), std::string::npos) << f[0];
    ASSERT_TRUE(bed.set_zcam_row(0, 0, 0, (want + 1) % 512, Bytes(64, 0)));

    // the same key twice
    put_zcell(0, 0, kT0, k2, r);
    put_zcell(1, 0, kT0, k2, r);
    f = np_emu::hash_audit(bed, 0, 0, {kT0});
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("stored 2 times"), std::string::npos) << f[0];
}

TEST_F(HashVerifierRows, AuditAgainstAnExpectedList)
{
    const Bytes k1 = {1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes k2 = {8, 7, 6, 5, 4, 3, 2, 1};
    const Bytes r = {1, 2, 3, 4, 5, 6, 7};
    put_zcell(2, 0, kT0, k1, r);
    std::vector<HashExpected> want = {{kT0, k1, r}};
    EXPECT_EQ(np_emu::hash_audit(bed, 0, 0, {kT0}, &want), std::vector<std::string>{});
    want[0].result[6] = 0;
    std::vector<std::string> f = np_emu::hash_audit(bed, 0, 0, {kT0}, &want);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("expected 01020304050600"), std::string::npos) << f[0];
    want = {{kT0, k1, r}, {kT0, k2, r}};
    f = np_emu::hash_audit(bed, 0, 0, {kT0}, &want);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("expected, not in any row"), std::string::npos) << f[0];
    want = {};
    f = np_emu::hash_audit(bed, 0, 0, {kT0}, &want);
    ASSERT_EQ(f.size(), 1u);
    EXPECT_NE(f[0].find("not expected"), std::string::npos) << f[0];
}

// A row parse steps over entries of other types by their width and over
// empty units by 16, and takes a key only where it lies whole in the row.
TEST_F(HashVerifierRows, LookupParsesRowsAsTheNpDoes)
{
    const Bytes key = {1, 2, 3, 4, 5, 6, 7, 8};
    HashTableDesc t{1, 0, 8, 1};   // 8 result bytes wanted: runs into the next unit
    uint32_t row = np_emu::hash_candidate_row(record_of(t, key), 0);
    Bytes img(64, 0);
    img[0] = np_emu::hash_key_header({2, 3, 8, 0});   // a 256-bit entry of another table: skipped whole
    std::copy(key.begin(), key.end(), img.begin() + 1);
    place(img, 3, t, key, {0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x1});
    ASSERT_TRUE(bed.set_zcam_row(0, 0, 0, row, img));
    np_emu::HashHit h = np_emu::hash_lookup(bed, 0, 0, t, key);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.where.unit, 3u);
    // the result is cut at the end of the row
    EXPECT_EQ(h.result, (Bytes{0xA, 0xB, 0xC, 0xD, 0xE, 0xF, 0x1}));
}

TEST_F(HashVerifierRows, DdrBucketsFollowTheirArea)
{
    np_emu::HashDdrArea area{2, 0x10, 1, 256, 0x4000};
    HashTableDesc t{1, 8, 8, 0};   // bulk 2
    const Bytes key = {5, 5, 5, 5, 5, 5, 5, 5};
    Bytes rec = record_of(t, key);
    Bytes in = np_emu::hash_crc_input(rec);
    uint32_t bucket = np_emu::hash_crc32(in.data(), in.size(), np_emu::hash_ddr_poly(1)) % 0x4000;
    uint64_t byte = 0x10ull * 65536 + bucket * 32ull + 16;   // unit 1 of the bucket
    Bytes row = bed.ddr_row(0, byte / 64);
    std::copy(rec.begin(), rec.end(), row.begin() + byte % 64);
    row[byte % 64 + 9] = 0x42;
    ASSERT_TRUE(bed.set_ddr_row(0, byte / 64, row));
    np_emu::HashVerifier v(bed, 0, 0, {area});
    np_emu::HashHit h = v.lookup(t, key);
    ASSERT_TRUE(h.hit);
    EXPECT_EQ(h.where.kind, HashLocation::Kind::ddr);
    EXPECT_EQ(h.where.row, bucket);
    EXPECT_EQ(h.where.unit, 1u);
    EXPECT_EQ(h.result[0], 0x42);
    std::vector<HashExpected> want = {{t, key, {0x42}}};
    EXPECT_EQ(v.audit({t}, &want), std::vector<std::string>{});
    // the same bytes one bucket further are not where the NP looks
    Bytes next = bed.ddr_row(0, (byte + 32) / 64);
    std::copy(rec.begin(), rec.end(), next.begin() + (byte + 32) % 64);
    ASSERT_TRUE(bed.set_ddr_row(0, (byte + 32) / 64, next));
    std::vector<std::string> f = v.audit({t});
    ASSERT_FALSE(f.empty());
    EXPECT_NE(f[0].find("the search looks in bucket"), std::string::npos) << f[0];
}

} // namespace
