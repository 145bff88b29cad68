// The RSS indirection table through the exported calls: the 256 queue slots
// of a function spread over the queue list exactly as the slot rule gives
// them, checked entry by entry in the emulated eRAM; the read back, the
// clear, and the refusals that come before the device is touched.
#include "rss_test_util.h"

#include <numeric>

namespace {

using namespace rss_test;

class RssTable : public RssBed {
protected:
    RssTable() : RssBed(2) {}

    // The 32 entries the slot rule makes of a queue list: slot 8k + j of
    // entry k holds list[(8k + j) % n], cut to its field.
    static std::vector<RssEntry> spread(const std::vector<uint32_t> &list)
    {
        std::vector<RssEntry> out(32);
        for (uint32_t k = 0; k < 32; k++) {
            out[k].hit = 1;
            for (uint32_t j = 0; j < 8; j++) {
                out[k].qid[j] = list[(8 * k + j) % list.size()] & width_mask(rss_qid_hi(j), rss_qid_lo(j));
            }
        }
        return out;
    }

    std::vector<RssEntry> entries_of(uint16_t vport) const
    {
        std::vector<RssEntry> out;
        for (uint32_t k = 0; k < 32; k++) {
            out.push_back(rss_entry(vqm_vfid_of(vport) * 32 + k));
        }
        return out;
    }
};

TEST_F(RssTable, SlotsSpreadOverTheQueueList)
{
    std::vector<uint32_t> distinct(256);
    std::iota(distinct.begin(), distinct.end(), 0x100);
    struct Case {
        const char *desc;
        std::vector<uint32_t> list;
    };
    const Case cases[] = {
        {"three queues", {10, 11, 12}},
        {"one queue", {7}},
        {"eight queues: one entry repeated", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"five queues across entry boundaries", {0x20, 0x21, 0x22, 0x23, 0x24}},
        {"256 queues: one slot each", distinct},
        {"16-bit queue ids; the first slot of an entry keeps 15 bits", {0xFFFF, 0x8001, 0x7FFF}},
    };
    DPP_PF_INFO_T pf = pf_info(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        std::vector<uint32_t> list = c.list;
        ASSERT_EQ(dpp_rxfh_set(&pf, list.data(), static_cast<uint32_t>(list.size())), DPP_OK);
        std::vector<RssEntry> want = spread(c.list);
        std::vector<RssEntry> got = entries_of(pf.vport);
        for (uint32_t k = 0; k < 32; k++) {
            EXPECT_EQ(got[k], want[k]) << "entry " << k;
        }
        EXPECT_EQ(list, c.list) << "the caller's list is not changed";
    }
    // the neighbours' entries (the functions before and after) are untouched
    EXPECT_EQ(row(kRssBaseRow + 0x481 * 32 - 1), std::vector<uint8_t>(16, 0));
    EXPECT_EQ(row(kRssBaseRow + 0x482 * 32), std::vector<uint8_t>(16, 0));
}

// The example of the table's description, at the rows it names.
TEST_F(RssTable, ThreeQueuesOnTheSecondPf)
{
    DPP_PF_INFO_T pf = pf_info(1);
    std::vector<uint32_t> list = {10, 11, 12};
    ASSERT_EQ(dpp_rxfh_set(&pf, list.data(), 3), DPP_OK);
    RssEntry e0, e1;
    e0.hit = e1.hit = 1;
    e0.qid = {10, 11, 12, 10, 11, 12, 10, 11};
    e1.qid = {12, 10, 11, 12, 10, 11, 12, 10};
    EXPECT_EQ(rss_decode(row(kRssBaseRow + 0x9020)), e0);
    EXPECT_EQ(rss_decode(row(kRssBaseRow + 0x9021)), e1);
    EXPECT_EQ(rss_decode(row(kRssBaseRow + 0x903F)).hit, 1u);
    EXPECT_EQ(rss_decode(row(kRssBaseRow + 0x9040)).hit, 0u);
    EXPECT_EQ(rss_decode(row(kRssBaseRow + 0x901F)).hit, 0u);
}

TEST_F(RssTable, LinesOfAWrite)
{
    DPP_PF_INFO_T pf = pf_info(1);
    std::vector<uint32_t> list = {10, 11, 12};
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_NOTICE);
    fresh();
    ASSERT_EQ(dpp_rxfh_set(&pf, list.data(), 3), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_rxfh_set] slot: 0 vport: 0x0100 start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_rxfh_set] slot: 0 vport: 0x0100 success.\n"), 1u);
    EXPECT_TRUE(logged_by("[dpp_rxfh_set] slot: 0 vport: 0x0100 sdt_no: 3 index: 0x9020.\n", "VEXA_COMM_TRACE_NOTICE"));
    EXPECT_EQ(log_exact("[dpp_rxfh_set] slot: 0 vport: 0x0100 sdt_no: 3 index: 0x903f.\n"), 1u);
    // entries whose slots start at queue 10: 8k % 3 == 0; whose second line
    // starts at queue 12: (8k + 4) % 3 == 2
    size_t first = 0, second = 0;
    for (uint32_t k = 0; k < 32; k++) {
        first += (8 * k) % 3 == 0;
        second += (8 * k + 4) % 3 == 2;
    }
    EXPECT_EQ(log_exact("[dpp_rxfh_set] vqm_qid0: 0x000a vqm_qid1: 0x000b vqm_qid2: 0x000c vqm_qid3: 0x000a.\n"), first);
    EXPECT_EQ(log_exact("[dpp_rxfh_set] vqm_qid4: 0x000c vqm_qid5: 0x000a vqm_qid6: 0x000b vqm_qid7: 0x000c.\n"),
              second);
    // entry 0's lines in order
    long at = log_index("sdt_no: 3 index: 0x9020.");
    ASSERT_GE(at, 0);
    auto texts = log_texts();
    EXPECT_EQ(texts.at(at + 1), "[dpp_rxfh_set] vqm_qid0: 0x000a vqm_qid1: 0x000b vqm_qid2: 0x000c vqm_qid3: 0x000a.\n");
    EXPECT_EQ(texts.at(at + 2), "[dpp_rxfh_set] vqm_qid4: 0x000b vqm_qid5: 0x000c vqm_qid6: 0x000a vqm_qid7: 0x000b.\n");
}

// A VF's slots sit at its own function index and share its PF's lock.
TEST_F(RssTable, AVfOwnsItsOwnSlots)
{
    DPP_PF_INFO_T vf{0, 0x0805};   // VF 5 of PF 0: function index 5
    std::vector<uint32_t> list = {3, 4};
    ASSERT_EQ(dpp_rxfh_set(&vf, list.data(), 2), DPP_OK);
    for (uint32_t k = 0; k < 32; k++) {
        EXPECT_EQ(rss_entry(5 * 32 + k), spread(list)[k]) << "entry " << k;
    }
    EXPECT_EQ(rss_entry(0x480 * 32).hit, 0u) << "the PF's own slots are untouched";
    std::vector<uint32_t> back(2, 0);
    ASSERT_EQ(dpp_rxfh_get(&vf, back.data(), 2), DPP_OK);
    EXPECT_EQ(back, list);
}

TEST_F(RssTable, ReadBackModuloTheQueueCount)
{
    DPP_PF_INFO_T pf = pf_info(0);
    std::vector<uint32_t> distinct(256);
    std::iota(distinct.begin(), distinct.end(), 0x40);
    ASSERT_EQ(dpp_rxfh_set(&pf, distinct.data(), 256), DPP_OK);
    struct Case {
        const char *desc;
        uint32_t queue_num;
        std::vector<uint32_t> want;   // position p: the last slot s with s % n == p
    };
    const Case cases[] = {
        {"the whole table", 256, distinct},
        {"three positions: slots 255, 253, 254", 3, {0x40 + 255, 0x40 + 253, 0x40 + 254}},
        {"one position: the last slot", 1, {0x40 + 255}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        std::vector<uint32_t> back(c.queue_num + 1, 0xDEAD);
        ASSERT_EQ(dpp_rxfh_get(&pf, back.data(), c.queue_num), DPP_OK);
        std::vector<uint32_t> want = c.want;
        want.push_back(0xDEAD);
        EXPECT_EQ(back, want) << "nothing past queue_num is written";
    }
    // a list set and read with its own count comes back as it was
    std::vector<uint32_t> list = {10, 11, 12};
    ASSERT_EQ(dpp_rxfh_set(&pf, list.data(), 3), DPP_OK);
    std::vector<uint32_t> back(3, 0);
    fresh();
    ASSERT_EQ(dpp_rxfh_get(&pf, back.data(), 3), DPP_OK);
    EXPECT_EQ(back, list);
    EXPECT_EQ(log_exact("[dpp_rxfh_get] slot: 0 vport: 0x0000 start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_rxfh_get] slot: 0 vport: 0x0000 success.\n"), 1u);
}

// Deleting clears the 32 entries; reading an unset (or partly set) table
// fails and leaves the caller's list as it was.
TEST_F(RssTable, DeleteAndTheReadOfAnAbsentTable)
{
    DPP_PF_INFO_T pf = pf_info(1);
    std::vector<uint32_t> list = {1, 2, 3, 4};
    ASSERT_EQ(dpp_rxfh_set(&pf, list.data(), 4), DPP_OK);
    fresh();
    ASSERT_EQ(dpp_rxfh_del(&pf), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_rxfh_del] slot: 0 vport: 0x0100 start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_rxfh_del] slot: 0 vport: 0x0100 success.\n"), 1u);
    for (uint32_t k = 0; k < 32; k++) {
        EXPECT_EQ(row(kRssBaseRow + 0x9020 + k), std::vector<uint8_t>(16, 0)) << "entry " << k;
    }
    std::vector<uint32_t> back = {9, 9, 9, 9};
    fresh();
    EXPECT_EQ(dpp_rxfh_get(&pf, back.data(), 4), DPP_NP_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x0] INVALID] [equal=0x1] ! FUNCTION :dpp_rxfh_get !"));
    EXPECT_EQ(back, std::vector<uint32_t>(4, 9));

    // one entry in the middle missing
    ASSERT_EQ(dpp_rxfh_set(&pf, list.data(), 4), DPP_OK);
    ASSERT_TRUE(bed().set_eram_row(0, kRssBaseRow + 0x9020 + 17, std::vector<uint8_t>(16, 0)));
    EXPECT_EQ(dpp_rxfh_get(&pf, back.data(), 4), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(back, std::vector<uint32_t>(4, 9));
}

// A queue count of 0 has no slot rule; a null list or caller is refused;
// all before the device is touched.
TEST_F(RssTable, BadArgumentsTouchNothing)
{
    DPP_PF_INFO_T pf = pf_info(0);
    std::vector<uint32_t> list = {1, 2, 3};
    size_t before = device_accesses();
    fresh();
    EXPECT_EQ(dpp_rxfh_set(&pf, list.data(), 0), DPP_NP_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x0] INVALID] [min=0x1] ! FUNCTION :dpp_rxfh_set !"));
    EXPECT_EQ(dpp_rxfh_get(&pf, list.data(), 0), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(list, (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_EQ(dpp_rxfh_set(&pf, nullptr, 3), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_rxfh_get(&pf, nullptr, 3), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_rxfh_set(nullptr, list.data(), 3), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_rxfh_get(nullptr, list.data(), 3), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_rxfh_del(nullptr), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(device_accesses(), before);
    EXPECT_EQ(log_count(" start.\n"), 0u) << "refused before the start line";
    EXPECT_EQ(rss_entry(0x480 * 32).hit, 0u);

    // a PF that is not registered: the device lookup fails
    DPP_PF_INFO_T absent{0, 0x0300};
    EXPECT_EQ(dpp_rxfh_set(&absent, list.data(), 3), DPP_NP_RC_POINT_NULL);
    EXPECT_TRUE(np_log_contains("dpp_rxfh_set Call dpp_dev_get Fail!"));
}

// A failed write stops the walk: the entries before it stay written, the
// ones after it are not, and the table lock is free again.
TEST_F(RssTable, AFailedWriteStopsTheWalk)
{
    DPP_PF_INFO_T pf = pf_info(1);
    std::vector<uint32_t> list = {5, 6};
    for (int i = 0; i < 5; i++) {
        bed().force_dtb_status(0, queue(1), 0, 0xFF);
    }
    bed().force_dtb_status(0, queue(1), 0, 0x03);
    EXPECT_NE(dpp_rxfh_set(&pf, list.data(), 2), DPP_OK);
    EXPECT_TRUE(np_log_contains("dpp_rxfh_set Call dpp_apt_dtb_eram_insert Fail!"));
    for (uint32_t k = 0; k < 32; k++) {
        // the refused sixth entry was run by the NP before it reported
        EXPECT_EQ(rss_entry(0x481 * 32 + k).hit, k <= 5 ? 1u : 0u) << "entry " << k;
    }
    EXPECT_EQ(dpp_rxfh_del(&pf), DPP_OK) << "the lock was let go";
    EXPECT_EQ(rss_entry(0x481 * 32).hit, 0u);
}

} // namespace

namespace {

using namespace rss_test;

// The table ends with function index 1191: PF 7 of endpoint 4 owns the last
// 32 entries.  A VF of endpoint 4 numbered 0xA7 has the same index (a VF
// of that endpoint numbered 128 or more names a PF's index) and VF 0xA8
// would write into the next table: both are refused, nothing written.
TEST_F(RssTable, TheEndOfTheTable)
{
    Pf &ep4 = add_pf(0, 4, 0);   // the VFs' PF
    ASSERT_TRUE(ep4.registered);
    Pf &ep4_pf7 = add_pf(0, 4, 7);
    ASSERT_TRUE(ep4_pf7.registered);
    DPP_PF_INFO_T last{0, 0x4700};
    ASSERT_EQ(vqm_vfid_of(last.vport) * 32 + 31, kRssDepth - 1);
    std::vector<uint32_t> list = {0x55};
    ASSERT_EQ(dpp_rxfh_set(&last, list.data(), 1), DPP_OK);
    EXPECT_EQ(rss_entry(kRssDepth - 1), spread(list)[31]);
    DPP_PF_INFO_T alias{0, 0x48A7};
    ASSERT_EQ(vqm_vfid_of(alias.vport), vqm_vfid_of(last.vport));
    std::vector<uint32_t> other = {0x66};
    EXPECT_EQ(dpp_rxfh_set(&alias, other.data(), 1), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(rss_entry(kRssDepth - 1), spread(list)[31]) << "the PF's entries stay";
    EXPECT_EQ(dpp_rxfh_del(&alias), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(rss_entry(kRssDepth - 1), spread(list)[31]) << "the PF's entries stay";
    DPP_PF_INFO_T beyond{0, 0x48A8};
    EXPECT_EQ(dpp_rxfh_set(&beyond, list.data(), 1), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(row(kRssBaseRow + kRssDepth), std::vector<uint8_t>(16, 0)) << "the next table's first row";
    EXPECT_EQ(dpp_rxfh_del(&beyond), DPP_NP_RC_VALUE_INVALID);
}

} // namespace
