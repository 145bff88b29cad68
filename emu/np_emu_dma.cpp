// Coherent DMA space of an adapter: the platform's dma_alloc_coherent /
// dma_free_coherent, the region map behind the bus addresses, and the only
// way the DTB engine reaches host memory.
//
// Bus addresses differ from host addresses and have high bits set, so a
// module that hands the NP a virtual address, or splits a bus address
// wrongly, reaches no region and is caught.
#include <cstdlib>
#include <cstring>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

constexpr uint64_t kPage = 4096;
constexpr uint64_t kDmaBase = 0x00000A5000000000ull;   // bits 63..36 = 0xA5: the kick's high half is not 0
constexpr uint64_t kDmaSlotStride = 0x100000000ull;    // 4 GiB of bus space per adapter

uint64_t page_up(uint64_t v)
{
    return (v + kPage - 1) & ~(kPage - 1);
}

const char *channel_name(DtbChannel ch)
{
    switch (ch) {
    case DtbChannel::rd_table: return "rd_table";
    case DtbChannel::rd_pd: return "rd_pd";
    case DtbChannel::wr_ctrl: return "wr_ctrl";
    case DtbChannel::wr_ddr: return "wr_ddr";
    case DtbChannel::wr_fin: return "wr_fin";
    default: return "?";
    }
}

} // namespace

struct DmaSpace {
    struct Region {
        uint64_t bus = 0;
        uint64_t size = 0;
        uint8_t fn = 0;
        uint8_t *host = nullptr;
    };
    uint64_t next = 0;
    std::map<uint64_t, Region> regions;   // by bus address
    uint32_t fail_nth = 0;                // 0: off
    uint64_t fail_size = 0;               // 0: any size
    std::map<int, uint32_t> access_faults;   // channel (-1 any) -> accesses left to fail

    DmaSpace() = default;
    DmaSpace(const DmaSpace &) = delete;
    DmaSpace &operator=(const DmaSpace &) = delete;
    ~DmaSpace()
    {
        for (auto &e : regions) {
            std::free(e.second.host);
        }
    }

    // the region holding [bus, bus + len), or nullptr
    Region *find(uint64_t bus, size_t len)
    {
        auto it = regions.upper_bound(bus);
        if (it == regions.begin()) {
            return nullptr;
        }
        --it;
        Region &r = it->second;
        if (bus - r.bus > r.size || len > r.size - (bus - r.bus)) {
            return nullptr;
        }
        return &r;
    }
};

DmaSpace &BedImpl::dma_space(Adapter &a)
{
    if (!a.dma) {
        a.dma = std::make_shared<DmaSpace>();
        a.dma->next = kDmaBase + a.slot * kDmaSlotStride;
    }
    return *a.dma;
}

void *BedImpl::dma_alloc(vxp_pci_dev_t *dev, size_t size, uint64_t *bus)
{
    FunctionState *f = fn_of_dev(dev);
    if (f == nullptr) {
        violation("dma_alloc_coherent on an unknown PCI device");
        return nullptr;
    }
    Adapter &a = adapter(f->slot);
    DmaSpace &d = dma_space(a);
    if (size == 0) {
        violation("dma_alloc_coherent of 0 bytes on " + f->name);
        return nullptr;
    }
    if (d.fail_nth != 0 && (d.fail_size == 0 || d.fail_size == size)) {
        if (--d.fail_nth == 0) {
            event(EventKind::dma_alloc, f->slot, f->index, 0, static_cast<uint32_t>(size),
                  "dma_alloc_coherent of " + std::to_string(size) + " bytes refused (fault)");
            return nullptr;
        }
    }
    uint64_t len = page_up(size);
    auto *host = static_cast<uint8_t *>(std::aligned_alloc(kPage, len));
    if (host == nullptr) {
        return nullptr;
    }
    std::memset(host, 0, len);
    uint64_t at = page_up(d.next);
    d.regions[at] = DmaSpace::Region{at, size, f->index, host};
    d.next = at + len + kPage;   // an unmapped guard page behind every block
    *bus = at;
    event(EventKind::dma_alloc, f->slot, f->index, at, static_cast<uint32_t>(size),
          "dma_alloc_coherent " + std::to_string(size) + " bytes at bus " + hex(at) + " on " + f->name);
    return host;
}

void BedImpl::dma_free(vxp_pci_dev_t *dev, size_t size, void *cpu, uint64_t bus)
{
    FunctionState *f = fn_of_dev(dev);
    if (f == nullptr) {
        violation("dma_free_coherent on an unknown PCI device (bus " + hex(bus) + ")");
        return;
    }
    Adapter &a = adapter(f->slot);
    DmaSpace &d = dma_space(a);
    auto it = d.regions.find(bus);
    std::string what = "dma_free_coherent of bus " + hex(bus) + " (" + std::to_string(size) + " bytes) on " + f->name;
    if (it == d.regions.end()) {
        violation(what + ": no allocation starts there");
        return;
    }
    DmaSpace::Region &r = it->second;
    if (r.host != cpu) {
        // not the block behind that bus address: keep it, the module still owns it
        violation(what + ": virtual address does not belong to that allocation");
        return;
    }
    if (r.size != size) {
        violation(what + ": allocated with " + std::to_string(r.size) + " bytes");
    }
    if (r.fn != f->index) {
        violation(what + ": allocated on another function (index " + std::to_string(r.fn) + ")");
    }
    std::free(r.host);
    d.regions.erase(it);
    event(EventKind::dma_free, f->slot, f->index, bus, static_cast<uint32_t>(size), what);
}

uint8_t *BedImpl::dma_host(const Adapter &a, uint64_t bus, size_t len) const
{
    if (!a.dma) {
        return nullptr;
    }
    DmaSpace::Region *r = a.dma->find(bus, len);
    return r != nullptr ? r->host + (bus - r->bus) : nullptr;
}

namespace {

// One engine access: the region, or a fault (injected or real), which is a
// violation and a response error of the channel.
uint8_t *dma_access(BedImpl &b, Adapter &a, DtbChannel ch, uint64_t bus, size_t len, bool write)
{
    DmaSpace &d = b.dma_space(a);
    std::string what = std::string(write ? "DMA write" : "DMA read") + " of " + std::to_string(len) +
                       " bytes at bus " + hex(bus) + " (" + channel_name(ch) + ")";
    for (int key : {static_cast<int>(ch), -1}) {
        auto it = d.access_faults.find(key);
        if (it != d.access_faults.end() && it->second > 0) {
            it->second--;
            b.violation(what + ": faulted (injected)");
            b.dtb_resp_err(a, ch);
            return nullptr;
        }
    }
    uint8_t *host = b.dma_host(a, bus, len);
    if (host == nullptr) {
        b.violation(what + ": outside every live DMA allocation");
        b.dtb_resp_err(a, ch);
        return nullptr;
    }
    b.event(EventKind::dma_access, a.slot, 0, bus, static_cast<uint32_t>(len), what);
    return host;
}

} // namespace

bool BedImpl::dma_read(Adapter &a, DtbChannel ch, uint64_t bus, void *out, size_t len)
{
    uint8_t *host = dma_access(*this, a, ch, bus, len, false);
    if (host == nullptr) {
        return false;
    }
    std::memcpy(out, host, len);
    return true;
}

bool BedImpl::dma_write(Adapter &a, DtbChannel ch, uint64_t bus, const void *in, size_t len)
{
    uint8_t *host = dma_access(*this, a, ch, bus, len, true);
    if (host == nullptr) {
        return false;
    }
    // The device writes word by word: a host that reads the memory while
    // the engine writes it (a diagnostic print of a given-up element) sees
    // whole words, never a torn copy.
    const auto *src = static_cast<const uint8_t *>(in);
    size_t i = 0;
    if ((reinterpret_cast<uintptr_t>(host) & 3) == 0) {
        for (; i + 4 <= len; i += 4) {
            uint32_t w;
            std::memcpy(&w, src + i, 4);
            __atomic_store_n(reinterpret_cast<uint32_t *>(host + i), w, __ATOMIC_RELAXED);
        }
    }
    for (; i < len; i++) {
        __atomic_store_n(host + i, src[i], __ATOMIC_RELAXED);
    }
    return true;
}

bool BedImpl::dma_store_be32(Adapter &a, DtbChannel ch, uint64_t bus, uint32_t value)
{
    uint8_t *host = dma_access(*this, a, ch, bus, 4, true);
    if (host == nullptr) {
        return false;
    }
    if ((reinterpret_cast<uintptr_t>(host) & 3) != 0) {
        violation("completion word at bus " + hex(bus) + " is not 4-byte aligned");
        return false;
    }
    // everything written before (dump rows) is visible before the word
    __atomic_store_n(reinterpret_cast<uint32_t *>(host), __builtin_bswap32(value), __ATOMIC_RELEASE);
    return true;
}

void BedImpl::dma_teardown_check()
{
    for (auto &ea : adapters) {
        Adapter &a = *ea.second;
        if (!a.dma) {
            continue;
        }
        for (const auto &er : a.dma->regions) {
            const DmaSpace::Region &r = er.second;
            std::string text = "DMA allocation of " + std::to_string(r.size) + " bytes at bus " + hex(r.bus) +
                               " (slot " + std::to_string(a.slot) + ", function " + std::to_string(r.fn) +
                               ") never freed";
            bool known = false;
            for (const auto &v : violations) {
                known = known || v == text;
            }
            if (!known) {
                violation(text);
            }
        }
    }
}

// ---- Bed accessors ---------------------------------------------------------------------

std::vector<DmaRegion> Bed::dma_regions(uint16_t slot) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    std::vector<DmaRegion> out;
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr || !a->dma) {
        return out;
    }
    for (const auto &e : a->dma->regions) {
        out.push_back(DmaRegion{e.second.bus, e.second.size, e.second.fn, e.second.host});
    }
    return out;
}

void Bed::set_dma_next_bus(uint16_t slot, uint64_t bus)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->dma_space(impl_->adapter(slot)).next = page_up(bus);
}

void Bed::fail_dma_alloc(uint16_t slot, uint32_t nth, uint64_t size)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    DmaSpace &d = impl_->dma_space(impl_->adapter(slot));
    d.fail_nth = nth;
    d.fail_size = size;
}

void Bed::fail_dma_access(uint16_t slot, DtbChannel ch, uint32_t count)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->dma_space(impl_->adapter(slot)).access_faults[static_cast<int>(ch)] = count;
}

std::vector<uint8_t> Bed::dma_peek(uint16_t slot, uint64_t bus, size_t len) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    const uint8_t *host = a != nullptr ? impl_->dma_host(*a, bus, len) : nullptr;
    if (host == nullptr) {
        return {};
    }
    return std::vector<uint8_t>(host, host + len);
}

bool Bed::dma_poke(uint16_t slot, uint64_t bus, const std::vector<uint8_t> &bytes)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    uint8_t *host = a != nullptr ? impl_->dma_host(*a, bus, bytes.size()) : nullptr;
    if (host == nullptr) {
        return false;
    }
    std::memcpy(host, bytes.data(), bytes.size());
    return true;
}

} // namespace np_emu
