// Several PFs of one slot, and several threads per PF, setting vport
// attributes at once while the adapter completes DTB jobs on its own
// thread: every read-modify-write of an entry holds the PF's lock of the
// table, so no thread's change is lost.
#include "vport_test_util.h"

#include <thread>

namespace {

using namespace vport_test;

class VportThreads : public VportBed {
protected:
    VportThreads() : VportBed(1, 4) {}
};

TEST_F(VportThreads, ConcurrentAttributeChangesAreNeverLost)
{
    constexpr int kThreadsPerEntry = 4;
    constexpr int kBitsPerThread = 7;
    // the one-bit attributes, 28 of them: each thread owns seven
    std::vector<uint32_t> bits;
    for (uint32_t id = 14; id <= 43 && bits.size() < kThreadsPerEntry * kBitsPerThread; id++) {
        if (id != 20 && id != 27) {   // a reserved bit and a two-bit field
            bits.push_back(id);
        }
    }
    ASSERT_EQ(bits.size(), static_cast<size_t>(kThreadsPerEntry * kBitsPerThread));

    // each PF's own entry and the entry of one of its VFs (same lock)
    std::vector<DPP_PF_INFO_T> vports;
    for (size_t i = 0; i < pf_count(); i++) {
        vports.push_back(pf_info(i));
        vports.push_back(DPP_PF_INFO_T{0, static_cast<uint16_t>(pf_info(i).vport | 0x800 | (0x10 + i))});
    }
    for (auto &v : vports) {
        ASSERT_EQ(dpp_vport_create(&v), DPP_OK);
    }

    // real time from here: room for completions behind 32 threads on few cores
    ASSERT_EQ(dpp_dtb_down_table_overtime_set(2000000), DPP_OK);
    bed().set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
    bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 20});
    std::vector<std::thread> threads;
    std::vector<DPP_STATUS> results(vports.size() * kThreadsPerEntry, DPP_OK);
    for (size_t v = 0; v < vports.size(); v++) {
        for (int t = 0; t < kThreadsPerEntry; t++) {
            threads.emplace_back([&, v, t] {
                DPP_PF_INFO_T pf = vports[v];
                for (int k = 0; k < kBitsPerThread; k++) {
                    uint32_t id = bits[t * kBitsPerThread + k];
                    if (DPP_STATUS rc = dpp_vport_attr_set(&pf, id, 1)) {
                        results[v * kThreadsPerEntry + t] = rc;
                        return;
                    }
                    uint32_t hash_mode = 0;
                    if (DPP_STATUS rc = dpp_vport_rx_flow_hash_get(&pf, &hash_mode)) {
                        results[v * kThreadsPerEntry + t] = rc;
                        return;
                    }
                }
            });
        }
    }
    for (auto &th : threads) {
        th.join();
    }
    bed().set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock);

    for (DPP_STATUS rc : results) {
        EXPECT_EQ(rc, DPP_OK);
    }
    for (const auto &v : vports) {
        SCOPED_TRACE(v.vport);
        auto row = vport_row(v);
        for (uint32_t id : bits) {
            const AttrBits &a = attr_bits(id);
            EXPECT_EQ(row_bits(row, a.hi, a.lo), 1u) << a.name << " was lost";
        }
        EXPECT_EQ(row_bits(row, 127, 127), 1u);
        EXPECT_EQ(row_bits(row, 62, 52), dpp_vport_pf_vqm_vfid(v.vport)) << "the entry's own fields kept";
    }
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

} // namespace
