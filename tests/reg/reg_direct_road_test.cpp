// The one-word BAR rows skip the channel routines' layers when the device
// uses the default PCIe routines and debug lines are silent: the same words
// reach the same BAR offsets in the same order, and whenever a layer could
// do something else (a routine of the device's owner, debug lines, an
// unmapped window, a missing device) the layers run with their lines.
#include <atomic>
#include <cstring>

#include "reg_test_util.h"
#include "np_test_mmio.h"
#include "vexa_comm_print.h"

namespace {

using np_emu::EventKind;
using np_test::events_of;
using np_test::log_count;
using reg_test::RegTest;

using Access = np_test::MmioAccess;
using np_test::g_routine_reads;
using np_test::g_routine_writes;

class RegDirectRoad : public RegTest {
protected:
    void TearDown() override
    {
        DPP_DEV_CFG_T *cfg = g_dev_mgr.p_dev_array[0];
        cfg->p_pcie_write_fun = dpp_dev_pcie_default_write;
        cfg->p_pcie_read_fun = dpp_dev_pcie_default_read;
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        RegTest::TearDown();
    }

    // A kick's three writes (queue 5 is not enabled: no job) and the two
    // reads of an issue; every BAR access, in order.
    std::vector<Access> issue_sequence()
    {
        bed().clear_events();
        uint32_t high[] = {0x0000000A};
        uint32_t low[] = {0x12345670};
        uint32_t len[] = {0, 1, 7};
        EXPECT_EQ(dpp_reg_bar_write(&dev(), 817, 5, high), DPP_OK);
        EXPECT_EQ(dpp_reg_bar_write(&dev(), 818, 5, low), DPP_OK);
        EXPECT_EQ(dpp_reg_bar_write(&dev(), 819, 5, len), DPP_OK);
        uint32_t vm[7] = {};
        uint32_t left[1] = {};
        EXPECT_EQ(dpp_reg_bar_read(&dev(), 821, 5, vm), DPP_OK);
        EXPECT_EQ(dpp_reg_bar_read(&dev(), 820, 5, left), DPP_OK);
        EXPECT_EQ(left[0], 32u);
        std::vector<Access> out;
        for (const auto &e : bed().events()) {
            if (e.kind == EventKind::mmio_write || e.kind == EventKind::mmio_read) {
                out.push_back({e.kind, e.addr, e.value});
            }
        }
        return out;
    }
};

TEST_F(RegDirectRoad, SameAccessesAndTheLayersLinesWhereTheyPrint)
{
    const std::vector<Access> want = {
        {EventKind::mmio_write, 0x6000 + 0xA0, 0x0000000A},
        {EventKind::mmio_write, 0x6000 + 0xA4, 0x12345670},
        {EventKind::mmio_write, 0x6000 + 0xA8, 0x20000007},
        {EventKind::mmio_read, 0x6000 + 0xB0, 0},
        {EventKind::mmio_read, 0x6000 + 0xAC, 32},
    };
    struct Case {
        const char *desc;
        uint32_t level;
        bool own_write, own_read;
        size_t debug_lines;   // the default routines' lines: two per word
    } cases[] = {
        {"default level", VEXA_TRACE_LEVEL_ERROR, false, false, 0},
        {"info level", VEXA_TRACE_LEVEL_INFO, false, false, 0},
        {"debug level", VEXA_TRACE_LEVEL_DEBUG, false, false, 10},
        {"all level", VEXA_TRACE_LEVEL_ALL, false, false, 10},
        {"above all: silent", VEXA_TRACE_LEVEL_ALL + 1, false, false, 0},
        {"own write routine", VEXA_TRACE_LEVEL_ERROR, true, false, 0},
        {"own read routine", VEXA_TRACE_LEVEL_ERROR, false, true, 0},
        {"own routines at debug level", VEXA_TRACE_LEVEL_DEBUG, true, true, 10},
    };
    for (const auto &c : cases) {
        np_test::use_counted_routines(c.own_write, c.own_read);
        vexa_comm_set_print_level(c.level);
        vxp_user_log_clear();
        std::vector<Access> got = issue_sequence();
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        EXPECT_EQ(got, want) << c.desc;
        EXPECT_EQ(g_routine_writes.load(), c.own_write ? 3u : 0u) << c.desc;
        EXPECT_EQ(g_routine_reads.load(), c.own_read ? 2u : 0u) << c.desc;
        size_t lines = log_count("dpp_dev_pcie_default_write: write abs_addr:") +
                       log_count("dpp_dev_pcie_default_write: write Addr:") +
                       log_count("dpp_dev_pcie_default_read: read abs_addr:") +
                       log_count("dpp_dev_pcie_default_read: Read Addr:");
        EXPECT_EQ(lines, c.debug_lines) << c.desc;
    }
    EXPECT_TRUE(bed().violations().empty());
}

// What the layers refuse is refused with their lines, and nothing reaches
// the BAR.
TEST_F(RegDirectRoad, LayersRefuseWithTheirLines)
{
    uint32_t rec[7] = {};
    DPP_DEV_T unmapped = dev();
    unmapped.pcie_channel.base_addr = 0;
    DPP_DEV_T no_device = dev();
    no_device.device_id = 1;
    struct Case {
        const char *desc;
        DPP_STATUS rc, want;
        const char *line;
    } cases[] = {
        {"write, window never mapped", dpp_reg_bar_write(&unmapped, 818, 0, rec), VEXA_RC_POINT_NULL,
         "FUNCTION : dpp_dev_pcie_default_write!"},
        {"read, window never mapped", dpp_reg_bar_read(&unmapped, 820, 0, rec), VEXA_RC_POINT_NULL,
         "FUNCTION : dpp_dev_pcie_default_read!"},
        {"write, no device 1", dpp_reg_bar_write(&no_device, 818, 0, rec), DPP_ERR,
         "Error: Channel[1] dev is not exist!"},
        {"read, no device 1", dpp_reg_bar_read(&no_device, 821, 0, rec), DPP_ERR,
         "Error: Channel[1] dev is not exist!"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.rc, c.want) << c.desc;
        EXPECT_GE(log_count(c.line), 1u) << c.desc;
    }
    EXPECT_EQ(log_count("Error: Channel[1] dev is not exist!"), 2u);
    expect_no_access("refusals");
}

} // namespace
