// Several PFs of one slot, and VFs of each, adding and deleting unicast MACs
// and multicast members at once on shared tables while the adapter
// completes DTB jobs on its own thread: at the end every surviving entry is
// where the NP searches with the right content, nothing else is, and the
// ZCAM audit is clean.
#include "mac_test_util.h"

#include <thread>

namespace {

using namespace mac_test;

class MacThreads : public MacBed {
protected:
    MacThreads() : MacBed(4) {}
};

TEST_F(MacThreads, ConcurrentAddsAndDeletesOnSharedTables)
{
    constexpr uint32_t kMacsPerThread = 24;
    // each PF and one VF of each: two threads per PF, every one on index 0
    // or 1 (two PFs per table)
    std::vector<DPP_PF_INFO_T> callers;
    std::vector<uint32_t> index_of;
    for (size_t i = 0; i < pf_count(); i++) {
        uint16_t pf = pf_info(i).vport;
        uint32_t index = static_cast<uint32_t>(i % 2);
        for (uint16_t vport : {pf, static_cast<uint16_t>(pf | 0x800 | (0x20 + i))}) {
            make_vport(vport, index);
            callers.push_back({0, vport});
            index_of.push_back(index);
        }
    }
    Mac group = {0x01, 0x00, 0x5E, 0x7F, 0x00, 0x01};   // one multicast MAC every caller joins

    ASSERT_EQ(dpp_dtb_down_table_overtime_set(2000000), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(2000000), DPP_OK);
    bed().set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
    bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 20});
    std::vector<DPP_STATUS> results(callers.size(), DPP_OK);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < callers.size(); t++) {
        threads.emplace_back([&, t] {
            DPP_PF_INFO_T me = callers[t];
            auto fail = [&](DPP_STATUS rc) { results[t] = rc; };
            for (uint32_t k = 0; k < kMacsPerThread; k++) {
                Mac m = mac_of(static_cast<uint32_t>(t) << 8 | k);
                if (DPP_STATUS rc = dpp_add_mac(&me, m.data())) {
                    return fail(rc);
                }
                // every other MAC goes again
                if (k % 2 == 1) {
                    if (DPP_STATUS rc = dpp_del_mac(&me, m.data())) {
                        return fail(rc);
                    }
                }
                if (k == kMacsPerThread / 2) {
                    if (DPP_STATUS rc = dpp_multi_mac_add_member(&me, group.data())) {
                        return fail(rc);
                    }
                }
            }
            uint32_t num = 0;
            if (DPP_STATUS rc = dpp_unicast_mac_dump(&me, nullptr, &num)) {
                return fail(rc);
            }
        });
    }
    for (auto &th : threads) {
        th.join();
    }
    bed().set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock);

    for (DPP_STATUS rc : results) {
        EXPECT_EQ(rc, DPP_OK);
    }
    for (size_t t = 0; t < callers.size(); t++) {
        for (uint32_t k = 0; k < kMacsPerThread; k++) {
            Mac m = mac_of(static_cast<uint32_t>(t) << 8 | k);
            if (k % 2 == 1) {
                expect_no_uc(m, index_of[t]);
            } else {
                expect_uc(m, index_of[t], vqm_vfid_of(callers[t].vport));
            }
        }
    }
    // each PF's image holds the MAC with the PF and its VF; the entries of a
    // table are those of one of its two PFs (the last rewrite wins)
    for (uint32_t index = 0; index < 2; index++) {
        np_emu::HashHit hit = mc_lookup(group, 0, index);
        ASSERT_TRUE(hit.hit);
        bool matches_one = false;
        for (size_t i = index; i < pf_count(); i += 2) {
            uint64_t bit = vf_bit(0x20 + static_cast<uint32_t>(i));
            matches_one = matches_one || hit.result == mc_result(bit, 1);
        }
        EXPECT_TRUE(matches_one);
    }
    EXPECT_EQ(audit(), std::vector<std::string>{});
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

} // namespace

namespace {

using namespace mac_test;

class MacImageThreads : public MacBed {
protected:
    MacImageThreads() : MacBed(2) {}
};

// A PF and its VF on different hash search indices change the PF's one
// multicast image at once, while a PF of another endpoint sharing the
// unicast table adds MACs and deletes all of its own again and again (the
// library's copy of the table walked while others change it): no image
// record is lost, every entry ends where it should.
TEST_F(MacImageThreads, OneImageTwoIndicesAndDeletesDuringInserts)
{
    Pf &other = add_pf(0, 1, 0);   // vport 0x1000
    ASSERT_TRUE(other.registered);
    make_vport(0x0000, 0);
    make_vport(0x0807, 1);
    make_vport(0x0100, 0);
    make_vport(0x1000, 0);
    constexpr uint32_t kMacs = 40;
    ASSERT_EQ(dpp_dtb_down_table_overtime_set(2000000), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(2000000), DPP_OK);
    bed().set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
    bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 20});
    std::vector<DPP_STATUS> results(4, DPP_OK);
    auto member_thread = [&](int t, uint16_t vport) {
        DPP_PF_INFO_T me{0, vport};
        for (uint32_t k = 0; k < kMacs; k++) {
            Mac m = mac_of(static_cast<uint32_t>(t) << 8 | k, 0x01);
            if (DPP_STATUS rc = dpp_multi_mac_add_member(&me, m.data())) {
                results[t] = rc;
                return;
            }
        }
    };
    std::vector<std::thread> threads;
    threads.emplace_back(member_thread, 0, 0x0000);
    threads.emplace_back(member_thread, 1, 0x0807);
    threads.emplace_back([&] {
        DPP_PF_INFO_T me{0, 0x0100};
        for (uint32_t k = 0; k < kMacs; k++) {
            Mac m = mac_of(0x200 | k);
            if (DPP_STATUS rc = dpp_add_mac(&me, m.data())) {
                results[2] = rc;
                return;
            }
        }
    });
    threads.emplace_back([&] {
        DPP_PF_INFO_T me{0, 0x1000};
        for (uint32_t round = 0; round < 8; round++) {
            for (uint32_t k = 0; k < 5; k++) {
                Mac m = mac_of(0x300 | (round * 5 + k));
                if (DPP_STATUS rc = dpp_add_mac(&me, m.data())) {
                    results[3] = rc;
                    return;
                }
            }
            DPP_STATUS rc = round % 2 == 0 ? dpp_unicast_all_mac_online_delete(&me) : dpp_unicast_all_mac_delete(&me);
            if (rc != DPP_OK) {
                results[3] = rc;
                return;
            }
        }
    });
    for (auto &th : threads) {
        th.join();
    }
    bed().set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock);
    for (DPP_STATUS rc : results) {
        EXPECT_EQ(rc, DPP_OK);
    }
    uint32_t valid = 0;
    for (uint32_t i = 0; i < DPP_VPORT_MC_INFO_NUM; i++) {
        valid += g_vport_mgr[0][0].mc_table.mc_info[i].is_valid != 0 ? 1 : 0;
    }
    EXPECT_EQ(valid, 2 * kMacs) << "an image record was lost";
    for (uint32_t k = 0; k < kMacs; k++) {
        expect_mc(mac_of(k, 0x01), 0, {0, 0, 0, 0}, 1);
        expect_mc(mac_of(1u << 8 | k, 0x01), 1, {vf_bit(7), 0, 0, 0}, 0);
        expect_uc(mac_of(0x200 | k), 0, 0x481);
    }
    for (uint32_t k = 0; k < 40; k++) {
        expect_no_uc(mac_of(0x300 | k), 0);
    }
    EXPECT_EQ(audit(), std::vector<std::string>{});
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

} // namespace
