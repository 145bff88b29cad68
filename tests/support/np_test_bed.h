// The test bed every suite runs on: an emulated adapter, the module loaded
// on it, PFs with their PCIe access channels, and optionally each slot's DTB
// manager and a DTB queue per PF.  At teardown it undoes what it brought up,
// in reverse, and checks that the scenario left nothing behind.
//
// Use: derive the suite's fixture from np_test::Fixture and say what the bed
// holds in its constructor; add the suite's own helpers, nothing else.
//
//     class CarTest : public np_test::Fixture {
//     protected:
//         CarTest() : Fixture({.load = np_test::Load::module, .slots = 1, .pfs = 1}) {}
//     };
//
// Options (BedOptions):
//   adapter      an emulated adapter (np_emu::Bed) for the fixture's lifetime;
//                false for tests of the module's own code that need none
//   load         Load::none (the test loads, or never loads, the module),
//                Load::device (dpp_init(0) / dpp_uninit(0)), Load::module
//                (dpp_np_init() / dpp_np_exit(), netlink and shell included)
//   slots, pfs   PFs brought up before the test: pfs on each of the slots
//                0 .. slots - 1; PF k of a slot is function k (epid 0), vport
//                k << 8, listed slot by slot: pf_info(0) is slot 0's PF 0.
//                Without a load they are PCI functions only.
//   dtb_manager  every PF's slot gets its DTB manager (dpp_dtb_init), also
//                for PFs a test adds with add_pf()
//   queue        every PF gets a queue granted by the firmware ("pf", its
//                vport), bound to it (dbi_en set, epid 5, queue_en as the
//                grant left it) with its rings in one DMA block of the size
//                the vport bring-up uses: down ring at the start, dump ring
//                kUpRingOffset further
//   queue_registry every PF gets a queue from the module's own queue table
//                instead (dpp_dtb_queue_requst, its vport), so that the
//                queue's dump-address registry exists: rings placed as for
//                `queue` (dpp_dtb_queue_down/dump_table_addr_set), user info
//                set (its vport, no VF), left as the request made it
//                otherwise; released by dpp_dtb_queue_release, which
//                destroys the registry.  Implies a queue; `queue` need not
//                be set.
//   timing       DTB completion timing of every slot's engine (default: the
//                emulated adapter's own)
//   netlink_path the socket file the module serves while loading
//
// Accessors: bed(), fn(i), pf_info(i), dev(i), queue(i), block(i) for PF i
// in the order above (with no PF, dev() is device 0 without a channel);
// malloc_start() and kmalloc_live_start(), the counts taken at set-up.
// fresh() forgets what the set-up left in the event log, the agent-message
// log and the kernel log, and restarts the stopwatch (elapsed_us()).
//
// A derived fixture that learns an option only at set-up (a socket path it
// makes) sets it through options() before calling Fixture::SetUp().
//
// Teardown, after the derived fixture's own: the adapter's pending agent
// faults dropped; the module's switches back to their load values (print
// level and switch, DTB time-outs, prints, debug, perf and interrupt
// switches); each PF's queue (the engine finishes what it holds, nothing may
// stay pending, then the queue goes back to the firmware and its DMA block
// is freed); the DTB managers; the channels; the unload.  Then it checks:
//   - the module's allocation counter (g_vexa_malloc_num) is back at its
//     start value, and no kmalloc block is live that was not before;
//   - no BAR mapping and no socket buffer is live, and the device manager
//     is gone (the scenario ends unloaded);
//   - the emulated adapter's teardown report is empty: no violation, no BAR
//     still mapped, no DMA allocation left.
// Finally the platform's failure injection (kmalloc, netlink) is switched off.
//
//   register_vports every PF is brought up by dpp_vport_register (channel,
//                DTB manager, the slot's flow resources, a queue with its
//                DMA block and dump-address registry, the vport manager in
//                one call; PFs a test adds with add_pf() too) and taken down
//                by dpp_vport_unregister, which expects success.  queue(i)
//                and block(i) are the queue registration gave.  Needs
//                Load::module (the unload tears the table engines down);
//                `dtb_manager`, `queue` and `queue_registry` are implied and
//                ignored.  A PF whose registration failed is left as the
//                call left it (nothing to take down).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_kernel_init.h"
#include "np_emu.h"
#include "np_test_agent.h"
#include "np_test_bytes.h"
#include "np_test_dtb.h"
#include "np_test_support.h"

namespace np_test {

// The events of one kind since the last clear.
inline std::vector<np_emu::Event> events_of(const np_emu::Bed &bed, np_emu::EventKind kind)
{
    std::vector<np_emu::Event> out;
    for (const auto &e : bed.events()) {
        if (e.kind == kind) {
            out.push_back(e);
        }
    }
    return out;
}

enum class Load {
    none,     // nothing loaded: the test loads the module itself, or needs none
    device,   // dpp_init(0) ... dpp_uninit(0)
    module,   // dpp_np_init() ... dpp_np_exit()
};

struct BedOptions {
    bool adapter = true;
    Load load = Load::module;
    uint16_t slots = 1;
    uint16_t pfs = 1;
    bool dtb_manager = false;
    bool queue = false;
    bool queue_registry = false;
    bool register_vports = false;
    std::optional<np_emu::DtbTiming> timing = std::nullopt;
    const char *netlink_path = nullptr;
};

// One PF on the bed: its PCI function, caller identity and device handle,
// and what the fixture brought up for it.
struct Pf {
    np_emu::PciFunction *fn = nullptr;
    DPP_PF_INFO_T pf{};
    DPP_DEV_T dev{};
    bool channel = false;                 // channel added and not deleted
    bool registered = false;              // dpp_vport_register succeeded, not yet unregistered
    bool has_queue = false;               // queue granted and bound
    bool registry = false;                // requested with its dump-address registry
    uint32_t q = 0;
    DTB_QUEUE_DMA_ADDR_INFO block{};
};

class Fixture : public ::testing::Test {
protected:
    explicit Fixture(BedOptions opt = {});
    ~Fixture() override;

    void SetUp() override;
    void TearDown() override;

    // The options; a derived SetUp may still change them before it calls
    // Fixture::SetUp (e.g. a socket path made at set-up).
    BedOptions &options() { return opt_; }

    np_emu::Bed &bed();
    const np_emu::Bed &bed() const;

    size_t pf_count() const { return pfs_.size(); }
    Pf &pf_at(size_t i);
    const Pf &pf_at(size_t i) const;
    np_emu::PciFunction &fn(size_t i = 0) { return *pf_at(i).fn; }
    DPP_PF_INFO_T &pf_info(size_t i = 0) { return pf_at(i).pf; }
    DPP_DEV_T &dev(size_t i = 0);
    uint32_t queue(size_t i = 0) const { return pf_at(i).q; }
    const DTB_QUEUE_DMA_ADDR_INFO &block(size_t i = 0) const { return pf_at(i).block; }

    uint32_t malloc_start() const { return malloc_start_; }
    int64_t kmalloc_live_start() const { return live_start_; }

    // A PF added by the test: function `func` of endpoint `epid` on `slot`,
    // vport epid << 12 | func << 8, brought up like the set-up's PFs (channel,
    // DTB manager if the bed has them; no queue; registered with
    // register_vports).  Failures are reported,
    // not fatal.  The fixture takes it down at teardown unless close_pf()
    // did.
    Pf &add_pf(uint16_t slot, uint8_t epid, uint8_t func);
    Pf &add_pf(uint16_t slot, const np_emu::FunctionOptions &opt);
    // Deletes the channel of the PF (slot, vport) now, expecting success
    // (also for a channel the test added itself); with register_vports,
    // unregisters the PF instead.
    void close_pf(uint16_t slot, uint16_t vport);

    // With register_vports: the test has unregistered the PF (slot, vport)
    // itself (or its registration is gone otherwise); the bed leaves it be.
    void forget_registration(uint16_t slot, uint16_t vport);

    // The module's switches back to their load values: print level and
    // switch, DTB time-outs, prints, debug, perf and interrupt switches.
    static void restore_switches();

    // Forget what earlier steps left in the logs; restart the stopwatch.
    void fresh();
    uint64_t elapsed_us() const;

    // ---- the DTB queue of PF i (queue or queue_registry option) ------------------------------------------
    uint64_t down_elem_bus(uint32_t e, size_t i = 0) const;
    uint64_t up_elem_bus(uint32_t e, size_t i = 0) const;
    uint32_t *down_elem(uint32_t e, size_t i = 0) const;
    uint32_t *up_elem(uint32_t e, size_t i = 0) const;
    // ack word 0 as the NP reads it (big-endian in memory)
    uint32_t down_ack(uint32_t e, size_t i = 0) const;
    uint32_t up_ack(uint32_t e, size_t i = 0) const;
    // the payload of the slot's last job as it lay in DMA memory at the kick
    Bytes last_payload(uint16_t slot = 0) const;
    size_t kicks(uint16_t slot = 0) const;
    // a down block written through the queue (element chosen by the module)
    DPP_STATUS write_block(const Bytes &blk, uint32_t *element = nullptr);
    // a down block handed to a given element (0) as words
    DPP_STATUS issue(const Bytes &blk, uint32_t *element);
    // the MMIO writes since the last clear
    std::vector<np_emu::Event> writes() const;

private:
    void bring_up_pf(Pf &p);
    void bind_queue(Pf &p);
    void request_queue(Pf &p);
    void release_queue(Pf &p);
    void take_down_pf(Pf &p);
    void register_pf(Pf &p);

    BedOptions opt_;
    std::optional<np_emu::Bed> bed_;
    std::vector<std::unique_ptr<Pf>> pfs_;
    DPP_DEV_T no_channel_{};
    bool loaded_ = false;
    bool dtb_managers_ = false;
    uint32_t malloc_start_ = 0;
    int64_t live_start_ = 0;
    uint64_t t0_ = 0;
};

} // namespace np_test
