// DTB round trips on the emulated adapter: one down element carrying one
// eRAM 64-bit write, issued and waited for, and a dump of one 512-bit DDR
// row, reserved, issued, waited for and copied out.  Both go through the
// calls the table writers use, so the figures are host-side cost: queue
// lock, element probe, register kicks, the completion poll and the
// bookkeeping.  The argument is the engine's completion latency in
// microseconds of the virtual clock: 0 completes within the kick (one poll),
// 32 makes the wait poll its element 33 times, one microsecond apart.  The
// baselines of the same run copy the bytes each path moves: the element
// (header and one command) and one 512-bit row.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_dtb_table.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "np_emu.h"
#include "vexa_comm_print.h"

namespace {

constexpr uint32_t kBlockSize = 2099200;     // one queue's DMA block
constexpr uint32_t kUpRingOffset = 1049600;  // dump ring inside the block
constexpr uint32_t kDdrRow = 0x12 * 1024 + 3;
// The engine keeps a record of every job and bus access; forget them now
// and then so that a long run measures the driver, not a growing history.
constexpr uint64_t kClearEvery = 4096;

void must(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_dtb: %s failed\n", what);
        std::abort();
    }
}

// Device 0 with one PF channel and one queue granted by the firmware, bound
// to the PF, its rings in one DMA block; completions immediate.
class DtbBed {
public:
    explicit DtbBed(uint32_t latency_us)
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        // the adapter's own record of every access and job is for tests, not for a measurement
        bed_.set_recording(false);
        fn_ = &bed_.add_function(0, {0, 0});
        must(dpp_init(0) == DPP_OK, "dpp_init");
        must(dpp_dev_pcie_channel_add(&pf_, fn_->dev()) == DPP_OK, "dpp_dev_pcie_channel_add");
        must(dpp_dev_get(&pf_, &dev_) == DPP_OK, "dpp_dev_get");
        must(dpp_dtb_init(&dev_) == DPP_OK, "dpp_dtb_init");
        must(dpp_agent_channel_dtb_queue_request(&dev_, "pf", 0x0000, &q_) == DPP_OK, "queue request");
        DPP_DTB_QUEUE_VM_INFO_T vm{};
        must(dpp_dtb_queue_vm_info_get(&dev_, q_, &vm) == DPP_OK, "vm info get");
        vm.dbi_en = 1;
        vm.epid = 5;
        must(dpp_dtb_queue_vm_info_set(&dev_, q_, &vm) == DPP_OK, "vm info set");
        must(dpp_dtb_queue_dma_mem_alloc(&dev_, q_, kBlockSize) == DPP_OK, "dma alloc");
        must(dpp_dtb_queue_dma_mem_get(&dev_, q_, &block_) == DPP_OK, "dma get");
        must(dpp_dtb_down_channel_addr_set(&dev_, q_, block_.dma_phy_addr, block_.dma_vir_addr, 0) == DPP_OK,
             "down ring");
        must(dpp_dtb_dump_channel_addr_set(&dev_, q_, block_.dma_phy_addr + kUpRingOffset,
                                           block_.dma_vir_addr + kUpRingOffset, 0) == DPP_OK,
             "dump ring");
        bed_.set_dtb_timing(0, latency_us == 0
                                   ? np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}
                                   : np_emu::DtbTiming{np_emu::DtbTiming::Mode::latency, latency_us});
        std::vector<uint8_t> row(64);
        for (size_t i = 0; i < row.size(); i++) {
            row[i] = static_cast<uint8_t>(0x50 + 7 * i);
        }
        must(bed_.set_ddr_row(0, kDdrRow, row), "set_ddr_row");
        forget();
    }

    ~DtbBed()
    {
        must(bed_.dtb_pending(0, q_) == 0, "nothing in flight");
        must(dpp_dtb_queue_id_free(&dev_, q_) == DPP_OK, "queue free");
        must(dpp_agent_channel_dtb_queue_release(&dev_, "pf", q_) == DPP_OK, "queue release");
        must(dpp_dtb_queue_dma_mem_release(&dev_, q_) == DPP_OK, "dma release");
        must(dpp_dtb_mgr_destory_all() == DPP_OK, "manager destroy");
        must(dpp_dev_pcie_channel_del(&pf_) == DPP_OK, "channel del");
        must(dpp_uninit(0) == DPP_OK, "dpp_uninit");
        must(bed_.violations().empty(), "no violation");
    }

    DtbBed(const DtbBed &) = delete;
    DtbBed &operator=(const DtbBed &) = delete;

    void forget()
    {
        bed_.clear_dtb_jobs(0);
        bed_.clear_events();
        bed_.clear_agent_messages();
        vxp_user_log_clear();
    }

    DPP_DEV_T *dev() { return &dev_; }
    uint32_t queue() const { return q_; }

private:
    np_emu::Bed bed_;
    np_emu::PciFunction *fn_ = nullptr;
    DPP_PF_INFO_T pf_{0, 0x0000};
    DPP_DEV_T dev_{};
    uint32_t q_ = 0;
    DTB_QUEUE_DMA_ADDR_INFO block_{};
};

// An eRAM 64-bit write (valid, type 0, data_mode 1, cpu_wr 1) with its two
// data words inside the 16-byte command.
std::vector<uint8_t> eram64_cmd(uint32_t data_h, uint32_t data_l)
{
    std::vector<uint8_t> c(16, 0);
    c[0] = 0x86;
    for (int i = 0; i < 4; i++) {
        c[8 + i] = static_cast<uint8_t>(data_h >> (24 - 8 * i));
        c[12 + i] = static_cast<uint8_t>(data_l >> (24 - 8 * i));
    }
    return c;
}

void BM_DtbDownEramWrite(benchmark::State &state)
{
    DtbBed bed(static_cast<uint32_t>(state.range(0)));
    std::vector<uint8_t> blk = eram64_cmd(0x01234567, 0x89ABCDEF);
    uint64_t n = 0;
    for (auto _ : state) {
        uint32_t e = 0;
        DPP_STATUS rc = dpp_dtb_write_down_table_data(bed.dev(), bed.queue(), static_cast<uint32_t>(blk.size()),
                                                      blk.data(), &e);
        if (rc != DPP_OK) {
            state.SkipWithError("down write failed");
            break;
        }
        if (++n % kClearEvery == 0) {
            state.PauseTiming();
            bed.forget();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DtbDownEramWrite)->Arg(0)->Arg(32);

void BM_DtbDumpDdrRow(benchmark::State &state)
{
    DtbBed bed(static_cast<uint32_t>(state.range(0)));
    uint32_t out[16] = {};
    uint64_t n = 0;
    for (auto _ : state) {
        uint32_t e = 0;
        DPP_STATUS rc = dpp_dtb_se_smmu1_dma_dump(bed.dev(), bed.queue(), kDdrRow, 1, out, &e);
        if (rc != DPP_OK) {
            state.SkipWithError("dump failed");
            break;
        }
        benchmark::DoNotOptimize(out);
        if (++n % kClearEvery == 0) {
            state.PauseTiming();
            bed.forget();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DtbDumpDdrRow)->Arg(0)->Arg(32);

// ---- baselines of the same run ------------------------------------------------------

void BM_BaselineMemcpy(benchmark::State &state)
{
    const size_t n = static_cast<size_t>(state.range(0));
    std::vector<uint8_t> src(n, 0x5A);
    std::vector<uint8_t> dst(n);
    for (auto _ : state) {
        benchmark::DoNotOptimize(src.data());
        std::memcpy(dst.data(), src.data(), n);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}
BENCHMARK(BM_BaselineMemcpy)->Arg(32)->Arg(64);

} // namespace
