// Load and unload: the SDT manager and the PPU cluster map come with
// device 0 and go with it; a load that fails on them undoes itself.
#include "ppu_test_util.h"

#include "dpp_init.h"
#include "dpp_sdt_mgr.h"

using namespace ppu_test;

namespace {

// Nothing loaded: each scenario loads and unloads itself.
class PpuLoad : public np_test::Fixture {
protected:
    PpuLoad() : Fixture({.load = np_test::Load::none, .pfs = 0}) {}

    void TearDown() override
    {
        EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], nullptr);
        EXPECT_EQ(g_sdt_mgr.channel_num, 0u);
        Fixture::TearDown();
    }
};

TEST_F(PpuLoad, LoadBringsTheSdtTableAndClusterMap)
{
    std::memset(g_ppu_cls_bit_map, 0, sizeof(g_ppu_cls_bit_map));
    ASSERT_EQ(dpp_np_init(), 0);
    ASSERT_NE(g_sdt_mgr.sdt_tbl_array[0], nullptr);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[1], nullptr);
    EXPECT_EQ(g_sdt_mgr.is_init, 1u);
    EXPECT_EQ(g_sdt_mgr.channel_num, 1u);
    for (uint32_t c = 0; c < 6; c++) {
        EXPECT_EQ(g_ppu_cls_bit_map[0].cls_use[c], 1u) << c;
    }
    for (uint32_t m = 0; m < 3; m++) {
        EXPECT_EQ(g_ppu_cls_bit_map[0].instr_mem[m], 1u) << m;
    }
    EXPECT_EQ(g_ppu_cls_bit_map[1].cls_use[0], 0u);
    EXPECT_TRUE(bed().agent_messages().empty()) << "no hardware at load";

    vxp_user_log_clear();
    dpp_np_exit();
    EXPECT_EQ(log_count("Fail!"), 0u);
    // the cluster map stays; a new load writes it again
    EXPECT_EQ(g_ppu_cls_bit_map[0].cls_use[5], 1u);
}

// The SDT table is the second allocation of the load (after the device
// record): its failure is reported through dpp_init and undone entirely.
TEST_F(PpuLoad, SdtTableOutOfMemory)
{
    vxp_user_kmalloc_fail_nth(2);
    EXPECT_EQ(dpp_np_init(), -12);
    vxp_user_kmalloc_fail_nth(0);
    EXPECT_EQ(log_count("[ErrorCode:0x1201] !-- dpp_sdt_init Call dpp_sdt_mgr_create Fail!\n"), 1u);
    EXPECT_EQ(log_count("[ErrorCode:0x1201] !-- dpp_init Call dpp_sdt_init Fail!\n"), 1u);
    EXPECT_EQ(log_count("[ErrorCode:0x1201] !-- dpp_np_init Call dpp_init Fail!\n"), 1u);
    EXPECT_EQ(log_count("[dpp_np_init] success.\n"), 0u);

    ASSERT_EQ(dpp_np_init(), 0);
    dpp_np_exit();
}

// A load that fails after dpp_init (here the device record is there, the
// SDT table too) takes the SDT table back with the device.
TEST_F(PpuLoad, UninitReleasesTheSdtTable)
{
    ASSERT_EQ(dpp_init(0), DPP_OK);
    ASSERT_NE(g_sdt_mgr.sdt_tbl_array[0], nullptr);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start() + 2);
    ASSERT_EQ(dpp_uninit(0), DPP_OK);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], nullptr);
}

TEST_F(PpuLoad, UnloadKeepsTheSoftStore)
{
    ASSERT_EQ(dpp_np_init(), 0);
    DPP_DEV_T dev{};
    DPP_SDTTBL_PORTTBL_T p{DPP_SDT_TBLT_PORTTBL, 1};
    ASSERT_EQ(dpp_sdt_tbl_write(&dev, 250, DPP_SDT_TBLT_PORTTBL, &p, DPP_SDT_OPER_ADD), DPP_OK);
    dpp_np_exit();
    DPP_SDT_TBL_DATA_T d{};
    ASSERT_EQ(dpp_sdt_tbl_data_get(0, 250, &d), DPP_OK);
    EXPECT_EQ(d.data_high32, 0xC0000000u);
    EXPECT_EQ(d.data_low32, 1u);
}

} // namespace
