// The test bed's inside, shared by the emu/ sources only.
//
//   BedImpl: the platform backend, the mutex, the log, the fault rules
//    └─ Adapter[slot]
//        ├─ PciFunctionModel[k]   configuration space, BAR 0 (np_emu_pci.h)
//        ├─ DmaSpace              coherent DMA by bus address (np_emu_dma.h)
//        ├─ NpCore                (np_emu_np.h)
//        │   ├─ RegisterSpace     REG message registers (np_emu_regs.h, map in np_emu_regmap.h)
//        │   ├─ TableMemories     eRAM, DDR, ZCAM, eTCAM (np_emu_tables.h)
//        │   ├─ DtbQueueRegs, DtbEngine   (np_emu_dtb.h)
//        │   ├─ Ppu               cluster SDT copies, debug handshake, port enables (np_emu_ppu.h)
//        │   └─ Etm               credit scheduler handshakes, firmware effects (np_emu_tm.h)
//        └─ Firmware              message handlers and pools (np_emu_firmware.h)
//
// Each component sees only the parts it works on, handed to it when it is
// built; none of them locks: the bed's entry points (platform hooks, Bed
// methods, the DTB worker thread) hold the bed mutex around every call.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "np_emu.h"
#include "np_emu_dma.h"
#include "np_emu_firmware.h"
#include "np_emu_log.h"
#include "np_emu_mutex.h"
#include "np_emu_np.h"
#include "np_emu_pci.h"
#include "np_emu_regmap.h"
#include "np_emu_util.h"

namespace np_emu {

// BAR offset -> (queue, register) of the DTB4K window; false for the holes
inline bool queue_of_bar(uint64_t off, uint32_t *q, uint32_t *r)
{
    if (off < kRegWindowOff || off >= kRegWindowOff + 0x1000) {
        return false;
    }
    uint64_t in = off - kRegWindowOff;
    *q = static_cast<uint32_t>(in / kQueueStride);
    *r = static_cast<uint32_t>((in % kQueueStride) / 4);
    return *r < kQueueRegs;
}

// (queue, register) of an NP address in the DTB4K window; false elsewhere
bool np_queue_of_addr(uint32_t np_addr, uint32_t *q, uint32_t *r);

struct Adapter {
    Adapter(Log &log, uint16_t slot);
    Adapter(const Adapter &) = delete;
    Adapter &operator=(const Adapter &) = delete;

    const uint16_t slot;
    std::vector<PciFunctionModel *> fns;   // by index within the slot
    DmaSpace dma;
    NpCore np;
    Firmware fw;
};

struct FaultRule {
    AgentFault f;
    uint32_t seen = 0;
    uint32_t fired = 0;
};

// what the fault rules make of one agent message
struct AgentFaultHits {
    std::optional<uint32_t> transport, marker, forced, reply_len;
};

struct BedImpl {
    mutable BedMutex mu;   // guards everything below and every component's state
    Log log;
    std::map<uint16_t, std::unique_ptr<Adapter>> adapters;
    std::vector<std::unique_ptr<PciFunctionModel>> fns;   // by global index
    std::vector<FaultRule> faults;
    bool read_override_all = false;
    uint32_t read_override_value = 0xDADEDADEu;
    std::map<uint64_t, uint32_t> read_override_at;
    vxp_backend_t backend{};
    // The function and adapter the last lookups found.  Functions and
    // adapters live as long as the bed, and no two BARs overlap, so a
    // function that owns the address is the one the scan would find.
    mutable PciFunctionModel *last_fn = nullptr;
    Adapter *last_adapter = nullptr;
    // The same for BAR accesses, with the function's adapter and BAR
    // start: every MMIO access needs them, and consecutive ones almost
    // always hit one BAR.  A BAR that moves (set_bar_zero) drops the hit.
    PciFunctionModel *bar_fn = nullptr;
    Adapter *bar_adapter = nullptr;
    uint64_t bar_base = 0;

    // all below: caller holds mu
    Adapter &adapter(uint16_t slot);
    const Adapter *find_adapter(uint16_t slot) const;
    PciFunctionModel *fn_of_dev(vxp_pci_dev_t *dev) const;
    PciFunctionModel *fn_of_phys(uint64_t phys) const;     // BAR range containing phys
    PciFunction *make_handle(PciFunctionModel *st);
    void teardown_check();

    // the function whose BAR 0 holds phys, its adapter and the offset in
    // the BAR; false outside every BAR
    bool bar_of(uint64_t phys, PciFunctionModel *&f, Adapter *&a, uint64_t &off)
    {
        if (bar_fn == nullptr || phys - bar_base >= kBarLen) {
            bar_fn = fn_of_phys(phys);
            if (bar_fn == nullptr) {
                return false;
            }
            bar_adapter = &adapter(bar_fn->slot());
            bar_base = bar_fn->bar_start();
        }
        f = bar_fn;
        a = bar_adapter;
        off = phys - bar_base;
        return true;
    }
    void forget_bar() { bar_fn = nullptr; }

    // BAR 0 accesses (below, and np_emu_mmio.cpp)
    uint32_t mmio_read(uint64_t phys);
    void mmio_write(uint64_t phys, uint32_t value);
    uint32_t mmio_read_noted(uint64_t phys);
    void mmio_write_noted(uint64_t phys, uint32_t value);

    // the sibling transport in front of the firmware (np_emu_agent.cpp)
    int bar_msg_send(uint64_t bar_phys, crvx_pci_bar_msg *in, crvx_msg_recviver_mem *result);
    AgentFaultHits match_faults(uint8_t type, int oper, uint16_t slot, const std::vector<uint8_t> &b);

    // DTB completion on the virtual clock: the jobs due by now_us
    void dtb_run(uint64_t now_us);
    // the platform clock is real while some adapter's DTB worker runs
    void clock_follow_workers();
};

// ---- BAR 0 accesses: the quiet path (the noted one is np_emu_mmio.cpp's) ----

// The hot path: an aligned register of the DTB4K window while nothing is
// noted (no event log, no read override).  Everything else takes the
// general path, which decides the same way and notes what it saw.
inline uint32_t BedImpl::mmio_read(uint64_t phys)
{
    PciFunctionModel *f = nullptr;
    Adapter *a = nullptr;
    uint64_t off = 0;
    uint32_t q = 0, r = 0;
    if (!log.recording() && read_override_at.empty() && !read_override_all && bar_of(phys, f, a, off)) {
        if ((off & 3) == 0 && queue_of_bar(off, &q, &r)) {
            return a->np.queues.read(q, r);
        }
    }
    return mmio_read_noted(phys);
}

inline void BedImpl::mmio_write(uint64_t phys, uint32_t value)
{
    PciFunctionModel *f = nullptr;
    Adapter *a = nullptr;
    uint64_t off = 0;
    uint32_t q = 0, r = 0;
    if (!log.recording() && bar_of(phys, f, a, off)) {
        if ((off & 3) == 0 && queue_of_bar(off, &q, &r)) {
            a->np.queues.write(f->index(), q, r, value, "BAR");
            return;
        }
    }
    mmio_write_noted(phys, value);
}

} // namespace np_emu
