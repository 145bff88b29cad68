// Shared pieces of the direct-table tests.
//
// What a write must leave in the NP is written down here from the hardware
// formats, not taken from the module: an eRAM row is 16 bytes with byte 0
// the most significant (bits 127..120); a 64-bit entry is half (index & 1)
// of row index >> 1, half 1 being bytes 0..7; a 1-bit entry is bit
// index & 127 of row index >> 7 counted from the least significant bit
// (byte 15 - p / 8, bit p % 8); entry words reach the row as big-endian
// words, word 0 first.  A DDR entry of a write with rw_len r lands at byte
// baddr * 65536 + index * (r + 1) * 16; a DDR table row r of a table at
// base b is 512-bit row b * 1024 + r.  Commands are packed and read with a
// bit packer of the tests' own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_dtb_table.h"
#include "dpp_dtb_table_api.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "dpp_sdt.h"
#include "np_emu.h"
#include "np_test_bed.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace direct_test {

using np_test::be32;
using np_test::eram_dump_cmd;
using np_test::field;
using np_test::Fld;
using np_test::kBlockSize;
using np_test::kItemSize;
using np_test::kUpRingOffset;
using np_test::log_count;
using np_test::pack;
using Bytes = np_test::Bytes;
using Words = std::vector<uint32_t>;

// table modes of an eRAM SDT (entry width)
constexpr uint32_t kTbl1b = 0;
constexpr uint32_t kTbl64b = 2;
constexpr uint32_t kTbl128b = 3;

// ---- bytes -----------------------------------------------------------------------------------

inline void put_be32(Bytes &b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; k++) {
        b.at(at + k) = static_cast<uint8_t>(v >> (24 - 8 * k));
    }
}

// n bytes, byte i = seed + 7 i + 1 (never all zero for seed 0).
inline Bytes pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        b[i] = static_cast<uint8_t>(seed + 7 * i + 1);
    }
    return b;
}

// ---- what the rows must hold -----------------------------------------------------------------

// Row image after writing a 128-bit entry of these words.
inline Bytes row128(const Words &w)
{
    Bytes r(16);
    for (size_t i = 0; i < 4; i++) {
        put_be32(r, 4 * i, w.at(i));
    }
    return r;
}

// `row` after writing 64-bit entry `index` (its row is index >> 1).
inline Bytes with_entry64(Bytes row, uint32_t index, uint32_t hi, uint32_t lo)
{
    size_t at = (index & 1) != 0 ? 0 : 8;
    put_be32(row, at, hi);
    put_be32(row, at + 4, lo);
    return row;
}

// `row` after writing 1-bit entry `index` (its row is index >> 7).
inline Bytes with_entry1(Bytes row, uint32_t index, uint32_t bit)
{
    uint32_t p = index & 127;
    uint8_t mask = static_cast<uint8_t>(1u << (p % 8));
    row.at(15 - p / 8) = static_cast<uint8_t>((row.at(15 - p / 8) & ~mask) | ((bit & 1) != 0 ? mask : 0));
    return row;
}

// Byte address of DDR entry `index` written with rw_len `rw_len` into a table at base `baddr`.
constexpr uint64_t ddr_entry_byte(uint32_t baddr, uint32_t rw_len, uint64_t index)
{
    return uint64_t{baddr} * 65536 + index * (rw_len + 1) * 16;
}

// An eRAM write command as the NP decodes it: valid 127, type_mode 126..124 = 0,
// data_mode 123..122, cpu_wr 121 = 1, cpu_rd 120 = 0, cpu_rd_mode 119 = 0,
// addr 113..88; data 63..32 and 31..0 (64-bit), bit 0 (1-bit).
inline Bytes eram_write_cmd(uint32_t data_mode, uint32_t bit_addr, uint32_t data_h = 0, uint32_t data_l = 0)
{
    std::vector<Fld> f = {{127, 1, 1}, {123, 2, data_mode}, {121, 1, 1}, {113, 26, bit_addr}};
    if (data_mode == 1) {
        f.push_back({63, 32, data_h});
        f.push_back({31, 32, data_l});
    } else if (data_mode == 2) {
        f.push_back({0, 1, data_h & 1u});
    }
    return pack(f);
}

// A DDR write command: valid 127, type_mode 126..124 = 1, rw_len 123..122,
// v46_flag 121, lpm_wr_vld 120, baddr 119..100, ecc_en 99, rw_addr 29..0.
inline Bytes ddr_write_cmd(uint32_t rw_len, uint32_t baddr, uint32_t ecc_en, uint32_t rw_addr)
{
    return pack({{127, 1, 1}, {126, 3, 1}, {123, 2, rw_len}, {119, 20, baddr}, {99, 1, ecc_en}, {29, 30, rw_addr}});
}

// A DDR dump command: valid 127, up_type 126..125 = 1, base_addr 117..88,
// tb_depth 83..64, destination 63..0.
inline Bytes ddr_dump_cmd(uint32_t base, uint32_t depth, uint64_t dst)
{
    return pack({{127, 1, 1}, {126, 2, 1}, {117, 30, base}, {83, 20, depth}, {63, 32, dst >> 32}, {31, 32, dst}});
}

// ---- the bed -----------------------------------------------------------------------------------

// Device 0 with one PF channel, the slot's DTB manager and one queue from the
// module's queue table, its rings in one DMA block (as the vport bring-up
// places them), its dump registry set up; completions immediate.  SDT
// descriptors start empty and are written per test through the SDT API.
class Direct : public np_test::Fixture {
protected:
    Direct()
        : Fixture({.load = np_test::Load::device,
                   .slots = 1,
                   .pfs = 1,
                   .dtb_manager = true,
                   .queue_registry = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    VEXA_MUTEX_T *rb_mutex = nullptr;

    void SetUp() override
    {
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
        Fixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(dpp_dev_dtb_opr_mutex_get(&dev(), DPP_DEV_MUTEX_T_DTB_RB, queue(), &rb_mutex), DPP_OK);
    }

    void TearDown() override
    {
        EXPECT_EQ(bed().dtb_pending(0, queue()), 0u);
        Fixture::TearDown();
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
    }

    void sdt_eram(uint32_t sdt_no, uint32_t mode, uint32_t base, uint32_t depth)
    {
        DPP_SDTTBL_ERAM_T r = {DPP_SDT_TBLT_eRAM, mode, base, depth, 0};
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), sdt_no, DPP_SDT_TBLT_eRAM, &r, DPP_SDT_OPER_ADD), DPP_OK);
    }

    void sdt_ddr(uint32_t sdt_no, uint32_t base, uint32_t rw_len)
    {
        DPP_SDTTBL_DDR3_T r = {DPP_SDT_TBLT_DDR3, base, 0, rw_len, sdt_no, 0, 0};
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), sdt_no, DPP_SDT_TBLT_DDR3, &r, DPP_SDT_OPER_ADD), DPP_OK);
    }

    std::vector<np_emu::DtbJob> jobs() const { return bed().dtb_jobs(0); }

    // The payload of a job as it lay in DMA memory at the kick.
    static Bytes payload(const np_emu::DtbJob &j) { return Bytes(j.element_at_kick.begin() + 16, j.element_at_kick.end()); }

    // 16-byte units of every job from the `from`-th on, in kick order.
    std::vector<uint32_t> units_since(size_t from) const
    {
        std::vector<uint32_t> u;
        auto all = jobs();
        for (size_t i = from; i < all.size(); i++) {
            u.push_back(all[i].units);
        }
        return u;
    }

    // Pattern rows preset around and inside [first, first + n).
    void preset_rows(uint32_t first, uint32_t n, uint8_t seed)
    {
        for (uint32_t r = first; r < first + n; r++) {
            ASSERT_TRUE(bed().set_eram_row(0, r, pattern(16, static_cast<uint8_t>(seed + r))));
        }
    }
};

} // namespace direct_test
