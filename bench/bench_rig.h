// What the benchmarks share: a stop on the first failing call, and the bed
// of the single-queue benchmarks (device 0 with one PF, its channel and one
// DTB queue granted and bound as the vport bring-up binds them, the engine
// completing every element inside the kick).  The adapter's own recording
// (event log, decoded command lines, element copies) is off, so that the
// figures measure the module and not the emulator's bookkeeping; every
// check that finds a violation still runs, and a violation stops the
// program at the end.
#ifndef BENCH_RIG_H
#define BENCH_RIG_H

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "np_emu.h"
#include "vexa_comm_print.h"

namespace bench {

// A set-up step or a measured call that fails ends the program, naming it.
inline void must(uint32_t rc, const char *what)
{
    if (rc != 0) {
        std::fprintf(stderr, "%s: %s failed: 0x%x\n", program_invocation_short_name, what, rc);
        std::abort();
    }
}

// Stops the program when the adapter found a violation.
inline void no_violations(const np_emu::Bed &bed)
{
    if (!bed.violations().empty()) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, bed.violations().front().c_str());
        std::abort();
    }
}

// Device 0, one PF, one DTB queue bound as the vport bring-up binds it.
class QueueRig {
public:
    QueueRig()
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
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
        bed_.set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
    }

    ~QueueRig()
    {
        must(dpp_dtb_queue_release(&dev_, DPP_DTB_QUEUE_NAME, q_), "queue release");
        must(dpp_dtb_queue_dma_mem_release(&dev_, q_), "dma release");
        must(dpp_dtb_mgr_destory_all(), "dtb managers");
        must(dpp_dev_pcie_channel_del(&pf_), "channel del");
        must(dpp_uninit(0), "dpp_uninit");
        no_violations(bed_);
    }

    QueueRig(const QueueRig &) = delete;
    QueueRig &operator=(const QueueRig &) = delete;

    // The bed keeps the firmware messages and the finished jobs; forget them
    // now and then, outside the timing.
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
    static constexpr uint64_t kForgetEvery = 4096;

    np_emu::Bed bed_;
    np_emu::PciFunction *fn_ = nullptr;
    DPP_PF_INFO_T pf_{0, 0};
    DPP_DEV_T dev_{};
    uint32_t q_ = 0;
    DTB_QUEUE_DMA_ADDR_INFO block_{};
};

} // namespace bench

#endif // BENCH_RIG_H
