// The IPsec rule table and the RDMA translation table are shared by all
// functions of the adapter, each serialised only by its own PF's lock:
// several PFs write rules and translations at once, while the adapter
// completes DTB jobs on its own thread, and every one of them lands where
// the NP searches.
#include "ipsec_test_util.h"

#include <thread>

#include "np_emu_tcam.h"

namespace {

using namespace ipsec_test;
using Bytes = std::vector<uint8_t>;

class IpsecThreads : public IpsecBed {
protected:
    IpsecThreads() : IpsecBed(1, 4) {}

    void start_async()
    {
        ASSERT_EQ(dpp_dtb_down_table_overtime_set(2000000), DPP_OK);
        ASSERT_EQ(dpp_dtb_dump_table_overtime_set(2000000), DPP_OK);
        bed().set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
        bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 20});
    }
    void stop_async() { bed().set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock); }
};

// PF i writes rules i, i + 4, i + 8, ... (sip 10.i.k.1 exact) and the
// translations of MACs 02:00:00:00:i:k, all PFs at once.
TEST_F(IpsecThreads, RulesAndTranslationsOfSeveralFunctionsAtOnce)
{
    constexpr uint32_t kPerPf = 12;
    start_async();
    std::vector<DPP_STATUS> results(pf_count(), DPP_OK);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < pf_count(); i++) {
        threads.emplace_back([&, i] {
            DPP_PF_INFO_T pf = pf_info(i);
            const uint8_t zero[4] = {0, 0, 0, 0};
            for (uint32_t k = 0; k < kPerPf; k++) {
                uint32_t index = static_cast<uint32_t>(i) + 4 * k;
                const uint8_t sip[4] = {10, static_cast<uint8_t>(i), static_cast<uint8_t>(k), 1};
                const uint8_t dip[4] = {10, 0, 0, 254};
                if (DPP_STATUS rc = dpp_ipsec_enc_entry_add(&pf, index, sip, dip, zero, zero, 1, 1000 + index)) {
                    results[i] = rc;
                    return;
                }
                const uint8_t mac[6] = {2, 0, 0, 0, static_cast<uint8_t>(i), static_cast<uint8_t>(k)};
                if (DPP_STATUS rc = dpp_add_rdma_trans_item(&pf, mac, static_cast<uint16_t>(index))) {
                    results[i] = rc;
                    return;
                }
            }
        });
    }
    for (auto &t : threads) {
        t.join();
    }
    stop_async();

    std::vector<np_emu::HashExpected> expected;
    for (size_t i = 0; i < pf_count(); i++) {
        EXPECT_EQ(results[i], DPP_OK) << "PF " << i;
        for (uint32_t k = 0; k < kPerPf; k++) {
            uint32_t index = static_cast<uint32_t>(i) + 4 * k;
            Bytes key(40, 0);
            key[8] = 10;
            key[9] = static_cast<uint8_t>(i);
            key[10] = static_cast<uint8_t>(k);
            key[11] = 1;
            key[24] = 10;
            key[27] = 254;
            np_emu::TcamHit h = np_emu::tcam_lookup(bed(), 0, {6}, 1, key, {true, 0x38B00, 64});
            ASSERT_TRUE(h.hit) << "rule " << index;
            EXPECT_EQ(h.handle, index);
            uint32_t sa = 1000 + index;
            EXPECT_EQ(h.as, (Bytes{0, 0, 0, 0, 0, 0, static_cast<uint8_t>(sa >> 8), static_cast<uint8_t>(sa)}));
            Bytes mac = {2, 0, 0, 0, static_cast<uint8_t>(i), static_cast<uint8_t>(k)};
            expected.push_back({kRdmaTable, rdma_key(mac), rdma_result(index)});
        }
    }
    EXPECT_EQ(rdma_audit(&expected), std::vector<std::string>{});
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

} // namespace
