// The DTB switches are set by the command shell's thread while element
// issues and waits read them on others.  Run it under ThreadSanitizer too:
// every access to a switch is atomic.
#include "dtb_test_util.h"

#include <atomic>
#include <thread>

namespace {

using namespace dtb_test;

class DtbSwitchThreads : public DtbQueue {};

TEST_F(DtbSwitchThreads, ShellSetsSwitchesWhileWritersWait)
{
    constexpr uint32_t kWrites = 200;
    std::atomic<bool> done{false};
    std::thread shell([&] {
        // the values in force stay what they are: only the accesses race
        while (!done.load()) {
            EXPECT_EQ(dpp_dtb_prt_disable(), DPP_OK);
            EXPECT_EQ(dpp_dtb_debug_fun_disable(), DPP_OK);
            EXPECT_EQ(dpp_dtb_soft_perf_test_set(0), DPP_OK);
            EXPECT_EQ(dpp_dtb_hardware_perf_test_set(0), DPP_OK);
            EXPECT_EQ(dpp_dtb_down_table_overtime_set(2000), DPP_OK);
            EXPECT_EQ(dpp_dtb_dump_table_overtime_set(5000000), DPP_OK);
            std::this_thread::yield();
        }
    });
    uint32_t failed = 0;
    for (uint32_t i = 0; i < kWrites; i++) {
        uint32_t e = 0;
        failed += write_block(eram64_block(1, i), &e) != DPP_OK ? 1 : 0;
    }
    done.store(true);
    shell.join();
    EXPECT_EQ(failed, 0u);
    // the last write's two words in row 0, bytes 8..15
    EXPECT_EQ(bed().eram_row(0, 0), Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, kWrites - 1, 0, 0, 0, kWrites}));
    EXPECT_EQ(dpp_dtb_down_table_overtime_get(), 2000u);
    EXPECT_EQ(dpp_dtb_prt_get(), 0u);
}

} // namespace
