// Load failure sweep: each way the load can fail is made to fail at its
// k-th occurrence, k = 1, 2, ... until the load gets through.  Every failed
// load must report its errno, keep nothing (no allocation, no socket, no
// device manager) and leave the emulated adapter without a violation; the
// load and unload that follow must work and give everything back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_netlink.h"
#include "dpp_np_api.h"
#include "np_emu.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace {

constexpr int kEnomem = 12;
constexpr int kEio = 5;
// No load makes this many calls of one kind: reaching it means the load
// never gets through and the sweep would not end.
constexpr uint32_t kSweepLimit = 64;

size_t log_count(const std::string &needle)
{
    size_t n = 0;
    for (const auto &r : np_log_records()) {
        if (std::string(r.text).find(needle) != std::string::npos) {
            n++;
        }
    }
    return n;
}

// One kind of call that can fail during the load.
struct FailPoint {
    const char *what;
    void (*fail_nth)(uint32_t nth);   // fail the nth call from now (1 = next); 0 disarms
    int rc;                           // what the load returns when it fails this way
    uint32_t min_failures;            // loads that must have failed before one got through
};

void fail_kmalloc(uint32_t nth) { vxp_user_kmalloc_fail_nth(nth); }
void fail_socket_create(uint32_t nth) { vxp_user_netlink_fail_nth(VXP_NL_FAIL_CREATE, nth); }
void fail_message_alloc(uint32_t nth) { vxp_user_netlink_fail_nth(VXP_NL_FAIL_ALLOC, nth); }
void fail_message_put(uint32_t nth) { vxp_user_netlink_fail_nth(VXP_NL_FAIL_PUT, nth); }

// The load allocates the device record and the SDT table and opens the
// netlink socket; it sends no netlink message, so those two points are
// never reached (and would be -EIO if they were).
const FailPoint kFailPoints[] = {
    {"allocation", fail_kmalloc, -kEnomem, 1},
    {"netlink socket creation", fail_socket_create, -kEio, 1},
    {"netlink message allocation", fail_message_alloc, -kEio, 0},
    {"netlink message header", fail_message_put, -kEio, 0},
};

class LoadSweep : public ::testing::TestWithParam<FailPoint> {
protected:
    void SetUp() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        vxp_user_netlink_set_path(nullptr);
        malloc_start_ = g_vexa_malloc_num;
        live_start_ = vxp_user_kmalloc_live();
    }

    void TearDown() override
    {
        GetParam().fail_nth(0);
        EXPECT_EQ(dpp_dev_mgr_get(), nullptr) << "each case ends unloaded";
        EXPECT_EQ(bed_.teardown_check(), std::vector<std::string>{});
    }

    // Nothing of the module is left: allocations, the socket and its buffers,
    // the device manager; the adapter saw nothing wrong.
    void expect_nothing_kept(const std::string &when)
    {
        SCOPED_TRACE(when);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start_);
        EXPECT_EQ(vxp_user_kmalloc_live(), live_start_);
        EXPECT_EQ(vxp_user_netlink_skb_live(), 0);
        EXPECT_EQ(dpp_netlink_sk, nullptr);
        EXPECT_EQ(dpp_dev_mgr_get(), nullptr);
        EXPECT_EQ(bed_.violations(), std::vector<std::string>{});
    }

    // A load and an unload that work, and give back what they took.
    void expect_clean_cycle(const std::string &when)
    {
        SCOPED_TRACE(when);
        vxp_user_log_clear();
        ASSERT_EQ(dpp_np_init(), 0);
        EXPECT_NE(dpp_netlink_sk, nullptr);
        dpp_np_exit();
        EXPECT_EQ(log_count("[dpp_np_exit] success.\n"), 1u);
        EXPECT_EQ(log_count("Fail!"), 0u);
        expect_nothing_kept("after the unload");
    }

    np_emu::Bed bed_;
    uint32_t malloc_start_ = 0;
    int64_t live_start_ = 0;
};

TEST_P(LoadSweep, EveryFailureIsUndone)
{
    const FailPoint &fp = GetParam();
    uint32_t failures = 0;
    bool loaded = false;
    for (uint32_t k = 1; k <= kSweepLimit; k++) {
        const std::string at = std::string(fp.what) + " " + std::to_string(k);
        SCOPED_TRACE(at);
        vxp_user_log_clear();
        fp.fail_nth(k);
        int rc = dpp_np_init();
        fp.fail_nth(0);   // a load that got through leaves the injection armed
        if (rc == 0) {
            loaded = true;
            EXPECT_EQ(log_count("[dpp_np_init] success.\n"), 1u);
            dpp_np_exit();
            expect_nothing_kept("the unload after the load got through");
            break;
        }
        failures++;
        EXPECT_EQ(rc, fp.rc);
        EXPECT_EQ(log_count("[dpp_np_init] start.\n"), 1u);
        EXPECT_EQ(log_count("[dpp_np_init] success.\n"), 0u);
        EXPECT_EQ(log_count("!-- dpp_np_init Call "), 1u) << "the failing step is named once";
        expect_nothing_kept("after the failed load");
        expect_clean_cycle("the next load and unload");
    }
    EXPECT_TRUE(loaded) << "no load got through in " << kSweepLimit << " tries";
    EXPECT_GE(failures, fp.min_failures);
}

INSTANTIATE_TEST_SUITE_P(FailPoints, LoadSweep, ::testing::ValuesIn(kFailPoints),
                         [](const ::testing::TestParamInfo<FailPoint> &info) {
                             std::string name;
                             for (const char *c = info.param.what; *c != '\0'; c++) {
                                 name += (*c == ' ') ? '_' : *c;
                             }
                             return name;
                         });

} // namespace
