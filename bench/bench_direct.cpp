// Direct tables over DTB against the emulated adapter with a synchronous
// engine (completions written inside the kick): one eRAM entry written
// through its SDT (one down element issued and waited for), one 512-bit DDR
// row dumped and its entry read back, and as the baseline of the same run a
// plain copy of one element's bytes (16400).  The figures include the
// emulated adapter's own work on each kick (its recording off).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_rig.h"
#include "dpp_dtb_table_api.h"
#include "dpp_sdt.h"

namespace {

constexpr uint32_t kSdtEram = 10;
constexpr uint32_t kSdtDdr = 11;

using bench::must;

// The single-queue bed with an eRAM and a DDR table.
class Rig : public bench::QueueRig {
public:
    Rig()
    {
        DPP_SDTTBL_ERAM_T eram = {DPP_SDT_TBLT_eRAM, ERAM128_TBL_128b, 0x1000, 4096, 0};
        must(dpp_sdt_tbl_write(dev(), kSdtEram, DPP_SDT_TBLT_eRAM, &eram, DPP_SDT_OPER_ADD), "eRAM SDT");
        DPP_SDTTBL_DDR3_T ddr = {DPP_SDT_TBLT_DDR3, 0x20, 0, 2, kSdtDdr, 0, 0};
        must(dpp_sdt_tbl_write(dev(), kSdtDdr, DPP_SDT_TBLT_DDR3, &ddr, DPP_SDT_OPER_ADD), "DDR SDT");
    }
};

// One 128-bit eRAM entry written through its SDT: one down element issued,
// completed and taken back.
void BM_EramWriteOneEntry(benchmark::State &state)
{
    Rig rig;
    uint32_t data[4] = {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
    DPP_DTB_ERAM_ENTRY_INFO_T entry = {7, data};
    uint32_t element = 0;
    uint64_t n = 0;
    for (auto _ : state) {
        entry.index = static_cast<uint32_t>(n & 4095);
        must(dpp_dtb_eram_dma_write(rig.dev(), rig.queue(), kSdtEram, 1, &entry, &element), "write");
        benchmark::DoNotOptimize(element);
        rig.trim(state, n++);
    }
}
BENCHMARK(BM_EramWriteOneEntry);

// The same write with the engine's soft performance switch on: the element
// is prepared and taken back but not handed to the NP, so what remains is
// the module's own work (and one free-count register read).
void BM_EramWriteOneEntryNoKick(benchmark::State &state)
{
    Rig rig;
    must(dpp_dtb_soft_perf_test_set(1), "soft perf on");
    uint32_t data[4] = {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
    DPP_DTB_ERAM_ENTRY_INFO_T entry = {7, data};
    uint32_t element = 0;
    uint64_t n = 0;
    for (auto _ : state) {
        entry.index = static_cast<uint32_t>(n & 4095);
        must(dpp_dtb_eram_dma_write(rig.dev(), rig.queue(), kSdtEram, 1, &entry, &element), "write");
        benchmark::DoNotOptimize(element);
        rig.trim(state, n++);
    }
    must(dpp_dtb_soft_perf_test_set(0), "soft perf off");
}
BENCHMARK(BM_EramWriteOneEntryNoKick);

// One 512-bit DDR row dumped into an up element and its entry copied out.
void BM_DdrDumpOneRow(benchmark::State &state)
{
    Rig rig;
    uint32_t out[16] = {};
    DPP_DTB_DDR_ENTRY_INFO_T entry = {3, out};
    uint64_t n = 0;
    for (auto _ : state) {
        entry.index = static_cast<uint32_t>(n & 1023);
        must(dpp_dtb_ddr_data_get(rig.dev(), rig.queue(), kSdtDdr, &entry), "dump");
        benchmark::DoNotOptimize(out);
        rig.trim(state, n++);
    }
}
BENCHMARK(BM_DdrDumpOneRow);

// Baseline: copying one element's bytes.
void BM_MemcpyOneElement(benchmark::State &state)
{
    std::vector<uint8_t> src(DPP_DTB_ITEM_SIZE, 0x5A);
    std::vector<uint8_t> dst(DPP_DTB_ITEM_SIZE);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size());
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_MemcpyOneElement);

} // namespace
