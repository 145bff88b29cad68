// The hash configuration writers against the registers the adapter holds
// (from its power-up configuration on), and the adapter's own hash search
// following what they write.
#include <functional>
#include <string>
#include <vector>

#include "np_emu_hash.h"
#include "se_test_util.h"

namespace se_test {
namespace {

using Words = std::vector<uint32_t>;

// Gives each test its own DPP_SE_CFG, allocated and initialised against the bed's device on top of
// SeBed. Every hash writer tested here takes this se.
class SeHashCfg : public SeBed {
protected:
    void SetUp() override
    {
        SeBed::SetUp();
        // If the base setup fails fatally, se stays null. The allocation and init are then
        // skipped, and TearDown frees nothing.
        if (HasFatalFailure()) {
            return;
        }
        se = static_cast<DPP_SE_CFG *>(ic_comm_malloc_memory(sizeof(DPP_SE_CFG)));
        // The ASSERT ends SetUp here, so dpp_se_init is never handed a null configuration.
        ASSERT_NE(se, nullptr);
        ASSERT_EQ(dpp_se_init(&dev(), se), DPP_OK);
        fresh();
    }

    void TearDown() override
    {
        // se is null only when SetUp stopped before allocating. Otherwise the device's
        // configuration is set to null and checked before the memory is freed. The base teardown
        // runs last in both cases.
        if (se != nullptr) {
            EXPECT_EQ(dpp_se_cfg_set(&dev(), nullptr), DPP_OK);
            vexa_comm_free(se);
        }
        SeBed::TearDown();
    }

    DPP_SE_CFG *se = nullptr;
};

// Eight zblocks share one 0x4000 step and sit 0x800 apart within it. For example, zblock 10 of the
// zcell family is 0x10014 + 1 * 0x4000 + 2 * 0x800 = 0x15014.
constexpr uint32_t zblock_addr(uint32_t base, uint32_t z)
{
    return base + (z / 8) * 0x4000 + (z % 8) * 0x800;
}

// Builds a 512-bit register image of 16 words, all zero except the last one, which carries the
// four unit bytes of a zblock.
std::vector<uint32_t> zimg(uint32_t last)
{
    std::vector<uint32_t> v(16, 0);
    v.back() = last;
    return v;
}

// Value-initialised, so every field other than the index and the bulk is zero.
SE_ZCELL_CFG zcell(uint32_t idx, uint32_t bulk)
{
    SE_ZCELL_CFG z{};
    z.zcell_idx = idx;
    z.bulk_id = bulk;
    return z;
}

HASH_DDR_CFG area(uint32_t width_mode, uint32_t item_num)
{
    HASH_DDR_CFG a{};
    a.width_mode = width_mode;
    a.item_num = item_num;
    return a;
}

// Each step: a writer, then the register it changed as the adapter holds it.
// The registers start from the adapter's power-up values: the plan's
// reservations (zblock 9: zcells/zregs 36, 37 bulk 6, 38, 39 bulk 7; hash 0
// mono flags 0xE9), extension flag 1, depths 18, CRC 0x0000/0x5555/0xAAAA/0xFFFF.
TEST_F(SeHashCfg, WritersChangeOnlyTheirPart)
{
    // zcell 42 lies in zblock 42 / 4 = 10, unit 42 % 4 = 2. Its unit byte is the bulk with bit 3
    // set, so bulk 4 puts 0x0C at bits 23..16. zcell 41 (unit 1, bulk 1) then adds 0x09 at bits
    // 15..8.
    SE_ZCELL_CFG z42 = zcell(42, 4), z41 = zcell(41, 1), z37 = zcell(37, 2);
    // Bucket width sets or clears the bulk's bit in the function's extension mode, which sits
    // above the enable bit 0. 512 bits sets it, so bulk 3 and then bulk 6 give 0x08 and 0x48. The
    // depth written is log2 of item_num: 0x8000 gives 15 and 0x4000 gives 14.
    HASH_DDR_CFG a512 = area(DDR_WIDTH_512b, 0x8000), a256 = area(DDR_WIDTH_256b, 0x4000);
    // Steps run in order against the same registers, so each want includes what the earlier steps
    // wrote. A step whose run does nothing only reads a register again.
    struct Step {
        const char *desc;
        std::function<DPP_STATUS()> run;
        // Register 658 holds one mono-flag byte per function, one bit per bulk. Function 1 bulk 3
        // is bit 8 + 3 = 11, turning 0xE9 into 0x8E9, and function 3 bulk 7 is bit 31.
        uint32_t reg_no, addr;
        // CRC selectors take two bits per bulk, and functions 2 and 3 share register 660. Function
        // 3 bulk 0 with 1 turns 0xFFFF into 0xFFFD. Function 2 bulk 7 keeps only 5 & 3 = 1 in bits
        // 15..14, so 0xAAAA becomes 0x6AAA.
        Words want;
    } steps[] = {
        {"bulk 3 of function 1 reserved", [&] { return dpp_hash_bulk_mono_flags_write(se, 1, 3); }, 658, 0x2801C8,
         {0x000008E9}},
        {"and bulk 0 of it", [&] { return dpp_hash_bulk_mono_flags_write(se, 1, 0); }, 658, 0x2801C8, {0x000009E9}},
        {"and bulk 7 of function 3", [&] { return dpp_hash_bulk_mono_flags_write(se, 3, 7); }, 658, 0x2801C8,
         {0x800009E9}},
        {"zcell 42 (zblock 10, unit 2) for bulk 4", [&] { return dpp_hash_zcell_mono_write(se, &z42); }, 662,
         zblock_addr(0x10014, 10), zimg(0x000C0000)},
        {"zcell 41 for bulk 1 beside it", [&] { return dpp_hash_zcell_mono_write(se, &z41); }, 662,
         zblock_addr(0x10014, 10), zimg(0x000C0900)},
        {"zcell 37 moves from bulk 6 to bulk 2", [&] { return dpp_hash_zcell_mono_write(se, &z37); }, 662,
         zblock_addr(0x10014, 9), zimg(0x0F0F0A0E)},
        {"zreg 3 of zblock 9 for bulk 5", [&] { return dpp_hash_zreg_mono_write(se, 5, 9, 3); }, 663,
         zblock_addr(0x10015, 9), zimg(0x0D0F0E0E)},
        {"zreg 0 of zblock 31 for bulk 0", [&] { return dpp_hash_zreg_mono_write(se, 0, 31, 0); }, 663,
         zblock_addr(0x10015, 31), zimg(0x00000008)},
        {"function 1 bulk 3 in 512-bit buckets", [&] { return dpp_hash_ext_cfg_write(se, 1, 3, &a512); }, 646,
         0x2800C0, {(0x08u << 1) | 1}},
        {"bulk 5 in 256-bit buckets leaves bulk 3", [&] { return dpp_hash_ext_cfg_write(se, 1, 5, &a256); }, 646,
         0x2800C0, {(0x08u << 1) | 1}},
        {"bulk 6 in 512-bit buckets", [&] { return dpp_hash_ext_cfg_write(se, 1, 6, &a512); }, 646, 0x2800C0,
         {(0x48u << 1) | 1}},
        {"bulk 3 back to 256 bits", [&] { return dpp_hash_ext_cfg_write(se, 1, 3, &a256); }, 646, 0x2800C0,
         {(0x40u << 1) | 1}},
        {"DDR search of function 1 off", [&] { return dpp_hash_ext_cfg_clr(se, 1); }, 646, 0x2800C0, {0}},
        {"0x8000 buckets: depth 15 for table 2", [&] { return dpp_hash_tbl_depth_write(se, 0, 2, &a512); }, 649,
         0x2801A4, {0x120F1212}},
        {"0x4000 buckets: depth 14 for table 6", [&] { return dpp_hash_tbl_depth_write(se, 0, 6, &a256); }, 650,
         0x2801A8, {0x120E1212}},
        {"and tables 3..0 kept", [] { return DPP_OK; }, 649, 0x2801A4, {0x120F1212}},
        {"depths of function 0 back to 18", [&] { return dpp_hash_tbl_depth_clr(se, 0); }, 650, 0x2801A8,
         {0x12121212}},
        {"and tables 3..0 too", [] { return DPP_OK; }, 649, 0x2801A4, {0x12121212}},
        {"CRC 1 for function 3 bulk 0 keeps function 2", [&] { return dpp_hash_tbl_crc_poly_write(se, 3, 0, 1); },
         660, 0x2801D0, {0xFFFDAAAA}},
        {"CRC 5 & 3 for function 2 bulk 7", [&] { return dpp_hash_tbl_crc_poly_write(se, 2, 7, 5); }, 660, 0x2801D0,
         {0xFFFD6AAA}},
        {"CRC 3 for function 0 bulk 4 keeps function 1", [&] { return dpp_hash_tbl_crc_poly_write(se, 0, 4, 3); },
         659, 0x2801CC, {0x55550300}},
    };
    // The ASSERT on the writer's status ends the test at the first failing writer, since every
    // later want assumes the earlier writes landed.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.desc);
        ASSERT_EQ(s.run(), DPP_OK);
        EXPECT_EQ(reg(s.reg_no, s.addr), s.want);
    }
}

TEST_F(SeHashCfg, DepthNeedsAPowerOfTwo)
{
    // Cases run in order on table 3 of function 0, which owns the top byte of register 649.
    // Refused counts leave the power-up 18 (0x12). Accepted counts replace it: 0x8000 gives 15, 1
    // gives 0, and 0x80000000 gives 31 (0x1F).
    struct Case {
        uint32_t item_num;
        DPP_STATUS rc;
        Words reg649;
    } cases[] = {
        {0x6000, DPP_RC_HASH_CFG_INVALID, {0x12121212}},
        {0, DPP_RC_HASH_CFG_INVALID, {0x12121212}},
        {0x8000, DPP_OK, {0x0F121212}},
        {1, DPP_OK, {0x00121212}},
        {0x80000000, DPP_OK, {0x1F121212}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.item_num);
        HASH_DDR_CFG a = area(DDR_WIDTH_512b, c.item_num);
        // Logs and agent messages are cleared per case, so the counts below belong to this call
        // alone.
        vxp_user_log_clear();
        bed().clear_agent_messages();
        EXPECT_EQ(dpp_hash_tbl_depth_write(se, 0, 3, &a), c.rc);
        EXPECT_EQ(reg(649, 0x2801A4), c.reg649);
        if (c.rc != DPP_OK) {
            EXPECT_EQ(np_test::log_exact(np_test::strf(
                          "ErrCode[ 0x5400c ]: Hash DDR item num:[ %d ] is not N power of 2.\n", c.item_num)),
                      1u)
                << np_test::log_messages();
            // A refused count is caught before any register access.
            EXPECT_EQ(reg_messages(), 0u);
        }
    }
}

TEST_F(SeHashCfg, ZregIdBeyondThreeChangesNothing)
{
    // Takes the image before the call, to show the refused call leaves it as it was.
    Words before = reg(663, zblock_addr(0x10015, 9));
    vxp_user_log_clear();
    bed().clear_agent_messages();
    // The zreg id is refused only after the register was read, unlike the bulk and zblock checks
    // in RefusedArguments, which reach no register.
    EXPECT_EQ(dpp_hash_zreg_mono_write(se, 5, 9, 4), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(np_test::log_exact("\n zreg id is out of rang."), 1u) << np_test::log_messages();
    // read and written back as it was
    EXPECT_EQ(accesses(663, np_test::kOperRd), 1u);
    EXPECT_EQ(accesses(663, np_test::kOperWr), 1u);
    EXPECT_EQ(reg(663, zblock_addr(0x10015, 9)), before);
}

TEST_F(SeHashCfg, RefusedArguments)
{
    // Index 128 lies past the last zcell of 32 zblocks of four, and bulk 8 lies past bulks 0..7.
    SE_ZCELL_CFG z128 = zcell(128, 0), zb8 = zcell(0, 8);
    HASH_DDR_CFG none = area(DDR_WIDTH_INVALID, 0x4000), ok = area(DDR_WIDTH_256b, 0x4000);
    // Cleared before the array, because each call in it runs while the array is initialised.
    // reg_messages then counts only those calls.
    bed().clear_agent_messages();
    struct Case {
        const char *desc;
        DPP_STATUS rc, want;
    } cases[] = {
        {"mono flags: no configuration", dpp_hash_bulk_mono_flags_write(nullptr, 0, 0), VEXA_RC_POINT_NULL},
        {"mono flags: hash 4", dpp_hash_bulk_mono_flags_write(se, 4, 0), VEXA_RC_VALUE_INVALID},
        {"mono flags: bulk 8", dpp_hash_bulk_mono_flags_write(se, 0, 8), VEXA_RC_VALUE_INVALID},
        {"zcell: none", dpp_hash_zcell_mono_write(se, nullptr), VEXA_RC_POINT_NULL},
        {"zcell: index 128", dpp_hash_zcell_mono_write(se, &z128), VEXA_RC_VALUE_INVALID},
        {"zcell: bulk 8", dpp_hash_zcell_mono_write(se, &zb8), VEXA_RC_VALUE_INVALID},
        {"zreg: zblock 32", dpp_hash_zreg_mono_write(se, 0, 32, 0), VEXA_RC_VALUE_INVALID},
        {"zreg: bulk 8", dpp_hash_zreg_mono_write(se, 8, 0, 0), VEXA_RC_VALUE_INVALID},
        {"ext: area of no width", dpp_hash_ext_cfg_write(se, 0, 0, &none), VEXA_RC_VALUE_INVALID},
        {"ext: no area", dpp_hash_ext_cfg_write(se, 0, 0, nullptr), VEXA_RC_POINT_NULL},
        {"ext: function 4", dpp_hash_ext_cfg_write(se, 4, 0, &ok), VEXA_RC_VALUE_INVALID},
        {"ext clr: function 4", dpp_hash_ext_cfg_clr(se, 4), VEXA_RC_VALUE_INVALID},
        {"depth: bulk 8", dpp_hash_tbl_depth_write(se, 0, 8, &ok), VEXA_RC_VALUE_INVALID},
        {"depth clr: function 4", dpp_hash_tbl_depth_clr(se, 4), VEXA_RC_VALUE_INVALID},
        {"crc: bulk 8", dpp_hash_tbl_crc_poly_write(se, 0, 8, 1), VEXA_RC_VALUE_INVALID},
        {"crc: function 4", dpp_hash_tbl_crc_poly_write(se, 4, 0, 1), VEXA_RC_VALUE_INVALID},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.rc, c.want) << c.desc;
    }
    EXPECT_EQ(reg_messages(), 0u);
}

// ---- the adapter's hash search follows the registers --------------------------------
// A 128-bit entry of table t with key k, put where the NP would look in
// global zcell c: its candidate row, unit 0.
void place(np_emu::Bed &bed, uint32_t c, const np_emu::HashTableDesc &t, const Bytes &key, const Bytes &rst)
{
    // The record is the table's header byte followed by the key. The candidate row is computed
    // from that whole record and the global zcell c.
    Bytes rec(1 + key.size());
    rec[0] = np_emu::hash_key_header(t);
    std::copy(key.begin(), key.end(), rec.begin() + 1);
    uint32_t r = np_emu::hash_candidate_row(rec, c);
    // A 64-byte (512-bit) row: the record first, the result right after it, and zeros beyond.
    Bytes img(64, 0);
    std::copy(rec.begin(), rec.end(), img.begin());
    std::copy(rst.begin(), rst.end(), img.begin() + static_cast<long>(rec.size()));
    // Global zcell c is zblock c / 4, cell c % 4, so zcell 49 lands in zblock 12, cell 1.
    ASSERT_TRUE(bed.set_zcam_row(0, c / 4, c % 4, r, img));
}

TEST_F(SeHashCfg, AdapterSearchFollowsTheWrittenConfiguration)
{
    const Bytes key = {0, 0, 0, 0x11, 0x22, 0x33, 0x44, 0x55};
    const Bytes rst = {0x80, 0x00, 0x04, 0x81};
    // table 12 is bulk 3, which the power-up configuration keeps to zcells 11..32
    const np_emu::HashTableDesc t12{1, 12, 8, 0};
    place(bed(), 0, t12, key, rst);
    EXPECT_FALSE(np_emu::hash_lookup(bed(), 0, 0, t12, key).hit) << "zcell 0 belongs to bulk 0";
    // Reserving zcell 0 for bulk 3 through the hash writer is the only change between the missed
    // lookup and the hit.
    SE_ZCELL_CFG z0 = zcell(0, 3);
    ASSERT_EQ(dpp_hash_zcell_mono_write(se, &z0), DPP_OK);
    np_emu::HashHit hit = np_emu::hash_lookup(bed(), 0, 0, t12, key);
    ASSERT_TRUE(hit.hit) << "zcell 0 now reserved for bulk 3";
    // The hit is reported where the entry was placed: zblock 0 / 4 = 0, cell 0 % 4 = 0.
    EXPECT_EQ(hit.where.kind, np_emu::HashLocation::Kind::zcell);
    EXPECT_EQ(hit.where.zblock, 0u);
    EXPECT_EQ(hit.where.cell, 0u);
    EXPECT_EQ(hit.result, rst);

    // function 1: zblock 12 (zcells 48..51, unreserved) serves it once enabled
    const np_emu::HashTableDesc t9{1, 9, 8, 0};   // bulk 2
    place(bed(), 49, t9, key, rst);
    EXPECT_FALSE(np_emu::hash_lookup(bed(), 0, 1, t9, key).hit) << "zblock 12 serves no function";
    // The arguments are zblock 12, select 0, function 1 and enable 1, in the order the register
    // tests pass them to dpp_se_zblk_serv_cfg_set.
    ASSERT_EQ(dpp_se_zblk_serv_cfg_set(&dev(), 12, 0, 1, 1), DPP_OK);
    hit = np_emu::hash_lookup(bed(), 0, 1, t9, key);
    ASSERT_TRUE(hit.hit) << "zblock 12 serves function 1";
    EXPECT_EQ(hit.where.zblock, 12u);
    EXPECT_EQ(hit.where.cell, 1u);
    EXPECT_FALSE(np_emu::hash_lookup(bed(), 0, 0, t9, key).hit) << "and not function 0";
    // bulk 2 of function 1 reserved: unreserved zcells are no longer searched for it
    ASSERT_EQ(dpp_hash_bulk_mono_flags_write(se, 1, 2), DPP_OK);
    EXPECT_FALSE(np_emu::hash_lookup(bed(), 0, 1, t9, key).hit);
    SE_ZCELL_CFG z49 = zcell(49, 2);
    // Reserving zcell 49 for bulk 2 brings the entry back into function 1's search.
    ASSERT_EQ(dpp_hash_zcell_mono_write(se, &z49), DPP_OK);
    EXPECT_TRUE(np_emu::hash_lookup(bed(), 0, 1, t9, key).hit) << "zcell 49 reserved for bulk 2";
    // hash_audit of table t9 in function 1 must return no messages.
    EXPECT_EQ(np_emu::hash_audit(bed(), 0, 1, {t9}), std::vector<std::string>{});
}

} // namespace
} // namespace se_test
