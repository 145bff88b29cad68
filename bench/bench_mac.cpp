// MAC tables through the whole stack against the emulated adapter with a
// synchronous engine (completions written inside the kick) and its
// recording off:
//  - dpp_add_mac of a fresh MAC into a table held at 1K and at 8K entries
//    (the export's start and success lines, device and queue lookup, the
//    hash search index the PF's vport manager keeps, the table lock, the
//    insert through the adapter and the hash engine, one DTB write);
//  - dpp_del_mac of a present MAC;
//  - dpp_unicast_mac_dump of a table of 8K MACs;
//  - beside them in the same run: one DTB element round trip of each
//    direction (an eRAM entry written, one read back) and a std::map insert
//    of the same keys.
// The figures include the emulated adapter's own work.
//
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true
// for medians.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "dpp_apt_se.h"
#include "dpp_dev.h"
#include "dpp_drv_plan.h"
#include "dpp_dtb.h"
#include "dpp_hash_dtb.h"
#include "dpp_np_api.h"
#include "dpp_tbl_mac.h"
#include "dpp_tbl_vport.h"
#include "np_emu.h"
#include "vexa_comm_print.h"

namespace {

constexpr uint32_t kRound = 256;   // adds between two clean-ups
using Mac = std::array<uint8_t, 6>;

void must(DPP_STATUS rc, const char *what)
{
    if (rc != DPP_NP_RC_OK) {
        std::fprintf(stderr, "bench_mac: %s failed: 0x%x\n", what, rc);
        std::abort();
    }
}

Mac mac_of(uint64_t n)
{
    uint64_t x = n * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    Mac m{};
    std::memcpy(m.data(), &x, m.size());
    m[0] &= 0xFE;   // unicast
    return m;
}

// The module loaded on one adapter, PF 0 registered with its vport entry
// (hash search index 0).
class Rig {
public:
    Rig()
    {
        // A dump's 4 MiB DMA buffer comes from the C library's heap.  Its
        // mmap threshold otherwise adapts to what was freed before (a large
        // job history once freed raises it), which decides whether every
        // dump maps and faults in fresh pages: fixed here, the figures do
        // not depend on what ran earlier.
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        vxp_user_log_echo(0);
        bed_.set_recording(false);
        np_emu::PciFunction &fn = bed_.add_function(0, {0, 0});
        bed_.set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
        if (dpp_np_init() != 0) {
            std::fprintf(stderr, "bench_mac: load failed\n");
            std::abort();
        }
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        must(dpp_vport_register(&pf_, fn.dev()), "register");
        must(dpp_vport_create(&pf_), "create");
        must(dpp_vport_attr_set(&pf_, 12, 0), "hash index");
        must(dpp_dev_get(&pf_, &dev_), "dev");
        must(dpp_dtb_queue_id_get(&dev_, &queue_), "queue");
    }

    ~Rig()
    {
        must(dpp_vport_unregister(&pf_), "unregister");
        dpp_np_exit();
        if (!bed_.violations().empty()) {
            std::fprintf(stderr, "bench_mac: %s\n", bed_.violations().front().c_str());
            std::abort();
        }
    }

    DPP_PF_INFO_T *pf() { return &pf_; }
    DPP_DEV_T *dev() { return &dev_; }
    uint32_t queue() const { return queue_; }

    // The table holds MACs 0 .. want - 1 (in batches through the hash
    // engine); fresh MACs come after them.
    void fill_to(uint32_t want)
    {
        must(dpp_unicast_all_mac_online_delete(&pf_), "flush");
        std::vector<std::array<uint8_t, 8>> keys(want);
        std::vector<std::array<uint8_t, 32>> rsts(want);
        for (uint32_t i = 0; i < want; i++) {
            Mac m = mac_of(i);
            keys[i] = {0, 0, m[0], m[1], m[2], m[3], m[4], m[5]};
            rsts[i] = {0, 0, 0x04, 0x80};
        }
        for (uint32_t at = 0; at < want; at += DPP_DTB_HASH_CHUNK_ENTRY_NUM) {
            uint32_t n = std::min(DPP_DTB_HASH_CHUNK_ENTRY_NUM, want - at);
            DPP_DTB_HASH_ENTRY_INFO_T arr[DPP_DTB_HASH_CHUNK_ENTRY_NUM];
            for (uint32_t i = 0; i < n; i++) {
                arr[i] = {keys[at + i].data(), rsts[at + i].data()};
            }
            uint32_t element = 0;
            must(dpp_dtb_hash_dma_insert(&dev_, queue_, DPP_SDT_L2_ENTRY_FIRST, n, arr, &element), "fill");
        }
        next_ = want;
        forget();
    }

    uint64_t take() { return next_++; }

    // What the emulated adapter and the log keep of the work done so far
    // (its job history grows by one job per DTB element), dropped with the
    // clock stopped, as the other DTB benchmarks do.
    void forget()
    {
        bed_.clear_dtb_jobs(0);
        vxp_user_log_clear();
    }

private:
    np_emu::Bed bed_;
    DPP_PF_INFO_T pf_{0, 0x0000};
    DPP_DEV_T dev_{};
    uint32_t queue_ = 0;
    uint64_t next_ = 0;
};

Rig &rig()
{
    static std::unique_ptr<Rig> r(new Rig());
    return *r;
}

// Every 4096 iterations of a loop without clean-ups of its own, the rig
// forgets with the clock stopped.
void forget_now_and_then(benchmark::State &state, Rig &r, uint64_t &n)
{
    if (++n % 4096 == 0) {
        state.PauseTiming();
        r.forget();
        state.ResumeTiming();
    }
}

// Adds of fresh MACs into a table held at `base` entries: every round of
// 256 adds is taken out again with the clock stopped.
void run_adds(benchmark::State &state, uint32_t base)
{
    Rig &r = rig();
    r.fill_to(base);
    std::vector<Mac> round;
    round.reserve(kRound);
    for (auto _ : state) {
        Mac m = mac_of(r.take());
        must(dpp_add_mac(r.pf(), m.data()), "add");
        round.push_back(m);
        if (round.size() == kRound) {
            state.PauseTiming();
            for (const Mac &x : round) {
                must(dpp_del_mac(r.pf(), x.data()), "del");
            }
            round.clear();
            r.forget();
            state.ResumeTiming();
        }
    }
    for (const Mac &x : round) {
        must(dpp_del_mac(r.pf(), x.data()), "del");
    }
    state.counters["entries"] = base;
    state.SetItemsProcessed(state.iterations());
}

void BM_MacAddAt1K(benchmark::State &state)
{
    run_adds(state, 1024);
}

void BM_MacAddAt8K(benchmark::State &state)
{
    run_adds(state, 8192);
}

// Deletes of present MACs from a table of 1K (+ the round), refilled with
// the clock stopped.
void BM_MacDel(benchmark::State &state)
{
    Rig &r = rig();
    r.fill_to(1024);
    std::vector<Mac> round;
    uint32_t at = kRound;
    for (auto _ : state) {
        if (at == kRound) {
            state.PauseTiming();
            round.clear();
            for (uint32_t i = 0; i < kRound; i++) {
                round.push_back(mac_of(r.take()));
                must(dpp_add_mac(r.pf(), round.back().data()), "add");
            }
            r.forget();
            at = 0;
            state.ResumeTiming();
        }
        must(dpp_del_mac(r.pf(), round[at++].data()), "del");
    }
    for (; at < kRound; at++) {
        must(dpp_del_mac(r.pf(), round[at].data()), "del");
    }
    state.SetItemsProcessed(state.iterations());
}

// The whole table read back as (MAC, vport) items.
void BM_MacDump8K(benchmark::State &state)
{
    Rig &r = rig();
    r.fill_to(8192);
    std::vector<MAC_VPORT_INFO> items(DPP_MAC_DUMP_NUM_MAX);
    for (auto _ : state) {
        uint32_t num = DPP_MAC_DUMP_NUM_MAX;
        must(dpp_unicast_mac_dump(r.pf(), items.data(), &num), "dump");
        if (num != 8192) {
            std::fprintf(stderr, "bench_mac: dump gave %u\n", num);
            std::abort();
        }
        benchmark::DoNotOptimize(items.data());
    }
    state.SetItemsProcessed(state.iterations() * 8192);
}

// ---- the parts of an add ---------------------------------------------------------------

// The hash search index read by get, once per iteration.
void run_hash_index_gets(benchmark::State &state, DPP_STATUS (*get)(DPP_PF_INFO_T *, uint32_t *))
{
    Rig &r = rig();
    uint32_t index = 0;
    uint64_t n = 0;
    for (auto _ : state) {
        must(get(r.pf(), &index), "hash index");
        forget_now_and_then(state, r, n);
        benchmark::DoNotOptimize(index);
    }
    state.SetItemsProcessed(state.iterations());
}

// The index read from the vport entry (a DTB dump of the entry and its
// unpacking, under the PF's lock of the vport table).
void BM_PartHashIndexGet(benchmark::State &state)
{
    run_hash_index_gets(state, dpp_vport_hash_index_get);
}

// The same index as the MAC calls take it: kept by the PF's manager, read
// under its lock of the vport table.
void BM_PartHashIndexCachedGet(benchmark::State &state)
{
    run_hash_index_gets(state, dpp_vport_hash_index_cached_get);
}

// The insert below the export: the adapter packs the entry and the hash
// engine places it and writes its row (one DTB down element), at 1K entries.
void BM_PartAdapterHashInsert(benchmark::State &state)
{
    Rig &r = rig();
    r.fill_to(1024);
    std::vector<CRVX_L2_ENTRY_T> round;
    round.reserve(kRound);
    for (auto _ : state) {
        CRVX_L2_ENTRY_T e{};
        Mac m = mac_of(r.take());
        std::memcpy(e.key.dmac_addr, m.data(), m.size());
        e.entry.vqm_vfid = 0x480;
        must(dpp_apt_dtb_hash_insert(r.dev(), r.queue(), DPP_SDT_L2_ENTRY_FIRST, &e), "insert");
        round.push_back(e);
        if (round.size() == kRound) {
            state.PauseTiming();
            for (CRVX_L2_ENTRY_T &x : round) {
                must(dpp_apt_dtb_hash_delete(r.dev(), r.queue(), DPP_SDT_L2_ENTRY_FIRST, &x), "delete");
            }
            round.clear();
            r.forget();
            state.ResumeTiming();
        }
    }
    for (CRVX_L2_ENTRY_T &x : round) {
        must(dpp_apt_dtb_hash_delete(r.dev(), r.queue(), DPP_SDT_L2_ENTRY_FIRST, &x), "delete");
    }
    state.SetItemsProcessed(state.iterations());
}

// The export's start and success lines into the kernel log.
void BM_PartTwoLogLines(benchmark::State &state)
{
    Mac m = mac_of(1);
    uint64_t n = 0;
    for (auto _ : state) {
        VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x mac: " DPP_MAC_FMT " start.\n", "dpp_add_mac", 0u, 0u,
                        DPP_MAC_ARG(m));
        VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: " DPP_MAC_FMT " success.\n",
                        "dpp_add_mac", 0u, 0u, 64u, 0x480u, DPP_MAC_ARG(m));
        if (++n % 4096 == 0) {
            state.PauseTiming();
            vxp_user_log_clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- baselines of the same run ------------------------------------------------------

// One eRAM entry of the vport table written through its DTB queue and
// waited for: the down element round trip.  The entry written (hit flag,
// every attribute 0) keeps hash search index 0, the one the manager holds.
void BM_BaselineDtbDownRoundTrip(benchmark::State &state)
{
    Rig &r = rig();
    uint32_t image[4] = {0x80000000u, 0, 0, 0};
    uint64_t n = 0;
    for (auto _ : state) {
        DPP_DTB_ERAM_ENTRY_INFO_T e = {0x480, image};
        uint32_t element = 0;
        must(dpp_dtb_eram_dma_write(r.dev(), r.queue(), DPP_SDT_VPORT, 1, &e, &element), "eram write");
        forget_now_and_then(state, r, n);
    }
    state.SetItemsProcessed(state.iterations());
}

// The same entry read back: the dump element round trip.
void BM_BaselineDtbDumpRoundTrip(benchmark::State &state)
{
    Rig &r = rig();
    uint32_t image[4] = {};
    uint64_t n = 0;
    for (auto _ : state) {
        DPP_DTB_ERAM_ENTRY_INFO_T e = {0x480, image};
        must(dpp_dtb_eram_data_get(r.dev(), r.queue(), DPP_SDT_VPORT, &e), "eram read");
        forget_now_and_then(state, r, n);
        benchmark::DoNotOptimize(image);
    }
    state.SetItemsProcessed(state.iterations());
}

// std::map insert of the same keys (MAC to function index), at 1K entries.
void BM_BaselineStdMapInsert(benchmark::State &state)
{
    std::map<Mac, uint32_t> m;
    for (uint64_t i = 0; i < 1024; i++) {
        m.emplace(mac_of(i), 0x480);
    }
    uint64_t n = 1024;
    for (auto _ : state) {
        m.emplace(mac_of(n++), 0x480);
        if (m.size() == 1024 + kRound) {
            state.PauseTiming();
            for (uint64_t k = n - kRound; k < n; k++) {
                m.erase(mac_of(k));
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BM_BaselineStdMapInsert);
BENCHMARK(BM_BaselineDtbDownRoundTrip)->MinTime(0.5);
BENCHMARK(BM_BaselineDtbDumpRoundTrip)->MinTime(0.5);
BENCHMARK(BM_MacAddAt1K)->MinTime(1.0);
BENCHMARK(BM_MacAddAt8K)->MinTime(1.0);
BENCHMARK(BM_MacDel)->MinTime(1.0);
// fixed counts of the same loops, for instruction counting under callgrind
// (scripts/mac_instr_count.sh); left out of bench/run_benches.sh
BENCHMARK(BM_MacAddAt1K)->Name("BM_MacAddCounted")->Iterations(20000);
BENCHMARK(BM_MacDel)->Name("BM_MacDelCounted")->Iterations(20000);
BENCHMARK(BM_MacDump8K)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_PartHashIndexGet)->MinTime(0.5);
BENCHMARK(BM_PartHashIndexCachedGet)->MinTime(0.5);
BENCHMARK(BM_PartAdapterHashInsert)->MinTime(0.5);
BENCHMARK(BM_PartTwoLogLines)->MinTime(0.5);
