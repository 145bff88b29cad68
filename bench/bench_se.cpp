// The eRAM through the SMMU0 CPU indirect registers against the emulated
// adapter: one 128-bit entry read (ready check, command, completion, four
// result registers: seven register messages to the firmware) and one
// written (ready check, four data registers, command), beside the DTB
// element round trip of the same read (one dump element issued, completed
// at the kick and copied out).  Each runs nine times; the median is the
// figure to quote.  The figures include the emulated adapter's own work.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_table_api.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "dpp_sdt.h"
#include "dpp_se.h"
#include "np_emu.h"
#include "vexa_comm_print.h"

namespace {

constexpr uint32_t kBase = 0x2000;
constexpr uint32_t kForgetEvery = 4096;   // the bed's logs are emptied this often
constexpr int kRepetitions = 9;

void must(DPP_STATUS rc, const char *what)
{
    if (rc != DPP_OK) {
        std::fprintf(stderr, "bench_se: %s failed: 0x%x\n", what, rc);
        std::abort();
    }
}

// Device 0, one PF with its channel, one DTB queue bound as the vport
// bring-up does; the engine completes every element at the kick.
class Rig {
public:
    Rig()
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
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
        bed_.set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
        const uint32_t data[4] = {0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10};
        for (uint32_t i = 0; i < 16; i++) {
            must(dpp_se_smmu0_ind_write(&dev_, kBase, i, ERAM128_OPR_128b, data), "preset");
        }
    }

    ~Rig()
    {
        must(dpp_dtb_queue_release(&dev_, DPP_DTB_QUEUE_NAME, q_), "queue release");
        must(dpp_dtb_queue_dma_mem_release(&dev_, q_), "dma release");
        must(dpp_dtb_mgr_destory_all(), "dtb managers");
        must(dpp_dev_pcie_channel_del(&pf_), "channel del");
        must(dpp_uninit(0), "dpp_uninit");
        if (!bed_.violations().empty()) {
            std::fprintf(stderr, "bench_se: %s\n", bed_.violations().front().c_str());
            std::abort();
        }
    }

    // The bed keeps every message and job; forget them now and then, outside the timing.
    void trim(benchmark::State &state, uint64_t n)
    {
        if (n % kForgetEvery == kForgetEvery - 1) {
            state.PauseTiming();
            bed_.clear_agent_messages();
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
