// Shared pieces of the QoS map, vhca and global configuration tests: the
// module loaded on the emulated adapter with its PFs registered, and
// readers of what reached the adapter, decoded with the table places and
// entry bit positions written down here (not taken from the module):
//
//   uplink entries (SDT 2)   128-bit rows from 0x87F9, one per port 0..15:
//                            tm_base_queue 95..84, tm_shape_enable 123,
//                            trust_mode 126, hit_flag 127
//   DSCP -> UP (SDT 7)       64-bit entries from row 0x2370D, 1024 of them
//   UP -> TC (SDT 8)         64-bit entries from row 0x2390D, 128 of them
//                            (both: value 34..32, hit_flag 63)
//   vhca map (SDT 50)        64-bit entries from row 0x40000, 2048 of them:
//                            vqm_vfid 42..32, valid 63
//   64-bit entry i           row base + i / 2; even i the row's low half
//                            (bits 63..0), odd i its high half
//   global words 0..3        registers 430..433 at 0x840, 0x844, 0x848, 0x84C
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_cmd_shell.h"
#include "dpp_dtb.h"
#include "dpp_np_api.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace qosmap_test {

using namespace np_test;

constexpr uint32_t kUplinkBaseRow = 0x87F9;
constexpr uint32_t kUplinkDepth = 16;
constexpr uint32_t kDscpBaseRow = 0x2370D;
constexpr uint32_t kDscpDepth = 1024;
constexpr uint32_t kUpBaseRow = 0x2390D;
constexpr uint32_t kUpDepth = 128;
constexpr uint32_t kVhcaBaseRow = 0x40000;
constexpr uint32_t kVhcaDepth = 2048;

// Uplink attribute places: entry bits hi..lo.
struct Bits {
    uint32_t hi, lo;
    uint32_t width() const { return hi - lo + 1; }
};
constexpr Bits kTmBaseQueue{95, 84};
constexpr Bits kTmShapeEnable{123, 123};
constexpr Bits kTrustMode{126, 126};
constexpr Bits kHitFlag128{127, 127};
// 64-bit entries
constexpr Bits kMapValue{34, 32};
constexpr Bits kHitFlag64{63, 63};
constexpr Bits kVhcaVqmVfid{42, 32};

constexpr uint32_t kGlbCfgReg[4] = {430, 431, 432, 433};
constexpr uint32_t kGlbCfgAddr[4] = {0x840, 0x844, 0x848, 0x84C};

// Bits hi..lo of a 16-byte eRAM row in image order (byte 0 holds bits 127..120).
inline uint32_t row_bits(const std::vector<uint8_t> &row, uint32_t hi, uint32_t lo)
{
    uint32_t v = 0;
    for (uint32_t b = hi + 1; b-- > lo;) {
        v = v << 1 | ((row.at(15 - b / 8) >> (b % 8)) & 1u);
    }
    return v;
}

inline void set_row_bits(std::vector<uint8_t> &row, uint32_t hi, uint32_t lo, uint32_t value)
{
    for (uint32_t b = lo; b <= hi; b++) {
        uint8_t bit = static_cast<uint8_t>(1u << (b % 8));
        if ((value >> (b - lo)) & 1u) {
            row.at(15 - b / 8) |= bit;
        } else {
            row.at(15 - b / 8) &= static_cast<uint8_t>(~bit);
        }
    }
}

// The module loaded, `pfs` PFs registered on each of `slots` slots; DTB
// completions immediate.
class QosMapBed : public Fixture {
protected:
    explicit QosMapBed(uint16_t slots = 1, uint16_t pfs = 2)
        : Fixture({.load = Load::module,
                   .slots = slots,
                   .pfs = pfs,
                   .register_vports = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    std::vector<uint8_t> row(uint32_t r, uint16_t slot = 0) const { return bed().eram_row(slot, r); }

    // Field `f` of the 128-bit uplink entry of `port`.
    uint32_t uplink_field(uint32_t port, Bits f, uint16_t slot = 0) const
    {
        return row_bits(row(kUplinkBaseRow + port, slot), f.hi, f.lo);
    }

    // Field `f` (entry bits, 0..63) of 64-bit entry `index` of the table at `base`.
    uint32_t entry64_field(uint32_t base, uint32_t index, Bits f, uint16_t slot = 0) const
    {
        uint32_t shift = (index & 1u) != 0 ? 64 : 0;
        return row_bits(row(base + index / 2, slot), f.hi + shift, f.lo + shift);
    }
    // The 64-bit entry `index` as a number (bit 63 the hit flag / valid).
    uint64_t entry64(uint32_t base, uint32_t index, uint16_t slot = 0) const
    {
        uint32_t shift = (index & 1u) != 0 ? 64 : 0;
        auto r = row(base + index / 2, slot);
        return uint64_t{row_bits(r, shift + 63, shift + 32)} << 32 | row_bits(r, shift + 31, shift);
    }

    // Rows first .. first + n - 1 of a slot.
    std::vector<std::vector<uint8_t>> rows(uint32_t first, uint32_t n, uint16_t slot = 0) const
    {
        std::vector<std::vector<uint8_t>> out;
        for (uint32_t i = 0; i < n; i++) {
            out.push_back(row(first + i, slot));
        }
        return out;
    }

    // DTB write jobs the adapter has seen on a slot.
    size_t down_jobs(uint16_t slot = 0) const
    {
        size_t n = 0;
        for (const auto &j : bed().dtb_jobs(slot)) {
            n += j.up ? 0 : 1;
        }
        return n;
    }

    // Global word `w` as the adapter's register holds it.
    uint32_t glb_word(uint32_t w, uint16_t slot = 0) const
    {
        auto words = bed().agent_reg(slot, kGlbCfgReg[w], kGlbCfgAddr[w]);
        return words.empty() ? 0xDEADBEEFu : words.back();
    }

    void run(const std::string &line)
    {
        std::vector<char> buf(line.begin(), line.end());
        buf.push_back('\0');
        ASSERT_EQ(dpp_cmd_exec(buf.data()), DPP_OK) << line;
    }
};

} // namespace qosmap_test
