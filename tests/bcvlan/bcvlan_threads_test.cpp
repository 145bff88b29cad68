// VFs of two PFs of one endpoint that carry the same VF number share their
// function index, and with it the rows of the VLAN filter and VLAN offload
// tables.  Their read-modify-writes run at once here, with the adapter
// completing DTB jobs on its own thread: no VLAN bit and no offload field
// is lost.  Bonds of many VFs of one PF at once keep every bit as well.
#include "bcvlan_test_util.h"

#include <thread>

namespace {

using namespace bcvlan_test;

class BcVlanThreads : public BcVlanBed {
protected:
    BcVlanThreads() : BcVlanBed(2) {}

    void go_async()
    {
        ASSERT_EQ(dpp_dtb_down_table_overtime_set(2000000), DPP_OK);
        ASSERT_EQ(dpp_dtb_dump_table_overtime_set(2000000), DPP_OK);
        bed().set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
        bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 20});
    }
    void go_sync() { bed().set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock); }
};

TEST_F(BcVlanThreads, SharedVlanRowsLoseNoUpdate)
{
    // VF 9 of PF 0 and VF 9 of PF 1: function index 9 for both
    std::vector<DPP_PF_INFO_T> vfs = {{0, 0x0809}, {0, 0x0909}, {0, 0x0809}, {0, 0x0909}};
    ASSERT_EQ(dpp_vlan_filter_init(&vfs[0]), DPP_OK);
    ASSERT_EQ(dpp_vqm_vfid_vlan_init(&vfs[0]), DPP_OK);
    constexpr uint16_t kVlansPerThread = 30;
    go_async();
    std::vector<DPP_STATUS> results(vfs.size(), DPP_OK);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < vfs.size(); t++) {
        threads.emplace_back([&, t] {
            DPP_PF_INFO_T me = vfs[t];
            for (uint16_t k = 0; k < kVlansPerThread; k++) {
                // interleaved VLANs of the same groups: thread t takes t, t + 4, ...
                if (DPP_STATUS rc = dpp_add_vlan_filter(&me, static_cast<uint16_t>(k * vfs.size() + t))) {
                    results[t] = rc;
                    return;
                }
            }
            // one offload field each (attributes 4, 5, 6 and the tci)
            uint32_t attr = t < 3 ? static_cast<uint32_t>(4 + t) : 0;
            if (DPP_STATUS rc = dpp_vqm_vfid_vlan_set(&me, attr, t < 3 ? 1 : 0x0ABC)) {
                results[t] = rc;
            }
        });
    }
    for (auto &th : threads) {
        th.join();
    }
    go_sync();
    for (DPP_STATUS rc : results) {
        EXPECT_EQ(rc, DPP_OK);
    }
    uint32_t total = kVlansPerThread * static_cast<uint32_t>(vfs.size());
    for (uint32_t v = 0; v < total; v++) {
        Row r = vlan_row(v / 120, 9);
        uint32_t pos = v % 120;
        EXPECT_EQ((r.at(1 + pos / 8) >> (7 - pos % 8)) & 1u, 1u) << "VLAN " << v << " was lost";
    }
    EXPECT_EQ(vqm_vlan(9), (VqmVlan{0x0ABC, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

TEST_F(BcVlanThreads, ConcurrentBondsKeepEveryBit)
{
    constexpr uint32_t kVfs = 16;
    go_async();
    std::vector<DPP_STATUS> results(kVfs, DPP_OK);
    std::vector<std::thread> threads;
    for (uint32_t n = 0; n < kVfs; n++) {
        threads.emplace_back([&, n] {
            // VF numbers spread over all four groups
            DPP_PF_INFO_T vf{0, static_cast<uint16_t>(0x0900 | (n * 16 + n % 16))};
            if (DPP_STATUS rc = dpp_vport_bond_pf(&vf)) {
                results[n] = rc;
                return;
            }
            if (DPP_STATUS rc = dpp_vport_mc_promisc_set(&vf, 1)) {
                results[n] = rc;
            }
        });
    }
    for (auto &th : threads) {
        th.join();
    }
    go_sync();
    std::array<uint64_t, 4> words{};
    for (uint32_t n = 0; n < kVfs; n++) {
        EXPECT_EQ(results[n], DPP_OK);
        uint32_t vf = n * 16 + n % 16;
        words[vf / 64] |= vf_bit(vf);
    }
    for (uint32_t g = 0; g < 4; g++) {
        EXPECT_EQ(bc_at(4 + g), (Member{words[g], 0, 1, 0})) << g;
        EXPECT_EQ(promisc_at(kMcPromiscBase, 4 + g), (Member{words[g], 0, 1, 0})) << g;
    }
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

} // namespace
