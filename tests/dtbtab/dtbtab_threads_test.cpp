// Several callers on one queue at once, as the main driver and the command
// shell do: down writes and dumps in flight together, some completions
// arriving after their caller gave up.  Run it under ThreadSanitizer too.
#include "dtbtab_test_util.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

namespace {

using namespace dtbtab_test;
using Mode = np_emu::DtbTiming::Mode;

constexpr uint32_t kThreads = 4;
constexpr uint32_t kRounds = 40;
constexpr uint32_t kRowBase = 0x4000;

// eRAM 64-bit write of the upper half of a row (bits 127..64, bytes 0..7):
// valid 127, data_mode 123..122 = 1, cpu_wr 121, addr 113..88 (in bits),
// data 63..0.
Bytes eram64_write(uint32_t row, uint32_t hi, uint32_t lo)
{
    return pack(
        {{127, 1, 1}, {123, 2, 1}, {121, 1, 1}, {113, 26, uint64_t{row} * 128 + 64}, {63, 32, hi}, {31, 32, lo}});
}

uint32_t tag_of(uint32_t t, uint32_t i) { return 0xA0000000u | t << 16 | i; }
uint32_t row_of(uint32_t t, uint32_t i) { return kRowBase + t * kRounds + i; }

struct Outcome {
    DPP_STATUS write_rc = 0xFFFFFFFF;
    DPP_STATUS dump_rc = 0xFFFFFFFF;
    uint32_t words[4] = {};
};

class DtbThreads : public DtbTab {};

// Every caller writes rows of its own and dumps each back.  Completions
// come after a few microseconds, every eighth one in each direction only
// after its caller has given up.  Whatever times out, no element is used by
// two callers at once, no caller reads another's result, nothing is
// stranded, and the engine sees no protocol breach.
TEST_F(DtbThreads, DownAndDumpCallersShareOneQueue)
{
    ASSERT_EQ(dpp_dtb_down_table_overtime_set(40), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(60), DPP_OK);
    bed().set_dtb_timing(0, {Mode::latency, 2});
    // the first jobs of each direction in turn; the retries use them up
    // before the callers finish, later jobs take the adapter's timing
    for (uint32_t k = 0; k < kThreads * kRounds; k++) {
        np_emu::DtbTiming t = k % 8 == 7 ? np_emu::DtbTiming{Mode::late, 300} : np_emu::DtbTiming{Mode::latency, 2};
        bed().push_dtb_timing(0, queue(), -1, t);
    }

    std::vector<std::vector<Outcome>> out(kThreads, std::vector<Outcome>(kRounds));
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; t++) {
        threads.emplace_back([&, t] {
            while (!go.load()) {
            }
            for (uint32_t i = 0; i < kRounds; i++) {
                Outcome &o = out[t][i];
                Bytes blk = eram64_write(row_of(t, i), tag_of(t, i), ~tag_of(t, i));
                uint32_t e = 0;
                o.write_rc = dpp_dtb_write_down_table_data(&dev(), queue(), static_cast<uint32_t>(blk.size()), blk.data(), &e);
                o.dump_rc = dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), row_of(t, i), 1, o.words, &e);
            }
        });
    }
    go.store(true);
    for (auto &th : threads) {
        th.join();
    }

    // let every late completion land
    bed().set_dtb_timing(0, {Mode::immediate, 0});
    vxp_udelay(1000);
    ASSERT_EQ(bed().dtb_pending(0, queue()), 0u);

    size_t timeouts = 0;
    for (uint32_t t = 0; t < kThreads; t++) {
        for (uint32_t i = 0; i < kRounds; i++) {
            SCOPED_TRACE("caller " + std::to_string(t) + " round " + std::to_string(i));
            const Outcome &o = out[t][i];
            EXPECT_TRUE(o.write_rc == DPP_OK || o.write_rc == 0xd1a || o.write_rc == 0xd04) << std::hex << o.write_rc;
            EXPECT_TRUE(o.dump_rc == DPP_OK || o.dump_rc == 1 || o.dump_rc == 0xd04) << std::hex << o.dump_rc;
            timeouts += (o.write_rc != DPP_OK) + (o.dump_rc != DPP_OK);
            Bytes row = bed().eram_row(0, row_of(t, i));
            if (o.write_rc == DPP_OK) {
                EXPECT_EQ(be32(row, 0), tag_of(t, i));
                EXPECT_EQ(be32(row, 4), ~tag_of(t, i));
            }
            if (o.write_rc == DPP_OK && o.dump_rc == DPP_OK) {
                // the result is this caller's own row, nobody else's
                EXPECT_EQ(std::vector<uint32_t>(o.words, o.words + 4), be_words(row));
            }
        }
    }
    EXPECT_GT(timeouts, 0u) << "the late completions made callers give up";

    // one element, one owner at a time: a job is kicked on an element only
    // after the previous job on that element completed
    std::map<uint64_t, const np_emu::DtbJob *> last;
    auto jobs = bed().dtb_jobs(0);
    for (const auto &j : jobs) {
        EXPECT_EQ(j.state, np_emu::DtbJob::State::done);
        EXPECT_EQ(j.ack_at_kick, 0x11111100u);
        auto it = last.find(j.element);
        if (it != last.end()) {
            EXPECT_LE(it->second->done_us, j.kick_us) << std::hex << "element at bus " << j.element;
        }
        last[j.element] = &j;
    }

    // nothing stranded: more operations than either ring has elements
    for (uint32_t i = 0; i < 40; i++) {
        Bytes blk = eram64_write(kRowBase - 1 - i, i, i);
        uint32_t e = 0;
        ASSERT_EQ(dpp_dtb_write_down_table_data(&dev(), queue(), static_cast<uint32_t>(blk.size()), blk.data(), &e), DPP_OK);
        uint32_t w[4] = {};
        ASSERT_EQ(dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), kRowBase - 1 - i, 1, w, &e), DPP_OK);
        EXPECT_EQ(w[0], i);
    }
    EXPECT_EQ(bed().violations(), std::vector<std::string>{});
}

} // namespace
