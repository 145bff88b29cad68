// The issue, the probe and the wait reach an element's words directly only
// while the checked accessors would let them through; otherwise the
// accessors run and refuse with their own lines.
#include "dtb_test_util.h"

namespace {

using namespace dtb_test;

TEST_F(DtbQueue, ElementAtAddressZeroTakesTheCheckedAccessor)
{
    DPP_DTB_QUEUE_INFO_T &info = dpp_dtb_mgr_get(0, 0)->queue_info[queue()];
    ASSERT_EQ(info.tab_down.wr_index, 0u) << "the probe starts at element 0";
    uint64_t vir = info.tab_down.start_vir_addr;
    info.tab_down.start_vir_addr = 0;

    struct Case {
        const char *desc;
        DPP_STATUS rc;
    } cases[] = {
        {"issue: the probe's ack read",
         [&] {
             uint32_t e = 0;
             auto blk = eram64_block(1);
             return dpp_dtb_tab_down_info_set(&dev(), queue(), 0, static_cast<uint32_t>(blk.size() / 4),
                                              reinterpret_cast<const uint32_t *>(blk.data()), &e);
         }()},
        {"wait: the first ack read", dpp_dtb_tab_down_success_status_check(&dev(), queue(), 0)},
    };
    info.tab_down.start_vir_addr = vir;
    for (const auto &c : cases) {
        EXPECT_EQ(c.rc, VEXA_RC_POINT_NULL) << c.desc;
    }
    EXPECT_EQ(log_count("FUNCTION : dpp_dtb_rd32!"), 2u) << "the accessor's own refusal, once per call";
    EXPECT_EQ(log_count("Call dpp_dtb_rd32 Fail!"), 2u);
    EXPECT_EQ(log_count("Call dpp_dtb_item_ack_rd Fail!"), 2u);
    for (const auto &w : writes()) {
        EXPECT_NE(w.addr, reg_off(queue(), 2)) << "nothing kicked";
    }

    // the ring as it was: the next issue takes element 1 (the refused probe
    // counted) and completes
    info.tab_down.wr_index = 0;
    uint32_t e = 99;
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(e, 0u);
}

} // namespace
