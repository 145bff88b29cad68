// The test bed: platform backend installation, topology, observation and
// fault knobs.
#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

// The one live BedImpl. The Bed constructor claims it with a compare-exchange and the destructor
// clears it, so a second Bed built while one exists throws instead of replacing the installed
// backend.
std::atomic<BedImpl *> g_bed{nullptr};

// The Bed constructor sets the backend's ctx to its BedImpl, so every hook can cast ctx straight
// back.
BedImpl *ctx_bed(void *ctx) { return static_cast<BedImpl *>(ctx); }

int hook_cfg_read(void *ctx, vxp_pci_dev_t *dev, int where, int size, uint32_t *val)
{
    BedImpl *b = ctx_bed(ctx);
    // Each hook takes the bed mutex before touching any model, so the platform hooks, the DTB
    // completion path and the test's own Bed calls all run one at a time.
    std::lock_guard<BedMutex> lk(b->mu);
    PciFunctionModel *f = b->fn_of_dev(dev);
    // An unknown device reads as all ones and returns -1, after the violation is logged.
    if (f == nullptr) {
        b->log.violation("config read on an unknown PCI device");
        *val = 0xFFFFFFFFu;
        return -1;
    }
    return f->cfg_read(where, size, val);
}

uint64_t hook_res_start(void *ctx, vxp_pci_dev_t *dev, int bar)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    PciFunctionModel *f = b->fn_of_dev(dev);
    if (f == nullptr) {
        b->log.violation("resource query on an unknown PCI device");
        return 0;
    }
    // Only BAR 0 is modelled, so any other BAR index reports 0 for its start, and also for its end
    // in hook_res_end.
    return bar == 0 ? f->bar_start() : 0;
}

uint64_t hook_res_end(void *ctx, vxp_pci_dev_t *dev, int bar)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    PciFunctionModel *f = b->fn_of_dev(dev);
    if (f == nullptr) {
        b->log.violation("resource query on an unknown PCI device");
        return 0;
    }
    return bar == 0 ? f->bar_end() : 0;
}

const char *hook_name(void *ctx, vxp_pci_dev_t *dev)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    PciFunctionModel *f = b->fn_of_dev(dev);
    // Unlike the other device hooks, an unknown device here just yields null and logs no
    // violation.
    return f != nullptr ? f->name().c_str() : nullptr;
}

int hook_ioremap_check(void *ctx, uint64_t phys, uint64_t size)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    // The mapping is recorded on the function that owns the address; teardown_check later counts
    // whatever is still mapped.
    PciFunctionModel *f = b->fn_of_phys(phys);
    if (f == nullptr) {
        b->log.violation("ioremap of " + hex(phys) + " outside every BAR");
        return -1;
    }
    return f->map(phys, size);
}

void hook_iounmap(void *ctx, uint64_t phys, uint64_t size)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    PciFunctionModel *f = b->fn_of_phys(phys);
    // An address outside every BAR and an unmap that the function rejects are both reported as the
    // same violation.
    if (f == nullptr || !f->unmap(phys, size)) {
        b->log.violation("iounmap of " + hex(phys) + " that is not mapped");
    }
}

uint32_t hook_read32(void *ctx, uint64_t phys)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    return b->mmio_read(phys);
}

void hook_write32(void *ctx, uint64_t phys, uint32_t value)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    b->mmio_write(phys, value);
}

void hook_stray(void *ctx, const volatile void *addr, int is_write)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    uint64_t a = reinterpret_cast<uintptr_t>(addr);
    // An is_write of 2 reports a bad iounmap cookie, not an access; any other nonzero value is a
    // write, and zero is a read.
    if (is_write == 2) {
        b->log.violation("iounmap of an unknown or already unmapped cookie " + hex(a));
    } else {
        b->log.violation(std::string(is_write ? "MMIO write" : "MMIO read") + " at " + hex(a) +
                         ": unmapped or unaligned address");
    }
}

int hook_bar_msg(void *ctx, uint64_t bar_phys, crvx_pci_bar_msg *in, crvx_msg_recviver_mem *result)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    // The whole message pipeline, faults and firmware included, runs under the lock.
    return b->bar_msg_send(bar_phys, in, result);
}

void *hook_dma_alloc(void *ctx, vxp_pci_dev_t *dev, size_t size, uint64_t *bus)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    PciFunctionModel *f = b->fn_of_dev(dev);
    if (f == nullptr) {
        b->log.violation("dma_alloc_coherent on an unknown PCI device");
        return nullptr;
    }
    // Coherent memory comes from the allocator of the function's adapter, so each slot tracks its
    // own allocations for teardown.
    return b->adapter(f->slot()).dma.alloc(*f, size, bus);
}

void hook_dma_free(void *ctx, vxp_pci_dev_t *dev, size_t size, void *cpu, uint64_t bus)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    PciFunctionModel *f = b->fn_of_dev(dev);
    if (f == nullptr) {
        b->log.violation("dma_free_coherent on an unknown PCI device (bus " + hex(bus) + ")");
        return;
    }
    b->adapter(f->slot()).dma.free(*f, size, cpu, bus);
}

// every platform delay: deferred DTB completions that are now due
void hook_on_time(void *ctx, uint64_t now_us)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<BedMutex> lk(b->mu);
    // Runs the deferred DTB completions of every adapter that are due at now_us.
    b->dtb_run(now_us);
}

} // namespace

// ---- log ----------------------------------------------------------------------------------

void Log::violation(const std::string &text)
{
    // The note event is pushed directly, bypassing the recording flag, so violations stay visible
    // in the event stream even while recording is off.
    violations_.push_back(text);
    events_.push_back(Event{EventKind::note, 0, 0, 0, 0, "violation: " + text});
}

void Log::violation_once(const std::string &text)
{
    // Texts are compared exactly with a linear scan, so a repeated teardown check reports an
    // identical leftover only once.
    for (const auto &v : violations_) {
        if (v == text) {
            return;
        }
    }
    violation(text);
}

void Log::event(EventKind k, uint16_t slot, uint8_t fn, uint64_t addr, uint32_t value, std::string text)
{
    // With recording off, ordinary events are dropped, but violations and agent messages are still
    // kept.
    if (!recording_) {
        return;
    }
    events_.push_back(Event{k, slot, fn, addr, value, std::move(text)});
}

// ---- the bed's inside ------------------------------------------------------------------------

Adapter::Adapter(Log &log, uint16_t slot_no)
    : slot(slot_no), dma(log, slot_no, [this](DtbChannel ch) { np.dtb.resp_err(ch); }), np(log, slot_no, dma),
      fw(log, np)
{
}

Adapter &BedImpl::adapter(uint16_t slot)
{
    // The slot of the last lookup is cached. The cached pointer stays valid because each Adapter
    // is held by a unique_ptr, so the map can grow without moving it.
    if (last_adapter != nullptr && last_adapter->slot == slot) {
        return *last_adapter;
    }
    // operator[] inserts an empty pointer for a new slot, and the Adapter is built on this first
    // use.
    auto &p = adapters[slot];
    if (!p) {
        p = std::make_unique<Adapter>(log, slot);
    }
    last_adapter = p.get();
    return *p;
}

const Adapter *BedImpl::find_adapter(uint16_t slot) const
{
    // Unlike adapter(), this never creates a slot, so read-only queries leave the topology
    // unchanged.
    auto it = adapters.find(slot);
    return it == adapters.end() ? nullptr : it->second.get();
}

// The handle is the PciFunction object itself; only pointers we handed out
// are accepted, so a stale or forged handle is never dereferenced.
PciFunctionModel *BedImpl::fn_of_dev(vxp_pci_dev_t *dev) const
{
    for (const auto &f : fns) {
        if (reinterpret_cast<vxp_pci_dev_t *>(f->handle.get()) == dev) {
            return f.get();
        }
    }
    return nullptr;
}

PciFunctionModel *BedImpl::fn_of_phys(uint64_t phys) const
{
    // The last matching function is cached, so repeated MMIO to the same BAR skips the scan of
    // fns.
    if (last_fn != nullptr && last_fn->owns(phys)) {
        return last_fn;
    }
    for (const auto &f : fns) {
        if (f->owns(phys)) {
            last_fn = f.get();
            return f.get();
        }
    }
    return nullptr;
}

PciFunction *BedImpl::make_handle(PciFunctionModel *st)
{
    // The model owns its handle; calling this again would replace, and so destroy, the previous
    // one.
    st->handle.reset(new PciFunction(this, st));
    return st->handle.get();
}

void BedImpl::teardown_check()
{
    for (auto &f : fns) {
        // For example, a BAR mapped twice and unmapped once yields "1 mapping(s)".
        if (f->live_maps() != 0) {
            log.violation_once("BAR 0 of " + f->name() + " still mapped at teardown (" +
                               std::to_string(f->live_maps()) + " mapping(s))");
        }
    }
    for (auto &ea : adapters) {
        // Each adapter's DMA allocator reports its own allocations that were never freed.
        ea.second->dma.teardown_check();
    }
}

void BedImpl::dtb_run(uint64_t now_us)
{
    for (auto &ea : adapters) {
        ea.second->np.dtb.run_due(now_us);
    }
}

void BedImpl::clock_follow_workers()
{
    bool worker = false;
    for (auto &ea : adapters) {
        // A single adapter completing DTBs on a worker thread is enough to turn virtual time off
        // for the whole platform; otherwise virtual time stays on.
        worker = worker || ea.second->np.dtb.completion() == DtbCompletion::worker_thread;
    }
    vxp_user_clock_set_virtual(worker ? 0 : 1);
}

// ---- Bed ------------------------------------------------------------------------------

Bed::Bed() : impl_(std::make_unique<BedImpl>())
{
    // The global is claimed only if it is still null; when this throws, impl_ is destroyed and no
    // backend is installed.
    BedImpl *expected = nullptr;
    if (!g_bed.compare_exchange_strong(expected, impl_.get())) {
        throw std::logic_error("np_emu::Bed: another Bed is alive");
    }
    vxp_backend_t &be = impl_->backend;
    be.ctx = impl_.get();
    be.pci_cfg_read = hook_cfg_read;
    be.pci_resource_start = hook_res_start;
    be.pci_resource_end = hook_res_end;
    be.pci_name = hook_name;
    be.ioremap_check = hook_ioremap_check;
    be.iounmap_note = hook_iounmap;
    be.mmio_read32 = hook_read32;
    be.mmio_write32 = hook_write32;
    be.mmio_stray = hook_stray;
    be.bar_msg_send = hook_bar_msg;
    be.dma_alloc = hook_dma_alloc;
    be.dma_free = hook_dma_free;
    be.on_time = hook_on_time;
    // The backend is installed only after every hook is filled in, and virtual time starts on.
    vxp_user_set_backend(&be);
    vxp_user_clock_set_virtual(1);
}

Bed::~Bed()
{
    // the DTB worker threads first: nothing completes behind the teardown
    std::vector<std::thread> workers;
    {
        std::lock_guard<BedMutex> lk(impl_->mu);
        for (auto &ea : impl_->adapters) {
            // Each adapter is switched back to virtual-clock completion, and the thread it hands
            // back is collected; the joins wait until this lock is released.
            workers.push_back(ea.second->np.dtb.set_completion(DtbCompletion::virtual_clock, impl_->mu));
        }
    }
    for (auto &t : workers) {
        if (t.joinable()) {
            t.join();
        }
    }
    // Only violations added by the final check are printed. For example, with 3 logged before
    // teardown and 4 after, only index 3 reaches stderr.
    size_t before = 0;
    {
        std::lock_guard<BedMutex> lk(impl_->mu);
        before = impl_->log.violations().size();
    }
    std::vector<std::string> all = teardown_check();
    for (size_t i = before; i < all.size(); i++) {
        std::fprintf(stderr, "np_emu teardown: %s\n", all[i].c_str());
    }
    // The backend and virtual time are dropped before the global is released, so a following Bed
    // starts from a clear platform.
    vxp_user_set_backend(nullptr);
    vxp_user_clock_set_virtual(0);
    g_bed.store(nullptr);
}

PciFunction &Bed::add_function(uint16_t slot, const FunctionOptions &opt)
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    BedImpl &b = *impl_;
    // Slots run from 0 to 63. The lock_guard releases the mutex when this throws, and no adapter
    // has been created yet.
    if (slot > 63) {
        throw std::out_of_range("np_emu::Bed::add_function: slot above 63");
    }
    Adapter &a = b.adapter(slot);
    // The index within the adapter is the count of functions already on that slot (the second
    // function on slot 3 gets index 1); the third argument is the count across all slots.
    auto st = std::make_unique<PciFunctionModel>(b.log, slot, static_cast<uint8_t>(a.fns.size()),
                                                 static_cast<uint32_t>(b.fns.size()), opt);
    PciFunctionModel *raw = st.get();
    b.fns.push_back(std::move(st));
    a.fns.push_back(raw);
    return *b.make_handle(raw);
}

PciFunction *Bed::function_of(vxp_pci_dev_t *dev)
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    PciFunctionModel *f = impl_->fn_of_dev(dev);
    return f != nullptr ? f->handle.get() : nullptr;
}

PciFunction *Bed::function(uint16_t slot, uint8_t index)
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    // Indexes follow the order of add_function calls for that slot.
    if (a == nullptr || index >= a->fns.size()) {
        return nullptr;
    }
    return a->fns[index]->handle.get();
}

std::vector<AgentMessage> Bed::agent_messages() const
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    return impl_->log.messages();
}

void Bed::clear_agent_messages()
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    impl_->log.clear_messages();
}

std::vector<Event> Bed::events() const
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    return impl_->log.events();
}

void Bed::clear_events()
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    impl_->log.clear_events();
}

void Bed::set_recording(bool on)
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    impl_->log.set_recording(on);
}

bool Bed::recording() const
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    return impl_->log.recording();
}

std::vector<std::string> Bed::violations() const
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    return impl_->log.violations();
}

void Bed::clear_violations()
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    impl_->log.clear_violations();
}

std::vector<std::string> Bed::teardown_check()
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    impl_->teardown_check();
    return impl_->log.violations();
}

void Bed::add_agent_fault(const AgentFault &f)
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    // The seen and fired counters start at zero; match_faults counts them up to apply the rule's
    // skip and count.
    impl_->faults.push_back(FaultRule{f, 0, 0});
}

void Bed::clear_faults()
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    impl_->faults.clear();
    // The per-offset and global MMIO read overrides are dropped along with the fault rules.
    impl_->read_override_all = false;
    impl_->read_override_at.clear();
}

void Bed::set_mmio_read_override(bool on, uint32_t value)
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    // Turning the global override off keeps any per-offset overrides in place.
    impl_->read_override_all = on;
    impl_->read_override_value = value;
}

void Bed::set_mmio_read_override_at(uint64_t bar_off, uint32_t value)
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    // Keyed by offset within a BAR, not by physical address; a second call for the same offset
    // replaces its value.
    impl_->read_override_at[bar_off] = value;
}

void Bed::clear_mmio_read_overrides()
{
    std::lock_guard<BedMutex> lk(impl_->mu);
    impl_->read_override_all = false;
    impl_->read_override_at.clear();
}

} // namespace np_emu
