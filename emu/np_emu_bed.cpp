// The test bed: platform backend installation, topology, observation and
// fault knobs.
#include <atomic>
#include <cstdio>
#include <stdexcept>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

std::atomic<BedImpl *> g_bed{nullptr};

BedImpl *ctx_bed(void *ctx) { return static_cast<BedImpl *>(ctx); }

int hook_cfg_read(void *ctx, vxp_pci_dev_t *dev, int where, int size, uint32_t *val)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    FunctionState *f = b->fn_of_dev(dev);
    if (f == nullptr) {
        b->violation("config read on an unknown PCI device");
        *val = 0xFFFFFFFFu;
        return -1;
    }
    if ((size != 1 && size != 2 && size != 4) || where < 0 || where + size > 256 || (where % size) != 0) {
        b->violation("config read of " + std::to_string(size) + " bytes at " + hex(static_cast<uint64_t>(where)) +
                     " on " + f->name);
        *val = 0xFFFFFFFFu;
        return -1;
    }
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; i--) {
        v = (v << 8) | f->cfg[static_cast<size_t>(where + i)];
    }
    *val = v;
    return 0;
}

uint64_t hook_res_start(void *ctx, vxp_pci_dev_t *dev, int bar)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    FunctionState *f = b->fn_of_dev(dev);
    if (f == nullptr) {
        b->violation("resource query on an unknown PCI device");
        return 0;
    }
    return bar == 0 ? f->bar_start() : 0;
}

uint64_t hook_res_end(void *ctx, vxp_pci_dev_t *dev, int bar)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    FunctionState *f = b->fn_of_dev(dev);
    if (f == nullptr) {
        b->violation("resource query on an unknown PCI device");
        return 0;
    }
    return bar == 0 ? f->bar_end() : 0;
}

const char *hook_name(void *ctx, vxp_pci_dev_t *dev)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    FunctionState *f = b->fn_of_dev(dev);
    return f != nullptr ? f->name.c_str() : nullptr;
}

int hook_ioremap_check(void *ctx, uint64_t phys, uint64_t size)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    FunctionState *f = b->fn_of_phys(phys);
    if (f == nullptr) {
        b->violation("ioremap of " + hex(phys) + " outside every BAR");
        return -1;
    }
    uint64_t off = phys - f->bar_start();
    if (f->fail_next_ioremap) {
        f->fail_next_ioremap = false;
        b->event(EventKind::ioremap, f->slot, f->index, off, static_cast<uint32_t>(size), "ioremap refused (fault)");
        return -1;
    }
    if (off != 0 || size != kBarLen) {
        b->violation("ioremap of " + hex(size) + " bytes at BAR offset " + hex(off) + " of " + f->name +
                     ": not the whole BAR 0");
    }
    if (off + size > kBarLen) {
        return -1;
    }
    f->live_maps++;
    b->event(EventKind::ioremap, f->slot, f->index, off, static_cast<uint32_t>(size), "ioremap BAR 0 of " + f->name);
    return 0;
}

void hook_iounmap(void *ctx, uint64_t phys, uint64_t size)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    FunctionState *f = b->fn_of_phys(phys);
    if (f == nullptr || f->live_maps == 0) {
        b->violation("iounmap of " + hex(phys) + " that is not mapped");
        return;
    }
    f->live_maps--;
    b->event(EventKind::iounmap, f->slot, f->index, phys - f->bar_start(), static_cast<uint32_t>(size),
             "iounmap BAR 0 of " + f->name);
}

uint32_t hook_read32(void *ctx, uint64_t phys)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    return b->mmio_read(phys);
}

void hook_write32(void *ctx, uint64_t phys, uint32_t value)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    b->mmio_write(phys, value);
}

void hook_stray(void *ctx, const volatile void *addr, int is_write)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    uint64_t a = reinterpret_cast<uintptr_t>(addr);
    if (is_write == 2) {
        b->violation("iounmap of an unknown or already unmapped cookie " + hex(a));
    } else {
        b->violation(std::string(is_write ? "MMIO write" : "MMIO read") + " at " + hex(a) +
                     ": unmapped or unaligned address");
    }
}

int hook_bar_msg(void *ctx, uint64_t bar_phys, crvx_pci_bar_msg *in, crvx_msg_recviver_mem *result)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    return b->bar_msg_send(bar_phys, in, result);
}

void *hook_dma_alloc(void *ctx, vxp_pci_dev_t *dev, size_t size, uint64_t *bus)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    return b->dma_alloc(dev, size, bus);
}

void hook_dma_free(void *ctx, vxp_pci_dev_t *dev, size_t size, void *cpu, uint64_t bus)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    b->dma_free(dev, size, cpu, bus);
}

// every platform delay: deferred DTB completions that are now due
void hook_on_time(void *ctx, uint64_t now_us)
{
    BedImpl *b = ctx_bed(ctx);
    std::lock_guard<std::mutex> lk(b->mu);
    b->dtb_run(now_us);
}

} // namespace

std::string hex(uint64_t v)
{
    char buf[32];
    std::snprintf(buf, sizeof(buf), "0x%llx", static_cast<unsigned long long>(v));
    return buf;
}

Adapter::Adapter()
{
    for (auto &q : qregs) {
        q[kSpaceLeft] = kSpaceLeftReset;
    }
}

Adapter &BedImpl::adapter(uint16_t slot)
{
    auto &p = adapters[slot];
    if (!p) {
        p = std::make_unique<Adapter>();
        p->slot = slot;
    }
    return *p;
}

const Adapter *BedImpl::find_adapter(uint16_t slot) const
{
    auto it = adapters.find(slot);
    return it == adapters.end() ? nullptr : it->second.get();
}

// The handle is the PciFunction object itself; only pointers we handed out
// are accepted, so a stale or forged handle is never dereferenced.
FunctionState *BedImpl::fn_of_dev(vxp_pci_dev_t *dev) const
{
    for (const auto &f : fns) {
        if (reinterpret_cast<vxp_pci_dev_t *>(f->handle.get()) == dev) {
            return f.get();
        }
    }
    return nullptr;
}

FunctionState *BedImpl::fn_of_phys(uint64_t phys) const
{
    for (const auto &f : fns) {
        if (!f->bar_zero && phys >= f->bar_start() && phys <= f->bar_end()) {
            return f.get();
        }
    }
    return nullptr;
}

void BedImpl::violation(const std::string &text)
{
    violations.push_back(text);
    events.push_back(Event{EventKind::note, 0, 0, 0, 0, "violation: " + text});
}

void BedImpl::event(EventKind k, uint16_t slot, uint8_t fn, uint64_t addr, uint32_t value, std::string text)
{
    events.push_back(Event{k, slot, fn, addr, value, std::move(text)});
}

PciFunction *BedImpl::make_handle(FunctionState *st)
{
    st->handle.reset(new PciFunction(this, st));
    return st->handle.get();
}

// ---- Bed ------------------------------------------------------------------------------

Bed::Bed() : impl_(std::make_unique<BedImpl>())
{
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
    vxp_user_set_backend(&be);
    vxp_user_clock_set_virtual(1);
}

Bed::~Bed()
{
    size_t before = 0;
    {
        std::lock_guard<std::mutex> lk(impl_->mu);
        before = impl_->violations.size();
    }
    std::vector<std::string> all = teardown_check();
    for (size_t i = before; i < all.size(); i++) {
        std::fprintf(stderr, "np_emu teardown: %s\n", all[i].c_str());
    }
    vxp_user_set_backend(nullptr);
    vxp_user_clock_set_virtual(0);
    g_bed.store(nullptr);
}

PciFunction &Bed::add_function(uint16_t slot, const FunctionOptions &opt)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    BedImpl &b = *impl_;
    if (slot > 63) {
        throw std::out_of_range("np_emu::Bed::add_function: slot above 63");
    }
    Adapter &a = b.adapter(slot);
    auto st = std::make_unique<FunctionState>();
    st->slot = slot;
    st->index = static_cast<uint8_t>(a.fns.size());
    st->global_index = static_cast<uint32_t>(b.fns.size());
    st->epid = opt.epid;
    st->func_num = opt.func_num;
    st->pcie_id = opt.pcie_id != 0 ? opt.pcie_id : static_cast<uint16_t>(((opt.epid + 1) << 8) | opt.func_num);
    st->vendor_id_cap = opt.vendor_id_cap;
    if (opt.name.empty()) {
        char buf[32];
        std::snprintf(buf, sizeof(buf), "0000:%02x:00.%u", 0x3b + slot, opt.func_num & 7u);
        st->name = buf;
    } else {
        st->name = opt.name;
    }
    st->rebuild_cfg();
    FunctionState *raw = st.get();
    b.fns.push_back(std::move(st));
    a.fns.push_back(raw);
    return *b.make_handle(raw);
}

PciFunction *Bed::function_of(vxp_pci_dev_t *dev)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    FunctionState *f = impl_->fn_of_dev(dev);
    return f != nullptr ? f->handle.get() : nullptr;
}

PciFunction *Bed::function(uint16_t slot, uint8_t index)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr || index >= a->fns.size()) {
        return nullptr;
    }
    return a->fns[index]->handle.get();
}

std::vector<AgentMessage> Bed::agent_messages() const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->messages;
}

void Bed::clear_agent_messages()
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->messages.clear();
}

std::vector<Event> Bed::events() const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->events;
}

void Bed::clear_events()
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->events.clear();
}

std::vector<std::string> Bed::violations() const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    return impl_->violations;
}

void Bed::clear_violations()
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->violations.clear();
}

std::vector<std::string> Bed::teardown_check()
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    for (auto &f : impl_->fns) {
        if (f->live_maps == 0) {
            continue;
        }
        std::string text = "BAR 0 of " + f->name + " still mapped at teardown (" + std::to_string(f->live_maps) +
                           " mapping(s))";
        bool known = false;
        for (const auto &v : impl_->violations) {
            known = known || v == text;
        }
        if (!known) {
            impl_->violation(text);
        }
    }
    impl_->dma_teardown_check();
    return impl_->violations;
}

void Bed::add_agent_fault(const AgentFault &f)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->faults.push_back(FaultRule{f, 0, 0});
}

void Bed::clear_faults()
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->faults.clear();
    impl_->read_override_all = false;
    impl_->read_override_at.clear();
}

void Bed::set_mmio_read_override(bool on, uint32_t value)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->read_override_all = on;
    impl_->read_override_value = value;
}

void Bed::set_mmio_read_override_at(uint64_t bar_off, uint32_t value)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->read_override_at[bar_off] = value;
}

void Bed::clear_mmio_read_overrides()
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->read_override_all = false;
    impl_->read_override_at.clear();
}

} // namespace np_emu
