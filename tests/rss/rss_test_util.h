// Shared pieces of the RSS, LAG, uplink and PTP tests: the module loaded on
// the emulated adapter with its PFs registered through dpp_vport_register,
// and readers of what reached the adapter.  The table places and the bit
// positions of every entry are written down here from the entry layouts,
// not taken from the module.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_cmd_shell.h"
#include "dpp_dtb.h"
#include "dpp_np_api.h"
#include "np_module_bed.h"
#include "vexa_comm_print.h"

namespace rss_test {

using namespace np_test;

// ---- where the tables are -----------------------------------------------------------
// RSS indirection: 128-bit entries from row 0x8809, 32 per function from
// vqm_vfid * 32; 38144 entries.
constexpr uint32_t kRssBaseRow = 0x8809;
constexpr uint32_t kRssDepth = 38144;
// uplink ports: 128-bit entries from row 0x87F9, 16 of them
constexpr uint32_t kUplinkBaseRow = 0x87F9;
// LAG groups: 64-bit entries from row 0x23509, 8 of them (two to a row,
// the even group in the low half)
constexpr uint32_t kLagBaseRow = 0x23509;
// vport attributes: 128-bit entries from row 0x8001, one per vqm_vfid
constexpr uint32_t kVportBaseRow = 0x8001;

// Function index of a vport, from the vport id's fields.
inline uint32_t vqm_vfid_of(uint16_t vport)
{
    uint32_t epid = (vport >> 12) & 7, func = (vport >> 8) & 7, vf = vport & 0xFF;
    return (vport & 0x800) != 0 ? (epid * 256 + vf) : (0x480 + epid * 8 + func);
}
inline uint32_t pf_vqm_vfid_of(uint16_t vport)
{
    return 0x480 + ((vport >> 12) & 7) * 8 + ((vport >> 8) & 7);
}

// Bits hi..lo of a 16-byte eRAM row in image order (byte 0 holds bits
// 127..120).
inline uint32_t row_bits(const std::vector<uint8_t> &row, uint32_t hi, uint32_t lo)
{
    uint32_t v = 0;
    for (uint32_t b = hi + 1; b-- > lo;) {
        uint32_t byte = 15 - b / 8;
        v = v << 1 | ((row.at(byte) >> (b % 8)) & 1u);
    }
    return v;
}

inline void set_row_bits(std::vector<uint8_t> &row, uint32_t hi, uint32_t lo, uint32_t value)
{
    for (uint32_t b = lo; b <= hi; b++) {
        uint32_t byte = 15 - b / 8;
        uint8_t bit = static_cast<uint8_t>(1u << (b % 8));
        if ((value >> (b - lo)) & 1u) {
            row.at(byte) |= bit;
        } else {
            row.at(byte) &= static_cast<uint8_t>(~bit);
        }
    }
}

inline uint32_t width_mask(uint32_t hi, uint32_t lo)
{
    uint32_t w = hi - lo + 1;
    return w == 32 ? 0xFFFFFFFFu : (1u << w) - 1;
}

// ---- RSS entry: hit flag 127, vqm_qid[0] 126..112 (15 bits), then
// vqm_qid[j] at 127 - 16j .. 112 - 16j for j = 1..7 -------------------------------------
struct RssEntry {
    uint32_t hit = 0;
    std::vector<uint32_t> qid = std::vector<uint32_t>(8, 0);
    bool operator==(const RssEntry &) const = default;
};

inline uint32_t rss_qid_hi(uint32_t j) { return j == 0 ? 126 : 127 - 16 * j; }
inline uint32_t rss_qid_lo(uint32_t j) { return 112 - 16 * j; }

inline RssEntry rss_decode(const std::vector<uint8_t> &row)
{
    RssEntry e;
    e.hit = row_bits(row, 127, 127);
    for (uint32_t j = 0; j < 8; j++) {
        e.qid[j] = row_bits(row, rss_qid_hi(j), rss_qid_lo(j));
    }
    return e;
}

inline std::ostream &operator<<(std::ostream &os, const RssEntry &e)
{
    os << "{hit " << e.hit << ":";
    for (uint32_t q : e.qid) {
        os << " " << q;
    }
    return os << "}";
}

// ---- LAG entry (64 bits): member_bitmap 15..0, rsv2 39..16, hash_factor
// 47..40, bond_mode 55..48, member_num 58..56, rsv1 62..59, hit_flag 63 ------
struct LagEntry {
    uint32_t member_bitmap = 0, hash_factor = 0, bond_mode = 0, member_num = 0, hit = 0;
    uint32_t rsv2 = 0, rsv1 = 0;
    bool operator==(const LagEntry &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const LagEntry &e)
{
    return os << "{bitmap 0x" << std::hex << e.member_bitmap << std::dec << " factor " << e.hash_factor << " mode "
              << e.bond_mode << " num " << e.member_num << " hit " << e.hit << " rsv " << e.rsv2 << "/" << e.rsv1
              << "}";
}

// row and the entry's lowest row bit
inline uint32_t lag_row(uint32_t lag_id) { return kLagBaseRow + lag_id / 2; }
inline uint32_t lag_lsb(uint32_t lag_id) { return lag_id % 2 == 0 ? 0 : 64; }

inline LagEntry lag_decode(const std::vector<uint8_t> &row, uint32_t lag_id)
{
    uint32_t o = lag_lsb(lag_id);
    LagEntry e;
    e.member_bitmap = row_bits(row, o + 15, o);
    e.rsv2 = row_bits(row, o + 39, o + 16);
    e.hash_factor = row_bits(row, o + 47, o + 40);
    e.bond_mode = row_bits(row, o + 55, o + 48);
    e.member_num = row_bits(row, o + 58, o + 56);
    e.rsv1 = row_bits(row, o + 62, o + 59);
    e.hit = row_bits(row, o + 63, o + 63);
    return e;
}

// ---- uplink port entry: attribute id, name, entry bits hi..lo --------------------------
struct UplinkBits {
    uint32_t id;
    const char *name;
    uint32_t hi, lo;
    uint32_t mask() const { return width_mask(hi, lo); }
};

inline const std::vector<UplinkBits> &uplink_bits()
{
    static const std::vector<UplinkBits> bits = {
        {0, "rsv6", 15, 0},
        {1, "pf_vqm_vfid", 26, 16},
        {2, "rsv5", 31, 27},
        {3, "lacp_pf_memport_qid", 43, 32},
        {4, "rsv4", 47, 44},
        {5, "lacp_pf_vqm_vfid", 58, 48},
        {6, "rsv3", 60, 59},
        {7, "is_up", 61, 61},
        {8, "bond_link_up", 62, 62},
        {9, "hw_bond_enable", 63, 63},
        {10, "mtu", 79, 64},
        {11, "mtu_offload_enable", 80, 80},
        {12, "rsv2", 83, 81},
        {13, "tm_base_queue", 95, 84},
        {14, "ptp_port_vfid", 106, 96},
        {15, "rsv1", 121, 107},
        {16, "magic_packet_enable", 122, 122},
        {17, "tm_shape_enable", 123, 123},
        {18, "ptp_tc_enable", 125, 124},
        {19, "trust_mode", 126, 126},
        {20, "hit_flag", 127, 127},
    };
    return bits;
}

inline const UplinkBits &uplink_attr(uint32_t id)
{
    return uplink_bits().at(id);
}

// vport attribute 5, uplink_phy_port_id: bits 47..44 of the vport entry
constexpr uint32_t kVportUplinkHi = 47, kVportUplinkLo = 44;

// The module loaded, `pfs` PFs registered on slot 0 (vports k << 8); DTB
// completions immediate.
class RssBed : public ModuleBed {
protected:
    explicit RssBed(uint16_t pfs = 2) : ModuleBed(pfs) {}

    std::vector<uint8_t> row(uint32_t r) const { return bed().eram_row(0, r); }
    RssEntry rss_entry(uint32_t index) const { return rss_decode(row(kRssBaseRow + index)); }
    LagEntry lag_entry(uint32_t lag_id) const { return lag_decode(row(lag_row(lag_id)), lag_id); }
    std::vector<uint8_t> uplink_row(uint32_t port) const { return row(kUplinkBaseRow + port); }
    uint32_t uplink_field(uint32_t port, uint32_t id) const
    {
        const UplinkBits &a = uplink_attr(id);
        return row_bits(uplink_row(port), a.hi, a.lo);
    }
    std::vector<uint8_t> vport_row(uint16_t vport) const { return row(kVportBaseRow + vqm_vfid_of(vport)); }

    // What the device saw so far: DTB jobs and agent messages.
    size_t device_accesses() const { return bed().dtb_jobs(0).size() + bed().agent_messages().size(); }
};

} // namespace rss_test
