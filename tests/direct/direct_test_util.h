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
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace direct_test {

using Bytes = std::vector<uint8_t>;
using Words = std::vector<uint32_t>;

constexpr uint32_t kItemSize = 16400;        // default element: 16-byte header + 16 KiB
constexpr uint32_t kBlockSize = 2099200;     // one queue's DMA block
constexpr uint32_t kUpRingOffset = 1049600;  // dump ring inside the block

// table modes of an eRAM SDT (entry width)
constexpr uint32_t kTbl1b = 0;
constexpr uint32_t kTbl64b = 2;
constexpr uint32_t kTbl128b = 3;

// ---- bits ------------------------------------------------------------------------------------

// A field by most significant bit and width.
struct Fld {
    uint32_t msb;
    uint32_t len;
    uint64_t value;
};

// Pack fields into a 16-byte command, byte 0 holding bits 127..120.
inline Bytes pack(const std::vector<Fld> &fields)
{
    Bytes c(16, 0);
    for (const Fld &f : fields) {
        for (uint32_t i = 0; i < f.len; i++) {
            uint32_t bit = f.msb - i;
            if ((f.value >> (f.len - 1 - i)) & 1u) {
                c[15 - bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
            }
        }
    }
    return c;
}

// A field of the 16-byte command that starts at byte `at`.
inline uint64_t field(const Bytes &c, uint32_t msb, uint32_t len, size_t at = 0)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb - i;
        v = (v << 1) | ((c.at(at + 15 - bit / 8) >> (bit % 8)) & 1u);
    }
    return v;
}

inline uint32_t be32(const Bytes &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) << 24 | static_cast<uint32_t>(b.at(at + 1)) << 16 |
           static_cast<uint32_t>(b.at(at + 2)) << 8 | b.at(at + 3);
}

inline void put_be32(Bytes &b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; k++) {
        b.at(at + k) = static_cast<uint8_t>(v >> (24 - 8 * k));
    }
}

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

// Dump commands: valid 127, up_type 126..125, base_addr (eRAM 106..88, DDR
// 117..88), tb_depth 83..64, destination 63..0.
inline Bytes eram_dump_cmd(uint32_t base, uint32_t depth, uint64_t dst)
{
    return pack({{127, 1, 1}, {126, 2, 0}, {106, 19, base}, {83, 20, depth}, {63, 32, dst >> 32}, {31, 32, dst}});
}

inline Bytes ddr_dump_cmd(uint32_t base, uint32_t depth, uint64_t dst)
{
    return pack({{127, 1, 1}, {126, 2, 1}, {117, 30, base}, {83, 20, depth}, {63, 32, dst >> 32}, {31, 32, dst}});
}

// ---- log --------------------------------------------------------------------------------------

inline size_t log_count(const std::string &needle)
{
    size_t n = 0;
    for (const auto &r : np_log_records()) {
        if (std::string(r.text).find(needle) != std::string::npos) {
            n++;
        }
    }
    return n;
}

// The messages of all records since the last clear, without their
// "[tag][routine][line] " prefixes, in order.
inline std::vector<std::string> log_messages()
{
    std::vector<std::string> out;
    for (const auto &r : np_log_records()) {
        std::string t = r.text;
        size_t at = 0;
        for (int i = 0; i < 3 && at != std::string::npos; i++) {
            at = t.find(']', at);
            at = at == std::string::npos ? at : at + 1;
        }
        out.push_back(at == std::string::npos ? t : t.substr(at + 1));
    }
    return out;
}

// ---- the bed -----------------------------------------------------------------------------------

// Device 0 with one PF channel, the slot's DTB manager and one queue granted
// by the firmware, bound to the PF, its rings in one DMA block (as the vport
// bring-up does it), its dump registry set up; completions immediate.  SDT
// descriptors start empty and are written per test through the SDT API.
class Direct : public ::testing::Test {
protected:
    np_emu::Bed bed;
    np_emu::PciFunction *fn = nullptr;
    DPP_PF_INFO_T pf{0, 0x0000};
    DPP_DEV_T dev{};
    uint32_t q = 0;
    DTB_QUEUE_DMA_ADDR_INFO block{};
    VEXA_MUTEX_T *rb_mutex = nullptr;
    uint32_t malloc_start = 0;

    void SetUp() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
        malloc_start = g_vexa_malloc_num;
        fn = &bed.add_function(0, {0, 0});
        ASSERT_EQ(dpp_init(0), DPP_OK);
        ASSERT_EQ(dpp_dev_pcie_channel_add(&pf, fn->dev()), DPP_OK);
        ASSERT_EQ(dpp_dev_get(&pf, &dev), DPP_OK);
        ASSERT_EQ(dpp_dtb_init(&dev), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_requst(&dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_dma_mem_alloc(&dev, q, kBlockSize), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_dma_mem_get(&dev, q, &block), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_down_table_addr_set(&dev, q, block.dma_phy_addr, block.dma_vir_addr), DPP_OK);
        ASSERT_EQ(dpp_dtb_queue_dump_table_addr_set(&dev, q, block.dma_phy_addr + kUpRingOffset,
                                                    block.dma_vir_addr + kUpRingOffset),
                  DPP_OK);
        ASSERT_EQ(dpp_dtb_user_info_set(&dev, q, 0x0000, 0), DPP_OK);
        ASSERT_EQ(dpp_dev_dtb_opr_mutex_get(&dev, DPP_DEV_MUTEX_T_DTB_RB, q, &rb_mutex), DPP_OK);
        bed.set_dtb_timing(0, np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0});
        bed.clear_events();
        bed.clear_agent_messages();
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        vxp_user_kmalloc_fail_nth(0);
        (void)dpp_dtb_prt_disable();
        (void)dpp_dtb_dump_table_overtime_set(5000000);
        (void)dpp_dtb_down_table_overtime_set(2000);
        EXPECT_EQ(bed.dtb_pending(0, q), 0u);
        EXPECT_EQ(dpp_dtb_queue_release(&dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
        EXPECT_EQ(dpp_dtb_queue_dma_mem_release(&dev, q), DPP_OK);
        EXPECT_EQ(dpp_dtb_mgr_destory_all(), DPP_OK);
        EXPECT_EQ(dpp_dev_pcie_channel_del(&pf), DPP_OK);
        EXPECT_EQ(dpp_uninit(0), DPP_OK);
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
        EXPECT_EQ(g_vexa_malloc_num, malloc_start);
        EXPECT_TRUE(bed.dma_regions(0).empty()) << "DMA memory left allocated";
        EXPECT_EQ(bed.violations(), std::vector<std::string>{});
    }

    void sdt_eram(uint32_t sdt_no, uint32_t mode, uint32_t base, uint32_t depth)
    {
        DPP_SDTTBL_ERAM_T r = {DPP_SDT_TBLT_eRAM, mode, base, depth, 0};
        ASSERT_EQ(dpp_sdt_tbl_write(&dev, sdt_no, DPP_SDT_TBLT_eRAM, &r, DPP_SDT_OPER_ADD), DPP_OK);
    }

    void sdt_ddr(uint32_t sdt_no, uint32_t base, uint32_t rw_len)
    {
        DPP_SDTTBL_DDR3_T r = {DPP_SDT_TBLT_DDR3, base, 0, rw_len, sdt_no, 0, 0};
        ASSERT_EQ(dpp_sdt_tbl_write(&dev, sdt_no, DPP_SDT_TBLT_DDR3, &r, DPP_SDT_OPER_ADD), DPP_OK);
    }

    std::vector<np_emu::DtbJob> jobs() const { return bed.dtb_jobs(0); }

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
            ASSERT_TRUE(bed.set_eram_row(0, r, pattern(16, static_cast<uint8_t>(seed + r))));
        }
    }
};

} // namespace direct_test
