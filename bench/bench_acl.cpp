// ACL entries written through DTB against the emulated adapter, the engine
// completing each element inside the kick: one entry with its AS result
// (two eTCAM write commands and one eRAM write in one element) for the
// plan's two tables (320-bit keys with 64-bit results, 640-bit keys with
// 128-bit results), a full element of 73 entries, and beside them the DTB
// element round trip the writes are built on (one 64-bit eRAM write handed
// to the queue and waited for, as bench_dtb measures it).  The figures
// include the emulated adapter's own work on each kick, but not its
// recording of it.
//
//     build/release/bench_acl --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
#include <vector>

#include "bench_rig.h"
#include "dpp_acl.h"
#include "dpp_sdt.h"

namespace {

using bench::must;

constexpr uint32_t kSdt640 = 130;   // 640-bit keys, blocks 2..5, 128-bit AS at 0x38000
constexpr uint32_t kSdt320 = 131;   // 320-bit keys, block 6, 256 entries, 64-bit AS at 0x38B00

// The single-queue bed with the plan's two ACL tables.
class Rig : public bench::QueueRig {
public:
    Rig()
    {
        must(dpp_acl_cfg_init_ex(dev(), &cfg_, nullptr, DPP_ACL_FLAG_ETCAM_EN, nullptr), "acl cfg");
        DPP_SDTTBL_ETCAM_T s640 = {DPP_SDT_TBLT_eTCAM, 0, 0, 2, 0, 1, 0x38000, 3, 2048, 0};
        DPP_SDTTBL_ETCAM_T s320 = {DPP_SDT_TBLT_eTCAM, 0, 1, 3, 0, 1, 0x38B00, 2, 1024, 0};
        must(dpp_sdt_tbl_write(dev(), kSdt640, DPP_SDT_TBLT_eTCAM, &s640, DPP_SDT_OPER_ADD), "SDT 130");
        must(dpp_sdt_tbl_write(dev(), kSdt320, DPP_SDT_TBLT_eTCAM, &s320, DPP_SDT_OPER_ADD), "SDT 131");
        uint32_t b640[] = {2, 3, 4, 5};
        uint32_t b320[] = {6};
        must(dpp_acl_tbl_init_ex(&cfg_, 2, 1, 2048, DPP_ACL_PRI_SPECIFY, 0, 3, 0x38000, 4, b640), "table 2");
        must(dpp_acl_tbl_init_ex(&cfg_, 3, 1, 256, DPP_ACL_PRI_SPECIFY, 1, 2, 0x38B00, 1, b320), "table 3");
    }

    // the ACL configuration goes before the queue and the device
    ~Rig() { must(dpp_acl_res_destroy(0), "acl teardown"); }

private:
    DPP_ACL_CFG_EX_T cfg_{};
};

std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; i++) {
        b[i] = static_cast<uint8_t>(seed + 7 * i);
    }
    return b;
}

// One entry with its AS result: one element of 13 (64-bit AS) or 14
// (128-bit AS) units, issued and waited for.
void acl_insert_one(benchmark::State &state, uint32_t sdt_no, uint32_t key_len, uint32_t handles)
{
    Rig rig;
    std::vector<uint8_t> data = pattern(key_len, 0x21), mask(key_len, 0), as = pattern(16, 0x90);
    DPP_DTB_ACL_ENTRY_INFO_T entry = {0, data.data(), mask.data(), as.data()};
    uint32_t element = 0;
    uint64_t n = 0;
    for (auto _ : state) {
        entry.handle = static_cast<uint32_t>(n % handles);
        must(dpp_dtb_acl_dma_insert(rig.dev(), rig.queue(), sdt_no, 1, &entry, &element), "insert");
        benchmark::DoNotOptimize(element);
        rig.trim(state, n++);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_AclInsertOne320bAs64(benchmark::State &state)
{
    acl_insert_one(state, kSdt320, 40, 256);
}
BENCHMARK(BM_AclInsertOne320bAs64);

void BM_AclInsertOne640bAs128(benchmark::State &state)
{
    acl_insert_one(state, kSdt640, 80, 2048);
}
BENCHMARK(BM_AclInsertOne640bAs128);

// A full element: 73 640-bit entries with 128-bit results (1022 units).
void BM_AclInsertElementOf73(benchmark::State &state)
{
    Rig rig;
    std::vector<uint8_t> data = pattern(80, 0x21), mask(80, 0), as = pattern(16, 0x90);
    std::vector<DPP_DTB_ACL_ENTRY_INFO_T> entries(DPP_DTB_ACL_AS128_BATCH_NUM);
    uint64_t n = 0;
    for (auto _ : state) {
        uint32_t first = static_cast<uint32_t>((n * DPP_DTB_ACL_AS128_BATCH_NUM) % (2048 - 73));
        for (uint32_t k = 0; k < entries.size(); k++) {
            entries[k] = {first + k, data.data(), mask.data(), as.data()};
        }
        uint32_t element = 0;
        must(dpp_dtb_acl_dma_insert(rig.dev(), rig.queue(), kSdt640, DPP_DTB_ACL_AS128_BATCH_NUM, entries.data(),
                                    &element),
             "insert");
        rig.trim(state, n++);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * DPP_DTB_ACL_AS128_BATCH_NUM);
}
BENCHMARK(BM_AclInsertElementOf73);

// The DTB element round trip underneath: one 64-bit eRAM write (valid, type
// 0, data_mode 1, cpu_wr 1, its data in the command) written down and
// waited for.
void BM_DtbElementRoundTrip(benchmark::State &state)
{
    Rig rig;
    std::vector<uint8_t> blk(16, 0);
    blk[0] = 0x86;
    uint64_t n = 0;
    for (auto _ : state) {
        uint32_t element = 0;
        must(dpp_dtb_write_down_table_data(rig.dev(), rig.queue(), static_cast<uint32_t>(blk.size()), blk.data(),
                                           &element),
             "down write");
        rig.trim(state, n++);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_DtbElementRoundTrip);

} // namespace
