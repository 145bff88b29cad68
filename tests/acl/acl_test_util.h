// Shared pieces of the ACL tests.
//
// What the hardware must hold is written down here from the formats, not
// taken from the module: X = D & ~M, Y = ~(D | M); an entry of key mode m
// in slot s of a row covers slices s w .. s w + w - 1 (w = 8 >> m), key
// bytes 10 i .. 10 i + 9 in slice s w + w - 1 - i; a row image carries
// slice k at bytes 10 (7 - k) .. + 9; the eTCAM write command is valid 127,
// type_mode 126..124 = 3, block_sel 123..121, init_en 120, row_or_col_msk
// 119, vben 118, reg_tcam_flag 117, uload 116..109, rd_wr 108, wr_mode
// 107..100, data_or_mask 99, addr 98..90, vbit 89..82, followed by the 80
// row bytes.  The search itself is the emulated adapter's verifier
// (np_emu_tcam.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_acl.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_etcam.h"
#include "dpp_sdt.h"
#include "np_emu.h"
#include "np_emu_tcam.h"
#include "np_test_bed.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace acl_test {

using Bytes = np_test::Bytes;
using np_test::field;
using np_test::log_count;

constexpr uint32_t kSliceBytes = 10;
constexpr uint32_t kAs64 = 2;    // as_rsp_mode: 64-bit AS result
constexpr uint32_t kAs128 = 3;   // 128-bit

constexpr uint32_t key_len(uint32_t mode) { return 80u >> mode; }
constexpr uint32_t per_block(uint32_t mode) { return 512u << mode; }

// n bytes, byte i = seed + 13 i + 1.
inline Bytes bytes(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; i++) {
        b[i] = static_cast<uint8_t>(seed + 13 * i + 1);
    }
    return b;
}

inline Bytes filled(size_t n, uint8_t v) { return Bytes(n, v); }

// X and Y of a DM key, the tests' own conversion.
inline void xy_of(const Bytes &d, const Bytes &m, Bytes &x, Bytes &y)
{
    x.resize(d.size());
    y.resize(d.size());
    for (size_t i = 0; i < d.size(); i++) {
        x[i] = static_cast<uint8_t>(d[i] & ~m[i]);
        y[i] = static_cast<uint8_t>(~(d[i] | m[i]));
    }
}

// One table as a test sets it up: its SDT descriptor and its ACL table.
struct Table {
    uint32_t sdt_no;
    uint32_t key_mode;
    uint32_t table_id;
    uint32_t entry_num;
    std::vector<uint32_t> blocks;
    uint32_t as_rsp_mode = kAs64;   // 2: 64-bit, 3: 128-bit
    uint32_t as_base = 0;           // eRAM row; as_en when as_base != 0 or with_as
    bool with_as = true;
    uint32_t depth = 0;             // descriptor depth (0: entry_num)

    uint32_t as_len() const { return as_rsp_mode == kAs128 ? 16 : 8; }
    np_emu::TcamAsTable as_table() const { return {with_as, as_base, as_rsp_mode == kAs128 ? 128u : 64u}; }
};

// The plan's two tables: 640-bit keys over blocks 2..5 with 128-bit results
// at 0x38000, and 320-bit keys over block 6, 256 entries, 64-bit results
// at 0x38B00.
inline Table plan_table_130() { return {130, 0, 2, 2048, {2, 3, 4, 5}, kAs128, 0x38000, true, 2048}; }
inline Table plan_table_131() { return {131, 1, 3, 256, {6}, kAs64, 0x38B00, true, 1024}; }

// One entry of a test: handle, DM key, AS result.
struct Entry {
    uint32_t handle;
    Bytes data;
    Bytes mask;
    Bytes as;
};

// Device 0 with one PF, its slot's DTB manager and one queue; completions
// immediate; an ACL configuration of the test's own (the fixture releases
// it before the unload).
class AclBed : public np_test::Fixture {
protected:
    AclBed()
        : Fixture({.load = np_test::Load::device,
                   .slots = 1,
                   .pfs = 1,
                   .dtb_manager = true,
                   .queue_registry = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    DPP_ACL_CFG_EX_T cfg{};

    void SetUp() override
    {
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
        Fixture::SetUp();
    }

    void TearDown() override
    {
        if (dpp_acl_cfg_exist() != 0) {
            EXPECT_EQ(dpp_acl_res_destroy(0), DPP_OK);
        }
        EXPECT_EQ(bed().dtb_pending(0, queue()), 0u);
        Fixture::TearDown();
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
    }

    void init_cfg(uint32_t flags = DPP_ACL_FLAG_ETCAM_EN)
    {
        ASSERT_EQ(dpp_acl_cfg_init_ex(&dev(), &cfg, nullptr, flags, nullptr), DPP_OK);
    }

    // The table's descriptor and its ACL table (on cfg, which must be set up).
    void add_table(const Table &t)
    {
        DPP_SDTTBL_ETCAM_T sdt = {DPP_SDT_TBLT_eTCAM,
                                  0,
                                  t.key_mode,
                                  t.table_id,
                                  0,
                                  t.with_as ? 1u : 0u,
                                  t.as_base,
                                  t.as_rsp_mode,
                                  t.depth != 0 ? t.depth : t.entry_num,
                                  0};
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), t.sdt_no, DPP_SDT_TBLT_eTCAM, &sdt, DPP_SDT_OPER_ADD), DPP_OK);
        ASSERT_EQ(dpp_acl_tbl_init_ex(&cfg, t.table_id, t.with_as ? 1u : 0u, t.entry_num, DPP_ACL_PRI_SPECIFY,
                                      t.key_mode, t.as_rsp_mode, t.as_base, static_cast<uint32_t>(t.blocks.size()),
                                      t.blocks.data()),
                  DPP_OK);
    }

    // Write entries through DTB in one call.
    DPP_STATUS insert(const Table &t, std::vector<Entry> &es, uint32_t *element = nullptr)
    {
        std::vector<DPP_DTB_ACL_ENTRY_INFO_T> arr;
        for (Entry &e : es) {
            arr.push_back({e.handle, e.data.data(), e.mask.data(), e.as.empty() ? nullptr : e.as.data()});
        }
        uint32_t el = 0;
        DPP_STATUS rc = dpp_dtb_acl_dma_insert(&dev(), queue(), t.sdt_no, static_cast<uint32_t>(arr.size()),
                                               arr.data(), &el);
        if (element != nullptr) {
            *element = el;
        }
        return rc;
    }

    DPP_STATUS insert_one(const Table &t, Entry e)
    {
        std::vector<Entry> es{std::move(e)};
        return insert(t, es);
    }

    np_emu::TcamHit lookup(const Table &t, const Bytes &key) const
    {
        return np_emu::tcam_lookup(bed(), 0, t.blocks, t.key_mode, key, t.as_table());
    }

    np_emu::TcamEntry hw_entry(const Table &t, uint32_t handle) const
    {
        np_emu::TcamEntry e;
        EXPECT_TRUE(np_emu::tcam_entry(bed(), 0, t.blocks, t.key_mode, handle, &e));
        return e;
    }

    std::vector<np_emu::DtbJob> jobs() const { return bed().dtb_jobs(0); }

    // Every eTCAM slice and eRAM row a test watches, to see that nothing changed.
    struct Snapshot {
        std::vector<np_emu::EtcamSlice> slices;
        std::vector<Bytes> rows;
        bool operator==(const Snapshot &) const = default;
    };
    Snapshot snapshot(const std::vector<uint32_t> &blocks, const std::vector<uint32_t> &eram_rows) const
    {
        Snapshot s;
        for (uint32_t b : blocks) {
            for (uint32_t r = 0; r < 512; r++) {
                for (uint32_t k = 0; k < 8; k++) {
                    s.slices.push_back(bed().etcam_slice(0, b, r, k));
                }
            }
        }
        for (uint32_t r : eram_rows) {
            s.rows.push_back(bed().eram_row(0, r));
        }
        return s;
    }
};

} // namespace acl_test
