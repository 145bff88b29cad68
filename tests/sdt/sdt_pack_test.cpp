// Descriptor packing and parsing, both directions, against the bit layout
// of the descriptor written down here: high word bits 31..29 the type, the
// type's fields below, fields that straddle the words split high/low.
#include "sdt_test_util.h"

using sdt_test::log_count;
using sdt_test::SdtTest;
using sdt_test::words_of;

namespace {

// record words per type, table_type first
constexpr size_t kWords[7] = {0, 5, 7, 10, 5, 10, 2};
constexpr uint32_t kCanary = 0xC5C5C5C5u;

struct PackCase {
    const char *what;
    uint32_t type;
    std::vector<uint32_t> rec;      // the typed record, table_type first
    uint32_t hi, lo;                // the packed pair
    std::vector<uint32_t> parsed;   // what parsing gives back; empty: rec itself
};

const PackCase kCases[] = {
    // eRAM: mode 28..26, base 25..7 | depth 22..1, clutch 0
    {"eRAM, every field at its maximum", 1, {1, 3, 0x7FFFF, 0x3FFFFF, 1}, 0x2FFFFF80, 0x007FFFFF, {}},
    {"eRAM, 64-bit entries", 1, {1, 2, 0x12345, 0x1000, 0}, 0x2891A280, 0x00002000, {}},
    {"eRAM, values wider than their fields keep their low bits", 1, {1, 0xF, 0xFFFFF, 0xFFFFFFFF, 0},
     0x3FFFFF80, 0x007FFFFE, {1, 7, 0x7FFFF, 0x3FFFFF, 0}},
    // DDR3: base 28..9, share 8..7, rw_len 6..5, sdt_num 7..3 in 4..0 | sdt_num 2..0 in 31..29, ecc 28, clutch 0
    {"DDR3, every field", 2, {2, 0xABCDE, 2, 1, 0xA5, 1, 1}, 0x5579BD34, 0xB0000001, {}},
    {"DDR3, sdt_num 0xA5 split 0x14 high / 5 low", 2, {2, 0, 0, 0, 0xA5, 0, 0}, 0x40000014, 0xA0000000, {}},
    // HASH: id 28..27, width 26..25, key 24..19, tbl 18..14, learn 13, alive 12, baddr 18..7 in 11..0 |
    //       baddr 6..0 in 31..25, rsp 24..23, clutch 0
    {"HASH, every field", 3, {3, 3, 2, 0x2A, 0x15, 1, 0, 0x7FFFF, 3, 0}, 0x7D556FFF, 0xFF800000, {}},
    {"HASH, keep_alive_baddr 0x7FFFF: 0xFFF high, 0x7F low", 3, {3, 0, 0, 0, 0, 0, 0, 0x7FFFF, 0, 0},
     0x60000FFF, 0xFE000000, {}},
    {"HASH, keep_alive_baddr bit 7 is high bit 0", 3, {3, 0, 1, 0, 0, 0, 0, 0x80, 0, 0}, 0x62000001, 0x00000000,
     {}},
    {"HASH, keep_alive_baddr 0x7F stays in the low word", 3, {3, 0, 1, 0, 0, 0, 1, 0x7F, 1, 1}, 0x62001000,
     0xFE800001, {}},
    // LPM: v46 28, rsp 1..0 | depth 30..1, clutch 0
    {"LPM, every field", 4, {4, 1, 2, 0x3FFFFFFF, 1}, 0x90000002, 0x7FFFFFFF, {}},
    // eTCAM: id 27, key_mode 26..25, tbl 24..21, no_as_rsp 20..19, as_en 18, baddr 18..1 in 17..0 |
    //        baddr 0 in 31, as_rsp 30..28, depth 20..1, clutch 0
    {"eTCAM, every field", 5, {5, 1, 3, 0xF, 2, 1, 0x7FFFF, 7, 0xFFFFF, 1}, 0xAFF7FFFF, 0xF01FFFFF, {}},
    {"eTCAM, as_eram_baddr 1 is low bit 31 alone", 5, {5, 0, 0, 0, 0, 0, 1, 0, 0, 0}, 0xA0000000, 0x80000000,
     {}},
    {"eTCAM, mixed", 5, {5, 0, 1, 9, 1, 1, 0x40002, 3, 0x800, 0}, 0xA32E0001, 0x30001000, {}},
    // PORTTBL: clutch 0 only
    {"PORTTBL", 6, {6, 1}, 0xC0000000, 0x00000001, {}},
};

TEST_F(SdtTest, PackIntoTheSoftStoreAndTheManager)
{
    uint32_t sdt_no = 0;
    for (const PackCase &c : kCases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.rec.size(), kWords[c.type]);
        uint32_t rec[10] = {};
        std::copy(c.rec.begin(), c.rec.end(), rec);
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), sdt_no, c.type, rec, DPP_SDT_OPER_ADD), DPP_OK);

        DPP_SDT_TBL_DATA_T d{};
        ASSERT_EQ(dpp_sdt_tbl_data_get(0, sdt_no, &d), DPP_OK);
        EXPECT_EQ(d.data_high32, c.hi) << std::hex << d.data_high32;
        EXPECT_EQ(d.data_low32, c.lo) << std::hex << d.data_low32;
        EXPECT_EQ(g_sdt_info[0][sdt_no].data_high32, c.hi);

        uint32_t hi = 0, lo = 0;
        ASSERT_EQ(dpp_sdt_mgr_sdt_item_srh(0, sdt_no, &hi, &lo), DPP_OK);
        EXPECT_EQ(hi, c.hi);
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0]->sdt_array[sdt_no].valid, 1u);
        EXPECT_EQ(dpp_sdt_mgr_get_tbl_type(0, sdt_no), c.type);
        sdt_no++;
    }
    EXPECT_EQ(log_count("Fail!"), 0u);
}

TEST_F(SdtTest, ParseAPackedPair)
{
    for (const PackCase &c : kCases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint32_t> &want = c.parsed.empty() ? c.rec : c.parsed;
        DPP_SDTTBL_T u;
        std::memset(&u, 0xEE, sizeof(u));
        ASSERT_EQ(dpp_sdt_tbl_data_parser(0, c.hi, c.lo, &u), DPP_OK);
        EXPECT_EQ(words_of(&u, 4 * kWords[c.type]), want);
    }
}

// Read back through the soft store into a record of exactly the type's
// size: nothing beyond it is written.
TEST_F(SdtTest, SoftGetFillsOnlyTheCallersRecord)
{
    uint32_t sdt_no = 100;
    for (const PackCase &c : kCases) {
        SCOPED_TRACE(c.what);
        DPP_SDT_TBL_DATA_T d{c.hi, c.lo};
        ASSERT_EQ(dpp_soft_sdt_tbl_set(0, sdt_no, c.type, &d), DPP_OK);
        uint32_t buf[12];
        std::fill(std::begin(buf), std::end(buf), kCanary);
        ASSERT_EQ(dpp_soft_sdt_tbl_get(0, sdt_no, c.type, buf), DPP_OK);
        const std::vector<uint32_t> &want = c.parsed.empty() ? c.rec : c.parsed;
        EXPECT_EQ(std::vector<uint32_t>(buf, buf + kWords[c.type]), want);
        for (size_t i = kWords[c.type]; i < 12; i++) {
            EXPECT_EQ(buf[i], kCanary) << "word " << i;
        }
        sdt_no++;
    }
}

TEST_F(SdtTest, ParseRefusesTypesZeroAndSeven)
{
    struct Case {
        const char *what;
        uint32_t hi, lo;
        const char *line;
    } cases[] = {
        {"never written", 0, 0, "SDT table_type[ 0 ] is invalid!\n"},
        {"type 0 with other bits", 0x1FFFFFFF, 0xFFFFFFFF, "SDT table_type[ 0 ] is invalid!\n"},
        {"type 7", 0xE0000000, 0, "SDT table_type[ 7 ] is invalid!\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        DPP_SDTTBL_T u;
        std::memset(&u, 0xEE, sizeof(u));
        EXPECT_EQ(dpp_sdt_tbl_data_parser(0, c.hi, c.lo, &u), 1u);
        EXPECT_EQ(log_count(c.line), 1u);
        EXPECT_EQ(u.table_type, 0xEEEEEEEEu) << "record unchanged";
    }
    EXPECT_EQ(dpp_sdt_tbl_data_parser(0, 0x20000000, 0, nullptr), VEXA_RC_POINT_NULL);
}

TEST_F(SdtTest, PackRefusesTypesOutsideOneToSix)
{
    uint32_t rec[10] = {};
    DPP_SDT_TBL_DATA_T d{0x1234, 0x5678};
    for (uint32_t t : {0u, 7u}) {
        SCOPED_TRACE(t);
        vxp_user_log_clear();
        rec[0] = t;
        EXPECT_EQ(dpp_sdt_tbl_data_pack(t, rec, &d), 1u);
        EXPECT_EQ(log_count("SDT table_type[ " + std::to_string(t) + " ] is invalid!\n"), 1u);
        EXPECT_EQ(d.data_high32, 0x1234u);
    }
}

} // namespace
