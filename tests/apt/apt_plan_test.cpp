// The table plan as the flow set-up of a registration leaves it: every
// planned descriptor (values written down from the plan, not taken from
// the module's tables), the callback records, the hash key headers, the
// bulks' ZCAM reservations against the adapter's own transcription of the
// plan, the queue rings of a registering vport, and the SDT print.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dpp_apt_se.h"
#include "dpp_drv_init.h"
#include "dpp_dtb.h"
#include "dpp_hash.h"
#include "dpp_np_api.h"
#include "dpp_sdt.h"
#include "dpp_se_cfg.h"
#include "dpp_tbl_diag.h"
#include "np_emu_hash.h"
#include "np_test_bed.h"

namespace {

using namespace np_test;

// One line of the SDT print: "%-30s : 0x%08x".
std::string sdt_line(const char *name, uint32_t v)
{
    // The name is padded to 30 columns and the value printed as 8 hex digits, so
    // sdt_line("eram_mode", 3) is "eram_mode", 21 spaces, then " : 0x00000003\n". log_exact needs
    // this exact text.
    return strf("%-30s : 0x%08x\n", name, v);
}

class AptPlan : public Fixture {
protected:
    // The module load registers the vports, so slot 0's flow set-up has already built the plan
    // before every test.
    AptPlan() : Fixture({.load = Load::module, .slots = 1, .pfs = 1, .register_vports = true}) {}
};

TEST_F(AptPlan, EramDescriptors)
{
    struct Row {
        uint32_t sdt, mode, base, depth, opr_mode;
    };
    // width code 2 = 64 bits (operation code 1), 3 = 128 bits (0)
    const Row rows[] = {
        {0, 2, 0x8000, 2, 1},        {1, 3, 0x8001, 1280, 0},    {2, 3, 0x87F9, 16, 0},
        {3, 3, 0x8809, 38144, 0},    {4, 3, 0x11D09, 71680, 0},  {5, 2, 0x23509, 8, 1},
        {6, 3, 0x2350D, 256, 0},     {7, 2, 0x2370D, 1024, 1},   {8, 2, 0x2390D, 128, 1},
        {50, 2, 0x40000, 2048, 1},   {10, 3, 0x2398E, 256, 0},   {11, 3, 0x23A8E, 256, 0},
        {14, 2, 0x23E4E, 2, 1},      {15, 2, 0x23E4F, 1280, 1},  {16, 2, 0x240CF, 1280, 1},
    };
    // The expected bases line up where tables are packed back to back: SDT 7's 1024 64-bit
    // entries, two to a row, take 512 rows, and 0x2370D + 0x200 = 0x2390D, which is SDT 8's base.
    for (const Row &r : rows) {
        SCOPED_TRACE(r.sdt);
        DPP_SDTTBL_ERAM_T d{};
        ASSERT_EQ(dpp_soft_sdt_tbl_get(0, r.sdt, DPP_SDT_TBLT_eRAM, &d), DPP_OK);
        // The eRAM descriptors are expected to carry type 1, the same as their callback records.
        // Hash tables use 3 and eTCAM tables use 5.
        EXPECT_EQ(d.table_type, 1u);
        EXPECT_EQ(d.eram_mode, r.mode);
        EXPECT_EQ(d.eram_base_addr, r.base);
        EXPECT_EQ(d.eram_table_depth, r.depth);
        EXPECT_EQ(d.eram_clutch_en, 0u);
        const SE_APT_CALLBACK_T *cb = dpp_apt_get_func(0, r.sdt);
        ASSERT_NE(cb, nullptr);
        EXPECT_EQ(cb->sdtNo, r.sdt);
        EXPECT_EQ(cb->table_type, 1u);
        // The operation code follows the width: width 2 (64 bits) expects 1, and width 3 (128
        // bits) expects 0.
        EXPECT_EQ(cb->se_func_info.eramFunc.opr_mode, r.opr_mode);
        EXPECT_EQ(cb->se_func_info.eramFunc.rd_mode, 0u);
        EXPECT_NE(cb->se_func_info.eramFunc.eram_set_func, nullptr);
        EXPECT_NE(cb->se_func_info.eramFunc.eram_get_func, nullptr);
    }
    // the two promiscuous tables share one layout
    EXPECT_EQ(dpp_apt_get_func(0, 10)->se_func_info.eramFunc.eram_set_func,
              dpp_apt_get_func(0, 11)->se_func_info.eramFunc.eram_set_func);
}

TEST_F(AptPlan, HashDescriptorsAndKeyHeaders)
{
    struct Row {
        uint32_t sdt, width, table_id, rsp_mode;
        uint8_t header;
    };
    // Every expected header equals 0x80 | width << 5 | table id, for example SDT 90: 0x80 | 0x20 |
    // 28 = 0xBC, and SDT 76: 0x80 | 0x40 | 12 = 0xCC.
    const Row rows[] = {
        {64, 1, 0, 0, 0xA0},  {65, 1, 1, 0, 0xA1},  {66, 1, 2, 0, 0xA2},  {67, 1, 3, 0, 0xA3},  {76, 2, 12, 2, 0xCC},
        {77, 2, 13, 2, 0xCD}, {78, 2, 14, 2, 0xCE}, {79, 2, 15, 2, 0xCF}, {90, 1, 28, 0, 0xBC},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.sdt);
        DPP_SDTTBL_HASH_T d{};
        ASSERT_EQ(dpp_soft_sdt_tbl_get(0, r.sdt, DPP_SDT_TBLT_HASH, &d), DPP_OK);
        EXPECT_EQ(d.table_type, 3u);
        EXPECT_EQ(d.hash_id, 0u);
        EXPECT_EQ(d.hash_table_width, r.width);
        EXPECT_EQ(d.key_size, 8u);
        EXPECT_EQ(d.hash_table_id, r.table_id);
        EXPECT_EQ(d.learn_en, 0u);
        EXPECT_EQ(d.keep_alive, 0u);
        EXPECT_EQ(d.keep_alive_baddr, 0u);
        EXPECT_EQ(d.rsp_mode, r.rsp_mode);
        EXPECT_EQ(d.hash_clutch_en, 0u);
        uint8_t h = 0;
        ASSERT_EQ(dpp_apt_hash_key_header_get(0, r.sdt, &h), DPP_OK);
        EXPECT_EQ(h, r.header);
        const SE_APT_CALLBACK_T *cb = dpp_apt_get_func(0, r.sdt);
        EXPECT_EQ(cb->table_type, 3u);
        EXPECT_NE(cb->se_func_info.hashFunc.hash_set_func, nullptr);
        EXPECT_NE(cb->se_func_info.hashFunc.hash_get_func, nullptr);
        // The hash table registry is indexed by the descriptor's table id, and its key type must
        // match the descriptor's width.
        EXPECT_EQ(g_tbl_id_info[0][0][r.table_id].is_init, 1u);
        EXPECT_EQ(g_tbl_id_info[0][0][r.table_id].key_type, r.width);
        EXPECT_EQ(g_tbl_id_info[0][0][r.table_id].actu_key_size, 8u);
    }
}

TEST_F(AptPlan, AclDescriptors)
{
    struct Row {
        uint32_t sdt, key_mode, table_id, as_base, as_rsp, depth;
        bool has_layout;
    };
    // Only SDT 131 has a packing function. SDT 130 is described and configured but has no way to
    // turn a rule into a key.
    const Row rows[] = {
        {130, 0, 2, 0x38000, 3, 2048, false},
        {131, 1, 3, 0x38B00, 2, 1024, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.sdt);
        DPP_SDTTBL_ETCAM_T d{};
        ASSERT_EQ(dpp_soft_sdt_tbl_get(0, r.sdt, DPP_SDT_TBLT_eTCAM, &d), DPP_OK);
        EXPECT_EQ(d.table_type, 5u);
        EXPECT_EQ(d.etcam_id, 0u);
        EXPECT_EQ(d.etcam_key_mode, r.key_mode);
        EXPECT_EQ(d.etcam_table_id, r.table_id);
        EXPECT_EQ(d.no_as_rsp_mode, 0u);
        EXPECT_EQ(d.as_en, 1u);
        EXPECT_EQ(d.as_eram_baddr, r.as_base);
        EXPECT_EQ(d.as_rsp_mode, r.as_rsp);
        EXPECT_EQ(d.etcam_table_depth, r.depth);
        const SE_APT_CALLBACK_T *cb = dpp_apt_get_func(0, r.sdt);
        EXPECT_EQ(cb->table_type, 5u);
        EXPECT_EQ(cb->se_func_info.aclFunc.acl_set_func != nullptr, r.has_layout);
    }
    // a table without a packing function takes no entries
    uint8_t rule[256] = {};
    // Without acl_set_func the insert stops at the missing layout with POINT_NULL, whatever the
    // rule buffer holds.
    EXPECT_EQ(dpp_apt_dtb_acl_entry_insert(&dev(), queue(), 130, rule), DPP_NP_RC_POINT_NULL);
}

TEST_F(AptPlan, CallbackRecordsOutsideThePlan)
{
    // These SDT numbers sit just beside the planned ranges or at the ends of the store. Each has a
    // record of type 0, and both entry calls refuse them with POINT_NULL.
    for (uint32_t sdt : {9u, 12u, 13u, 63u, 68u, 80u, 91u, 129u, 132u, 255u}) {
        SCOPED_TRACE(sdt);
        const SE_APT_CALLBACK_T *cb = dpp_apt_get_func(0, sdt);
        ASSERT_NE(cb, nullptr);
        EXPECT_EQ(cb->table_type, 0u);
        uint32_t rec[4] = {};
        EXPECT_EQ(dpp_apt_dtb_eram_insert(&dev(), queue(), sdt, 0, rec), DPP_NP_RC_POINT_NULL);
        EXPECT_EQ(dpp_apt_dtb_hash_insert(&dev(), queue(), sdt, rec), DPP_NP_RC_POINT_NULL);
    }
    // Records exist for slots 0 and 1 and SDTs 0..255. Slot 2 and SDT 256 lie outside the store
    // and give null.
    EXPECT_EQ(dpp_apt_get_func(2, 0), nullptr);
    EXPECT_EQ(dpp_apt_get_func(0, 256), nullptr);
    EXPECT_NE(dpp_apt_get_func(1, 255), nullptr);

    // the kinds of table a callback record keeps
    DPP_APT_ERAM_TABLE_T any{};
    fresh();
    // Types 4, 0 and 6 are all refused with 1. Only type 4 is checked for the invalid-type log
    // line, and the record for SDT 200 stays at type 0.
    EXPECT_EQ(dpp_apt_set_callback(1, 200, 4, &any), 1u) << "LPM";
    EXPECT_TRUE(np_log_contains("dpp_apt_se_set_callback table_type[ 4 ] is invalid!"));
    EXPECT_EQ(dpp_apt_set_callback(1, 200, 0, &any), 1u);
    EXPECT_EQ(dpp_apt_set_callback(1, 200, 6, &any), 1u);
    EXPECT_EQ(dpp_apt_get_func(1, 200)->table_type, 0u) << "nothing recorded";
    // A bad slot or SDT number is a VALUE_INVALID, and a null table description is a POINT_NULL.
    EXPECT_EQ(dpp_apt_set_callback(2, 0, 1, &any), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_apt_set_callback(0, 256, 1, &any), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_apt_set_callback(0, 1, 1, nullptr), DPP_NP_RC_POINT_NULL);
}

// The bulks reserve all forty zcells and zregs of zblocks 0..9 in index
// order, as the adapter's own transcription of the plan has them.
TEST_F(AptPlan, BulkReservationsMatchThePlan)
{
    const DPP_SE_CFG *se = g_apt_se_cfg[0];
    ASSERT_NE(se, nullptr);
    np_emu::HashSearchConfig plan = np_emu::hash_search_config_plan();
    // There are 32 zblocks of four zcells and four zregs each. The plan indexes them flat as 4 z +
    // j, so zcell 13 is zblock 3, cell 1.
    for (uint32_t z = 0; z < 32; z++) {
        SCOPED_TRACE(z);
        EXPECT_EQ(se->zblk_info[z].is_used != 0, z < 10) << "function 0 owns zblocks 0..9";
        EXPECT_EQ(plan.zblock[z].enabled, z < 10);
        for (uint32_t j = 0; j < 4; j++) {
            const SE_ZCELL_CFG &zc = se->zblk_info[z].zcell_info[j];
            // Bit 0 of the flag marks a mono reservation. The bulk id is only meaningful, and only
            // compared, when that bit is set.
            EXPECT_EQ((zc.flag & 1) != 0, plan.zcell[4 * z + j].mono);
            if (plan.zcell[4 * z + j].mono) {
                EXPECT_EQ(zc.bulk_id, plan.zcell[4 * z + j].bulk);
            }
            const SE_ZREG_CFG &zr = se->zblk_info[z].zreg_info[j];
            EXPECT_EQ((zr.flag & 1) != 0, plan.zreg[4 * z + j].mono);
            if (plan.zreg[4 * z + j].mono) {
                EXPECT_EQ(zr.bulk_id, plan.zreg[4 * z + j].bulk);
            }
        }
    }
    // the ranges of the plan itself
    struct Range {
        uint32_t bulk, first, last;
    };
    // The ranges cover cells 0..39 without gaps: 11 + 22 + 3 + 2 + 2 = 40. Cell c lives in zblock
    // c / 4, slot c % 4, so cell 33 is zblock 8, cell 1.
    for (const Range r : {Range{0, 0, 10}, Range{3, 11, 32}, Range{5, 33, 35}, Range{6, 36, 37}, Range{7, 38, 39}}) {
        for (uint32_t c = r.first; c <= r.last; c++) {
            EXPECT_EQ(se->zblk_info[c / 4].zcell_info[c % 4].bulk_id, r.bulk) << c;
        }
    }
    DPP_HASH_CFG *h = nullptr;
    // dpp_hash_cfg_get takes a non-const configuration. Only hash function 0 is read here.
    ASSERT_EQ(dpp_hash_cfg_get(const_cast<DPP_SE_CFG *>(se), 0, &h), DPP_OK);
    for (uint32_t b = 0; b < 8; b++) {
        // Exactly the five bulks that own zcell ranges above must have a mono ZCAM table and mono
        // RAM. Bulks 1, 2 and 4 must have neither.
        bool planned = b == 0 || b == 3 || b == 5 || b == 6 || b == 7;
        EXPECT_EQ(h->hash_stat.p_bulk_zcam_mono[b] != nullptr, planned) << b;
        EXPECT_EQ(h->bulk_ram_mono[b] != 0, planned) << b;
    }
    EXPECT_EQ(h->ddr_valid, 0u) << "no DDR";
}

// A second global set-up of a slot keeps its configuration.
TEST_F(AptPlan, GlobalSetUpTwiceKeepsTheConfiguration)
{
    DPP_SE_CFG *se = g_apt_se_cfg[0];
    DPP_HASH_CFG *h = nullptr;
    ASSERT_EQ(dpp_hash_cfg_get(se, 0, &h), DPP_OK);
    // g_vexa_malloc_num counts live allocations. An unchanged count after the second set-up shows
    // it reused everything instead of allocating again.
    uint32_t start = g_vexa_malloc_num;
    ASSERT_EQ(dpp_apt_hash_global_res_init(&dev()), DPP_OK);
    EXPECT_EQ(g_apt_se_cfg[0], se);
    EXPECT_EQ(dpp_se_cfg[0], se);
    DPP_HASH_CFG *again = nullptr;
    ASSERT_EQ(dpp_hash_cfg_get(se, 0, &again), DPP_OK);
    EXPECT_EQ(again, h) << "the hash function and its mirror are the same";
    EXPECT_EQ(g_vexa_malloc_num, start) << "nothing new allocated";
    // so are the plan's function and bulks: a second set-up of them changes nothing
    EXPECT_EQ(dpp_flow_init(&dev()), DPP_OK) << "the slot is set up: nothing to do";
}

TEST_F(AptPlan, TheVportQueueRingsSitInItsBlock)
{
    DPP_DTB_MGR_T *mgr = dpp_dtb_mgr_get(0, 0);
    ASSERT_NE(mgr, nullptr);
    // queue() is the registered vport's queue, indexed directly into the manager's per-queue
    // records.
    const DPP_DTB_QUEUE_INFO_T &qi = mgr->queue_info[queue()];
    EXPECT_EQ(qi.init_flag, 1u);
    EXPECT_EQ(qi.vport, pf_info().vport);
    EXPECT_EQ(qi.vector, 0u);
    EXPECT_EQ(qi.tab_down.start_phy_addr, block().dma_phy_addr);
    EXPECT_EQ(qi.tab_down.start_vir_addr, block().dma_vir_addr);
    // The up ring starts 0x100400 = 1,049,600 bytes in, which is 64 items of 16400 bytes. The down
    // ring fills the space before it, and the two rings together fill the 0x200800-byte block.
    EXPECT_EQ(qi.tab_up.start_phy_addr, block().dma_phy_addr + 0x100400);
    EXPECT_EQ(qi.tab_up.start_vir_addr, block().dma_vir_addr + 0x100400);
    EXPECT_EQ(qi.tab_down.item_size, 16400u);
    EXPECT_EQ(qi.tab_up.item_size, 16400u);
    EXPECT_EQ(block().dma_size, 0x200800u);
    EXPECT_EQ(g_dtb_queue_dump_addr_rb[0][0][queue()].is_init, 1u) << "the registry came with the queue";
}

TEST_F(AptPlan, SdtPrintShowsThePlannedDescriptors)
{
    struct Case {
        uint32_t sdt;
        std::vector<std::string> lines;
    };
    // There is one table of each kind, and only a few of its fields are checked. Each expected
    // line must appear exactly once in the print.
    const Case cases[] = {
        {1,
         {sdt_line("eram_mode", 3), sdt_line("eram_base_addr", 0x8001),
          sdt_line("eram_table_depth", 1280)}},
        {77,
         {sdt_line("hash_table_width", 2), sdt_line("hash_table_id", 13),
          sdt_line("rsp_mode", 2), sdt_line("key_size", 8)}},
        {131,
         {sdt_line("etcam_key_mode", 1), sdt_line("etcam_table_id", 3),
          sdt_line("as_eram_baddr", 0x38B00), sdt_line("etcam_table_depth", 1024)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sdt);
        // fresh() empties the log before each print, so the counts see only this table's lines.
        fresh();
        ASSERT_EQ(diag_dpp_sdt_tbl_prt(c.sdt), DPP_OK);
        for (const auto &l : c.lines) {
            EXPECT_EQ(log_exact(l), 1u) << l << log_messages();
        }
    }
}

} // namespace

namespace {

using namespace np_test;

// The plan steps refuse a bad device, no rows, too many rows and a row whose
// descriptor cannot be written, each with its status and a line that names
// the step the caller called.
TEST_F(AptPlan, PlanStepsRefuseBadArgumentsNamingThemselves)
{
    // Slot 64 is one past the range 0..0x3f that the expected message reports.
    DPP_DEV_T bad_slot = dev();
    bad_slot.pcie_channel.slot = 64;
    DPP_APT_HASH_FUNC_RES_T func[1] = {};
    DPP_APT_HASH_BULK_RES_T bulk[1] = {};
    DPP_APT_HASH_TABLE_T hash[1] = {};
    DPP_APT_ERAM_TABLE_T eram[1] = {};
    DPP_APT_DDR_TABLE_T ddr[1] = {};
    // an SDT number past the descriptor store
    hash[0].sdtNo = 300;
    eram[0].sdtNo = 300;
    ddr[0].sdtNo = 300;
    using Step = std::function<DPP_STATUS(DPP_DEV_T *, uint32_t, bool)>;
    struct Case {
        const char *name;
        uint32_t max;
        Step step;   // (device, count, with rows)
        bool writes_descriptors;
    };
    const Case steps[] = {
        {"dpp_apt_hash_func_res_init", DPP_APT_HASH_FUNC_NUM_MAX,
         [&](DPP_DEV_T *d, uint32_t n, bool rows) { return dpp_apt_hash_func_res_init(d, n, rows ? func : nullptr); },
         false},
        {"dpp_apt_hash_bulk_res_init", DPP_APT_HASH_BULK_NUM_MAX,
         [&](DPP_DEV_T *d, uint32_t n, bool rows) { return dpp_apt_hash_bulk_res_init(d, n, rows ? bulk : nullptr); },
         false},
        {"dpp_apt_hash_tbl_res_init", DPP_APT_HASH_TBL_NUM_MAX,
         [&](DPP_DEV_T *d, uint32_t n, bool rows) { return dpp_apt_hash_tbl_res_init(d, n, rows ? hash : nullptr); },
         true},
        {"dpp_apt_eram_res_init", DPP_APT_ERAM_TBL_NUM_MAX,
         [&](DPP_DEV_T *d, uint32_t n, bool rows) { return dpp_apt_eram_res_init(d, n, rows ? eram : nullptr); },
         true},
        {"dpp_apt_ddr_res_init", DPP_APT_DDR_TBL_NUM_MAX,
         [&](DPP_DEV_T *d, uint32_t n, bool rows) { return dpp_apt_ddr_res_init(d, n, rows ? ddr : nullptr); }, true},
    };
    for (const Case &c : steps) {
        SCOPED_TRACE(c.name);
        const std::string name = c.name;
        fresh();
        // The refusals run in this order: a null device, a bad slot, null rows, one past the
        // maximum count. The log text is matched exactly, spacing included, and the two message
        // shapes differ around the function name.
        EXPECT_EQ(c.step(nullptr, 1, true), DPP_NP_RC_POINT_NULL);
        EXPECT_TRUE(np_log_contains("[Error:POINT NULL] ! FUNCTION : " + name + "!")) << log_messages();
        fresh();
        EXPECT_EQ(c.step(&bad_slot, 1, true), DPP_NP_RC_VALUE_INVALID);
        EXPECT_TRUE(np_log_contains("[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f] ! FUNCTION :" + name + " !"))
            << log_messages();
        fresh();
        EXPECT_EQ(c.step(&dev(), 1, false), DPP_NP_RC_POINT_NULL);
        EXPECT_TRUE(np_log_contains("[Error:POINT NULL] ! FUNCTION : " + name + "!")) << log_messages();
        fresh();
        // The count max + 1 is refused with both values printed in hex.
        EXPECT_EQ(c.step(&dev(), c.max + 1, true), DPP_NP_RC_VALUE_INVALID);
        EXPECT_TRUE(np_log_contains(strf("[Error:VALUE[0x%x] INVALID] [max=0x%x] ! FUNCTION :%s !", c.max + 1, c.max,
                                         c.name)))
            << log_messages();
        if (c.writes_descriptors) {
            fresh();
            // A valid device, one row and a count of 1 pass every check up to the descriptor
            // write, which fails for SDT 300 and is reported as VALUE_INVALID naming the step.
            EXPECT_EQ(c.step(&dev(), 1, true), DPP_NP_RC_VALUE_INVALID);
            EXPECT_TRUE(np_log_contains(name + " Call dpp_sdt_tbl_write Fail!")) << log_messages();
        }
    }
}

} // namespace
