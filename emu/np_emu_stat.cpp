// The statistics counter area: counters placed in and read from the eRAM
// rows as the microcode keeps them, for tests that preload counters before
// the module reads them.
#include "np_emu_stat.h"

#include <vector>

#include "np_emu_internal.h"

namespace np_emu {

std::optional<CounterSpot> counter64_spot(uint32_t index)
{
    if (index >= kStatCounters64) {
        return std::nullopt;
    }
    // the even index is the row's low half, the later bytes of the image
    return CounterSpot{kStatAreaRow + index / 2, (index % 2 == 0) ? 8u : 0u};
}

std::optional<CounterSpot> counter128_spot(uint32_t index)
{
    if (index >= kStatCounters128) {
        return std::nullopt;
    }
    return CounterSpot{kStatAreaRow + index, 0};
}

uint64_t load_be64(const uint8_t *p)
{
    uint64_t v = 0;
    for (int i = 0; i < 8; i++) {
        v = v << 8 | p[i];
    }
    return v;
}

void store_be64(uint8_t *p, uint64_t v)
{
    for (int i = 7; i >= 0; i--) {
        p[i] = static_cast<uint8_t>(v);
        v >>= 8;
    }
}

namespace {

// the 8 bytes at a spot of one adapter's eRAM (the row made if need be)
uint8_t *spot_bytes(Adapter &a, const CounterSpot &s)
{
    uint8_t *row = a.np.tables.eram.row(s.row);
    return row == nullptr ? nullptr : row + s.byte;
}

} // namespace

bool Bed::set_counter64(uint16_t slot, uint32_t index, uint64_t value)
{
    std::optional<CounterSpot> s = counter64_spot(index);
    if (!s) {
        return false;
    }
    std::lock_guard<BedMutex> lk(impl_->mu);
    uint8_t *p = spot_bytes(impl_->adapter(slot), *s);
    if (p == nullptr) {
        return false;
    }
    store_be64(p, value);
    return true;
}

uint64_t Bed::counter64(uint16_t slot, uint32_t index) const
{
    std::optional<CounterSpot> s = counter64_spot(index);
    std::lock_guard<BedMutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (!s || a == nullptr) {
        return 0;
    }
    const uint8_t *row = a->np.tables.eram.row_if(s->row);
    return row == nullptr ? 0 : load_be64(row + s->byte);
}

bool Bed::set_counter128(uint16_t slot, uint32_t index, const Counter128 &c)
{
    std::optional<CounterSpot> s = counter128_spot(index);
    if (!s) {
        return false;
    }
    std::lock_guard<BedMutex> lk(impl_->mu);
    uint8_t *p = spot_bytes(impl_->adapter(slot), *s);
    if (p == nullptr) {
        return false;
    }
    store_be64(p, c.packets);
    store_be64(p + 8, c.bytes);
    return true;
}

Counter128 Bed::counter128(uint16_t slot, uint32_t index) const
{
    std::optional<CounterSpot> s = counter128_spot(index);
    std::lock_guard<BedMutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (!s || a == nullptr) {
        return {};
    }
    const uint8_t *row = a->np.tables.eram.row_if(s->row);
    return row == nullptr ? Counter128{} : Counter128{load_be64(row + s->byte), load_be64(row + s->byte + 8)};
}

void Bed::set_stat_ppu_window(uint16_t slot, uint32_t base_row, uint32_t depth)
{
    set_agent_reg(slot, kRegStatPpuEramBase, kRegStatPpuEramBaseAddr, {base_row});
    set_agent_reg(slot, kRegStatPpuEramDepth, kRegStatPpuEramDepthAddr, {depth});
}

} // namespace np_emu
