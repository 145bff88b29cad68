// The eRAM through the SMMU0 CPU indirect registers against the emulated
// adapter: one 128-bit entry read (ready check, command, completion, four
// result registers: seven register messages to the firmware) and one
// written (ready check, four data registers, command), beside the DTB
// element round trip of the same read (one dump element issued, completed
// at the kick and copied out).  Each runs nine times; the median is the
// figure to quote.  The figures include the emulated adapter's own work,
// but not its recording of it.
#include "bench_rig.h"
#include "dpp_dtb_table_api.h"
#include "dpp_sdt.h"
#include "dpp_se.h"

namespace {

using bench::must;

constexpr uint32_t kBase = 0x2000;
constexpr int kRepetitions = 9;

// The single-queue bed with sixteen 128-bit entries written at kBase.
class Rig : public bench::QueueRig {
public:
    Rig()
    {
        const uint32_t data[4] = {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
        for (uint32_t i = 0; i < 16; i++) {
            must(dpp_se_smmu0_ind_write(dev(), kBase, i, ERAM128_OPR_128b, data), "preset");
        }
    }
};

// One 128-bit entry read through the SMMU0 indirect registers, kept in place.
void BM_Smmu0Read128(benchmark::State &state)
{
    Rig rig;
    uint32_t out[4] = {};
    uint64_t n = 0;
    for (auto _ : state) {
        must(dpp_se_smmu0_ind_read(rig.dev(), kBase, static_cast<uint32_t>(n & 15), ERAM128_OPR_128b, RD_MODE_HOLD,
                                   out),
             "smmu0 read");
        benchmark::DoNotOptimize(out);
        rig.trim(state, n++);
    }
}
BENCHMARK(BM_Smmu0Read128)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// One 128-bit entry written through the SMMU0 indirect registers.
void BM_Smmu0Write128(benchmark::State &state)
{
    Rig rig;
    uint32_t data[4] = {0x11111111, 0x22222222, 0x33333333, 0x44444444};
    uint64_t n = 0;
    for (auto _ : state) {
        data[3] = static_cast<uint32_t>(n);
        must(dpp_se_smmu0_ind_write(rig.dev(), kBase, static_cast<uint32_t>(n & 15), ERAM128_OPR_128b, data),
             "smmu0 write");
        rig.trim(state, n++);
    }
}
BENCHMARK(BM_Smmu0Write128)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// The same 128-bit entry read through the DTB: one dump element round trip.
void BM_DtbEramRead128(benchmark::State &state)
{
    Rig rig;
    uint32_t out[4] = {};
    uint64_t n = 0;
    for (auto _ : state) {
        must(dpp_dtb_eram_stat_data_get(rig.dev(), rig.queue(), kBase, ERAM128_TBL_128b,
                                        static_cast<uint32_t>(n & 15), out),
             "dtb read");
        benchmark::DoNotOptimize(out);
        rig.trim(state, n++);
    }
}
BENCHMARK(BM_DtbEramRead128)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

} // namespace
