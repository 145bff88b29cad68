// Several PFs of one slot changing the same LAG group and the same uplink
// port entry at once, while the adapter completes DTB jobs on its own
// thread: the PFs share these tables, and every read-modify-write holds
// the slot's lock, so no PF's change is lost.
#include "rss_test_util.h"

#include <thread>

namespace {

using namespace rss_test;

class LagUplinkThreads : public RssBed {
protected:
    LagUplinkThreads() : RssBed(4) {}

    // real time from here: room for completions behind several threads
    void start_worker()
    {
        ASSERT_EQ(dpp_dtb_down_table_overtime_set(2000000), DPP_OK);
        bed().set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
        bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 20});
    }
    void stop_worker() { bed().set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock); }
};

// Four PFs own seven ports of one group between them (PF i: ports 2i and
// 2i + 1, the last PF port 6 only).  Each adds and deletes its ports over
// and over and ends with them added: every member and the count are there.
TEST_F(LagUplinkThreads, MembersOfOneGroupFromSeveralPfs)
{
    constexpr uint32_t kGroup = 3;
    constexpr int kRounds = 6;
    ASSERT_EQ(dpp_lag_group_create(&pf_info(0), kGroup), DPP_OK);
    start_worker();
    std::vector<DPP_STATUS> results(pf_count(), DPP_OK);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < pf_count(); i++) {
        threads.emplace_back([&, i] {
            DPP_PF_INFO_T pf = pf_info(i);
            std::vector<uint32_t> ports = {static_cast<uint32_t>(2 * i)};
            if (2 * i + 1 < 7) {
                ports.push_back(static_cast<uint32_t>(2 * i + 1));
            }
            for (int r = 0; r <= kRounds; r++) {
                for (uint32_t p : ports) {
                    if (DPP_STATUS rc = dpp_lag_group_member_add(&pf, kGroup, p)) {
                        results[i] = rc;
                        return;
                    }
                }
                if (r == kRounds) {
                    break;
                }
                for (uint32_t p : ports) {
                    if (DPP_STATUS rc = dpp_lag_group_member_del(&pf, kGroup, p)) {
                        results[i] = rc;
                        return;
                    }
                }
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    stop_worker();
    for (DPP_STATUS rc : results) {
        EXPECT_EQ(rc, DPP_OK);
    }
    LagEntry e = lag_entry(kGroup);
    EXPECT_EQ(e.member_bitmap, 0xFE00u) << "ports 0..6";
    EXPECT_EQ(e.member_num, 7u);
    EXPECT_EQ(e.bond_mode, 2u);
    EXPECT_EQ(e.hit, 1u);
}

// Four PFs each set their own attributes of the same uplink port, with
// values that change every round; the last value of every attribute is
// in the entry.
TEST_F(LagUplinkThreads, AttributesOfOnePortFromSeveralPfs)
{
    constexpr uint32_t kPort = 11;
    constexpr uint32_t kRounds = 8;
    // PF i owns two attributes
    const std::vector<std::vector<uint32_t>> owned = {{1, 3}, {5, 10}, {13, 14}, {18, 7}};
    start_worker();
    std::vector<DPP_STATUS> results(pf_count(), DPP_OK);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < pf_count(); i++) {
        threads.emplace_back([&, i] {
            DPP_PF_INFO_T pf = pf_info(i);
            for (uint32_t r = 1; r <= kRounds; r++) {
                for (uint32_t id : owned[i]) {
                    if (DPP_STATUS rc = dpp_uplink_phy_attr_set(&pf, kPort, id, r * 3 + id)) {
                        results[i] = rc;
                        return;
                    }
                }
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    stop_worker();
    for (DPP_STATUS rc : results) {
        EXPECT_EQ(rc, DPP_OK);
    }
    for (const auto &ids : owned) {
        for (uint32_t id : ids) {
            EXPECT_EQ(uplink_field(kPort, id), (kRounds * 3 + id) & uplink_attr(id).mask())
                << uplink_attr(id).name << " was lost";
        }
    }
    EXPECT_EQ(uplink_field(kPort, 20), 1u);
}

} // namespace
