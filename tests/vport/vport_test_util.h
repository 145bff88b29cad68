// Shared pieces of the vport tests: the module loaded on the emulated
// adapter with its PFs registered through dpp_vport_register, and readers
// of what reached the adapter: the vport attribute entry of a function in
// the emulated eRAM, decoded with the bit positions of the entry layout
// written down here (not taken from the module).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_apt_se.h"
#include "dpp_dev.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_init.h"
#include "dpp_dtb.h"
#include "dpp_kernel_init.h"
#include "dpp_np_api.h"
#include "dpp_se_cfg.h"
#include "dpp_tbl_vport.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace vport_test {

using namespace np_test;

// The vport attribute table: 128-bit entries from eRAM row 0x8001, one per
// function index; 1280 of them.
constexpr uint32_t kVportBaseRow = 0x8001;
constexpr uint32_t kVportDepth = 1280;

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

// Where each vport attribute sits in the entry: id, name, entry bits hi..lo.
struct AttrBits {
    uint32_t id;
    const char *name;
    uint32_t hi, lo;
    uint32_t width() const { return hi - lo + 1; }
    uint32_t mask() const { return width() == 32 ? 0xFFFFFFFFu : (1u << width()) - 1; }
};

inline const std::vector<AttrBits> &vport_attr_bits()
{
    static const std::vector<AttrBits> bits = {
        {0, "rsv6", 15, 0},
        {1, "vhca", 25, 16},
        {2, "rsv5", 31, 26},
        {3, "rss_hash_factor", 39, 32},
        {4, "hash_alg", 43, 40},
        {5, "uplink_phy_port_id", 47, 44},
        {6, "lag_id", 50, 48},
        {7, "rsv4", 51, 51},
        {8, "pf_vqm_vfid", 62, 52},
        {9, "rsv3", 63, 63},
        {10, "mtu", 79, 64},
        {11, "port_base_qid", 91, 80},
        {12, "hash_search_index", 94, 92},
        {13, "rsv2", 95, 95},
        {14, "np_egress_meter_enable", 96, 96},
        {15, "np_ingress_meter_enable", 97, 97},
        {16, "np_egress_meter_mode", 98, 98},
        {17, "np_ingress_meter_mode", 99, 99},
        {18, "np_egress_tm_enable", 100, 100},
        {19, "np_ingress_tm_enable", 101, 101},
        {20, "rsv1", 102, 102},
        {21, "spoof_check_enable", 103, 103},
        {22, "inline_sec_offload", 104, 104},
        {23, "fd_enable", 105, 105},
        {24, "lag_enable", 106, 106},
        {25, "vepa_enable", 107, 107},
        {26, "is_vf", 108, 108},
        {27, "virtio_version", 110, 109},
        {28, "virtio_enable", 111, 111},
        {29, "accelerator_offload_flag", 112, 112},
        {30, "lro_offload", 113, 113},
        {31, "ip_recombine_offload", 114, 114},
        {32, "tcp_udp_checksum_offload", 115, 115},
        {33, "ip_checksum_offload", 116, 116},
        {34, "outer_ip_checksum_offload", 117, 117},
        {35, "is_up", 118, 118},
        {36, "business_enable", 119, 119},
        {37, "hw_bond_enable", 120, 120},
        {38, "rdma_offload_enable", 121, 121},
        {39, "promisc_enable", 122, 122},
        {40, "sriov_vlan_offload_enable", 123, 123},
        {41, "sriov_business_vlan_offload_enable", 124, 124},
        {42, "rss_enable", 125, 125},
        {43, "mtu_offload_enable", 126, 126},
        {44, "hit_flag", 127, 127},
    };
    return bits;
}

inline const AttrBits &attr_bits(uint32_t id)
{
    return vport_attr_bits().at(id);
}

// Function index of a vport, from the vport id's fields.
inline uint32_t vqm_vfid_of(uint16_t vport)
{
    uint32_t epid = (vport >> 12) & 7, func = (vport >> 8) & 7, vf = vport & 0xFF;
    return (vport & 0x800) != 0 ? (epid * 256 + vf) : (0x480 + epid * 8 + func);
}

// The module loaded, `pfs` PFs registered on each of `slots` slots; DTB
// completions immediate.
class VportBed : public Fixture {
protected:
    explicit VportBed(uint16_t slots = 1, uint16_t pfs = 2)
        : Fixture({.load = Load::module,
                   .slots = slots,
                   .pfs = pfs,
                   .register_vports = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    // The eRAM row holding the vport entry of function index vqm_vfid.
    std::vector<uint8_t> vport_row_at(uint16_t slot, uint32_t vqm_vfid) const
    {
        return bed().eram_row(slot, kVportBaseRow + vqm_vfid);
    }
    std::vector<uint8_t> vport_row(const DPP_PF_INFO_T &pf) const { return vport_row_at(pf.slot, vqm_vfid_of(pf.vport)); }
    uint32_t attr_in_row(const DPP_PF_INFO_T &pf, uint32_t id) const
    {
        const AttrBits &a = attr_bits(id);
        return row_bits(vport_row(pf), a.hi, a.lo);
    }
};

} // namespace vport_test
