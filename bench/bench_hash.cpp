// Hash entries over DTB against the emulated adapter with synchronous
// completions (the engine runs inside the kick): one insert and one delete
// of a 128-bit entry, batches of 64, the mirror lookup, and inserts into a
// table holding 1K and 16K entries; with std::map inserts of the same keys
// and a memcpy of one element's bytes as baselines measured in the same run.
//
// Run with --benchmark_repetitions=N --benchmark_report_aggregates_only=true
// for medians.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_hash.h"
#include "dpp_hash_dtb.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "dpp_sdt.h"
#include "np_emu.h"
#include "vexa_comm_print.h"

namespace {

// Any failing call stops the whole run here: the status is printed in hex to stderr and the
// process aborts, so a run never carries on with a broken table.
constexpr uint32_t kSdt = 64;            // 128-bit entries, 8-byte keys, bulk 0
constexpr uint32_t kKeySize = 8;
constexpr uint32_t kRound = 256;         // inserts between two clean-ups
using Key = std::array<uint8_t, kKeySize>;
using Rst = std::array<uint8_t, 32>;

[[noreturn]] void die(const char *what, DPP_STATUS rc)
{
    std::fprintf(stderr, "bench_hash: %s failed: 0x%x\n", what, rc);
    std::abort();
}

// Every status other than DPP_OK goes to die, so setup, clean-ups and timed calls all abort on the
// first failure.
void check(const char *what, DPP_STATUS rc)
{
    if (rc != DPP_OK) {
        die(what, rc);
    }
}

// Maps a counter to a key by adding and multiplying with odd 64-bit constants and xor-shifting,
// each step a bijection on 64-bit values, so distinct n always give distinct keys; the key is the
// 8 bytes of x in host byte order.
Key key_of(uint64_t n)
{
    Key k{};
    uint64_t x = n * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    x ^= x >> 29;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 32;
    std::memcpy(k.data(), &x, sizeof(x));
    return k;
}

// Device 0, one PF with its DTB queue, the product's hash plan: function 0
// over zblocks 0..9, bulk 0 reserving 11 zcells and 11 zregs.
struct Env {
    np_emu::Bed bed;
    DPP_PF_INFO_T pf{0, 0x0000};
    DPP_DEV_T dev{};
    uint32_t q = 0;
    // Allocated in the constructor and given back with vexa_comm_free in the destructor, after
    // dpp_se_cfg_set has been called with null.
    DPP_SE_CFG *se = nullptr;
    uint64_t next = 0;   // keys handed out so far

    // The steps run in dependency order: the library and PCIe channel come first, then the device
    // handle, the DTB manager, the queue and its rings, and only then the search engine, hash
    // function, bulk, SDT and table that the inserts go through.
    Env()
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        // the adapter's own record of every access and job is for tests, not for a measurement
        bed.set_recording(false);
        np_emu::PciFunction &fn = bed.add_function(0, {0, 0});
        check("dpp_init", dpp_init(0));
        check("channel", dpp_dev_pcie_channel_add(&pf, fn.dev()));
        check("dev", dpp_dev_get(&pf, &dev));
        check("dtb", dpp_dtb_init(&dev));
        check("queue", dpp_dtb_queue_requst(&dev, DPP_DTB_QUEUE_NAME, 0, &q));
        DPP_DTB_QUEUE_VM_INFO_T vm{};
        // Read-modify-write, so every field but dbi_en keeps the value the driver reported.
        check("vm", dpp_dtb_queue_vm_info_get(&dev, q, &vm));
        vm.dbi_en = 1;
        check("vm set", dpp_dtb_queue_vm_info_set(&dev, q, &vm));
        check("dma", dpp_dtb_queue_dma_mem_alloc(&dev, q, DPP_DTB_QUEUE_DMA_SIZE));
        DTB_QUEUE_DMA_ADDR_INFO block{};
        check("dma get", dpp_dtb_queue_dma_mem_get(&dev, q, &block));
        check("down", dpp_dtb_down_channel_addr_set(&dev, q, block.dma_phy_addr, block.dma_vir_addr, 0));
        // The dump ring shares the one DMA block with the down ring, starting
        // DPP_DTB_QUEUE_UP_RING_OFFSET bytes in.
        check("up", dpp_dtb_dump_channel_addr_set(&dev, q, block.dma_phy_addr + DPP_DTB_QUEUE_UP_RING_OFFSET,
                                                  block.dma_vir_addr + DPP_DTB_QUEUE_UP_RING_OFFSET, 0));
        // Immediate mode completes each element inside its kick, so a wait finds it done on the
        // first poll.
        bed.set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
        se = static_cast<DPP_SE_CFG *>(ic_comm_malloc_memory(sizeof(DPP_SE_CFG)));
        check("se init", dpp_se_init(&dev, se));
        check("client", dpp_se_client_init(se, nullptr));
        check("hash mutex", dpp_dev_hash_opr_mutex_create(&dev));
        const uint32_t zblk[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        check("hash init", dpp_hash_init(se, 0, 10, zblk, 1));
        DPP_HASH_DDR_RESC_CFG_T ddr{DDR_WIDTH_512b, 0, 0, 0, 0};
        check("bulk", dpp_hash_bulk_init(se, 0, 0, &ddr, 11, 11));
        DPP_SDTTBL_HASH_T h{};
        h.table_type = DPP_SDT_TBLT_HASH;
        h.hash_table_width = 1;
        h.key_size = kKeySize;
        // Only type, width and key size are set; every other SDT field stays zero from the
        // value-initialisation.
        check("sdt", dpp_sdt_tbl_write(&dev, kSdt, DPP_SDT_TBLT_HASH, &h, DPP_SDT_OPER_ADD));
        check("tbl", dpp_hash_tbl_id_info_init(se, 0, 0, 0, 1, kKeySize));
    }

    // Every teardown status is dropped; with env() holding the Env in a static, this runs once, at
    // program exit.
    ~Env()
    {
        (void)dpp_hash_soft_uninstall(&dev);
        (void)dpp_se_cfg_set(&dev, nullptr);
        vexa_comm_free(se);
        (void)dpp_dev_hash_opr_mutex_destroy(&dev);
        (void)dpp_hash_tbl_clr(0);
        (void)dpp_dtb_queue_release(&dev, DPP_DTB_QUEUE_NAME, q);
        (void)dpp_dtb_queue_dma_mem_release(&dev, q);
        (void)dpp_dtb_mgr_destory_all();
        (void)dpp_dev_pcie_channel_del(&pf);
        (void)dpp_uninit(0);
    }

    uint32_t entries() const
    {
        // Counts the used nodes of function 0's software tree, not anything read back from the
        // adapter.
        return static_cast<DPP_HASH_CFG *>(se->fun_info[0].fun_ptr)->hash_rb.tn_list.used;
    }

    // The adapter keeps every job and event it saw: forget them between rounds.
    void forget()
    {
        bed.clear_events();
        bed.clear_dtb_jobs(0);
        bed.clear_agent_messages();
    }

    // n must not exceed DPP_DTB_HASH_CHUNK_ENTRY_NUM, the size of arr; the whole batch goes in one
    // call and the element index it returns is dropped.
    DPP_STATUS insert(const Key *keys, const Rst *rsts, uint32_t n)
    {
        DPP_DTB_HASH_ENTRY_INFO_T arr[DPP_DTB_HASH_CHUNK_ENTRY_NUM];
        for (uint32_t i = 0; i < n; i++) {
            arr[i] = {const_cast<uint8_t *>(keys[i].data()), const_cast<uint8_t *>(rsts[i].data())};
        }
        uint32_t element = 0;
        return dpp_dtb_hash_dma_insert(&dev, q, kSdt, n, arr, &element);
    }

    DPP_STATUS remove(const Key *keys, uint32_t n)
    {
        DPP_DTB_HASH_ENTRY_INFO_T arr[DPP_DTB_HASH_CHUNK_ENTRY_NUM];
        // Deletes still hand over a result pointer per entry, here all pointing at one zeroed
        // buffer.
        Rst none{};
        for (uint32_t i = 0; i < n; i++) {
            arr[i] = {const_cast<uint8_t *>(keys[i].data()), none.data()};
        }
        uint32_t element = 0;
        return dpp_dtb_hash_dma_delete(&dev, q, kSdt, n, arr, &element);
    }

    // Bring the table to `want` entries of keys 0.. (fresh keys come after).
    void fill_to(uint32_t want)
    {
        // Starts from an empty table whatever earlier benchmarks left in the shared Env.
        check("flush", dpp_dtb_hash_all_entry_delete(&dev, q, 0));
        forget();
        std::vector<Key> keys;
        std::vector<Rst> rsts;
        for (uint32_t i = 0; i < want; i++) {
            keys.push_back(key_of(i));
            // Only the first result byte varies, holding the low 8 bits of i (i = 300 gives 44);
            // the other 31 are zero.
            rsts.push_back(Rst{static_cast<uint8_t>(i)});
        }
        // Chunks of at most DPP_DTB_HASH_CHUNK_ENTRY_NUM, the last one taking the remainder, with
        // the adapter's history dropped after each chunk.
        for (uint32_t done = 0; done < want; done += DPP_DTB_HASH_CHUNK_ENTRY_NUM) {
            uint32_t n = std::min(DPP_DTB_HASH_CHUNK_ENTRY_NUM, want - done);
            check("fill", insert(&keys[done], &rsts[done], n));
            forget();
        }
        // Timed loops take keys from here on, so they never repeat a filled key.
        next = want;
    }
};

// Created on first use and shared by every benchmark in the binary; each one sets the table size
// it needs with fill_to.
Env &env()
{
    static std::unique_ptr<Env> e(new Env());
    return *e;
}

// Inserts of fresh keys into a table held at `base` entries: every round
// of 256 inserts is taken out again with the clock stopped.
void run_inserts(benchmark::State &state, uint32_t base)
{
    Env &e = env();
    e.fill_to(base);
    std::vector<Key> round;
    round.reserve(kRound);
    Rst rst{0x80, 0x00, 0x04, 0x81};
    for (auto _ : state) {
        Key k = key_of(e.next++);
        // Any nonzero status aborts the run.
        if (DPP_STATUS rc = e.insert(&k, &rst, 1)) {
            die("insert", rc);
        }
        round.push_back(k);
        // After 256 timed inserts they are deleted in chunks with the clock paused, so a timed
        // insert always meets between base and base + 255 entries.
        if (round.size() == kRound) {
            state.PauseTiming();
            for (uint32_t i = 0; i < kRound; i += DPP_DTB_HASH_CHUNK_ENTRY_NUM) {
                check("delete", e.remove(&round[i], std::min<uint32_t>(DPP_DTB_HASH_CHUNK_ENTRY_NUM, kRound - i)));
            }
            round.clear();
            e.forget();
            state.ResumeTiming();
        }
    }
    // The last partial round is deleted too, so the table is back at base entries before the
    // counter is read.
    for (size_t i = 0; i < round.size(); i += DPP_DTB_HASH_CHUNK_ENTRY_NUM) {
        check("delete", e.remove(&round[i], static_cast<uint32_t>(std::min<size_t>(DPP_DTB_HASH_CHUNK_ENTRY_NUM,
                                                                                    round.size() - i))));
    }
    state.counters["entries"] = e.entries();
    state.SetItemsProcessed(state.iterations());
}

void BM_HashInsert128(benchmark::State &state)
{
    run_inserts(state, 1024);
}

// The module's own share: elements prepared but not handed to the NP.
void BM_HashInsert128ModuleOnly(benchmark::State &state)
{
    // The soft performance switch stays on only for this run and is turned off before the next
    // benchmark starts.
    check("perf", dpp_dtb_soft_perf_test_set(1));
    run_inserts(state, 1024);
    check("perf", dpp_dtb_soft_perf_test_set(0));
}

void BM_HashInsertAt1K(benchmark::State &state)
{
    run_inserts(state, 1024);
}

void BM_HashInsertAt16K(benchmark::State &state)
{
    run_inserts(state, 16384);
}

void BM_HashDelete128(benchmark::State &state)
{
    Env &e = env();
    e.fill_to(1024);
    std::vector<Key> round;
    std::vector<Rst> rsts(kRound, Rst{1, 2, 3, 4});
    // Starting at kRound makes the first iteration load a round before any delete is timed.
    uint32_t at = kRound;
    for (auto _ : state) {
        // With the clock paused, 256 fresh keys are inserted in chunks; timed iterations then
        // delete them one per iteration, in insert order.
        if (at == kRound) {
            state.PauseTiming();
            round.clear();
            for (uint32_t i = 0; i < kRound; i++) {
                round.push_back(key_of(e.next++));
            }
            for (uint32_t i = 0; i < kRound; i += DPP_DTB_HASH_CHUNK_ENTRY_NUM) {
                check("insert", e.insert(&round[i], &rsts[i], std::min<uint32_t>(DPP_DTB_HASH_CHUNK_ENTRY_NUM, kRound - i)));
            }
            e.forget();
            at = 0;
            state.ResumeTiming();
        }
        if (DPP_STATUS rc = e.remove(&round[at++], 1)) {
            die("delete", rc);
        }
    }
    // Keys of the last round that were not deleted yet are removed one by one, leaving 1024
    // entries.
    if (at < kRound) {
        for (; at < kRound; at++) {
            check("delete", e.remove(&round[at], 1));
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HashInsertBatch64(benchmark::State &state)
{
    Env &e = env();
    e.fill_to(1024);
    // Must not exceed DPP_DTB_HASH_CHUNK_ENTRY_NUM, because insert copies each batch into an array
    // of that size.
    constexpr uint32_t kBatch = 64;
    std::vector<Key> keys(kBatch);
    std::vector<Rst> rsts(kBatch, Rst{7, 7, 7, 7});
    std::vector<Key> round;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kBatch; i++) {
            keys[i] = key_of(e.next++);
        }
        if (DPP_STATUS rc = e.insert(keys.data(), rsts.data(), kBatch)) {
            die("batch", rc);
        }
        round.insert(round.end(), keys.begin(), keys.end());
        // round grows by 64 per iteration, so it is always a multiple of kBatch and each remove of
        // kBatch keys stays inside it; cleanup happens at 256 keys.
        if (round.size() >= 4 * kBatch) {
            state.PauseTiming();
            for (size_t i = 0; i < round.size(); i += kBatch) {
                check("delete", e.remove(&round[i], kBatch));
            }
            round.clear();
            e.forget();
            state.ResumeTiming();
        }
    }
    for (size_t i = 0; i < round.size(); i += kBatch) {
        check("delete", e.remove(&round[i], kBatch));
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_HashInsertBatch64ModuleOnly(benchmark::State &state)
{
    check("perf", dpp_dtb_soft_perf_test_set(1));
    // Runs the batch benchmark itself with the same state, so its timing and item count are the
    // batch's.
    BM_HashInsertBatch64(state);
    check("perf", dpp_dtb_soft_perf_test_set(0));
}

void BM_HashMirrorGetAt16K(benchmark::State &state)
{
    Env &e = env();
    // After filling, keys 0..16383 are all present, and i & 16383 walks through them in turn, so
    // every timed lookup is a hit.
    e.fill_to(16384);
    e.forget();
    Rst out{};
    uint64_t i = 0;
    for (auto _ : state) {
        Key k = key_of(i++ & 16383);
        DPP_DTB_HASH_ENTRY_INFO_T entry = {k.data(), out.data()};
        // HASH_SRH_MODE_SOFT asks for the soft search mode; one lookup per iteration.
        if (DPP_STATUS rc = dpp_dtb_hash_data_get(&e.dev, e.q, kSdt, &entry, HASH_SRH_MODE_SOFT)) {
            die("get", rc);
        }
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- baselines of the same run ------------------------------------------------------

void BM_BaselineStdMapInsert(benchmark::State &state)
{
    // Each map key is 9 bytes, a leading 0xA0 then the 8 key bytes; the map is emptied once it
    // holds 1024 + 256 = 1280 entries.
    std::map<std::array<uint8_t, 9>, Rst> m;
    uint64_t n = 0;
    Rst rst{0x80, 0x00, 0x04, 0x81};
    for (auto _ : state) {
        Key k = key_of(n++);
        std::array<uint8_t, 9> rec{0xA0};
        std::memcpy(rec.data() + 1, k.data(), kKeySize);
        m.emplace(rec, rst);
        if (m.size() == 1024 + kRound) {
            state.PauseTiming();
            m.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_BaselineMemcpyElement(benchmark::State &state)
{
    // Both buffers are one hash element long and 64-byte aligned, so a copy never starts partway
    // through a cache line.
    alignas(64) uint8_t src[DPP_DTB_HASH_ZCAM_ELEMENT_SIZE];
    alignas(64) uint8_t dst[DPP_DTB_HASH_ZCAM_ELEMENT_SIZE];
    std::memset(src, 0x5A, sizeof(src));
    for (auto _ : state) {
        benchmark::DoNotOptimize(src);
        std::memcpy(dst, src, sizeof(dst));
        benchmark::DoNotOptimize(dst);   // the copy is used: it cannot be dropped
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * sizeof(dst));
}

} // namespace

// Registration order is run order: the baselines run first, then the hash benchmarks, each given
// at least one second of measuring.
BENCHMARK(BM_BaselineMemcpyElement);
BENCHMARK(BM_BaselineStdMapInsert);
BENCHMARK(BM_HashInsert128)->MinTime(1.0);
BENCHMARK(BM_HashInsert128ModuleOnly)->MinTime(1.0);
BENCHMARK(BM_HashDelete128)->MinTime(1.0);
BENCHMARK(BM_HashInsertBatch64)->MinTime(1.0);
BENCHMARK(BM_HashInsertBatch64ModuleOnly)->MinTime(1.0);
BENCHMARK(BM_HashMirrorGetAt16K)->MinTime(1.0);
BENCHMARK(BM_HashInsertAt1K)->MinTime(1.0);
BENCHMARK(BM_HashInsertAt16K)->MinTime(1.0);
