// PFs of one slot inserting and deleting in one hash function at the same
// time, each through its own DTB queue: rows they share must reach the NP
// in the order of their images, and the mirror must stay whole.
#include <atomic>
#include <chrono>
#include <thread>

#include "hash_test_util.h"

namespace {

using namespace hash_test;

class HashThreads : public HashBed {
protected:
    HashThreads() : HashBed(4) {}

    void SetUp() override
    {
        HashBed::SetUp();
        // one zblock with one reserved zcell per table bulk: the PFs' keys
        // crowd the same rows
        build({{0, {0, 1}, 1}}, {{0, 0, 2, 2}, {0, 3, 1, 1}},
              {{64, 0, 1, 0, 8, 0}, {65, 0, 1, 1, 8, 0}, {77, 0, 2, 13, 8, 2}});
        // completions come a little later, on the bed's clock
        bed().set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::latency, 3});
    }
};

TEST_F(HashThreads, PfsInsertAndDeleteInOneFunction)
{
    constexpr uint32_t kPerPf = 120;
    std::atomic<uint32_t> failures{0};
    std::vector<std::thread> threads;
    for (uint32_t p = 0; p < pfs.size(); p++) {
        threads.emplace_back([&, p] {
            const Table &t = table(p % 2 == 0 ? 64 : 77);
            for (uint32_t i = 0; i < kPerPf; i++) {
                Bytes k = key_of(t, i, 100 + p);
                if (insert_one(t, k, rst_of(t, i, static_cast<uint8_t>(p)), p) != DPP_OK) {
                    failures++;
                }
                Bytes r;
                if (get(t, k, &r, HASH_SRH_MODE_SOFT, p) != DPP_OK) {
                    failures++;
                }
                if (i % 3 == 0 && remove(t, {k}, p) != DPP_OK) {
                    failures++;
                }
                if (i % 16 == 0 && get(t, k, &r, HASH_SRH_MODE_HDW, p) != (i % 3 == 0 ? DPP_RC_HASH_SRH_FAIL : DPP_OK)) {
                    failures++;
                }
            }
        });
    }
    for (auto &th : threads) {
        th.join();
    }
    EXPECT_EQ(failures.load(), 0u);
    EXPECT_EQ(mirror_count(0), pfs.size() * (kPerPf - kPerPf / 3));
    expect_agreement(0);
}

// Each PF owns one slot of the same row and keeps rewriting it: every
// write carries the whole row, so a write that overtakes an older image of
// the row would lose the other PFs' slots.
TEST_F(HashThreads, PfsSharingOneRowNeverLoseEachOthersSlots)
{
    const Table &t = table(65);
    std::vector<Bytes> keys;
    std::vector<std::vector<Bytes>> by_crc(65536);
    for (uint32_t n = 0; keys.empty(); n++) {
        Bytes k = key_of(t, n, 300);
        Bytes rec = t.record(k);
        Bytes in = np_emu::hash_crc_input(rec);
        auto &v = by_crc[np_emu::hash_crc16(in.data(), in.size(), 0x1021)];
        v.push_back(k);
        if (v.size() == pfs.size()) {
            keys = v;
        }
    }
    std::atomic<uint32_t> failures{0};
    std::vector<std::thread> threads;
    for (uint32_t p = 0; p < pfs.size(); p++) {
        threads.emplace_back([&, p] {
            for (uint32_t i = 0; i < 300; i++) {
                if (insert_one(t, keys[p], rst_of(t, i, static_cast<uint8_t>(p)), p) != DPP_OK) {
                    failures++;
                }
                if (i % 2 == 0 && remove(t, {keys[p]}, p) != DPP_OK) {
                    failures++;
                }
            }
        });
    }
    for (auto &th : threads) {
        th.join();
    }
    EXPECT_EQ(failures.load(), 0u);
    EXPECT_EQ(mirror_count(0), pfs.size());
    expect_agreement(0);
}

// PF 0's write of a row is held by the NP while PF 1 changes the same row:
// PF 1's write must not reach the NP before PF 0's older image does, or
// PF 0's image would wipe PF 1's entry when it lands.
TEST_F(HashThreads, AnOlderRowImageNeverOvertakesANewerOne)
{
    const Table &t = table(65);
    std::vector<Bytes> keys;
    std::vector<std::vector<Bytes>> by_crc(65536);
    for (uint32_t n = 0; keys.empty(); n++) {
        Bytes k = key_of(t, n, 400);
        Bytes rec = t.record(k);
        Bytes in = np_emu::hash_crc_input(rec);
        auto &v = by_crc[np_emu::hash_crc16(in.data(), in.size(), 0x1021)];
        v.push_back(k);
        if (v.size() == 2) {
            keys = v;
        }
    }
    ASSERT_EQ(dpp_dtb_down_table_overtime_set(100000000), DPP_OK);
    bed().set_dtb_queue_timing(0, pfs[0].q, 0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::hold, 0});
    bed().set_dtb_queue_timing(0, pfs[1].q, 0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
    DPP_STATUS rc0 = 1, rc1 = 1;
    std::thread pf0([&] { rc0 = insert_one(t, keys[0], rst_of(t, 0), 0); });
    while (bed().dtb_pending(0, pfs[0].q) == 0) {
        std::this_thread::yield();
    }
    std::atomic<bool> pf1_done{false};
    std::thread pf1([&] {
        rc1 = insert_one(t, keys[1], rst_of(t, 1), 1);
        pf1_done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // the second PF waits for the first one's row to land
    EXPECT_FALSE(pf1_done.load());
    bed().dtb_release(0, pfs[0].q, 1);
    pf0.join();
    pf1.join();
    (void)dpp_dtb_down_table_overtime_set(2000);
    EXPECT_EQ(rc0, DPP_OK);
    EXPECT_EQ(rc1, DPP_OK);
    expect_agreement(0);
}

// Online deletes walk a copy of the mirror while other PFs change it.
TEST_F(HashThreads, OnlineDeleteWhileOtherPfsInsert)
{
    const Table &a = table(64);
    const Table &b = table(65);
    for (uint32_t i = 0; i < 60; i++) {
        ASSERT_EQ(insert_one(a, key_of(a, i, 1), rst_of(a, i)), DPP_OK);
    }
    std::atomic<uint32_t> failures{0};
    std::thread deleter([&] {
        for (uint32_t round = 0; round < 3; round++) {
            if (dpp_dtb_hash_online_delete(&pfs[0].dev, pfs[0].q, 64) != DPP_OK) {
                failures++;
            }
        }
    });
    std::vector<std::thread> writers;
    for (uint32_t p = 1; p < pfs.size(); p++) {
        writers.emplace_back([&, p] {
            for (uint32_t i = 0; i < 40; i++) {
                if (insert_one(b, key_of(b, i, 200 + p), rst_of(b, i), p) != DPP_OK) {
                    failures++;
                }
            }
        });
    }
    deleter.join();
    for (auto &th : writers) {
        th.join();
    }
    EXPECT_EQ(failures.load(), 0u);
    uint32_t left_a = 0;
    for (const auto &e : mirror(0)) {
        left_a += e.table.table_id == 0 ? 1 : 0;
    }
    EXPECT_EQ(left_a, 0u);
    EXPECT_EQ(mirror_count(0), 3u * 40);
    expect_agreement(0);
}

} // namespace
