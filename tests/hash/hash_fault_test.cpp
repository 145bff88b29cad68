// Failures in the middle of a batch: a DTB write the NP rejects or never
// completes, a table that fills up, an allocation that fails.  The caller
// sees the failure, and the mirror holds exactly what reached the NP.
#include "hash_test_util.h"

namespace {

using namespace hash_test;
using np_emu::DtbTiming;

class HashFault : public HashBed {
protected:
    void SetUp() override
    {
        HashBed::SetUp();
        build({{0, {0, 1}, 1}}, {{0, 0, 1, 1}}, {{64, 0, 1, 0, 8, 0}, {68, 0, 1, 4, 8, 0}});
    }

    void TearDown() override
    {
        (void)dpp_dtb_down_table_overtime_set(2000);
        (void)dpp_dtb_dump_table_overtime_set(5000000);
        HashBed::TearDown();
    }

    std::vector<Bytes> keys(const Table &t, uint32_t n, uint32_t salt)
    {
        std::vector<Bytes> k;
        for (uint32_t i = 0; i < n; i++) {
            k.push_back(key_of(t, i, salt));
        }
        return k;
    }
    std::vector<Bytes> rsts(const Table &t, uint32_t n, uint8_t salt)
    {
        std::vector<Bytes> r;
        for (uint32_t i = 0; i < n; i++) {
            r.push_back(rst_of(t, i, salt));
        }
        return r;
    }
    void never_twice(int dir)
    {
        bed().push_dtb_timing(0, q, dir, DtbTiming{DtbTiming::Mode::never, 0});
        bed().push_dtb_timing(0, q, dir, DtbTiming{DtbTiming::Mode::never, 0});
    }
};

// The NP executes the batch but reports an error: the entries are in the
// hardware, so the mirror keeps them, and the caller still hears the error.
TEST_F(HashFault, RejectedInsertBatchKeepsWhatTheNpWrote)
{
    const Table &t = table(68);
    ASSERT_EQ(insert(t, keys(t, 3, 1), rsts(t, 3, 1)), DPP_OK);
    bed().force_dtb_status(0, q, 0, 0x03);
    EXPECT_EQ(insert(t, keys(t, 8, 2), rsts(t, 8, 2)), DPP_RC_DTB_DOWN_NP_STATUS(0x03));
    EXPECT_EQ(mirror_count(0), 11u);
    expect_agreement(0);
}

// The batch never completes (the write is retried once): nothing of it is
// in the hardware, so the mirror drops the new entries and puts the old
// result of an updated one back.
TEST_F(HashFault, TimedOutInsertBatchLeavesTheMirrorAsTheHardware)
{
    const Table &t = table(68);
    std::vector<Bytes> k = keys(t, 4, 3);
    ASSERT_EQ(insert(t, {k[0]}, {rst_of(t, 0, 1)}), DPP_OK);
    never_twice(0);
    EXPECT_EQ(insert(t, k, rsts(t, 4, 9)), DPP_RC_DTB_DOWN_TIMEOUT);
    EXPECT_EQ(mirror_count(0), 1u);
    const DPP_HASH_RBKEY_INFO *e = mirror_find(t, k[0]);
    ASSERT_NE(e, nullptr);
    Bytes old = rst_of(t, 0, 1);
    EXPECT_EQ(Bytes(e->rst, e->rst + 32), old);
    expect_agreement(0);
    // the same keys go in once the NP answers again
    ASSERT_EQ(insert(t, k, rsts(t, 4, 9)), DPP_OK);
    expect_agreement(0, "again");
}

TEST_F(HashFault, FailedDeleteBatchPutsBackWhatTheNpStillHolds)
{
    const Table &t = table(64);
    std::vector<Bytes> k = keys(t, 6, 4);
    ASSERT_EQ(insert(t, k, rsts(t, 6, 1)), DPP_OK);
    never_twice(0);
    EXPECT_EQ(remove(t, {k[0], k[1], k[2]}), DPP_RC_DTB_DOWN_TIMEOUT);
    EXPECT_EQ(mirror_count(0), 6u);
    expect_agreement(0, "timed out");
    for (uint32_t i = 0; i < 3; i++) {
        Bytes r;
        EXPECT_EQ(get(t, k[i], &r, HASH_SRH_MODE_SOFT), DPP_OK);
        Bytes want = rst_of(t, i, 1);
        EXPECT_EQ(Bytes(r.begin(), r.begin() + 4), Bytes(want.begin(), want.begin() + 4));
    }
    // rejected after executing: the entries are gone from both
    bed().force_dtb_status(0, q, 0, 0x05);
    EXPECT_EQ(remove(t, {k[0], k[1], k[2]}), DPP_RC_DTB_DOWN_NP_STATUS(0x05));
    EXPECT_EQ(mirror_count(0), 3u);
    expect_agreement(0, "rejected");
}

// When the rows cannot be read back either, the batch counts as not written.
TEST_F(HashFault, UnreadableRowsCountAsNotWritten)
{
    const Table &t = table(68);
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(1000), DPP_OK);
    never_twice(0);
    bed().force_dtb_status(0, q, 1, 0x02, 8);
    EXPECT_EQ(insert(t, keys(t, 2, 5), rsts(t, 2, 5)), DPP_RC_DTB_DOWN_TIMEOUT);
    EXPECT_EQ(mirror_count(0), 0u);
    EXPECT_GE(log_count("could not be read back"), 2u);
    // the dump statuses the test forced are the adapter's findings
    bed().clear_violations();
    expect_agreement(0);
}

// A batch whose ninth entry finds no room: the first eight reach the
// hardware, the ninth and tenth are in neither.
TEST_F(HashFault, TableFullInTheMiddleOfABatch)
{
    const Table &t = table(64);
    // bulk 0 owns one zcell and one zreg: keys sharing a row fill both
    std::vector<std::vector<Bytes>> by_crc(65536);
    std::vector<Bytes> same;
    for (uint32_t n = 0; same.empty(); n++) {
        Bytes k = key_of(t, n, 11);
        Bytes rec = t.record(k);
        Bytes in = np_emu::hash_crc_input(rec);
        auto &v = by_crc[np_emu::hash_crc16(in.data(), in.size(), 0x1021)];
        v.push_back(k);
        if (v.size() == 10) {
            same = v;
        }
    }
    EXPECT_EQ(insert(t, same, rsts(t, 10, 3)), DPP_RC_DTB_HASH_TBL_FULL);
    EXPECT_EQ(mirror_count(0), 8u);
    EXPECT_EQ(mirror_find(t, same[8]), nullptr);
    EXPECT_EQ(mirror_find(t, same[9]), nullptr);
    EXPECT_EQ(down_units(), std::vector<uint32_t>{8 * 5});
    EXPECT_EQ(hash_cfg(0)->hash_stat.insert_fail, 1u);
    expect_agreement(0);
}

// An entry record that cannot be allocated ends the batch with 0x1201; the
// entries before it are written.
TEST_F(HashFault, AllocationFailureInTheMiddleOfABatch)
{
    const Table &t = table(68);
    // allocations of a batch: its buffer, then one record per entry
    vxp_user_kmalloc_fail_nth(4);
    EXPECT_EQ(insert(t, keys(t, 5, 6), rsts(t, 5, 6)), VEXA_RC_POINT_NULL);
    EXPECT_EQ(mirror_count(0), 2u);
    EXPECT_EQ(down_jobs(), 1u);
    expect_agreement(0);
    // the batch buffer itself
    vxp_user_kmalloc_fail_nth(1);
    EXPECT_EQ(insert(t, keys(t, 3, 7), rsts(t, 3, 7)), VEXA_RC_POINT_NULL);
    EXPECT_EQ(mirror_count(0), 2u);
    vxp_user_kmalloc_fail_nth(1);
    EXPECT_EQ(remove(t, keys(t, 2, 6)), VEXA_RC_POINT_NULL);
    EXPECT_EQ(mirror_count(0), 2u);
    expect_agreement(0, "after");
}

TEST_F(HashFault, NullEntriesAreRefused)
{
    const Table &t = table(64);
    Bytes k = key_of(t, 1);
    Bytes r = rst_of(t, 1);
    DPP_DTB_HASH_ENTRY_INFO_T arr[2] = {{k.data(), r.data()}, {k.data(), nullptr}};
    uint32_t element = 0;
    EXPECT_EQ(dpp_dtb_hash_dma_insert(&dev, q, 64, 2, arr, &element), VEXA_RC_POINT_NULL);
    // the first entry was written before the refusal
    EXPECT_EQ(mirror_count(0), 1u);
    expect_agreement(0);
    EXPECT_EQ(dpp_dtb_hash_dma_insert(&dev, q, 64, 1, nullptr, &element), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dtb_hash_dma_insert(&dev, 128, 64, 1, arr, &element), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_hash_dma_insert(&dev, q, 256, 1, arr, &element), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_hash_data_get(&dev, q, 64, nullptr, 1), VEXA_RC_POINT_NULL);
}

} // namespace
