// The Bed's observation and fault API, component by component: each call
// takes the bed mutex, finds the adapter and hands over to its part.
#include <algorithm>
#include <cstring>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

// A getter of one adapter's state; `absent` when the slot has no adapter.
template <typename T, typename F>
T with_adapter(const BedImpl &b, uint16_t slot, T absent, F get)
{
    // The bed mutex is held while `get` runs, so the returned value is read in one locked step;
    // `get` is not called at all when the slot is empty.
    std::lock_guard<BedMutex> lk(b.mu);
    // find_adapter only looks the slot up, so a read through this helper never creates an adapter
    // for an empty slot.
    const Adapter *a = b.find_adapter(slot);
    return a == nullptr ? absent : get(*a);
}

// A knob of one adapter, created if need be.
template <typename F>
auto on_adapter(BedImpl &b, uint16_t slot, F f)
{
    // Unlike with_adapter, this goes through b.adapter(slot), so any call routed here sets up the
    // slot's adapter if it has none; this includes readers such as agent_reg and eram_row. The
    // lambda's return type becomes this helper's return type.
    std::lock_guard<BedMutex> lk(b.mu);
    return f(b.adapter(slot));
}

std::vector<uint8_t> bytes_of(const uint8_t *p, size_t n)
{
    // A null pointer gives an empty vector rather than n zero bytes, so dma_peek, zcam_row and
    // zreg return empty when the range or row does not exist.
    return p == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(p, p + n);
}

} // namespace

// ---- NP registers ---------------------------------------------------------------------

uint32_t Bed::np_bar_reg(uint16_t slot, uint32_t np_addr) const
{
    // np_queue_of_addr splits the NP address into a queue q and a register r within that queue.
    uint32_t q = 0, r = 0;
    // An address outside the queue windows reads 0 without taking the lock or looking up the slot.
    if (!np_queue_of_addr(np_addr, &q, &r)) {
        return 0;
    }
    // With no adapter in the slot, the space-left register reads kSpaceLeftReset and every other
    // queue register reads 0.
    return with_adapter<uint32_t>(*impl_, slot, r == kSpaceLeft ? kSpaceLeftReset : 0,
                                  [&](const Adapter &a) { return a.np.queues.read(q, r); });
}

void Bed::set_np_bar_reg(uint16_t slot, uint32_t np_addr, uint32_t v)
{
    uint32_t q = 0, r = 0;
    if (!np_queue_of_addr(np_addr, &q, &r)) {
        // Writes outside the queue windows are dropped before any adapter is created.
        return;   // the other windows are stubs
    }
    on_adapter(*impl_, slot, [&](Adapter &a) {
        // The space-left register is not stored with the queue registers; its write goes to the
        // DTB engine instead of set_raw.
        if (r == kSpaceLeft) {
            // the free count is the engine's: a write here forces it until cleared
            a.np.dtb.force_free_count(q, static_cast<int>(v));
        } else {
            // Every other queue register is stored as written, with no side effect on the engine.
            a.np.queues.set_raw(q, r, v);
        }
    });
}

std::vector<uint32_t> Bed::agent_reg(uint16_t slot, uint32_t reg_no, uint32_t addr) const
{
    // Because this goes through on_adapter, peeking an agent register of an empty slot creates
    // that slot's adapter.
    return on_adapter(*impl_, slot, [&](Adapter &a) { return a.np.reg_peek(reg_no, addr); });
}

void Bed::set_agent_reg(uint16_t slot, uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &words)
{
    on_adapter(*impl_, slot, [&](Adapter &a) {
        uint32_t q = 0, r = 0;
        // Register numbers in the queue range are routed to the queue registers and never reach
        // the general register store.
        if (reg_no >= kRegQueueFirst && reg_no < kRegQueueFirst + kQueueRegs) {
            // Only the last word is applied. Nothing is written if queue_reg_of rejects the
            // address or `words` is empty.
            if (NpCore::queue_reg_of(reg_no, addr, &q, &r) && !words.empty()) {
                a.np.queues.set_raw(q, r, words.back());
            }
            // Returning here also skips the note flush below, so queue writes leave the engine's
            // pending notes in place.
            return;
        }
        a.np.dtb.flush_notes();   // the engine's earlier notes must not land on top of this write
        a.np.regs.put(reg_no, addr, words);
    });
}

// ---- firmware ---------------------------------------------------------------------------

Bed::QueueGrant Bed::dtb_queue(uint16_t slot, uint32_t queue) const
{
    // An empty slot reports a grant whose first member is false and whose numbers are 0, with no
    // adapter created.
    return with_adapter<QueueGrant>(*impl_, slot, QueueGrant{false, "", 0, 0},
                                    [&](const Adapter &a) { return a.fw.queue_grant(queue); });
}

void Bed::exhaust_dtb_queues(uint16_t slot, bool exhausted)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.fw.exhaust_queues(exhausted); });
}

void Bed::set_dtb_next_grant(uint16_t slot, uint32_t queue)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.fw.set_next_grant(queue); });
}

void Bed::set_dtb_grant_enables(uint16_t slot, bool enable)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.fw.set_grant_enables(enable); });
}

std::vector<uint32_t> Bed::rss_key(uint16_t slot) const
{
    // The firmware key is copied into a new vector while the lock is held, so the caller never
    // keeps a reference into adapter state once the lock is released.
    return with_adapter<std::vector<uint32_t>>(*impl_, slot, std::vector<uint32_t>(10, 0), [](const Adapter &a) {
        return std::vector<uint32_t>(a.fw.rss_key().begin(), a.fw.rss_key().end());
    });
}

void Bed::set_rss_key(uint16_t slot, const std::vector<uint32_t> &words)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.fw.set_rss_key(words); });
}

std::vector<SeGrant> Bed::se_grants(uint16_t slot) const
{
    return with_adapter<std::vector<SeGrant>>(*impl_, slot, {}, [](const Adapter &a) { return a.fw.se_grants(); });
}

void Bed::exhaust_se_ids(uint16_t slot, bool exhausted)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.fw.exhaust_se_ids(exhausted); });
}

void Bed::set_base_node(uint16_t slot, uint32_t port, uint32_t se_id)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.fw.set_base_node(port, se_id); });
}

std::vector<ProfileGrant> Bed::profile_grants(uint16_t slot) const
{
    return with_adapter<std::vector<ProfileGrant>>(*impl_, slot, {},
                                                   [](const Adapter &a) { return a.fw.profile_grants(); });
}

void Bed::exhaust_profile_ids(uint16_t slot, bool exhausted)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.fw.exhaust_profiles(exhausted); });
}

std::vector<FlowShape> Bed::flow_shapes(uint16_t slot) const
{
    // Each settings getter returns a copy of one list from the firmware's settings; an empty slot
    // gives an empty list.
    return with_adapter<std::vector<FlowShape>>(*impl_, slot, {},
                                                [](const Adapter &a) { return a.fw.settings().flow_shapes; });
}

std::vector<TdSetting> Bed::td_settings(uint16_t slot) const
{
    return with_adapter<std::vector<TdSetting>>(*impl_, slot, {},
                                                [](const Adapter &a) { return a.fw.settings().td; });
}

std::vector<SeShape> Bed::se_shapes(uint16_t slot) const
{
    return with_adapter<std::vector<SeShape>>(*impl_, slot, {},
                                              [](const Adapter &a) { return a.fw.settings().se_shapes; });
}

std::vector<PpShape> Bed::pp_shapes(uint16_t slot) const
{
    return with_adapter<std::vector<PpShape>>(*impl_, slot, {},
                                              [](const Adapter &a) { return a.fw.settings().pp_shapes; });
}

std::vector<CarRate> Bed::car_rates(uint16_t slot) const
{
    return with_adapter<std::vector<CarRate>>(*impl_, slot, {},
                                              [](const Adapter &a) { return a.fw.settings().car_rates; });
}

std::vector<CarPktRate> Bed::car_pkt_rates(uint16_t slot) const
{
    return with_adapter<std::vector<CarPktRate>>(*impl_, slot, {},
                                                 [](const Adapter &a) { return a.fw.settings().car_pkt_rates; });
}

// ---- ETM credit scheduler --------------------------------------------------------------------

void Bed::set_crdt_cfg_busy(uint16_t slot, int reads)
{
    // These busy and drain counts are passed to the ETM unchanged. Setting one creates the
    // adapter, so it can be armed before the slot is otherwise used.
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.etm.set_cfg_busy(reads); });
}

void Bed::set_flow_del_busy(uint16_t slot, int reads)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.etm.set_del_busy(reads); });
}

void Bed::set_flow_del_busy_after_cmd(uint16_t slot, int reads)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.etm.set_del_busy_after_cmd(reads); });
}

void Bed::set_ins_drain_after(uint16_t slot, int reads)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.etm.set_ins_drain(reads); });
}

std::vector<uint32_t> Bed::crdt_deletes(uint16_t slot) const
{
    // Returns a copy of the ETM's delete list; an empty slot gives an empty list.
    return with_adapter<std::vector<uint32_t>>(*impl_, slot, {}, [](const Adapter &a) { return a.np.etm.deletes(); });
}

// ---- SMMU0 indirect access -------------------------------------------------------------------

void Bed::set_smmu0_ready_after(uint16_t slot, int reads)
{
    // Like the ETM knobs, the SMMU0 read counts are handed over as given and can be armed before
    // first use.
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.smmu0.set_ready_after(reads); });
}

void Bed::set_smmu0_done_after(uint16_t slot, int reads)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.smmu0.set_done_after(reads); });
}

uint32_t Bed::smmu0_commands(uint16_t slot) const
{
    return with_adapter<uint32_t>(*impl_, slot, 0, [](const Adapter &a) { return a.np.smmu0.commands(); });
}

// ---- PPU and packet receiver ---------------------------------------------------------------

uint64_t Bed::ppu_sdt(uint16_t slot, uint32_t cluster, uint32_t addr) const
{
    // Bounds are checked before locking. An out-of-range cluster or address reads 0, the same as
    // an empty slot, so 0 does not tell these cases apart.
    if (cluster >= kPpuClusters || addr >= kPpuSdtEntries) {
        return 0;
    }
    return with_adapter<uint64_t>(*impl_, slot, 0, [&](const Adapter &a) { return a.np.ppu.sdt(cluster, addr); });
}

void Bed::set_ppu_debug_vld_after(uint16_t slot, int reads)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.ppu.set_debug_vld_after(reads); });
}

bool Bed::ppu_debug_en(uint16_t slot) const
{
    return with_adapter<bool>(*impl_, slot, false, [](const Adapter &a) { return a.np.ppu.debug_en(); });
}

std::vector<uint32_t> Bed::port_enables(uint16_t slot) const
{
    return with_adapter<std::vector<uint32_t>>(
        *impl_, slot, std::vector<uint32_t>(kPortEnWords, 0), [](const Adapter &a) {
            return std::vector<uint32_t>(a.np.ppu.port_enables().begin(), a.np.ppu.port_enables().end());
        });
}

bool Bed::port_enabled(uint16_t slot, uint32_t port) const
{
    if (port >= kPorts) {
        return false;
    }
    // port_enables takes the lock itself, so this method does no locking of its own.
    std::vector<uint32_t> w = port_enables(slot);
    // Port p is bit p % 32 of word p / 32; for example, port 37 is bit 5 of word 1.
    return ((w[port / 32] >> (port % 32)) & 1) != 0;
}

void Bed::set_port_enables(uint16_t slot, const std::vector<uint32_t> &words)
{
    // The words are handed to the PPU as given; no length check is made here.
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.ppu.set_port_enables(words); });
}

// ---- coherent DMA ----------------------------------------------------------------------------

std::vector<DmaRegion> Bed::dma_regions(uint16_t slot) const
{
    return with_adapter<std::vector<DmaRegion>>(*impl_, slot, {}, [](const Adapter &a) { return a.dma.regions(); });
}

void Bed::set_dma_next_bus(uint16_t slot, uint64_t bus)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.dma.set_next_bus(bus); });
}

void Bed::fail_dma_alloc(uint16_t slot, uint32_t nth, uint64_t size)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.dma.fail_alloc(nth, size); });
}

void Bed::fail_dma_access(uint16_t slot, DtbChannel ch, uint32_t count)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.dma.fail_access(ch, count); });
}

std::vector<uint8_t> Bed::dma_peek(uint16_t slot, uint64_t bus, size_t len) const
{
    // host(bus, len) returns null when the range is not backed, which bytes_of turns into an empty
    // vector; the bytes are copied while the lock is held.
    return with_adapter<std::vector<uint8_t>>(*impl_, slot, {},
                                              [&](const Adapter &a) { return bytes_of(a.dma.host(bus, len), len); });
}

bool Bed::dma_poke(uint16_t slot, uint64_t bus, const std::vector<uint8_t> &bytes)
{
    // This is written out by hand rather than through with_adapter because it writes through the
    // pointer host() returns.
    std::lock_guard<BedMutex> lk(impl_->mu);
    // find_adapter is used, so a poke to an empty slot returns false instead of creating an
    // adapter.
    const Adapter *a = impl_->find_adapter(slot);
    uint8_t *host = a != nullptr ? a->dma.host(bus, bytes.size()) : nullptr;
    if (host == nullptr) {
        return false;
    }
    // The copy happens before the lock guard is released, so no other bed call can change the
    // mapping between host() and the write.
    std::memcpy(host, bytes.data(), bytes.size());
    return true;
}

// ---- DTB engine ------------------------------------------------------------------------------

void Bed::set_dtb_timing(uint16_t slot, const DtbTiming &t)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.dtb.set_timing(t); });
}

void Bed::set_dtb_queue_timing(uint16_t slot, uint32_t queue, int dir, const DtbTiming &t)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.dtb.set_queue_timing(queue, dir, t); });
}

void Bed::push_dtb_timing(uint16_t slot, uint32_t queue, int dir, const DtbTiming &t)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.dtb.push_timing(queue, dir, t); });
}

void Bed::dtb_release(uint16_t slot, uint32_t queue, uint32_t n)
{
    // Out-of-range queues are ignored silently, and no adapter is created for them.
    if (queue < kDtbQueues) {
        on_adapter(*impl_, slot, [&](Adapter &a) { a.np.dtb.release(queue, n); });
    }
}

uint32_t Bed::dtb_pending(uint16_t slot, uint32_t queue) const
{
    // An out-of-range queue reads 0, the same as an empty slot.
    if (queue >= kDtbQueues) {
        return 0;
    }
    return with_adapter<uint32_t>(*impl_, slot, 0, [&](const Adapter &a) { return a.np.dtb.pending(queue); });
}

std::vector<DtbJob> Bed::dtb_jobs(uint16_t slot) const
{
    return with_adapter<std::vector<DtbJob>>(*impl_, slot, {}, [](const Adapter &a) { return a.np.dtb.jobs(); });
}

void Bed::clear_dtb_jobs(uint16_t slot)
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    // The adapter map is searched directly, so clearing the jobs of an empty slot does nothing and
    // creates no adapter.
    auto it = impl_->adapters.find(slot);
    if (it != impl_->adapters.end()) {
        it->second->np.dtb.clear_jobs();
    }
}

void Bed::force_dtb_status(uint16_t slot, uint32_t queue, int dir, uint8_t status, uint32_t count)
{
    on_adapter(*impl_, slot, [&](Adapter &a) { a.np.dtb.force_status(queue, dir, status, count); });
}

void Bed::drop_dtb_kicks(uint16_t slot, uint32_t queue, uint32_t count)
{
    if (queue < kDtbQueues) {
        on_adapter(*impl_, slot, [&](Adapter &a) { a.np.dtb.drop_kicks(queue, count); });
    }
}

void Bed::force_dtb_free_count(uint16_t slot, uint32_t queue, int value)
{
    if (queue < kDtbQueues) {
        on_adapter(*impl_, slot, [&](Adapter &a) { a.np.dtb.force_free_count(queue, value); });
    }
}

void Bed::push_dtb_dump_data(uint16_t slot, uint32_t queue, const std::vector<uint8_t> &bytes)
{
    if (queue < kDtbQueues) {
        on_adapter(*impl_, slot, [&](Adapter &a) { a.np.dtb.push_dump_data(queue, bytes); });
    }
}

void Bed::set_dtb_completion(uint16_t slot, DtbCompletion mode)
{
    // This is an empty thread unless the mode change hands back a stopped worker. It is declared
    // outside the locked scope so that it outlives the lock guard.
    std::thread stopped;
    {
        std::lock_guard<BedMutex> lk(impl_->mu);
        // The bed mutex is passed in so the engine can give it to any worker it starts; the lock
        // is already held here.
        stopped = impl_->adapter(slot).np.dtb.set_completion(mode, impl_->mu);
        // This runs after the mode change and while the lock is still held, so the bed's workers
        // are re-evaluated against the new mode.
        impl_->clock_follow_workers();
    }
    // the worker needs the mutex to see that it is done
    if (stopped.joinable()) {
        stopped.join();
    }
}

DtbCompletion Bed::dtb_completion(uint16_t slot) const
{
    // An empty slot reports virtual_clock without creating an adapter.
    return with_adapter<DtbCompletion>(*impl_, slot, DtbCompletion::virtual_clock,
                                       [](const Adapter &a) { return a.np.dtb.completion(); });
}

// ---- table memories ------------------------------------------------------------------------

std::vector<uint8_t> Bed::eram_row(uint16_t slot, uint32_t row) const
{
    return on_adapter(*impl_, slot, [&](Adapter &a) {
        // A row past the eRAM reads as an empty vector.
        if (row >= kEramRows) {
            return std::vector<uint8_t>{};
        }
        const uint8_t *p = a.np.tables.eram.row_if(row);
        // An in-range row that row_if does not return reads as kEramRowBytes zeros, so a caller
        // can tell an untouched row from one that is out of range.
        return p == nullptr ? std::vector<uint8_t>(kEramRowBytes, 0) : bytes_of(p, kEramRowBytes);
    });
}

bool Bed::set_eram_row(uint16_t slot, uint32_t row, const std::vector<uint8_t> &bytes)
{
    return on_adapter(*impl_, slot, [&](Adapter &a) {
        // row() is used here rather than row_if(), because the row is written.
        uint8_t *p = a.np.tables.eram.row(row);
        // A null row, or input whose size is not exactly kEramRowBytes, returns false and leaves
        // the memory unchanged.
        if (p == nullptr || bytes.size() != kEramRowBytes) {
            return false;
        }
        std::memcpy(p, bytes.data(), kEramRowBytes);
        return true;
    });
}

std::vector<uint8_t> Bed::ddr_row(uint16_t slot, uint64_t row) const
{
    return on_adapter(*impl_, slot, [&](Adapter &a) {
        // The buffer starts zero-filled at one row's size. The row number is not bounded here; the
        // byte offset is row * kDdrRowBytes, so row 3 starts at 3 * kDdrRowBytes.
        std::vector<uint8_t> out(kDdrRowBytes);
        a.np.tables.ddr.read(row * kDdrRowBytes, out.data(), out.size());
        return out;
    });
}

bool Bed::set_ddr_row(uint16_t slot, uint64_t row, const std::vector<uint8_t> &bytes)
{
    return on_adapter(*impl_, slot, [&](Adapter &a) {
        // Only the size is checked; the row number goes straight to the byte offset, as in
        // ddr_row.
        if (bytes.size() != kDdrRowBytes) {
            return false;
        }
        a.np.tables.ddr.write(row * kDdrRowBytes, bytes.data(), bytes.size());
        return true;
    });
}

std::vector<uint8_t> Bed::zcam_row(uint16_t slot, uint32_t zblock, uint32_t cell, uint32_t row) const
{
    // A zblock, cell or row that cell_row rejects reads as an empty vector.
    return on_adapter(*impl_, slot,
                      [&](Adapter &a) { return bytes_of(a.np.tables.zcam.cell_row(zblock, cell, row), kZcamRowBytes); });
}

bool Bed::set_zcam_row(uint16_t slot, uint32_t zblock, uint32_t cell, uint32_t row, const std::vector<uint8_t> &bytes)
{
    return on_adapter(*impl_, slot, [&](Adapter &a) {
        // This follows the eRAM pattern: the target must exist and the input must be exactly one
        // row.
        uint8_t *p = a.np.tables.zcam.cell_row(zblock, cell, row);
        if (p == nullptr || bytes.size() != kZcamRowBytes) {
            return false;
        }
        std::memcpy(p, bytes.data(), kZcamRowBytes);
        return true;
    });
}

std::vector<uint8_t> Bed::zreg(uint16_t slot, uint32_t zblock, uint32_t reg) const
{
    // zreg indexes the register rows of a zblock through reg_row and shares the ZCAM row size.
    return on_adapter(*impl_, slot,
                      [&](Adapter &a) { return bytes_of(a.np.tables.zcam.reg_row(zblock, reg), kZcamRowBytes); });
}

bool Bed::set_zreg(uint16_t slot, uint32_t zblock, uint32_t reg, const std::vector<uint8_t> &bytes)
{
    return on_adapter(*impl_, slot, [&](Adapter &a) {
        uint8_t *p = a.np.tables.zcam.reg_row(zblock, reg);
        if (p == nullptr || bytes.size() != kZcamRowBytes) {
            return false;
        }
        std::memcpy(p, bytes.data(), kZcamRowBytes);
        return true;
    });
}

EtcamSlice Bed::etcam_slice(uint16_t slot, uint32_t block, uint32_t row, uint32_t slice) const
{
    return on_adapter(*impl_, slot, [&](Adapter &a) {
        const EtcamSlice *s = a.np.tables.etcam.slice(block, row, slice);
        // A slice that does not exist reads as a default-constructed EtcamSlice.
        return s == nullptr ? EtcamSlice{} : *s;
    });
}

bool Bed::set_etcam_slice(uint16_t slot, uint32_t block, uint32_t row, uint32_t slice, const EtcamSlice &s)
{
    return on_adapter(*impl_, slot, [&](Adapter &a) {
        // The slice is replaced as a whole, including its X, Y and valid fields as EtcamSlice
        // defines them; false means the block, row or slice is out of range.
        EtcamSlice *p = a.np.tables.etcam.slice(block, row, slice);
        if (p == nullptr) {
            return false;
        }
        *p = s;
        return true;
    });
}

} // namespace np_emu
