// Coherent DMA space of an adapter.
//
// Bus addresses differ from host addresses and have high bits set, so a
// module that hands the NP a virtual address, or splits a bus address
// wrongly, reaches no region and is caught.
#include "np_emu_dma.h"

#include <cstdlib>
#include <cstring>

#include "np_emu_util.h"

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

DmaSpace::DmaSpace(Log &log, uint16_t slot, std::function<void(DtbChannel)> fault)
    : log_(log), slot_(slot), fault_(std::move(fault)), next_(kDmaBase + slot * kDmaSlotStride)
{
}

DmaSpace::~DmaSpace()
{
    for (auto &e : regions_) {
        std::free(e.second.host);
    }
}

namespace {

// [bus, bus + len) inside region [start, start + size)
bool holds(uint64_t start, uint64_t size, uint64_t bus, size_t len)
{
    return bus - start <= size && len <= size - (bus - start);
}

} // namespace

// Regions never overlap, so a region that holds the range is the one the
// map search would find.
DmaSpace::Region *DmaSpace::find(uint64_t bus, size_t len) const
{
    if (last_ != nullptr && holds(last_->bus, last_->size, bus, len)) {
        return const_cast<Region *>(last_);
    }
    auto it = regions_.upper_bound(bus);
    if (it == regions_.begin()) {
        return nullptr;
    }
    --it;
    const Region &r = it->second;
    if (!holds(r.bus, r.size, bus, len)) {
        return nullptr;
    }
    last_ = &r;
    return const_cast<Region *>(&r);
}

void *DmaSpace::alloc(const PciFunctionModel &fn, size_t size, uint64_t *bus)
{
    if (size == 0) {
        log_.violation("dma_alloc_coherent of 0 bytes on " + fn.name());
        return nullptr;
    }
    if (fail_nth_ != 0 && (fail_size_ == 0 || fail_size_ == size)) {
        if (--fail_nth_ == 0) {
            log_.event(EventKind::dma_alloc, fn.slot(), fn.index(), 0, static_cast<uint32_t>(size),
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
    uint64_t at = page_up(next_);
    regions_[at] = Region{at, size, fn.index(), host};
    next_ = at + len + kPage;   // an unmapped guard page behind every block
    *bus = at;
    log_.event(EventKind::dma_alloc, fn.slot(), fn.index(), at, static_cast<uint32_t>(size),
               "dma_alloc_coherent " + std::to_string(size) + " bytes at bus " + hex(at) + " on " + fn.name());
    return host;
}

void DmaSpace::free(const PciFunctionModel &fn, size_t size, void *cpu, uint64_t bus)
{
    auto it = regions_.find(bus);
    std::string what =
        "dma_free_coherent of bus " + hex(bus) + " (" + std::to_string(size) + " bytes) on " + fn.name();
    if (it == regions_.end()) {
        log_.violation(what + ": no allocation starts there");
        return;
    }
    Region &r = it->second;
    if (r.host != cpu) {
        // not the block behind that bus address: keep it, the module still owns it
        log_.violation(what + ": virtual address does not belong to that allocation");
        return;
    }
    if (r.size != size) {
        log_.violation(what + ": allocated with " + std::to_string(r.size) + " bytes");
    }
    if (r.fn != fn.index()) {
        log_.violation(what + ": allocated on another function (index " + std::to_string(r.fn) + ")");
    }
    std::free(r.host);
    if (last_ == &r) {
        last_ = nullptr;
    }
    regions_.erase(it);
    log_.event(EventKind::dma_free, fn.slot(), fn.index(), bus, static_cast<uint32_t>(size), what);
}

uint8_t *DmaSpace::host(uint64_t bus, size_t len) const
{
    Region *r = find(bus, len);
    return r != nullptr ? r->host + (bus - r->bus) : nullptr;
}

// One engine access: the region, or a fault (injected or real), which is a
// violation and a response error of the channel.  With no fault armed and
// the event log off, an access inside live memory has nothing to note.
uint8_t *DmaSpace::access(DtbChannel ch, uint64_t bus, size_t len, bool write)
{
    if (access_faults_.empty() && !log_.recording()) {
        if (uint8_t *p = host(bus, len)) {
            return p;
        }
    }
    return access_noted(ch, bus, len, write);
}

// The line naming the access is built for a violation, or for the event
// log while it records.
uint8_t *DmaSpace::access_noted(DtbChannel ch, uint64_t bus, size_t len, bool write)
{
    auto what = [&] {
        return std::string(write ? "DMA write" : "DMA read") + " of " + std::to_string(len) + " bytes at bus " +
               hex(bus) + " (" + channel_name(ch) + ")";
    };
    if (!access_faults_.empty()) {
        for (int key : {static_cast<int>(ch), -1}) {
            auto it = access_faults_.find(key);
            if (it != access_faults_.end() && it->second > 0) {
                it->second--;
                log_.violation(what() + ": faulted (injected)");
                fault_(ch);
                return nullptr;
            }
        }
    }
    uint8_t *p = host(bus, len);
    if (p == nullptr) {
        log_.violation(what() + ": outside every live DMA allocation");
        fault_(ch);
        return nullptr;
    }
    if (log_.recording()) {
        log_.event(EventKind::dma_access, slot_, 0, bus, static_cast<uint32_t>(len), what());
    }
    return p;
}

bool DmaSpace::read(DtbChannel ch, uint64_t bus, void *out, size_t len)
{
    uint8_t *p = access(ch, bus, len, false);
    if (p == nullptr) {
        return false;
    }
    std::memcpy(out, p, len);
    return true;
}

bool DmaSpace::write(DtbChannel ch, uint64_t bus, const void *in, size_t len)
{
    uint8_t *p = access(ch, bus, len, true);
    if (p == nullptr) {
        return false;
    }
    // The device writes word by word: a host that reads the memory while
    // the engine writes it (a diagnostic print of a given-up element) sees
    // whole words, never a torn copy.
    const auto *src = static_cast<const uint8_t *>(in);
    size_t i = 0;
    if ((reinterpret_cast<uintptr_t>(p) & 3) == 0) {
        for (; i + 4 <= len; i += 4) {
            uint32_t w;
            std::memcpy(&w, src + i, 4);
            __atomic_store_n(reinterpret_cast<uint32_t *>(p + i), w, __ATOMIC_RELAXED);
        }
    }
    for (; i < len; i++) {
        __atomic_store_n(p + i, src[i], __ATOMIC_RELAXED);
    }
    return true;
}

bool DmaSpace::store_be32(DtbChannel ch, uint64_t bus, uint32_t value)
{
    uint8_t *p = access(ch, bus, 4, true);
    if (p == nullptr) {
        return false;
    }
    if ((reinterpret_cast<uintptr_t>(p) & 3) != 0) {
        log_.violation("completion word at bus " + hex(bus) + " is not 4-byte aligned");
        return false;
    }
    // everything written before (dump rows) is visible before the word
    __atomic_store_n(reinterpret_cast<uint32_t *>(p), __builtin_bswap32(value), __ATOMIC_RELEASE);
    return true;
}

std::vector<DmaRegion> DmaSpace::regions() const
{
    std::vector<DmaRegion> out;
    for (const auto &e : regions_) {
        out.push_back(DmaRegion{e.second.bus, e.second.size, e.second.fn, e.second.host});
    }
    return out;
}

void DmaSpace::teardown_check()
{
    for (const auto &er : regions_) {
        const Region &r = er.second;
        log_.violation_once("DMA allocation of " + std::to_string(r.size) + " bytes at bus " + hex(r.bus) +
                            " (slot " + std::to_string(slot_) + ", function " + std::to_string(r.fn) +
                            ") never freed");
    }
}

void DmaSpace::set_next_bus(uint64_t bus)
{
    next_ = page_up(bus);
}

void DmaSpace::fail_alloc(uint32_t nth, uint64_t size)
{
    fail_nth_ = nth;
    fail_size_ = size;
}

void DmaSpace::fail_access(DtbChannel ch, uint32_t count)
{
    access_faults_[static_cast<int>(ch)] = count;
}

} // namespace np_emu
