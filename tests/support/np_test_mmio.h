// The MMIO side of register tests: one access as the emulated adapter saw
// it, and a device owner's read/write routines that are the default PCIe
// ones, counted.
#pragma once

#include <atomic>
#include <cstdint>
#include <ostream>

#include "dpp_dev.h"
#include "np_emu.h"

namespace np_test {

struct MmioAccess {
    np_emu::EventKind kind;
    uint64_t off;
    uint32_t value;
    bool operator==(const MmioAccess &o) const { return kind == o.kind && off == o.off && value == o.value; }
};

inline std::ostream &operator<<(std::ostream &os, const MmioAccess &a)
{
    return os << (a.kind == np_emu::EventKind::mmio_write ? "W " : "R ") << std::hex << a.off << "=" << a.value;
}

// Words moved through counting_write / counting_read since a test reset them.
inline std::atomic<uint32_t> g_routine_writes{0};
inline std::atomic<uint32_t> g_routine_reads{0};

inline DPP_STATUS counting_write(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data)
{
    g_routine_writes += size;
    return dpp_dev_pcie_default_write(dev, addr, size, p_data);
}

inline DPP_STATUS counting_read(DPP_DEV_T *dev, uint32_t addr, uint32_t size, uint32_t *p_data)
{
    g_routine_reads += size;
    return dpp_dev_pcie_default_read(dev, addr, size, p_data);
}

// Device 0 reaches the BAR through the counting routines (own_write /
// own_read) or the default ones; the counters start again at zero.
inline void use_counted_routines(bool own_write, bool own_read)
{
    DPP_DEV_CFG_T *cfg = g_dev_mgr.p_dev_array[0];
    cfg->p_pcie_write_fun = own_write ? counting_write : dpp_dev_pcie_default_write;
    cfg->p_pcie_read_fun = own_read ? counting_read : dpp_dev_pcie_default_read;
    g_routine_writes = 0;
    g_routine_reads = 0;
}

} // namespace np_test
