// Static-mode red-black tree against std::map on the same 64K 16-byte keys:
// insert, search and delete, reported per operation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "vexa_comm_rb_tree.h"
#include "vexa_common.h"

namespace {

// 64 * 1024 = 65536 distinct keys; the same number is also passed to vexa_comm_rb_init in
// rb_build.
constexpr uint32_t kNum = 64 * 1024;
// Each key is filled eight bytes per random draw, so the size must be a multiple of 8; 16 bytes
// takes two draws.
constexpr uint32_t kKeySize = 16;
using Key = std::array<uint8_t, kKeySize>;

struct Keys {
    std::vector<Key> insert_order;
    std::vector<Key> lookup_order;  // same keys, another order
};

const Keys &keys()
{
    // The key sets are built on the first call and then reused by every benchmark, so the tree and
    // std::map see identical keys.
    static const Keys k = [] {
        Keys out;
        // A fixed seed gives the same keys on every run, so figures from repeated runs can be
        // compared.
        std::mt19937_64 rng(20240611);
        std::set<Key> seen;
        while (out.insert_order.size() < kNum) {
            Key key;
            for (uint32_t i = 0; i < kKeySize; i += 8) {
                uint64_t r = rng();
                std::memcpy(key.data() + i, &r, 8);
            }
            // A draw already in the set is dropped, so insert_order holds exactly kNum distinct
            // keys and each delete finds its key once.
            if (seen.insert(key).second) {
                out.insert_order.push_back(key);
            }
        }
        out.lookup_order = out.insert_order;
        // The shuffle makes lookup_order a permutation of insert_order, so searches and deletes do
        // not follow insertion order.
        std::shuffle(out.lookup_order.begin(), out.lookup_order.end(), rng);
        return out;
    }();
    return k;
}

void rb_build(VEXA_RB_CFG *cfg)
{
    *cfg = VEXA_RB_CFG{};
    if (vexa_comm_rb_init(cfg, kNum, kKeySize, nullptr) != DPP_OK) {
        std::abort();
    }
}

void rb_fill(VEXA_RB_CFG *cfg)
{
    for (const Key &k : keys().insert_order) {
        uint32_t idx;
        // The insert call takes a non-const pointer while the shared keys are const; the index it
        // writes back is not used.
        if (vexa_comm_rb_insert(cfg, const_cast<uint8_t *>(k.data()), &idx) != DPP_OK) {
            std::abort();
        }
    }
}

void rb_teardown(VEXA_RB_CFG *cfg)
{
    if (vexa_comm_rb_destroy(cfg) != DPP_OK) {
        std::abort();
    }
}

void BM_RbTree_Insert(benchmark::State &state)
{
    VEXA_RB_CFG cfg;
    for (auto _ : state) {
        // Only rb_fill is timed; pausing around init and destroy keeps set-up and teardown out of
        // the figure.
        state.PauseTiming();
        rb_build(&cfg);
        state.ResumeTiming();
        rb_fill(&cfg);
        state.PauseTiming();
        rb_teardown(&cfg);
        state.ResumeTiming();
    }
    // Iterations times 65536 items, so the report gives a rate per insert.
    state.SetItemsProcessed(state.iterations() * kNum);
}

void BM_StdMap_Insert(benchmark::State &state)
{
    for (auto _ : state) {
        // The map is allocated with new so that its destruction can run under paused timing.
        auto *m = new std::map<Key, uint32_t>;
        uint32_t i = 0;
        for (const Key &k : keys().insert_order) {
            m->emplace(k, i++);
        }
        state.PauseTiming();
        delete m;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNum);
}

void BM_RbTree_Search(benchmark::State &state)
{
    VEXA_RB_CFG cfg;
    // The tree is built and filled once, outside the timed loop, because searches leave it
    // unchanged.
    rb_build(&cfg);
    rb_fill(&cfg);
    for (auto _ : state) {
        for (const Key &k : keys().lookup_order) {
            uint32_t idx;
            DPP_STATUS rc = vexa_comm_rb_search(&cfg, k.data(), &idx);
            benchmark::DoNotOptimize(rc);
            benchmark::DoNotOptimize(idx);
        }
    }
    rb_teardown(&cfg);
    state.SetItemsProcessed(state.iterations() * kNum);
}

void BM_StdMap_Search(benchmark::State &state)
{
    std::map<Key, uint32_t> m;
    uint32_t i = 0;
    for (const Key &k : keys().insert_order) {
        m.emplace(k, i++);
    }
    for (auto _ : state) {
        for (const Key &k : keys().lookup_order) {
            auto it = m.find(k);
            benchmark::DoNotOptimize(it);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNum);
}

void BM_RbTree_Delete(benchmark::State &state)
{
    VEXA_RB_CFG cfg;
    for (auto _ : state) {
        // The tree is rebuilt and refilled under paused timing on every iteration, because the
        // timed deletes empty it.
        state.PauseTiming();
        rb_build(&cfg);
        rb_fill(&cfg);
        state.ResumeTiming();
        for (const Key &k : keys().lookup_order) {
            uint32_t idx;
            // Every lookup key was inserted exactly once, so any status other than DPP_OK aborts
            // the run.
            if (vexa_comm_rb_delete(&cfg, k.data(), &idx) != DPP_OK) {
                std::abort();
            }
        }
        state.PauseTiming();
        rb_teardown(&cfg);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNum);
}

void BM_StdMap_Delete(benchmark::State &state)
{
    for (auto _ : state) {
        // The map is refilled untimed on every iteration for the same reason as the tree: erasing
        // every key empties it.
        state.PauseTiming();
        auto *m = new std::map<Key, uint32_t>;
        uint32_t i = 0;
        for (const Key &k : keys().insert_order) {
            m->emplace(k, i++);
        }
        state.ResumeTiming();
        for (const Key &k : keys().lookup_order) {
            m->erase(k);
        }
        state.PauseTiming();
        delete m;
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kNum);
}

BENCHMARK(BM_RbTree_Insert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdMap_Insert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RbTree_Search)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdMap_Search)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RbTree_Delete)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdMap_Delete)->Unit(benchmark::kMicrosecond);

} // namespace
