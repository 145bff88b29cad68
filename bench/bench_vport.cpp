// Vport registration and the vport table against the emulated adapter with
// a synchronous engine (completions written inside the kick):
//  - 16 PFs over 2 slots registered and unregistered again (each slot's
//    flow set-up and teardown included: search-engine configuration, hash
//    function and bulks, every planned descriptor; per PF its channel, DTB
//    queue at the firmware, 2 MB DMA block and vport manager);
//  - one vport attribute set through the whole stack (device lookup, queue
//    lookup, table lock, entry dumped, changed and written back).
// The figures include the emulated adapter's own work, but not its
// recording of it.
#include <vector>

#include "bench_rig.h"
#include "dpp_np_api.h"

namespace {

using bench::must;

constexpr int kSlots = 2;
constexpr int kPfsPerSlot = 8;

// The module loaded on two adapters with eight PCI functions each.
class Rig {
public:
    Rig()
    {
        vxp_user_log_echo(0);
        bed_.set_recording(false);
        for (int s = 0; s < kSlots; s++) {
            for (int k = 0; k < kPfsPerSlot; k++) {
                np_emu::FunctionOptions opt;
                opt.epid = static_cast<uint8_t>(k / 8);
                opt.func_num = static_cast<uint8_t>(k % 8);
                np_emu::PciFunction &fn = bed_.add_function(static_cast<uint16_t>(s), opt);
                pfs_.push_back({static_cast<uint16_t>(s), static_cast<uint16_t>(((k / 8) << 12) | ((k % 8) << 8))});
                devs_.push_back(fn.dev());
            }
            bed_.set_dtb_timing(static_cast<uint16_t>(s), np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
        }
        if (dpp_np_init() != 0) {
            std::fprintf(stderr, "bench_vport: load failed\n");
            std::abort();
        }
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    }

    ~Rig()
    {
        dpp_np_exit();
        bench::no_violations(bed_);
    }

    void register_all()
    {
        for (size_t i = 0; i < pfs_.size(); i++) {
            must(dpp_vport_register(&pfs_[i], devs_[i]), "register");
        }
    }

    void unregister_all()
    {
        for (size_t i = pfs_.size(); i-- > 0;) {
            must(dpp_vport_unregister(&pfs_[i]), "unregister");
        }
    }

    // Forget what the engine and the log keep, outside the timing.
    void trim(benchmark::State &state, uint64_t n, uint64_t every)
    {
        if (n % every == every - 1) {
            state.PauseTiming();
            for (int s = 0; s < kSlots; s++) {
                bed_.clear_dtb_jobs(static_cast<uint16_t>(s));
            }
            bed_.clear_events();
            bed_.clear_agent_messages();
            vxp_user_log_clear();
            state.ResumeTiming();
        }
    }

    DPP_PF_INFO_T *pf(size_t i) { return &pfs_[i]; }

private:
    np_emu::Bed bed_;
    std::vector<DPP_PF_INFO_T> pfs_;
    std::vector<vxp_pci_dev_t *> devs_;
};

// 16 PFs over 2 slots registered, then unregistered (last first).
void BM_RegisterUnregister16PfsOver2Slots(benchmark::State &state)
{
    Rig rig;
    uint64_t n = 0;
    for (auto _ : state) {
        rig.register_all();
        rig.unregister_all();
        rig.trim(state, n++, 16);
    }
    state.counters["pfs"] = kSlots * kPfsPerSlot;
}
BENCHMARK(BM_RegisterUnregister16PfsOver2Slots)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One vport attribute (RSS enable) set through the exported call.
void BM_VportAttrSet(benchmark::State &state)
{
    Rig rig;
    rig.register_all();
    must(dpp_vport_create(rig.pf(1)), "create");
    uint64_t n = 0;
    for (auto _ : state) {
        must(dpp_vport_rss_en_set(rig.pf(1), static_cast<uint8_t>(n & 1)), "rss_en_set");
        rig.trim(state, n++, 1024);
    }
    rig.unregister_all();
}
BENCHMARK(BM_VportAttrSet)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
