// Shared pieces of the broadcast, promiscuous and VLAN tests: the module
// with its PFs registered, and readers of the emulated eRAM rows these
// tables occupy, decoded with the bit positions of the entry layouts
// written down here (not taken from the module).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_cmd_shell.h"
#include "dpp_drv_eram.h"
#include "dpp_dtb.h"
#include "dpp_np_api.h"
#include "dpp_tbl_vlan.h"
#include "dpp_tbl_vport.h"
#include "np_module_bed.h"
#include "vexa_comm_print.h"

namespace bcvlan_test {

using namespace np_test;
using Row = std::vector<uint8_t>;

// first eRAM row of each table (128-bit rows)
constexpr uint32_t kBcBase = 0x2350D;          // SDT 6, 128-bit entries
constexpr uint32_t kUcPromiscBase = 0x2398E;   // SDT 10
constexpr uint32_t kMcPromiscBase = 0x23A8E;   // SDT 11
constexpr uint32_t kVlanBase = 0x11D09;        // SDT 4, 128-bit entries
constexpr uint32_t kVqmVlanBase = 0x240CF;     // SDT 16, 64-bit entries, two to a row

// Bits hi..lo of a 16-byte row in image order (byte 0 holds bits 127..120).
inline uint64_t bits(const Row &row, uint32_t hi, uint32_t lo)
{
    uint64_t v = 0;
    for (uint32_t b = hi + 1; b-- > lo;) {
        v = v << 1 | ((row.at(15 - b / 8) >> (b % 8)) & 1u);
    }
    return v;
}

inline uint32_t vqm_vfid_of(uint16_t vport)
{
    uint32_t epid = (vport >> 12) & 7, func = (vport >> 8) & 7, vf = vport & 0xFF;
    return (vport & 0x800) != 0 ? (epid * 256 + vf) : (0x480 + epid * 8 + func);
}
inline uint32_t channel_of(uint16_t vport)
{
    return ((vport >> 12) & 7) * 8 + ((vport >> 8) & 7);
}
inline uint64_t vf_bit(uint32_t n)
{
    return uint64_t{1} << (63 - n % 64);
}

// A membership entry (broadcast or promiscuous) as the row holds it.
struct Member {
    uint64_t bitmap = 0;
    uint32_t pf_enable = 0;   // promiscuous only (bit 126)
    uint32_t hit = 0;
    uint64_t reserved = 0;    // every other bit
    bool operator==(const Member &o) const
    {
        return bitmap == o.bitmap && pf_enable == o.pf_enable && hit == o.hit && reserved == o.reserved;
    }
};
inline std::ostream &operator<<(std::ostream &os, const Member &m)
{
    return os << "{bitmap " << std::hex << m.bitmap << " pf " << m.pf_enable << " hit " << m.hit << " rsv "
              << m.reserved << std::dec << "}";
}
inline Member bc_member(const Row &r)
{
    return {bits(r, 63, 0), 0, static_cast<uint32_t>(bits(r, 127, 127)), bits(r, 126, 64)};
}
inline Member promisc_member(const Row &r)
{
    return {bits(r, 63, 0), static_cast<uint32_t>(bits(r, 126, 126)), static_cast<uint32_t>(bits(r, 127, 127)),
            bits(r, 125, 64)};
}

// The VLAN offload entry of function vqm_vfid: even indices in the low half
// of their row, odd in the high half.
struct VqmVlan {
    uint32_t tci, tpid, business_tpid, rsv, strip, qinq_strip, filter, hit;
    bool operator==(const VqmVlan &o) const
    {
        return tci == o.tci && tpid == o.tpid && business_tpid == o.business_tpid && rsv == o.rsv &&
               strip == o.strip && qinq_strip == o.qinq_strip && filter == o.filter && hit == o.hit;
    }
};
inline std::ostream &operator<<(std::ostream &os, const VqmVlan &v)
{
    return os << "{tci " << v.tci << " tpid " << v.tpid << " btpid " << v.business_tpid << " rsv " << v.rsv
              << " strip " << v.strip << " qinq " << v.qinq_strip << " filter " << v.filter << " hit " << v.hit
              << "}";
}

class BcVlanBed : public ModuleBed {
protected:
    explicit BcVlanBed(uint16_t pfs = 4) : ModuleBed(pfs) {}

    Row row(uint32_t r) const { return bed().eram_row(0, r); }
    Member bc_at(uint32_t index) const { return bc_member(row(kBcBase + index)); }
    Member promisc_at(uint32_t base, uint32_t index) const { return promisc_member(row(base + index)); }
    // the filter entry of group g of function vqm_vfid
    Row vlan_row(uint32_t group, uint32_t vqm_vfid) const { return row(kVlanBase + (group << 11 | vqm_vfid)); }
    uint64_t vqm_half(uint32_t vqm_vfid) const
    {
        Row r = row(kVqmVlanBase + vqm_vfid / 2);
        return (vqm_vfid & 1) != 0 ? bits(r, 127, 64) : bits(r, 63, 0);
    }
    VqmVlan vqm_vlan(uint32_t vqm_vfid) const
    {
        uint64_t e = vqm_half(vqm_vfid);
        auto f = [&](uint32_t hi, uint32_t lo) { return static_cast<uint32_t>((e >> lo) & ((uint64_t{1} << (hi - lo + 1)) - 1)); };
        return {f(15, 0), f(31, 16), f(47, 32), f(59, 48), f(60, 60), f(61, 61), f(62, 62), f(63, 63)};
    }

    // down jobs (writes) the adapter ran since the last clear
    size_t writes_seen() const { return down_jobs(0); }
};

} // namespace bcvlan_test
