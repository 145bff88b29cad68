// The DTB engine's worker-thread completion: module callers on one queue
// whose jobs a background thread of the emulated adapter completes on real
// time, the way completions arrive from the NP.  Run it under
// ThreadSanitizer too.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "dpp_dtb.h"
#include "dpp_dtb_table.h"
#include "np_test_bed.h"

namespace {

using np_test::be32;
using np_test::Bytes;
using np_test::Load;
using np_test::pack;
using Mode = np_emu::DtbTiming::Mode;
using Clock = std::chrono::steady_clock;

constexpr uint32_t kRowBase = 0x5000;
// one-microsecond waits: on real time, room for a loaded machine
constexpr uint32_t kRealTimeout = 2000000;

// eRAM 64-bit write of the upper half of a row (bits 127..64, bytes 0..7):
// valid 127, data_mode 123..122 = 1, cpu_wr 121, addr 113..88 (in bits),
// data 63..0.
Bytes eram64_write(uint32_t row, uint32_t hi, uint32_t lo)
{
    return pack(
        {{127, 1, 1}, {123, 2, 1}, {121, 1, 1}, {113, 26, uint64_t{row} * 128 + 64}, {63, 32, hi}, {31, 32, lo}});
}

// Device 0 with one PF and one queue bound to it (the shared bed), the
// adapter's jobs completed by the worker thread with a latency of 20 us.
// The worker still runs at teardown: the Bed stops it when it goes.
class DtbWorkerThreads : public np_test::Fixture {
protected:
    DtbWorkerThreads() : Fixture({.load = Load::device, .slots = 1, .pfs = 1, .dtb_manager = true, .queue = true}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        q = queue();
        ASSERT_EQ(dpp_dtb_down_table_overtime_set(kRealTimeout), DPP_OK);
        ASSERT_EQ(dpp_dtb_dump_table_overtime_set(kRealTimeout), DPP_OK);
        bed().set_dtb_timing(0, {Mode::latency, 20});
        bed().set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
        ASSERT_EQ(bed().dtb_completion(0), np_emu::DtbCompletion::worker_thread);
    }

    DPP_STATUS write_row(uint32_t row, uint32_t hi, uint32_t lo)
    {
        Bytes blk = eram64_write(row, hi, lo);
        uint32_t e = 0;
        return dpp_dtb_write_down_table_data(&dev(), q, static_cast<uint32_t>(blk.size()), blk.data(), &e);
    }

    DPP_STATUS dump_row(uint32_t row, uint32_t (&words)[4])
    {
        uint32_t e = 0;
        return dpp_dtb_se_smmu0_dma_dump(&dev(), q, row, 1, words, &e);
    }

    // waits on real time until `n` jobs of the queue are pending
    bool wait_pending(uint32_t n)
    {
        auto until = Clock::now() + std::chrono::seconds(10);
        while (bed().dtb_pending(0, q) != n) {
            if (Clock::now() > until) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    uint32_t q = 0;
};

// Every caller writes rows of its own and dumps each back while the others
// do the same on the one queue.  Every operation completes, every caller
// reads its own row and nobody else's, an element is handed to the NP again
// only after its previous job completed, and the engine sees no breach.
TEST_F(DtbWorkerThreads, SeveralCallersShareOneQueue)
{
    constexpr uint32_t kThreads = 4;
    constexpr uint32_t kRounds = 20;
    auto tag = [](uint32_t t, uint32_t i) { return 0xB0000000u | t << 16 | i; };
    auto row = [](uint32_t t, uint32_t i) { return kRowBase + t * kRounds + i; };

    struct Outcome {
        DPP_STATUS write_rc = 0xFFFFFFFF;
        DPP_STATUS dump_rc = 0xFFFFFFFF;
        uint32_t words[4] = {};
    };
    std::vector<std::vector<Outcome>> out(kThreads, std::vector<Outcome>(kRounds));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
            }
            for (uint32_t i = 0; i < kRounds; i++) {
                Outcome &o = out[t][i];
                o.write_rc = write_row(row(t, i), tag(t, i), ~tag(t, i));
                o.dump_rc = dump_row(row(t, i), o.words);
            }
        });
    }
    go.store(true);
    for (auto &th : threads) {
        th.join();
    }

    for (uint32_t t = 0; t < kThreads; t++) {
        for (uint32_t i = 0; i < kRounds; i++) {
            SCOPED_TRACE("caller " + std::to_string(t) + " round " + std::to_string(i));
            const Outcome &o = out[t][i];
            EXPECT_EQ(o.write_rc, DPP_OK);
            EXPECT_EQ(o.dump_rc, DPP_OK);
            Bytes r = bed().eram_row(0, row(t, i));
            EXPECT_EQ(be32(r, 0), tag(t, i));
            EXPECT_EQ(be32(r, 4), ~tag(t, i));
            EXPECT_EQ(o.words[0], tag(t, i));
            EXPECT_EQ(o.words[1], ~tag(t, i));
        }
    }

    auto jobs = bed().dtb_jobs(0);
    EXPECT_EQ(jobs.size(), size_t{2} * kThreads * kRounds) << "one job per operation, no retries";
    std::map<uint64_t, const np_emu::DtbJob *> last;
    for (const auto &j : jobs) {
        EXPECT_EQ(j.state, np_emu::DtbJob::State::done);
        EXPECT_EQ(j.ack_at_kick, 0x11111100u);
        auto it = last.find(j.element);
        if (it != last.end()) {
            EXPECT_LE(it->second->done_us, j.kick_us) << std::hex << "element at bus " << j.element;
        }
        last[j.element] = &j;
    }
}

// The latency is real time: a caller waits for it, and the completion comes
// from the worker while the caller only polls.
TEST_F(DtbWorkerThreads, LatencyPassesOnRealTime)
{
    bed().set_dtb_timing(0, {Mode::latency, 30000});
    auto start = Clock::now();
    ASSERT_EQ(write_row(kRowBase, 0x12345678, 0x9ABCDEF0), DPP_OK);
    auto took = Clock::now() - start;
    EXPECT_GE(took, std::chrono::microseconds(30000));
    Bytes r = bed().eram_row(0, kRowBase);
    EXPECT_EQ(be32(r, 0), 0x12345678u);
    EXPECT_EQ(be32(r, 4), 0x9ABCDEF0u);
}

// A held job waits until the test lets it go from another thread; the
// worker completes it then, and the caller polling for it returns.
TEST_F(DtbWorkerThreads, HeldJobCompletesOnRelease)
{
    bed().set_dtb_queue_timing(0, q, 1, {Mode::hold, 0});
    ASSERT_EQ(write_row(kRowBase + 1, 0xCAFE, 0xF00D), DPP_OK);

    std::atomic<bool> returned{false};
    DPP_STATUS rc = 0xFFFFFFFF;
    uint32_t words[4] = {};
    std::thread caller([&] {
        rc = dump_row(kRowBase + 1, words);
        returned.store(true);
    });
    ASSERT_TRUE(wait_pending(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(returned.load()) << "a held job completed";
    bed().dtb_release(0, q, 1);
    caller.join();
    EXPECT_EQ(rc, DPP_OK);
    EXPECT_EQ(words[0], 0xCAFEu);
    EXPECT_EQ(words[1], 0xF00Du);
}

// Back on the virtual clock the worker is gone: a job held across the
// switch completes inside the release, and later jobs on the platform
// delays again.
TEST_F(DtbWorkerThreads, SwitchBackToTheVirtualClock)
{
    bed().set_dtb_queue_timing(0, q, 0, {Mode::hold, 0});
    DPP_STATUS rc = 0xFFFFFFFF;
    std::thread caller([&] { rc = write_row(kRowBase + 2, 1, 2); });
    ASSERT_TRUE(wait_pending(1));
    bed().set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock);
    EXPECT_EQ(bed().dtb_completion(0), np_emu::DtbCompletion::virtual_clock);
    EXPECT_EQ(bed().dtb_pending(0, q), 1u) << "the held job survives the switch";
    bed().dtb_release(0, q, 1);
    EXPECT_EQ(bed().dtb_pending(0, q), 0u) << "released and completed at once";
    caller.join();
    EXPECT_EQ(rc, DPP_OK);

    // virtual time again: a latency far beyond the time-out in real time costs none
    bed().set_dtb_queue_timing(0, q, 0, {Mode::latency, 1000});
    uint64_t before = vxp_user_clock_now_us();
    auto start = Clock::now();
    ASSERT_EQ(write_row(kRowBase + 3, 3, 4), DPP_OK);
    EXPECT_GE(vxp_user_clock_now_us() - before, 1000u);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
}

} // namespace
