// Several PFs of one slot writing the shared per-port maps, the vhca map
// and the uplink entries at once while the adapter completes DTB jobs on
// its own thread: every write lands where it belongs, and concurrent
// read-modify-writes of an uplink entry lose nothing.
#include "qosmap_test_util.h"

#include <thread>

namespace {

using namespace qosmap_test;

class QosMapThreads : public QosMapBed {
protected:
    QosMapThreads() : QosMapBed(1, 4) {}

    // real time from here: room for completions behind many threads on few cores
    void start_async()
    {
        ASSERT_EQ(dpp_dtb_down_table_overtime_set(2000000), DPP_OK);
        ASSERT_EQ(dpp_dtb_dump_table_overtime_set(2000000), DPP_OK);
        bed().set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
        bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 20});
    }
    void stop_async() { bed().set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock); }

    void three_attributes_at_once(const DPP_PF_INFO_T (&callers)[3]);
};

// PF i owns ports 4i .. 4i + 3 of the DSCP and UP maps and vhca ids
// 100i .. 100i + 15; all PFs write at once.
TEST_F(QosMapThreads, MapsAndVhcaIdsOfSeveralFunctionsAtOnce)
{
    start_async();
    std::vector<std::thread> threads;
    std::vector<DPP_STATUS> results(pf_count(), DPP_OK);
    for (size_t i = 0; i < pf_count(); i++) {
        threads.emplace_back([&, i] {
            DPP_PF_INFO_T pf = pf_info(i);
            auto fail = [&](DPP_STATUS rc) { results[i] = rc; };
            for (uint32_t k = 0; k < 16; k++) {
                uint32_t port = 4 * static_cast<uint32_t>(i) + k / 4;
                if (DPP_STATUS rc = dpp_tm_pport_dscp_map_table_set(&pf, port, k * 3, (k + i) & 7)) {
                    return fail(rc);
                }
                if (DPP_STATUS rc = dpp_tm_pport_up_map_table_set(&pf, port, k & 7, (k + 2 * i) & 7)) {
                    return fail(rc);
                }
                if (DPP_STATUS rc = dpp_vport_vhca_id_add(&pf, 100 * static_cast<uint32_t>(i) + k)) {
                    return fail(rc);
                }
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    stop_async();
    for (size_t i = 0; i < pf_count(); i++) {
        EXPECT_EQ(results[i], DPP_OK) << "PF " << i;
        for (uint32_t k = 0; k < 16; k++) {
            uint32_t port = 4 * static_cast<uint32_t>(i) + k / 4;
            uint32_t d = port * 64 + k * 3;
            EXPECT_EQ(entry64(kDscpBaseRow, d), (uint64_t{1} << 63) | (uint64_t{(k + i) & 7} << 32)) << d;
            uint32_t u = port * 8 + (k & 7);
            EXPECT_EQ(entry64_field(kUpBaseRow, u, kHitFlag64), 1u) << u;
            uint32_t v = 100 * static_cast<uint32_t>(i) + k;
            EXPECT_EQ(entry64(kVhcaBaseRow, v), (uint64_t{1} << 63) | (uint64_t{0x480 + i} << 32)) << v;
        }
    }
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

// Three callers each set one attribute on every port, at once; every port
// must end with all three (a read-modify-write that lost another's change
// would show here).
void QosMapThreads::three_attributes_at_once(const DPP_PF_INFO_T (&callers)[3])
{
    start_async();
    std::vector<DPP_STATUS> results(3, DPP_OK);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 3; t++) {
        threads.emplace_back([&, t] {
            DPP_PF_INFO_T pf = callers[t];
            for (uint32_t k = 0; k < kUplinkDepth; k++) {
                uint32_t port = (k + 5 * static_cast<uint32_t>(t)) % kUplinkDepth;
                DPP_STATUS rc = t == 0   ? dpp_tm_flowid_pport_table_set(&pf, port, 0x100 + port)
                                : t == 1 ? dpp_tm_pport_trust_mode_table_set(&pf, port, 1)
                                         : dpp_tm_pport_mcode_switch_set(&pf, port, 1);
                if (rc != DPP_OK) {
                    results[t] = rc;
                    return;
                }
            }
        });
    }
    for (auto &th : threads) {
        th.join();
    }
    stop_async();
    for (DPP_STATUS rc : results) {
        EXPECT_EQ(rc, DPP_OK);
    }
    for (uint32_t port = 0; port < kUplinkDepth; port++) {
        SCOPED_TRACE(port);
        EXPECT_EQ(uplink_field(port, kTmBaseQueue), 0x100 + port);
        EXPECT_EQ(uplink_field(port, kTrustMode), 1u);
        EXPECT_EQ(uplink_field(port, kTmShapeEnable), 1u);
        EXPECT_EQ(uplink_field(port, kHitFlag128), 1u);
    }
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

// A PF and two of its VFs: one lock of the PF's.
TEST_F(QosMapThreads, OneFunctionsReadModifyWritesOnAPortLoseNothing)
{
    const DPP_PF_INFO_T callers[3] = {pf_info(0), {0, 0x0801}, {0, 0x0802}};
    three_attributes_at_once(callers);
}

// Three PFs of the slot: the uplink entries are the slot's, not a PF's, and
// the uplink table's operation serialises all PFs on the slot's lock.
TEST_F(QosMapThreads, SeveralFunctionsReadModifyWritesOnAPortLoseNothing)
{
    const DPP_PF_INFO_T callers[3] = {pf_info(0), pf_info(1), pf_info(2)};
    three_attributes_at_once(callers);
}

} // namespace
