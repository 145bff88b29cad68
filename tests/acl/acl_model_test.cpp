// The eTCAM's software side without an adapter: data/mask <-> X/Y both
// ways, the entry comparison, row images, the handle mapping, the table
// configuration with its failures, teardown and the entry move of the
// indexed priority modes.
#include "acl_test_util.h"

namespace {

using namespace acl_test;

// ---- data/mask and X/Y -------------------------------------------------------------------------

struct XyCase {
    const char *desc;
    // A mask bit of 1 leaves its data bit out of the comparison; a mask bit of 0 makes that bit
    // compared.
    Bytes d, m;      // DM
    Bytes x, y;      // what the memory holds
    Bytes d2, m2;    // DM read back from X/Y
};

// One 80-bit slice per case; bytes 0 and 9 are the two ends of the slice.
std::vector<XyCase> xy_cases()
{
    // Every byte differs from the others, so a byte that lands in the wrong place of X or Y would
    // show.
    Bytes key = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0x0F, 0xA5};
    // The bitwise complement of the key. It is the Y of an exact entry, because each compared 0
    // bit of the data is a 1 in Y.
    Bytes inv(10);
    for (size_t i = 0; i < 10; i++) {
        inv[i] = static_cast<uint8_t>(~key[i]);
    }
    std::vector<XyCase> c;
    // X = data & ~mask and Y = ~data & ~mask. Reading back gives data = X and mask = ~(X | Y), so
    // an exact key yields X = key and Y = ~key and comes back unchanged.
    c.push_back({"exact key: every bit compared", key, filled(10, 0), key, inv, key, filled(10, 0)});
    // With every mask bit set, X and Y are both 0. The read-back mask ~(0 | 0) is then all ones,
    // and the data comes back 0.
    c.push_back({"all wildcard: nothing compared, data read back 0", key, filled(10, 0xFF), filled(10, 0),
                 filled(10, 0), filled(10, 0), filled(10, 0xFF)});
    // A one-byte key: the conversion follows the length argument, not the slice width. Worked: X =
    // 0xA5 & 0xF0 = 0xA0, Y = 0x5A & 0xF0 = 0x50, and the mask back is ~(0xA0 | 0x50) = 0x0F.
    c.push_back({"DM data 0xA5 mask 0x0F: X 0xA0, Y 0x50, back 0xA0 / 0x0F", Bytes{0xA5}, Bytes{0x0F}, Bytes{0xA0},
                 Bytes{0x50}, Bytes{0xA0}, Bytes{0x0F}});
    {
        // single-bit masks at both ends: the top bit of the slice's first byte
        // and the bottom bit of its last byte are not compared
        Bytes d = filled(10, 0xFF), m = filled(10, 0);
        // X[0] = 0xFF & ~0x80 = 0x7F and X[9] = 0xFF & ~0x01 = 0xFE. Y stays 0 everywhere, because
        // no compared data bit is 0.
        m[0] = 0x80;
        m[9] = 0x01;
        Bytes x = filled(10, 0xFF), y = filled(10, 0);
        x[0] = 0x7F;
        x[9] = 0xFE;
        // The read-back data equals X: masked bits come back as 0, not as the ones written.
        Bytes d2 = x;
        c.push_back({"single-bit masks at both ends of a slice, data all ones", d, m, x, y, d2, m});
    }
    {
        Bytes d = filled(10, 0), m = filled(10, 0);
        m[0] = 0x01;
        m[9] = 0x80;
        // With data 0, X stays 0 and Y = ~mask, which is 0xFE for byte 0 and 0x7F for byte 9.
        Bytes y = filled(10, 0xFF);
        y[0] = 0xFE;
        y[9] = 0x7F;
        c.push_back({"single-bit masks at both ends of a slice, data all zeros", d, m, filled(10, 0), y,
                     filled(10, 0), m});
    }
    {
        // a data bit under its mask bit does not reach the memory
        Bytes d = {0xFF, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0xFF};
        // In byte 0, data 0xFF under mask 0xF0 gives X 0x0F. In byte 1, data 0x00 under mask 0x0F
        // gives Y 0xF0. Bytes 8 and 9 are fully masked, so data 0x00 and data 0xFF both become X =
        // Y = 0.
        Bytes m = {0xF0, 0x0F, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
        Bytes x = {0x0F, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0x00};
        // Bytes 2..7 are unmasked zero data, i.e. compared zeros, so Y is 0xFF there.
        Bytes y = {0x00, 0xF0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
        Bytes d2 = x;
        c.push_back({"half masks at both ends, masked data bits dropped", d, m, x, y, d2, m});
    }
    return c;
}

// Each case goes from DM to X/Y and back through the library, then through the helper xy_of, which
// the other tests rely on to predict what the hardware holds.
TEST(AclXy, DataMaskToXyAndBack)
{
    for (const XyCase &c : xy_cases()) {
        SCOPED_TRACE(c.desc);
        uint32_t len = static_cast<uint32_t>(c.d.size());
        // Outputs start as 0xEE, so any byte the conversion skips stays visible.
        Bytes d = c.d, m = c.m, x(len, 0xEE), y(len, 0xEE);
        DPP_ETCAM_ENTRY_T dm = {DPP_ETCAM_KEY_80b, d.data(), m.data()};
        // The X/Y side starts with an invalid mode; the conversion must copy the DM side's mode
        // into it.
        DPP_ETCAM_ENTRY_T xy = {DPP_ETCAM_KEY_INVALID, x.data(), y.data()};
        ASSERT_EQ(dpp_etcam_dm_to_xy(&dm, &xy, len), DPP_OK);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(xy.mode, DPP_ETCAM_KEY_80b);

        Bytes d2(len, 0xEE), m2(len, 0xEE);
        DPP_ETCAM_ENTRY_T back = {DPP_ETCAM_KEY_INVALID, d2.data(), m2.data()};
        // The read-back starts from the X/Y entry just produced, so masked data bits are lost on
        // the round trip, as d2 shows.
        ASSERT_EQ(dpp_etcam_xy_to_dm(&back, &xy, len), DPP_OK);
        EXPECT_EQ(d2, c.d2);
        EXPECT_EQ(m2, c.m2);

        // and the tests' own conversion agrees
        Bytes tx, ty;
        xy_of(c.d, c.m, tx, ty);
        EXPECT_EQ(tx, c.x);
        EXPECT_EQ(ty, c.y);
    }
}

TEST(AclXy, WholeRowAndLengthLimit)
{
    // The buffers are one byte longer than a 640-bit row. A length of 80 is the largest accepted,
    // and byte 80 must stay untouched.
    Bytes d = bytes(81, 3), m = bytes(81, 0x40), x(81, 0), y(81, 0);
    DPP_ETCAM_ENTRY_T dm = {DPP_ETCAM_KEY_640b, d.data(), m.data()};
    DPP_ETCAM_ENTRY_T xy = {DPP_ETCAM_KEY_640b, x.data(), y.data()};
    ASSERT_EQ(dpp_etcam_dm_to_xy(&dm, &xy, 80), DPP_OK);
    Bytes tx, ty;
    xy_of(Bytes(d.begin(), d.begin() + 80), Bytes(m.begin(), m.begin() + 80), tx, ty);
    EXPECT_EQ(Bytes(x.begin(), x.begin() + 80), tx);
    EXPECT_EQ(Bytes(y.begin(), y.begin() + 80), ty);
    EXPECT_EQ(x[80], 0) << "nothing past the length";

    vxp_user_log_clear();
    // A length of 81 (0x51) exceeds the maximum of 80 (0x50). Each of the two calls logs the range
    // line once, which gives the count of 2.
    EXPECT_EQ(dpp_etcam_dm_to_xy(&dm, &xy, 81), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_etcam_xy_to_dm(&dm, &xy, 81), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("[Error:VALUE[0x51] INVALID] [max=0x50]"), 2u);
    EXPECT_EQ(dpp_etcam_dm_to_xy(nullptr, &xy, 10), VEXA_RC_POINT_NULL);
}

// dpp_etcam_entry_cmp compares a DM entry with an X/Y entry over the key length of the mode. It
// returns 0 when they agree and 1 on a difference in a compared X or Y bit.
TEST(AclXy, EntryComparison)
{
    struct Case {
        const char *desc;
        uint32_t mode;
        size_t flip_x, flip_y;   // byte whose X / Y gets one bit flipped (npos: none)
        size_t flip_masked_data; // byte whose DM data changes under its mask (npos: none)
        uint32_t want;
    };
    const size_t none = std::string::npos;
    const Case cases[] = {
        {"the same entry, 640 bits", DPP_ETCAM_KEY_640b, none, none, none, 0},
        {"the same entry, 80 bits", DPP_ETCAM_KEY_80b, none, none, none, 0},
        {"masked data bits may differ", DPP_ETCAM_KEY_320b, none, none, 5, 0},
        {"one X bit in the last byte of the key", DPP_ETCAM_KEY_160b, 19, none, none, 1},
        {"one Y bit in the first byte", DPP_ETCAM_KEY_640b, none, 0, none, 1},
        {"a byte beyond the key does not count", DPP_ETCAM_KEY_80b, 10, 11, none, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        uint32_t len = key_len(c.mode);
        // 80-byte buffers cover the widest key, so bytes past a shorter key's length exist and can
        // be flipped.
        Bytes d = bytes(80, 7), m = bytes(80, 0x21);
        Bytes x, y;
        xy_of(d, m, x, y);
        if (c.flip_x != none) {
            x[c.flip_x] ^= 0x10;
        }
        if (c.flip_y != none) {
            y[c.flip_y] ^= 0x01;
        }
        // The mask byte becomes 0xF0 and X/Y are rebuilt from it. Then the data's top nibble,
        // which that mask hides, is flipped, and the comparison must still return 0.
        if (c.flip_masked_data != none) {
            m[c.flip_masked_data] = 0xF0;
            xy_of(d, m, x, y);
            d[c.flip_masked_data] ^= 0xF0;
        }
        DPP_ETCAM_ENTRY_T dm = {c.mode, d.data(), m.data()};
        DPP_ETCAM_ENTRY_T xy = {c.mode, x.data(), y.data()};
        EXPECT_EQ(dpp_etcam_entry_cmp(&dm, &xy), c.want) << "key length " << len;
    }
    Bytes d(10), m(10);
    // Mode 4 is not a key mode. Both this bad mode and a null entry must give a nonzero result.
    DPP_ETCAM_ENTRY_T bad = {4, d.data(), m.data()};
    EXPECT_NE(dpp_etcam_entry_cmp(&bad, &bad), 0u);
    EXPECT_NE(dpp_etcam_entry_cmp(nullptr, &bad), 0u);
}

// ---- row images ----------------------------------------------------------------------------------

TEST(AclRowImage, SlotsFillTheirSlices)
{
    // Mask bit i selects 80-bit slice i of the row, and slice i occupies image bytes 70 - 10i to
    // 79 - 10i, so slice 0 sits at the end. Worked: 0x30 selects slices 4 and 5, which are bytes
    // 20..39.
    struct Case {
        const char *desc;
        uint32_t mask;
        size_t first, last;   // image bytes the key fills
    };
    const Case cases[] = {
        {"640-bit entry: the whole row", 0xFF, 0, 79},
        {"320-bit slot 0 (0x0F): bytes 40..79", 0x0F, 40, 79},
        {"320-bit slot 1 (0xF0): bytes 0..39", 0xF0, 0, 39},
        {"160-bit slot 2 (0x30): bytes 20..39", 0x30, 20, 39},
        {"80-bit slot 5 (0x20): bytes 20..29", 0x20, 20, 29},
        {"80-bit slot 0 (0x01): bytes 70..79", 0x01, 70, 79},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        Bytes src = bytes(80, 0x55);
        // The image starts as 0xCC, and every byte outside the selected slices must come out 0. So
        // the fill clears the rest of the row rather than only overlaying the key.
        Bytes img(80, 0xCC);
        ASSERT_EQ(dpp_etcam_row_image_fill(c.mask, src.data(), img.data()), DPP_OK);
        for (size_t i = 0; i < 80; i++) {
            // The key's first byte lands at the lowest image byte of the selected range.
            uint8_t want = i >= c.first && i <= c.last ? src[i - c.first] : 0;
            EXPECT_EQ(img[i], want) << "image byte " << i;
        }
        Bytes back(80, 0);
        // Extracting with the same mask must return exactly the bytes that were filled.
        ASSERT_EQ(dpp_etcam_row_image_extract(c.mask, img.data(), back.data()), DPP_OK);
        size_t n = c.last - c.first + 1;
        EXPECT_EQ(Bytes(back.begin(), back.begin() + n), Bytes(src.begin(), src.begin() + n));
    }
}

// ---- the configuration --------------------------------------------------------------------------

class AclConfig : public np_test::Fixture {
protected:
    // No adapter and nothing loaded: these tests work on the configuration structures alone.
    AclConfig() : Fixture({.adapter = false, .load = np_test::Load::none, .pfs = 0}) {}

    // Value-initialised. dpp_acl_cfg_init_ex makes this very object the current configuration, as
    // CurrentConfiguration checks.
    DPP_ACL_CFG_EX_T cfg{};

    // A configuration is destroyed only when one exists, so one test's tables do not carry over
    // into the next test.
    void TearDown() override
    {
        if (dpp_acl_cfg_exist() != 0) {
            EXPECT_EQ(dpp_acl_res_destroy(0), DPP_OK);
        }
        Fixture::TearDown();
    }

    void init_cfg(uint32_t flags = DPP_ACL_FLAG_ETCAM_EN)
    {
        ASSERT_EQ(dpp_acl_cfg_init_ex(&dev(), &cfg, nullptr, flags, nullptr), DPP_OK);
    }

    // Every table here uses the AS base 0x38000. The AS result is enabled by default, and as_mode
    // defaults to 3.
    DPP_STATUS tbl(uint32_t id, uint32_t entry_num, uint32_t key_mode, std::vector<uint32_t> blocks,
                   uint32_t pri_mode = DPP_ACL_PRI_SPECIFY, uint32_t as_enable = 1, uint32_t as_mode = 3)
    {
        return dpp_acl_tbl_init_ex(&cfg, id, as_enable, entry_num, pri_mode, key_mode, as_mode, 0x38000,
                                   static_cast<uint32_t>(blocks.size()), blocks.data());
    }
};

// The block count is ceil(entry_num / (512 << key_mode)): a block holds 512 640-bit, 1024 320-bit
// or 4096 80-bit entries. 0xFFFFFFFF in mode 0 gives 0x800000, so the rounding up must not wrap.
TEST_F(AclConfig, EntryNumberToBlocks)
{
    struct Case {
        uint32_t entry_num, key_mode, blocks;
    } cases[] = {{2048, 0, 4}, {2049, 0, 5}, {512, 0, 1}, {256, 1, 1}, {1025, 1, 2}, {1, 3, 1}, {4096, 3, 1},
                 {4097, 3, 2}, {0, 2, 0}, {0xFFFFFFFF, 0, 0x800000}};
    for (const Case &c : cases) {
        EXPECT_EQ(dpp_acl_entrynum_to_blocknum(c.entry_num, c.key_mode), c.blocks)
            << c.entry_num << " entries, key mode " << c.key_mode;
    }
}

TEST_F(AclConfig, CurrentConfiguration)
{
    // Before any init there is no current configuration, so the get fails and logs its line.
    DPP_ACL_CFG_EX_T *p = nullptr;
    vxp_user_log_clear();
    EXPECT_EQ(dpp_acl_cfg_get(&p), DPP_RC_ETCAM_NOT_INIT);
    EXPECT_EQ(log_count("dpp_acl_cfg_get fail, etcam_is not init!\n"), 1u);
    EXPECT_EQ(dpp_acl_cfg_exist(), 0u);

    int client = 0;
    // A leftover value shows that the init clears the structure rather than merging into it.
    cfg.flags = 0xDEAD;   // whatever was there is zeroed
    ASSERT_EQ(dpp_acl_cfg_init_ex(&dev(), &cfg, &client, DPP_ACL_FLAG_ETCAM_EN, nullptr), DPP_OK);
    ASSERT_EQ(dpp_acl_cfg_get(&p), DPP_OK);
    // The library keeps a pointer to the caller's structure, not a copy of it.
    EXPECT_EQ(p, &cfg);
    EXPECT_EQ(cfg.p_client, &client);
    EXPECT_EQ(cfg.flags, DPP_ACL_FLAG_ETCAM_EN);
    EXPECT_EQ(cfg.acl_etcamids.is_valid, 1u);
    EXPECT_EQ(cfg.acl_etcamids.tbl_list.maxnum, 8u);
    EXPECT_EQ(cfg.p_as_rslt_write_fun, nullptr);
}

// Table set-up failures, each with its code and line, and none leaving
// anything behind: no memory, no block, no list entry, the table free.
TEST_F(AclConfig, TableSetUpFailuresLeaveNothing)
{
    // Table 0 takes block 6 first. Every failing case below must leave exactly this state.
    init_cfg();
    ASSERT_EQ(tbl(0, 256, 1, {6}), DPP_OK);
    // This is the allocation count after the one good table; a failed set-up must end at this same
    // count.
    uint32_t allocated = g_vexa_malloc_num;
    struct Case {
        const char *desc;
        uint32_t id, entry_num, key_mode;
        std::vector<uint32_t> blocks;
        uint32_t pri_mode;
        DPP_STATUS rc;
        const char *line;
        size_t lines;   // a device range check logs twice: the checker's line and the caller's
    };
    // Listing block 4 twice is reported as used by table 1 itself: the first occurrence claims it
    // before the second is checked, and the failure gives it back, as the block check below
    // confirms.
    const Case cases[] = {
        {"table id in use", 0, 16, 3, {1}, DPP_ACL_PRI_SPECIFY, DPP_RC_ACL_TBL_ID_USED, "table_id[ 0 ] is already used!\n", 1},
        {"2048 640-bit entries on 3 blocks", 1, 2048, 0, {2, 3, 4}, DPP_ACL_PRI_SPECIFY, DPP_RC_ACL_BLOCK_NOT_ENOUGH,
         "key_mode[ 0 ], the etcam block_num[ 3 ] is not enough for entry_num[ 0x800 ].\n", 1},
        {"a block of another table", 1, 1024, 1, {5, 6}, DPP_ACL_PRI_SPECIFY, DPP_RC_ACL_BLOCK_USED,
         "the block[ 6 ] is already used by table[ 0 ]!\n", 1},
        {"an indexed table over a block of another table", 2, 1024, 1, {6}, DPP_ACL_PRI_EXPLICIT, DPP_RC_ACL_BLOCK_USED,
         "the block[ 6 ] is already used by table[ 0 ]!\n", 1},
        {"the same block twice", 1, 2048, 2, {4, 4}, DPP_ACL_PRI_IMPLICIT, DPP_RC_ACL_BLOCK_USED,
         "the block[ 4 ] is already used by table[ 1 ]!\n", 1},
        {"a block index past the eTCAM", 1, 512, 0, {8}, DPP_ACL_PRI_SPECIFY, VEXA_RC_VALUE_INVALID,
         "[Error:VALUE[0x8] INVALID] [min=0x0,max=0x7]", 2},
        {"table id 8", 8, 16, 3, {1}, DPP_ACL_PRI_SPECIFY, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x8] INVALID]", 2},
        {"priority mode 0", 1, 16, 3, {1}, 0, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x0] INVALID] [min=0x1,max=0x3]", 2},
        {"key mode 4", 1, 16, 4, {1}, DPP_ACL_PRI_SPECIFY, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x4] INVALID]", 2},
        {"nine blocks", 1, 16, 3, {0, 1, 2, 3, 4, 5, 7, 0, 1}, DPP_ACL_PRI_SPECIFY, VEXA_RC_VALUE_INVALID,
         "[Error:VALUE[0x9] INVALID] [min=0x0,max=0x8]", 2},
        {"no entry at all", 1, 0, 3, {1}, DPP_ACL_PRI_SPECIFY, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x0] INVALID] [min=0x1]", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        EXPECT_EQ(tbl(c.id, c.entry_num, c.key_mode, c.blocks, c.pri_mode), c.rc);
        EXPECT_EQ(log_count(c.line), c.lines) << c.line;
        EXPECT_EQ(g_vexa_malloc_num, allocated);
        // Table 0 is in use legitimately and id 8 is outside the array, so only ids 1..7 are
        // checked.
        if (c.id < 8 && c.id != 0) {
            EXPECT_EQ(cfg.acl_tbls[c.id].is_used, 0u);
            EXPECT_EQ(cfg.acl_tbls[c.id].block_array, nullptr);
        }
        // After any failure, only block 6, owned by table 0, may be marked used.
        for (uint32_t b = 0; b < 8; b++) {
            EXPECT_EQ(cfg.acl_blocks[b].is_used, b == 6 ? 1u : 0u) << "block " << b;
        }
        EXPECT_EQ(cfg.acl_etcamids.tbl_list.used, 1u);
    }
    // the eTCAM not set up
    init_cfg(0);
    // Re-initialising without the eTCAM flag drops table 0. Table set-up and teardown then both
    // report the eTCAM as not initialised.
    vxp_user_log_clear();
    EXPECT_EQ(tbl(1, 16, 3, {1}), DPP_RC_ETCAM_NOT_INIT);
    EXPECT_EQ(log_count("etcam is not init!\n"), 1u);
    EXPECT_EQ(dpp_acl_res_destroy(0), DPP_RC_ETCAM_NOT_INIT);
}

TEST_F(AclConfig, TablesOwnTheirBlocks)
{
    init_cfg();
    // Table 2 holds 2048 640-bit entries on four blocks, table 3 holds 256 320-bit entries on one
    // block, and table 5 holds 2048 80-bit entries with no AS result and indexed priority.
    ASSERT_EQ(tbl(2, 2048, 0, {2, 3, 4, 5}, DPP_ACL_PRI_SPECIFY, 1, 3), DPP_OK);
    ASSERT_EQ(tbl(3, 256, 1, {6}, DPP_ACL_PRI_SPECIFY, 1, 2), DPP_OK);
    ASSERT_EQ(tbl(5, 2048, 3, {7, 0}, DPP_ACL_PRI_EXPLICIT, 0, 0), DPP_OK);

    const DPP_ACL_TBL_CFG_T &t2 = cfg.acl_tbls[2];
    EXPECT_EQ(t2.is_used, 1u);
    EXPECT_EQ(t2.entry_num, 2048u);
    EXPECT_EQ(t2.block_num, 4u);
    EXPECT_EQ(std::vector<uint32_t>(t2.block_array, t2.block_array + 4), (std::vector<uint32_t>{2, 3, 4, 5}));
    EXPECT_EQ(t2.as_eRam_base, 0x38000u);
    EXPECT_NE(t2.as_rslt_buff, nullptr);
    EXPECT_EQ(t2.acl_key_buff, nullptr) << "a SPECIFY table keeps no key records";
    // A key record is 8 bytes plus data and mask at the key width: 8 + 2 × 80 for 640 bits, and 8
    // + 2 × 10 for 80 bits.
    EXPECT_EQ(t2.acl_rb.key_size, 8u + 160u);
    const DPP_ACL_TBL_CFG_T &t5 = cfg.acl_tbls[5];
    // The indexed priority mode keeps key records and gives its index manager dpp_acl_entry_swap
    // to move entries. With the AS result disabled, there is no result buffer.
    EXPECT_NE(t5.acl_key_buff, nullptr);
    EXPECT_EQ(t5.as_rslt_buff, nullptr);
    EXPECT_EQ(t5.index_mng.index_num, 2048u);
    EXPECT_EQ(t5.index_mng.swap_fun, &dpp_acl_entry_swap);
    EXPECT_EQ(t5.acl_rb.key_size, 8u + 20u);

    // idx_base is the block's position in its table's list times the entries per row (1 <<
    // key_mode). Table 5's second block, 0, gets 1 × 8 = 8, while table 2's four 640-bit blocks
    // count 0..3.
    struct BlockCase {
        uint32_t block, tbl_id, idx_base;
    } blocks[] = {{2, 2, 0}, {3, 2, 1}, {4, 2, 2}, {5, 2, 3}, {6, 3, 0}, {7, 5, 0}, {0, 5, 8}};
    for (const BlockCase &b : blocks) {
        EXPECT_EQ(cfg.acl_blocks[b.block].is_used, 1u) << b.block;
        EXPECT_EQ(cfg.acl_blocks[b.block].tbl_id, b.tbl_id) << b.block;
        EXPECT_EQ(cfg.acl_blocks[b.block].idx_base, b.idx_base) << b.block;
    }
    EXPECT_EQ(cfg.acl_blocks[1].is_used, 0u);
    // the list holds the tables in set-up order
    std::vector<uint32_t> ids;
    // The walk starts at the list head's p_next; each node's data points at its table's
    // configuration.
    for (D_NODE *p = cfg.acl_etcamids.tbl_list.p_next; p != nullptr; p = p->next) {
        ids.push_back(static_cast<DPP_ACL_TBL_CFG_T *>(p->data)->table_id);
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{2, 3, 5}));
}

// The handle mapping, including the largest handle of a table and the first
// one past it (and past its blocks).
TEST_F(AclConfig, HandleToBlockRowAndMask)
{
    init_cfg();
    ASSERT_EQ(tbl(2, 2048, 0, {2, 3, 4, 5}), DPP_OK);
    ASSERT_EQ(tbl(3, 256, 1, {6}), DPP_OK);
    // 4100 80-bit entries are four more than one block holds. So table 4 spans blocks 0 and 1,
    // with only handles 4096..4099 in block 1.
    ASSERT_EQ(tbl(4, 4100, 3, {0, 1}), DPP_OK);
    ASSERT_EQ(tbl(6, 600, 2, {7}), DPP_OK);
    struct Case {
        const char *desc;
        uint32_t table;
        uint32_t handle;
        DPP_STATUS rc;
        uint32_t block, row, mask;
    };
    // Row index = handle >> key_mode; block = block list entry (row index / 512); row = row index
    // % 512. Slot handle % (1 << key_mode) sets 8 >> key_mode mask bits starting at bit slot × (8
    // >> key_mode). Worked: 160 bits, handle 599 gives row 149 and slot 3, i.e. two bits at bit 6,
    // which is 0xC0.
    const Case cases[] = {
        {"320 bits, handle 3, blocks {6}: block 6, row 1, slot 1", 3, 3, DPP_OK, 6, 1, 0xF0},
        {"640 bits, handle 600, blocks {2,3,4,5}: block 3, row 88", 2, 600, DPP_OK, 3, 88, 0xFF},
        {"640 bits, handle 2047: block 5, row 511", 2, 2047, DPP_OK, 5, 511, 0xFF},
        {"640 bits, handle 2048: past the table", 2, 2048, VEXA_RC_VALUE_INVALID, 0, 0, 0},
        {"320 bits, handle 255: the last one", 3, 255, DPP_OK, 6, 127, 0xF0},
        {"320 bits, handle 256: past entry_num inside the block", 3, 256, VEXA_RC_VALUE_INVALID, 0, 0, 0},
        {"80 bits, handle 4097: block 1, row 0, slot 1", 4, 4097, DPP_OK, 1, 0, 0x02},
        {"80 bits, handle 4099: the last one, slot 3", 4, 4099, DPP_OK, 1, 0, 0x08},
        {"80 bits, handle 4100", 4, 4100, VEXA_RC_VALUE_INVALID, 0, 0, 0},
        {"160 bits, handle 599: row 149, slot 3", 6, 599, DPP_OK, 7, 149, 0xC0},
        {"160 bits, handle 0xFFFFFFFF", 6, 0xFFFFFFFF, VEXA_RC_VALUE_INVALID, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Outputs start at 99, so a refused handle shows that nothing was written back.
        uint32_t block = 99, row = 99, mask = 99;
        EXPECT_EQ(dpp_acl_hdw_addr_get(&cfg.acl_tbls[c.table], c.handle, &block, &row, &mask), c.rc);
        uint32_t b2 = 99, r2 = 99, m2 = 99;
        // The _ex variant must agree with the plain one on every case, refusals included.
        EXPECT_EQ(dpp_acl_hdw_addr_get_ex(&cfg.acl_tbls[c.table], c.handle, &b2, &r2, &m2), c.rc);
        if (c.rc == DPP_OK) {
            EXPECT_EQ(block, c.block);
            EXPECT_EQ(row, c.row);
            EXPECT_EQ(mask, c.mask);
            EXPECT_EQ(std::vector<uint32_t>({b2, r2, m2}), std::vector<uint32_t>({block, row, mask}));
        } else {
            EXPECT_EQ(block, 99u) << "nothing written back";
        }
    }
}

// Teardown gives back every table's memory and blocks; a second teardown
// finds no configuration.
TEST_F(AclConfig, ResourceTeardown)
{
    // The allocation counter before any configuration exists; teardown must bring it back to this
    // value.
    uint32_t start = g_vexa_malloc_num;
    init_cfg();
    ASSERT_EQ(tbl(2, 2048, 0, {2, 3, 4, 5}), DPP_OK);
    ASSERT_EQ(tbl(3, 256, 1, {6}, DPP_ACL_PRI_EXPLICIT), DPP_OK);
    ASSERT_EQ(tbl(7, 100, 3, {0}, DPP_ACL_PRI_IMPLICIT, 0), DPP_OK);
    EXPECT_GT(g_vexa_malloc_num, start);

    // The debug level makes the unused-table lines visible. Ids 0, 1, 4, 5 and 6 are unused, which
    // gives five lines and exactly one for table 0.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_DEBUG);
    vxp_user_log_clear();
    EXPECT_EQ(dpp_acl_res_destroy(0), DPP_OK);
    EXPECT_EQ(g_vexa_malloc_num, start);
    EXPECT_EQ(log_count("table_id[ 0 ] is not used!\n"), 1u);
    EXPECT_EQ(log_count("is not used!\n"), 5u);
    EXPECT_EQ(cfg.flags, DPP_ACL_FLAG_ETCAM_EN) << "the flags stay";
    for (uint32_t t = 0; t < 8; t++) {
        EXPECT_EQ(cfg.acl_tbls[t].is_used, 0u);
    }
    for (uint32_t b = 0; b < 8; b++) {
        EXPECT_EQ(cfg.acl_blocks[b].is_used, 0u);
    }
    EXPECT_EQ(cfg.acl_etcamids.tbl_list.used, 0u);
    EXPECT_EQ(dpp_acl_cfg_exist(), 0u);

    vxp_user_log_clear();
    // With no current configuration left, a second teardown fails at the configuration lookup, and
    // an argument of 2 is refused as out of range.
    EXPECT_EQ(dpp_acl_res_destroy(0), VEXA_RC_POINT_NULL);
    EXPECT_EQ(log_count("dpp_acl_cfg_get fail, etcam_is not init!\n"), 1u);
    EXPECT_EQ(dpp_acl_res_destroy(2), VEXA_RC_VALUE_INVALID);

    // a configuration without the eTCAM
    init_cfg(0);
    // A configuration without the eTCAM flag cannot be torn down, and the allocation counter stays
    // at the start.
    vxp_user_log_clear();
    EXPECT_EQ(dpp_acl_res_destroy(0), DPP_RC_ETCAM_NOT_INIT);
    EXPECT_EQ(log_count("etcam is not init!\n"), 1u);
    EXPECT_EQ(g_vexa_malloc_num, start);
}

// Setting the current configuration up again (every flow init does)
// releases its tables first instead of losing them.
TEST_F(AclConfig, SetUpAgainReleasesTheTables)
{
    uint32_t start = g_vexa_malloc_num;
    // In each of the three rounds, the init must free the previous round's two tables, so the
    // counter is back at the start before new tables are added.
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        init_cfg();
        EXPECT_EQ(g_vexa_malloc_num, start);
        ASSERT_EQ(tbl(2, 2048, 0, {2, 3, 4, 5}), DPP_OK);
        ASSERT_EQ(tbl(3, 256, 1, {6}, DPP_ACL_PRI_EXPLICIT, 1, 2), DPP_OK);
    }
    EXPECT_EQ(dpp_acl_res_destroy(0), DPP_OK);
    EXPECT_EQ(g_vexa_malloc_num, start);
}

// ---- the entry move of EXPLICIT and IMPLICIT tables --------------------------------------------

struct HookCall {
    // One recorded call of the AS write hook, with the first four result bytes it was handed.
    uint32_t dev_id, tbl_id, index;
    Bytes as;
};
// Every hook call in order; AclSwap::SetUp clears the list.
std::vector<HookCall> g_hook_calls;
// What the hook returns; a nonzero value makes the result write fail.
DPP_STATUS g_hook_rc = DPP_OK;

DPP_STATUS record_as_write(uint32_t dev_id, uint32_t tbl_id, uint32_t index, uint8_t *p_as)
{
    // Four bytes are copied, the width of table 3's 32-bit results.
    g_hook_calls.push_back({dev_id, tbl_id, index, Bytes(p_as, p_as + 4)});
    return g_hook_rc;
}

class AclSwap : public AclConfig {
protected:
    // Table 3 (EXPLICIT, 32-bit results) with key records at handles 0..3.
    std::vector<Bytes> records;

    void SetUp() override
    {
        AclConfig::SetUp();
        g_hook_calls.clear();
        g_hook_rc = DPP_OK;
        // The hook is installed as the configuration's AS result write function, which an entry
        // move calls.
        ASSERT_EQ(dpp_acl_cfg_init_ex(&dev(), &cfg, nullptr, DPP_ACL_FLAG_ETCAM_EN, record_as_write), DPP_OK);
        // Table 3 holds eight 80-bit entries in block 1, with EXPLICIT priority and the AS result
        // enabled in mode 1.
        ASSERT_EQ(tbl(3, 8, 3, {1}, DPP_ACL_PRI_EXPLICIT, 1, 1), DPP_OK);
        DPP_ACL_TBL_CFG_T &t = cfg.acl_tbls[3];
        // The records are owned by the fixture; the table holds only pointers to them.
        records.assign(4, Bytes(dpp_acl_key_info_size(3), 0));
        for (uint32_t h = 0; h < 4; h++) {
            auto *p = reinterpret_cast<DPP_ACL_KEY_INFO_T *>(records[h].data());
            p->handle = h;
            p->pri = 10 + h;
            t.acl_key_buff[h] = p;
            for (uint32_t k = 0; k < 4; k++) {
                // Handle h's four result bytes are 0x10 × (h + 1) + k, so handle 2 holds
                // 0x30..0x33.
                t.as_rslt_buff[4 * h + k] = static_cast<uint8_t>(0x10 * (h + 1) + k);
            }
        }
    }
};

TEST_F(AclSwap, MovesResultAndRecord)
{
    DPP_ACL_TBL_CFG_T &t = cfg.acl_tbls[3];
    // Moving 2 to 5 calls the hook once to write handle 2's result at index 5. It copies that
    // result to bytes 20..23 (4 × 5) of the buffer, and moves the record, keeping its priority 12
    // and rewriting its handle to 5.
    ASSERT_EQ(dpp_acl_entry_swap(2, 5, &t), DPP_OK);
    ASSERT_EQ(g_hook_calls.size(), 1u);
    EXPECT_EQ(g_hook_calls[0].tbl_id, 3u);
    EXPECT_EQ(g_hook_calls[0].index, 5u);
    EXPECT_EQ(g_hook_calls[0].as, (Bytes{0x30, 0x31, 0x32, 0x33}));
    EXPECT_EQ(Bytes(t.as_rslt_buff + 20, t.as_rslt_buff + 24), (Bytes{0x30, 0x31, 0x32, 0x33}));
    ASSERT_NE(t.acl_key_buff[5], nullptr);
    EXPECT_EQ(t.acl_key_buff[5]->pri, 12u);
    EXPECT_EQ(t.acl_key_buff[5]->handle, 5u);
    EXPECT_EQ(t.acl_key_buff[2], nullptr);

    // the last position is a valid target; entry_num is not, on either side
    ASSERT_EQ(dpp_acl_entry_swap(5, 7, &t), DPP_OK);
    size_t calls = g_hook_calls.size();
    vxp_user_log_clear();
    // 8 equals entry_num and is refused as either source or target. Each refusal logs one range
    // line and calls no hook.
    EXPECT_EQ(dpp_acl_entry_swap(7, 8, &t), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_acl_entry_swap(8, 0, &t), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("[Error:VALUE[0x8] INVALID] [max=0x7]"), 2u);
    EXPECT_EQ(g_hook_calls.size(), calls);
    EXPECT_EQ(t.acl_key_buff[7]->handle, 7u);
}

TEST_F(AclSwap, NothingMovesWhenTheResultCannotBeWritten)
{
    DPP_ACL_TBL_CFG_T &t = cfg.acl_tbls[3];
    // All eight 4-byte results, to show afterwards that the failed moves changed nothing.
    Bytes before(t.as_rslt_buff, t.as_rslt_buff + 32);

    g_hook_rc = 0x1234;
    vxp_user_log_clear();
    // The hook's own error code comes back unchanged. The buffer and records stay as they were, so
    // the write comes before any move.
    EXPECT_EQ(dpp_acl_entry_swap(1, 6, &t), 0x1234u);
    EXPECT_EQ(log_count("Call acl_as_rslt_write_fun Fail!"), 1u);

    // Without any hook, the move is refused with a null-pointer code and again touches nothing.
    cfg.p_as_rslt_write_fun = nullptr;
    EXPECT_EQ(dpp_acl_entry_swap(1, 6, &t), VEXA_RC_POINT_NULL);

    EXPECT_EQ(Bytes(t.as_rslt_buff, t.as_rslt_buff + 32), before);
    EXPECT_EQ(t.acl_key_buff[1]->handle, 1u);
    EXPECT_EQ(t.acl_key_buff[6], nullptr);
    // no record at the old position, or no table
    EXPECT_EQ(dpp_acl_entry_swap(6, 1, &t), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_acl_entry_swap(1, 6, nullptr), VEXA_RC_POINT_NULL);
    // Table 4 was never set up in this fixture.
    EXPECT_EQ(dpp_acl_entry_swap(1, 6, &cfg.acl_tbls[4]), DPP_RC_ACL_TBL_NOT_INIT);
}

TEST(AclIndex, PriorityAndKeyOrder)
{
    // 0x80000000 sorts above 5, so the priority comparison is unsigned.
    uint32_t a = 5, b = 0x80000000u;
    EXPECT_EQ(dpp_acl_entry_pri_cmp(&b, &a, 4), 1) << "unsigned";
    EXPECT_EQ(dpp_acl_entry_pri_cmp(&a, &b, 4), -1);
    EXPECT_EQ(dpp_acl_entry_pri_cmp(&a, &a, 4), 0);

    // records compare from the priority on: the handle does not count
    Bytes r1 = {1, 0, 0, 0, 0, 0, 0, 5, 0xAA, 0x01};
    // r2 differs from r1 only in byte 0, within the bytes ahead of the priority, so it compares
    // equal. r3 differs in the last byte, where 0x02 > 0x01.
    Bytes r2 = {9, 0, 0, 0, 0, 0, 0, 5, 0xAA, 0x01};
    Bytes r3 = {1, 0, 0, 0, 0, 0, 0, 5, 0xAA, 0x02};
    EXPECT_EQ(dpp_acl_key_cmp(r1.data(), r2.data(), 10), 0);
    EXPECT_LT(dpp_acl_key_cmp(r1.data(), r3.data(), 10), 0);
    EXPECT_GT(dpp_acl_key_cmp(r3.data(), r1.data(), 10), 0);
}

TEST(AclPrint, DataAndMaskTenBytesALine)
{
    // A 160-bit key is 20 bytes, so data and mask each print as two lines of ten bytes.
    Bytes d = bytes(20, 0), m = filled(20, 0xFF);
    vxp_user_log_clear();
    dpp_acl_data_print(d.data(), m.data(), DPP_ETCAM_KEY_160b);
    std::string hex_d;
    for (size_t i = 0; i < 20; i++) {
        // A newline before byte 10 splits the expected hex into its two lines.
        hex_d += (i == 10 ? "\n" : "") + np_test::strf("%02x", d[i]);
    }
    std::string ff(40, 'f');
    // Each header, "data:" and "mask:", sits on its own line, and every printed line ends with a
    // newline.
    EXPECT_EQ(np_test::log_messages(), "data:\n" + hex_d + "\nmask:\n" + ff.substr(0, 20) + "\n" + ff.substr(20) + "\n");
}

} // namespace
