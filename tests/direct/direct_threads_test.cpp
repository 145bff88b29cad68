// Several writers of direct tables on one queue at once, as the main
// driver and the command shell do: their runs interleave block by block,
// each block from its own buffer, and every entry lands where the row
// format puts it.  Run it under ThreadSanitizer too.
#include "direct_test_util.h"

#include <atomic>
#include <thread>

namespace {

using namespace direct_test;
using Mode = np_emu::DtbTiming::Mode;

// Three writers, each with its own SDT and its own table, all on the same queue.
constexpr uint32_t kThreads = 3;
// 1500 is more than one 64-bit block holds, so each write is split and the writers' blocks can
// interleave. The read-back at 1022 and 1023 straddles the split.
constexpr uint32_t kEntries = 1500;   // two blocks each: 1023 + 477
constexpr uint32_t kRounds = 3;

// Tables sit at rows 0x8000, 0x9000 and 0xA000. 1500 64-bit entries fill 750 rows, well inside the
// 0x1000 gap, so the tables never overlap.
uint32_t table_base(uint32_t t) { return 0x8000 + t * 0x1000; }
Words data_of(uint32_t t, uint32_t round, uint32_t idx)
{
    // The thread goes in bits 24 and up, the round in bits 20 and up, and the index below (1500 <
    // 2^20). Every entry of every thread and round therefore differs. Example: t=1, r=2, i=5 gives
    // {0xC1200005, 0xFEFFFFFA}.
    return {0xC0000000u | t << 24 | round << 20 | idx, ~(t << 24 | idx)};
}

// Fixture of its own so these tests get their own name.
class DirectThreads : public Direct {};

TEST_F(DirectThreads, WritersShareOneQueue)
{
    for (uint32_t t = 0; t < kThreads; t++) {
        // SDT ids 100, 101 and 102, each 64-bit and exactly kEntries deep.
        sdt_eram(100 + t, kTbl64b, table_base(t), kEntries);
    }
    // Completions are delayed rather than immediate, so blocks are still pending while the other
    // threads submit theirs.
    bed().set_dtb_timing(0, {Mode::latency, 2});

    // Every status starts at 0xFFFFFFFF, so a round that never stored its result fails the
    // comparison with DPP_OK.
    std::vector<std::vector<DPP_STATUS>> rc(kThreads, std::vector<DPP_STATUS>(kRounds, 0xFFFFFFFF));
    std::vector<std::vector<Words>> read_back(kThreads);
    // Spin flag that holds every thread until all are created, so their runs overlap as much as
    // possible.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; t++) {
        // Only t is captured by value. Each thread writes nothing but rc[t] and read_back[t], so
        // the shared vectors need no lock.
        threads.emplace_back([&, t] {
            while (!go.load()) {
            }
            // Each thread has its own buffers. They stay alive across the call because the run
            // entries point into them.
            std::vector<Words> data(kEntries);
            std::vector<DPP_DTB_ERAM_ENTRY_INFO_T> run(kEntries);
            for (uint32_t r = 0; r < kRounds; r++) {
                for (uint32_t i = 0; i < kEntries; i++) {
                    data[i] = data_of(t, r, i);
                    // The entry holds a pointer into data[i], so data must not be resized while
                    // run is in use.
                    run[i] = {i, data[i].data()};
                }
                uint32_t e = 0;
                // Each round rewrites every entry. The last round's data is what must remain.
                rc[t][r] = dpp_dtb_eram_dma_write(&dev(), queue(), 100 + t, kEntries, run.data(), &e);
            }
            // First entry, last of the first block, first of the second block, and the last entry.
            for (uint32_t i : {0u, 1022u, 1023u, kEntries - 1}) {
                uint32_t out[2] = {};
                DPP_DTB_ERAM_ENTRY_INFO_T rd = {i, out};
                EXPECT_EQ(dpp_dtb_eram_data_get(&dev(), queue(), 100 + t, &rd), DPP_OK);
                read_back[t].push_back({out[0], out[1]});
            }
        });
    }
    // Releases all threads together.
    go.store(true);
    for (auto &th : threads) {
        th.join();
    }
    // Back to immediate completion before the memory checks.
    bed().set_dtb_timing(0, {Mode::immediate, 0});

    for (uint32_t t = 0; t < kThreads; t++) {
        SCOPED_TRACE(t);
        EXPECT_EQ(rc[t], std::vector<DPP_STATUS>(kRounds, DPP_OK));
        // kEntries / 2 = 750 rows, with two 64-bit entries per row, built from the last round's
        // data.
        for (uint32_t row = 0; row < kEntries / 2; row++) {
            Bytes want(16, 0);
            for (uint32_t idx = 2 * row; idx < 2 * row + 2; idx++) {
                Words w = data_of(t, kRounds - 1, idx);
                want = with_entry64(want, idx, w[0], w[1]);
            }
            // ASSERT stops at the first wrong row instead of flooding the log.
            ASSERT_EQ(bed().eram_row(0, table_base(t) + row), want) << "row " << row;
        }
        std::vector<Words> want_read;
        for (uint32_t i : {0u, 1022u, 1023u, kEntries - 1}) {
            want_read.push_back(data_of(t, kRounds - 1, i));
        }
        EXPECT_EQ(read_back[t], want_read);
    }
    // every block of every writer went out whole: 1023 and 477 entries
    size_t big = 0;
    size_t small = 0;
    // Counts down jobs by their unit count. 3 threads × 3 rounds give 9 of each size, and any
    // block that was cut or merged would change these counts.
    for (const auto &j : jobs()) {
        if (!j.up) {
            big += j.units == 1023 ? 1 : 0;
            small += j.units == 477 ? 1 : 0;
        }
    }
    EXPECT_EQ(big, kThreads * kRounds);
    EXPECT_EQ(small, kThreads * kRounds);
}

} // namespace
