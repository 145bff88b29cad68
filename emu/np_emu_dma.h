// The coherent DMA space of one adapter: the platform's dma_alloc_coherent /
// dma_free_coherent, the region map behind the bus addresses, and the only
// way the DTB engine reaches host memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "np_emu.h"
#include "np_emu_log.h"
#include "np_emu_pci.h"

namespace np_emu {

class DmaSpace {
public:
    // `fault` hears of every engine access that faulted, by channel
    DmaSpace(Log &log, uint16_t slot, std::function<void(DtbChannel)> fault);
    ~DmaSpace();
    DmaSpace(const DmaSpace &) = delete;
    DmaSpace &operator=(const DmaSpace &) = delete;

    // the platform's calls, on behalf of a function of this adapter
    void *alloc(const PciFunctionModel &fn, size_t size, uint64_t *bus);
    void free(const PciFunctionModel &fn, size_t size, void *cpu, uint64_t bus);

    // The engine's accesses, by bus address.  Outside a live region (or
    // under an injected fault) an access fails, is a violation and is
    // reported to the fault listener.
    bool read(DtbChannel ch, uint64_t bus, void *out, size_t len);
    bool write(DtbChannel ch, uint64_t bus, const void *in, size_t len);
    // a big-endian word published with release order (completion words)
    bool store_be32(DtbChannel ch, uint64_t bus, uint32_t value);

    // host memory behind [bus, bus + len), nullptr outside live memory (no access logged)
    uint8_t *host(uint64_t bus, size_t len) const;
    std::vector<DmaRegion> regions() const;
    void teardown_check();   // live regions become violations

    // test knobs
    void set_next_bus(uint64_t bus);
    void fail_alloc(uint32_t nth, uint64_t size);
    void fail_access(DtbChannel ch, uint32_t count);

private:
    struct Region {
        uint64_t bus = 0;
        uint64_t size = 0;
        uint8_t fn = 0;
        uint8_t *host = nullptr;
    };
    Region *find(uint64_t bus, size_t len) const;
    uint8_t *access(DtbChannel ch, uint64_t bus, size_t len, bool write);
    uint8_t *access_noted(DtbChannel ch, uint64_t bus, size_t len, bool write);

    Log &log_;
    uint16_t slot_;
    std::function<void(DtbChannel)> fault_;
    uint64_t next_ = 0;
    std::map<uint64_t, Region> regions_;     // by bus address
    // The region the last lookup found: a DTB job reaches one block up to
    // three times.  Map nodes stay put until erased, and a free forgets it.
    mutable const Region *last_ = nullptr;
    uint32_t fail_nth_ = 0;                  // 0: off
    uint64_t fail_size_ = 0;                 // 0: any size
    std::map<int, uint32_t> access_faults_;  // channel (-1 any) -> accesses left to fail
};

} // namespace np_emu
