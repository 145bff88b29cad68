// Writers of eTCAM entries at once.  Through the CPU registers, one entry
// is twenty write-data words and two command words in a row: without the
// device's eTCAM mutex around the whole sequence a second writer's words
// would land in the first one's entry.  Through DTB, each writer's entries
// travel in elements of their own on one queue.  Run under ThreadSanitizer
// too.
#include "acl_test_util.h"

#include <atomic>
#include <thread>

namespace {

using namespace acl_test;

// Each of the three threads owns block t in the register test, and table t over block t in the DTB
// test, so no two threads ever aim at the same row.
constexpr uint32_t kThreads = 3;
constexpr uint32_t kEntries = 24;

// The seed t * 64 + i is distinct for every pair: 0..23, 64..87 and 128..151. Since byte j is seed
// + 13 j + 1, two keys differ in every byte, so a word written into another thread's row always
// shows up as a mismatch.
Bytes key_of(uint32_t t, uint32_t i)
{
    return bytes(80, static_cast<uint8_t>(t * 64 + i));
}

class AclThreads : public AclBed {};

TEST_F(AclThreads, RegisterWritersKeepTheirEntriesApart)
{
    // Every status starts at 0xFFFFFFFF, so a write a thread never reached fails the DPP_OK check
    // instead of passing by default.
    std::vector<std::vector<DPP_STATUS>> rc(kThreads, std::vector<DPP_STATUS>(kEntries, 0xFFFFFFFF));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            // All threads spin until go is set, so their write sequences start together and
            // overlap as much as possible.
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (uint32_t i = 0; i < kEntries; i++) {
                Bytes d = key_of(t, i), m = filled(80, 0);
                DPP_ETCAM_ENTRY_T e = {DPP_ETCAM_KEY_640b, d.data(), m.data()};
                // Thread t writes rows 0..23 of its own block t. The rows never collide, so any
                // wrong X/Y can only come from another writer's register words landing in the
                // middle of this entry.
                rc[t][i] = dpp_etcam_entry_add(&dev(), i, t, 0xFF, DPP_ETCAM_OPR_DM, &e);
            }
        });
    }
    go = true;
    for (auto &th : threads) {
        th.join();
    }
    for (uint32_t t = 0; t < kThreads; t++) {
        for (uint32_t i = 0; i < kEntries; i++) {
            ASSERT_EQ(rc[t][i], DPP_OK) << t << " " << i;
            np_emu::TcamEntry hw;
            ASSERT_TRUE(np_emu::tcam_entry(bed(), 0, {t}, DPP_ETCAM_KEY_640b, i, &hw));
            Bytes x, y;
            // With an all-zero mask X = D and Y = ~D, so a key byte 0x01 must read back as X 0x01,
            // Y 0xFE.
            xy_of(key_of(t, i), filled(80, 0), x, y);
            EXPECT_TRUE(hw.valid) << "block " << t << " row " << i;
            EXPECT_EQ(hw.x, x) << "block " << t << " row " << i;
            EXPECT_EQ(hw.y, y) << "block " << t << " row " << i;
        }
    }
}

TEST_F(AclThreads, DtbWritersShareOneQueue)
{
    init_cfg();
    std::vector<Table> tables;
    for (uint32_t t = 0; t < kThreads; t++) {
        // Key mode 1 gives 40-byte keys, and per_block(1) = 1024 entries fit in the one block t.
        // Each table's 64-bit results start 0x400 rows after the previous table's.
        tables.push_back({static_cast<uint32_t>(150 + t), 1, t, 1024, {t}, kAs64, 0x3C000 + 0x400 * t, true, 1024});
        add_table(tables.back());
    }
    // With a latency of 2 the completions lag, so elements from all three writers sit on the
    // shared queue at the same time.
    bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 2});
    std::vector<DPP_STATUS> rc(kThreads, 0xFFFFFFFF);
    std::vector<std::vector<Entry>> runs(kThreads);
    for (uint32_t t = 0; t < kThreads; t++) {
        for (uint32_t i = 0; i < 200; i++) {
            // Handles 0, 5, ..., 995 stay below the 1024 entries. Key seeds overlap between
            // threads, which is harmless because every table searches only its own block.
            runs[t].push_back({5 * i, bytes(40, static_cast<uint8_t>(t * 50 + i)), filled(40, 0),
                               bytes(8, static_cast<uint8_t>(t + i))});
        }
    }
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            rc[t] = insert(tables[t], runs[t]);
        });
    }
    go = true;
    for (auto &th : threads) {
        th.join();
    }
    bed().set_dtb_timing(0, {np_emu::DtbTiming::Mode::immediate, 0});
    for (uint32_t t = 0; t < kThreads; t++) {
        ASSERT_EQ(rc[t], DPP_OK) << t;
        for (const Entry &e : runs[t]) {
            np_emu::TcamEntry hw = hw_entry(tables[t], e.handle);
            Bytes x, y;
            xy_of(e.data, e.mask, x, y);
            EXPECT_TRUE(hw.valid && hw.x == x && hw.y == y) << "table " << t << " handle " << e.handle;
            EXPECT_EQ(np_emu::tcam_as_result(bed(), 0, tables[t].as_table(), e.handle), e.as);
        }
    }
}

} // namespace
