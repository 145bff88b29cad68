// Two PFs of one device using the SMMU0 indirect registers at once: each
// sequence (data, command, completion, result) runs whole under the
// device's SMMU0 mutex, so neither thread's entry gets the other's data
// and neither read returns the other's entry.
// CI runs these under ThreadSanitizer (ctest -R Threads, tsan preset).
#include <array>
#include <atomic>
#include <thread>
#include <vector>

#include "se_test_util.h"

namespace se_test {
namespace {

constexpr uint32_t kThreads = 2;
constexpr uint32_t kIters = 300;
constexpr uint32_t kBase[kThreads] = {0x6000, 0x6800};

// the data thread t writes to entry i in round n: unique per thread and entry
uint32_t word(uint32_t t, uint32_t i, uint32_t k, uint32_t n)
{
    return (t + 1) << 28 | (k & 0xF) << 24 | (i & 0xFF) << 16 | (n & 0xFFFF);
}

class Smmu0Threads : public SeBed {};

TEST_F(Smmu0Threads, ConcurrentAccessesNeverMix)
{
    std::atomic<uint32_t> ready{0};
    std::atomic<bool> go{false};
    std::array<uint32_t, kThreads> bad{};
    std::array<DPP_STATUS, kThreads> rcs{};
    auto body = [&](uint32_t t) {
        DPP_DEV_T d = dev(t);   // the thread's own PF, same device
        ready++;
        while (!go.load()) {
            std::this_thread::yield();
        }
        for (uint32_t n = 0; n < kIters; n++) {
            uint32_t i = n % 16;
            uint32_t w128[4] = {word(t, i, 0, n), word(t, i, 1, n), word(t, i, 2, n), word(t, i, 3, n)};
            DPP_STATUS rc = dpp_se_smmu0_ind_write(&d, kBase[t], i, 0, w128);
            uint32_t r128[4] = {};
            rc = rc != DPP_OK ? rc : dpp_se_smmu0_ind_read(&d, kBase[t], i, 0, RD_MODE_HOLD, r128);
            // the 64-bit entries of the rows above 16
            uint32_t w64[2] = {word(t, i + 32, 0, n), word(t, i + 32, 1, n)};
            rc = rc != DPP_OK ? rc : dpp_se_smmu0_ind_write(&d, kBase[t], 32 + i, 1, w64);
            uint32_t r64[2] = {};
            rc = rc != DPP_OK ? rc : dpp_se_smmu0_ind_read(&d, kBase[t], 32 + i, 1, RD_MODE_CLEAR, r64);
            if (rc != DPP_OK) {
                rcs[t] = rc;
                return;
            }
            for (uint32_t k = 0; k < 4; k++) {
                bad[t] += r128[k] != w128[k];
            }
            bad[t] += r64[0] != w64[0];
            bad[t] += r64[1] != w64[1];
        }
    };
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < kThreads; t++) {
        threads.emplace_back(body, t);
    }
    while (ready.load() != kThreads) {
        std::this_thread::yield();
    }
    go = true;
    for (auto &th : threads) {
        th.join();
    }
    for (uint32_t t = 0; t < kThreads; t++) {
        EXPECT_EQ(rcs[t], DPP_OK) << "thread " << t;
        EXPECT_EQ(bad[t], 0u) << "thread " << t << " saw words that were not its own";
        // the last round of each entry sits in the eRAM; the 64-bit entries were read and cleared
        for (uint32_t i = 0; i < 16; i++) {
            uint32_t n = (kIters - 1 - i) / 16 * 16 + i;   // the entry's last round
            EXPECT_EQ(row(kBase[t] + i), be_bytes({word(t, i, 0, n), word(t, i, 1, n), word(t, i, 2, n),
                                                   word(t, i, 3, n)}))
                << "thread " << t << " entry " << i;
            EXPECT_EQ(row(kBase[t] + 16 + i / 2), Bytes(16, 0)) << "thread " << t << " entry " << 32 + i;
        }
    }
}

} // namespace
} // namespace se_test
