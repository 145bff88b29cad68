// The eTCAM's register-level path: an entry written through the CPU
// write-data and command registers (only the words its slices touch, X
// then Y, each after the almost-full flag reads 0), a stuck flag, the
// clear, and the block registers; and the ACL teardown in the module
// unload.
#include "acl_test_util.h"
#include "dpp_init.h"
#include "dpp_np_init.h"
#include "np_test_agent.h"

namespace {

using namespace acl_test;
using np_test::RegAccess;

constexpr uint32_t kRegWdat0 = 698;
constexpr uint32_t kRegTmp0 = 718;
constexpr uint32_t kRegTmp1 = 719;
constexpr uint32_t kRegCpuFl = 720;
constexpr uint32_t kAddrCpuFl = 0x200158;

// The 640-bit write data of an entry, byte 0 most significant: slice s at
// bytes 10 (7 - s); the key fills the mask's slices from the highest.
Bytes row_data(uint32_t mask, const Bytes &key)
{
    Bytes row(80, 0);
    size_t at = 0;
    for (int s = 7; s >= 0; s--) {
        if ((mask >> s) & 1) {
            std::copy(key.begin() + at, key.begin() + at + 10, row.begin() + 10 * (7 - s));
            at += 10;
        }
    }
    return row;
}

// Write-data word k: bits 32k+31 .. 32k of the row.
uint32_t wdat(const Bytes &row, uint32_t k)
{
    return np_test::be32(row, 76 - 4 * k);
}

class AclReg : public AclBed {
protected:
    std::vector<RegAccess> etcam_accesses() const
    {
        std::vector<RegAccess> out;
        for (const RegAccess &r : np_test::reg_accesses(bed())) {
            if (r.reg_no >= kRegWdat0 && r.reg_no <= kRegCpuFl) {
                out.push_back(r);
            }
        }
        return out;
    }
};

// A 160-bit entry in slot 1 of row 7 of block 1 (mask 0x0C, slices 3 and
// 2): words 5..9 carry it, X goes with vbit 0 and Y with vbit 255, and the
// emulated adapter then finds it at handle 7 * 4 + 1.
TEST_F(AclReg, EntryThroughTheCpuRegisters)
{
    Bytes d = bytes(20, 0x3C), m = filled(20, 0);
    m[0] = 0xF0;
    m[19] = 0x0F;
    Bytes x, y;
    xy_of(d, m, x, y);
    DPP_ETCAM_ENTRY_T e = {DPP_ETCAM_KEY_160b, d.data(), m.data()};
    bed().clear_agent_messages();
    ASSERT_EQ(dpp_etcam_entry_add(&dev(), 7, 1, 0x0C, DPP_ETCAM_OPR_DM, &e), DPP_OK);

    std::vector<RegAccess> acc = etcam_accesses();
    ASSERT_EQ(acc.size(), 2u * (1 + 5 + 2));
    Bytes rows[2] = {row_data(0x0C, x), row_data(0x0C, y)};
    for (uint32_t half = 0; half < 2; half++) {
        SCOPED_TRACE(half == 0 ? "X" : "Y");
        const RegAccess *a = &acc[8 * half];
        EXPECT_EQ(a[0].oper, np_test::kOperRd);
        EXPECT_EQ(a[0].reg_no, kRegCpuFl);
        for (uint32_t k = 0; k < 5; k++) {
            EXPECT_EQ(a[1 + k].oper, np_test::kOperWr);
            EXPECT_EQ(a[1 + k].reg_no, kRegWdat0 + 5 + k);
            ASSERT_EQ(a[1 + k].val.size(), 1u);
            EXPECT_EQ(a[1 + k].val[0], wdat(rows[half], 5 + k)) << "word " << 5 + k;
        }
        EXPECT_EQ(a[6].reg_no, kRegTmp1);
        EXPECT_EQ(a[6].val, std::vector<uint32_t>{half == 0 ? 0x100u : 0x1FFu});   // vben, vbit
        EXPECT_EQ(a[7].reg_no, kRegTmp0);
        // wr_mode 21..14, dat_or_mask 13, ram_sel 12..10, addr 8..0
        EXPECT_EQ(a[7].val, std::vector<uint32_t>{0x0Cu << 14 | (half == 0 ? 1u : 0u) << 13 | 1u << 10 | 7u});
    }
    np_emu::TcamEntry hw;
    ASSERT_TRUE(np_emu::tcam_entry(bed(), 0, {1}, DPP_ETCAM_KEY_160b, 29, &hw));
    EXPECT_TRUE(hw.valid);
    EXPECT_EQ(hw.x, x);
    EXPECT_EQ(hw.y, y);
    np_emu::TcamHit hit = np_emu::tcam_lookup(bed(), 0, {1}, DPP_ETCAM_KEY_160b, d);
    EXPECT_TRUE(hit.hit);
    EXPECT_EQ(hit.handle, 29u);

    // the neighbouring slots of the row were not touched
    for (uint32_t s : {0u, 1u, 4u, 5u, 6u, 7u}) {
        EXPECT_EQ(bed().etcam_slice(0, 1, 7, s), np_emu::EtcamSlice{}) << s;
    }

    // X/Y handed over as they are, and the clear
    Bytes x2 = bytes(10, 0x11), y2 = bytes(10, 0x44);
    for (size_t i = 0; i < 10; i++) {
        y2[i] = static_cast<uint8_t>(y2[i] & ~x2[i]);
    }
    DPP_ETCAM_ENTRY_T exy = {DPP_ETCAM_KEY_80b, x2.data(), y2.data()};
    ASSERT_EQ(dpp_etcam_entry_add(&dev(), 511, 7, 0x80, DPP_ETCAM_OPR_XY, &exy), DPP_OK);
    ASSERT_TRUE(np_emu::tcam_entry(bed(), 0, {7}, DPP_ETCAM_KEY_80b, 511 * 8 + 7, &hw));
    EXPECT_TRUE(hw.valid);
    EXPECT_EQ(hw.x, x2);
    EXPECT_EQ(hw.y, y2);
    ASSERT_EQ(dpp_etcam_entry_del(&dev(), 511, 7, 0x80), DPP_OK);
    ASSERT_TRUE(np_emu::tcam_entry(bed(), 0, {7}, DPP_ETCAM_KEY_80b, 511 * 8 + 7, &hw));
    EXPECT_FALSE(hw.valid);
    EXPECT_EQ(hw.x, filled(10, 0));
    EXPECT_EQ(hw.y, filled(10, 0));
}

// A block whose CPU queue stays almost full: 10001 reads find the flag set,
// then the add gives up with 1 and its line; no command was written.  Other
// blocks are not held up, and the eTCAM mutex is free afterwards.
TEST_F(AclReg, StuckAlmostFullFlag)
{
    bed().set_agent_reg(0, kRegCpuFl, kAddrCpuFl, {1u << 3});
    Bytes d = bytes(10, 5), m = filled(10, 0);
    DPP_ETCAM_ENTRY_T e = {DPP_ETCAM_KEY_80b, d.data(), m.data()};
    bed().clear_agent_messages();
    vxp_user_log_clear();
    EXPECT_EQ(dpp_etcam_entry_add(&dev(), 2, 3, 0x01, DPP_ETCAM_OPR_DM, &e), DPP_ETCAM_CPU_AFULL_RC);
    EXPECT_EQ(log_count("Error!!! dpp_etcam_cpu_afull_check is overtime!\n"), 1u);
    std::vector<RegAccess> acc = etcam_accesses();
    EXPECT_EQ(acc.size(), 10001u);
    for (const RegAccess &r : acc) {
        ASSERT_EQ(r.reg_no, kRegCpuFl);
    }
    EXPECT_EQ(bed().etcam_slice(0, 3, 2, 0), np_emu::EtcamSlice{});
    EXPECT_EQ(dpp_etcam_entry_del(&dev(), 2, 3, 0x01), DPP_ETCAM_CPU_AFULL_RC);

    ASSERT_EQ(dpp_etcam_entry_add(&dev(), 2, 4, 0x01, DPP_ETCAM_OPR_DM, &e), DPP_OK);
    EXPECT_TRUE(bed().etcam_slice(0, 4, 2, 0).valid);
    VEXA_MUTEX_T *mu = nullptr;
    ASSERT_EQ(dpp_dev_opr_mutex_get(&dev(), DPP_DEV_MUTEX_T_ETCAM, &mu), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_lock(mu), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_unlock(mu), DPP_OK);

    bed().set_agent_reg(0, kRegCpuFl, kAddrCpuFl, {0});
    ASSERT_EQ(dpp_etcam_entry_add(&dev(), 2, 3, 0x01, DPP_ETCAM_OPR_DM, &e), DPP_OK);
    EXPECT_TRUE(bed().etcam_slice(0, 3, 2, 0).valid);
}

TEST_F(AclReg, ArgumentsCheckedBeforeAnyAccess)
{
    Bytes d(80), m(80);
    DPP_ETCAM_ENTRY_T e = {DPP_ETCAM_KEY_640b, d.data(), m.data()};
    DPP_ETCAM_ENTRY_T bad_mode = {4, d.data(), m.data()};
    struct Case {
        const char *desc;
        uint32_t addr, block, mask, opr;
        DPP_ETCAM_ENTRY_T *p;
        DPP_STATUS rc;
    } cases[] = {
        {"row 512", 512, 0, 0xFF, 0, &e, VEXA_RC_VALUE_INVALID},
        {"block 8", 0, 8, 0xFF, 0, &e, VEXA_RC_VALUE_INVALID},
        {"mask 0x100", 0, 0, 0x100, 0, &e, VEXA_RC_VALUE_INVALID},
        {"operation 2", 0, 0, 0xFF, 2, &e, VEXA_RC_VALUE_INVALID},
        {"key mode 4", 0, 0, 0xFF, 0, &bad_mode, VEXA_RC_VALUE_INVALID},
        {"no entry", 0, 0, 0xFF, 0, nullptr, VEXA_RC_POINT_NULL},
    };
    bed().clear_agent_messages();
    for (const Case &c : cases) {
        EXPECT_EQ(dpp_etcam_entry_add(&dev(), c.addr, c.block, c.mask, c.opr, c.p), c.rc) << c.desc;
    }
    EXPECT_EQ(dpp_etcam_entry_del(&dev(), 0, 8, 0xFF), VEXA_RC_VALUE_INVALID);
    EXPECT_TRUE(etcam_accesses().empty());
}

// The block registers: each block's table id (block 7 first) and base
// address (highest block first), read-modify-written so that the other
// blocks keep theirs.
TEST_F(AclReg, BlockRegisters)
{
    ASSERT_EQ(dpp_etcam_block_tbl_id_set(&dev(), 3, 5), DPP_OK);
    ASSERT_EQ(dpp_etcam_block_tbl_id_set(&dev(), 7, 2), DPP_OK);
    ASSERT_EQ(dpp_etcam_block_tbl_id_set(&dev(), 0, 6), DPP_OK);
    EXPECT_EQ(bed().agent_reg(0, 813, 0x202000), std::vector<uint32_t>{0x20000006u | 5u << 12});
    ASSERT_EQ(dpp_etcam_block_baddr_set(&dev(), 2, 0x11), DPP_OK);
    ASSERT_EQ(dpp_etcam_block_baddr_set(&dev(), 0, 0x7F), DPP_OK);
    ASSERT_EQ(dpp_etcam_block_baddr_set(&dev(), 6, 0x22), DPP_OK);
    ASSERT_EQ(dpp_etcam_block_baddr_set(&dev(), 7, 0x01), DPP_OK);
    EXPECT_EQ(bed().agent_reg(0, 814, 0x202004), std::vector<uint32_t>{0x11u << 16 | 0x7Fu});
    EXPECT_EQ(bed().agent_reg(0, 815, 0x202008), std::vector<uint32_t>{0x01u << 24 | 0x22u << 16});

    struct Case {
        uint32_t block, tbl_id, baddr;
    } cases[] = {{0, 6, 0x7F}, {2, 0, 0x11}, {3, 5, 0}, {6, 0, 0x22}, {7, 2, 0x01}};
    for (const Case &c : cases) {
        uint32_t id = 99, base = 99;
        ASSERT_EQ(dpp_etcam_block_tbl_id_get(&dev(), c.block, &id), DPP_OK);
        ASSERT_EQ(dpp_etcam_block_baddr_get(&dev(), c.block, &base), DPP_OK);
        EXPECT_EQ(id, c.tbl_id) << c.block;
        EXPECT_EQ(base, c.baddr) << c.block;
    }
    EXPECT_EQ(dpp_etcam_block_tbl_id_set(&dev(), 8, 0), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_etcam_block_tbl_id_set(&dev(), 0, 8), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_etcam_block_baddr_set(&dev(), 0, 0x80), VEXA_RC_VALUE_INVALID);
}

// ---- the module unload ----------------------------------------------------------------------------

class AclUnload : public np_test::Fixture {
protected:
    AclUnload() : Fixture({.load = np_test::Load::none, .slots = 1, .pfs = 0}) {}
};

// The unload releases the ACL tables (after the hash tables, before the DTB
// managers): the allocation counter is back where the load left it, and
// no step fails.  An unload that never saw an ACL configuration has nothing
// to release and says nothing about it.
TEST_F(AclUnload, UnloadReleasesTheTables)
{
    static DPP_ACL_CFG_EX_T cfg{};   // as the adapter's, it outlives the unload
    ASSERT_EQ(dpp_np_init(), 0);
    DPP_DEV_T dev{};
    ASSERT_EQ(dpp_acl_cfg_init_ex(&dev, &cfg, nullptr, DPP_ACL_FLAG_ETCAM_EN, nullptr), DPP_OK);
    std::vector<uint32_t> b130 = {2, 3, 4, 5}, b131 = {6};
    ASSERT_EQ(dpp_acl_tbl_init_ex(&cfg, 2, 1, 2048, DPP_ACL_PRI_SPECIFY, 0, 3, 0x38000, 4, b130.data()), DPP_OK);
    ASSERT_EQ(dpp_acl_tbl_init_ex(&cfg, 3, 1, 256, DPP_ACL_PRI_SPECIFY, 1, 2, 0x38B00, 1, b131.data()), DPP_OK);
    EXPECT_GT(g_vexa_malloc_num, malloc_start() + 2);

    vxp_user_log_clear();
    dpp_np_exit();
    EXPECT_EQ(log_count("Fail!"), 0u);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
    EXPECT_EQ(dpp_acl_cfg_exist(), 0u);
    EXPECT_EQ(cfg.acl_tbls[2].is_used, 0u);
    EXPECT_EQ(cfg.acl_blocks[6].is_used, 0u);

    ASSERT_EQ(dpp_np_init(), 0);
    vxp_user_log_clear();
    dpp_np_exit();
    EXPECT_EQ(log_count("Fail!"), 0u);
    EXPECT_EQ(log_count("etcam"), 0u);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
}

} // namespace
