// Direct tables over DTB against the emulated adapter with a synchronous
// engine (completions written inside the kick): one eRAM entry written
// through its SDT (one down element issued and waited for), one 512-bit DDR
// row dumped and its entry read back, and as the baseline of the same run a
// plain copy of one element's bytes (16400).  The figures include the
// emulated adapter's own work on each kick (its recording off).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_table_api.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "dpp_sdt.h"
#include "np_emu.h"
#include "vexa_comm_print.h"

namespace {

constexpr uint32_t kSdtEram = 10;
constexpr uint32_t kSdtDdr = 11;
constexpr uint32_t kJobsKept = 4096;   // the engine's job log is emptied this often

void must(DPP_STATUS rc, const char *what)
{
    if (rc != DPP_OK) {
        std::fprintf(stderr, "bench_direct: %s failed: 0x%x\n", what, rc);
        std::abort();
    }
}

// Device 0, one PF, one queue granted and bound as the vport bring-up does,
// an eRAM and a DDR table; the engine completes every element at the kick.
class Rig {
public:
    Rig()
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        // the adapter's own record of every access and job is for tests, not for a measurement
        bed_.set_recording(false);
        fn_ = &bed_.add_function(0, {0, 0});
        must(dpp_init(0), "dpp_init");
        must(dpp_dev_pcie_channel_add(&pf_, fn_->dev()), "channel add");
        must(dpp_dev_get(&pf_, &dev_), "dpp_dev_get");
        must(dpp_dtb_init(&dev_), "dpp_dtb_init");
        must(dpp_dtb_queue_requst(&dev_, DPP_DTB_QUEUE_NAME, 0, &q_), "queue request");
        must(dpp_dtb_queue_dma_mem_alloc(&dev_, q_, DPP_DTB_QUEUE_DMA_SIZE), "dma alloc");
        must(dpp_dtb_queue_dma_mem_get(&dev_, q_, &block_), "dma get");
        must(dpp_dtb_queue_down_table_addr_set(&dev_, q_, block_.dma_phy_addr, block_.dma_vir_addr), "down ring");
        must(dpp_dtb_queue_dump_table_addr_set(&dev_, q_, block_.dma_phy_addr + DPP_DTB_QUEUE_UP_RING_OFFSET,
                                               block_.dma_vir_addr + DPP_DTB_QUEUE_UP_RING_OFFSET),
             "up ring");
        must(dpp_dtb_user_info_set(&dev_, q_, 0, 0), "user info");
        DPP_SDTTBL_ERAM_T eram = {DPP_SDT_TBLT_eRAM, ERAM128_TBL_128b, 0x1000, 4096, 0};
        must(dpp_sdt_tbl_write(&dev_, kSdtEram, DPP_SDT_TBLT_eRAM, &eram, DPP_SDT_OPER_ADD), "eRAM SDT");
        DPP_SDTTBL_DDR3_T ddr = {DPP_SDT_TBLT_DDR3, 0x20, 0, 2, kSdtDdr, 0, 0};
        must(dpp_sdt_tbl_write(&dev_, kSdtDdr, DPP_SDT_TBLT_DDR3, &ddr, DPP_SDT_OPER_ADD), "DDR SDT");
        bed_.set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
    }

    ~Rig()
    {
        must(dpp_dtb_queue_release(&dev_, DPP_DTB_QUEUE_NAME, q_), "queue release");
        must(dpp_dtb_queue_dma_mem_release(&dev_, q_), "dma release");
        must(dpp_dtb_mgr_destory_all(), "dtb managers");
        must(dpp_dev_pcie_channel_del(&pf_), "channel del");
        must(dpp_uninit(0), "dpp_uninit");
        if (!bed_.violations().empty()) {
            std::fprintf(stderr, "bench_direct: %s\n", bed_.violations().front().c_str());
            std::abort();
        }
    }

    // Forget the finished jobs the engine keeps, now and then, outside the timing.
    void trim(benchmark::State &state, uint64_t n)
    {
        if (n % kJobsKept == kJobsKept - 1) {
            state.PauseTiming();
            bed_.clear_dtb_jobs(0);
            bed_.clear_events();
            state.ResumeTiming();
        }
    }

    DPP_DEV_T *dev() { return &dev_; }
    uint32_t queue() const { return q_; }

private:
    np_emu::Bed bed_;
    np_emu::PciFunction *fn_ = nullptr;
    DPP_PF_INFO_T pf_{0, 0};
    DPP_DEV_T dev_{};
    uint32_t q_ = 0;
    DTB_QUEUE_DMA_ADDR_INFO block_{};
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
