// Entries by SDT number through the table adapter, checked where the NP
// holds them: direct entries in the emulated eRAM rows, hash entries found
// (or not) by the adapter's own hardware-style lookup and audit; the hash
// entry print; and lookups of a slot whose configuration is gone.
#include <gtest/gtest.h>

#include <cstring>

#include "dpp_apt_se.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_hash.h"
#include "dpp_np_api.h"
#include "dpp_se_cfg.h"
#include "dpp_tbl_diag_hash.h"
#include "dpp_tbl_diag_vport.h"
#include "np_emu_hash.h"
#include "np_test_bed.h"

namespace {

using namespace np_test;

constexpr uint8_t kMac[6] = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};

class AptEntry : public Fixture {
protected:
    AptEntry()
        : Fixture({.load = Load::module,
                   .slots = 1,
                   .pfs = 1,
                   .register_vports = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }

    void SetUp() override
    {
        Fixture::SetUp();
        // the firmware's power-up search configuration for the plan
        np_emu::hash_search_config_preset(bed(), 0);
    }

    // bits hi..lo of a 16-byte row in image order
    static uint32_t bits(const std::vector<uint8_t> &row, uint32_t hi, uint32_t lo)
    {
        uint32_t v = 0;
        for (uint32_t b = hi + 1; b-- > lo;) {
            v = v << 1 | ((row.at(15 - b / 8) >> (b % 8)) & 1u);
        }
        return v;
    }

    std::vector<std::string> audit()
    {
        std::vector<np_emu::HashTableDesc> tables = {{1, 0, 8, 0}, {1, 1, 8, 0}, {1, 2, 8, 0}, {1, 3, 8, 0},
                                                     {2, 12, 8, 2}, {2, 13, 8, 2}, {2, 14, 8, 2}, {2, 15, 8, 2},
                                                     {1, 28, 8, 0}};
        return np_emu::hash_audit(bed(), 0, 0, tables);
    }
};

TEST_F(AptEntry, DirectEntriesOfA64BitTable)
{
    // dscp-to-up (SDT 7): 64-bit entries from row 0x2370D, two to a row,
    // odd indices in the row's upper half; up at entry bits 34..32
    crvx_dscp_to_up_t e{};
    e.up = 0xD;   // three bits wide: 5 stored
    e.hit_flag = 1;
    ASSERT_EQ(dpp_apt_dtb_eram_insert(&dev(), queue(), 7, 5, &e), DPP_OK);
    auto row = bed().eram_row(0, 0x2370D + 2);
    EXPECT_EQ(bits(row, 127, 127), 1u);
    EXPECT_EQ(bits(row, 98, 96), 5u);
    EXPECT_EQ(bits(row, 63, 0), 0u) << "index 4's half untouched";

    crvx_dscp_to_up_t back{};
    back.rsv1 = 77;
    ASSERT_EQ(dpp_apt_dtb_eram_get(&dev(), queue(), 7, 5, &back), DPP_OK);
    EXPECT_EQ(back.up, 5u);
    EXPECT_EQ(back.hit_flag, 1u);
    EXPECT_EQ(back.rsv1, 0u);

    ASSERT_EQ(dpp_apt_dtb_eram_clear(&dev(), queue(), 7, 5), DPP_OK);
    EXPECT_EQ(bed().eram_row(0, 0x2370D + 2), std::vector<uint8_t>(16, 0));
}

TEST_F(AptEntry, FlushClearsTheWholeTable)
{
    crvx_up_to_tc_t e{};
    e.tc = 3;
    e.hit_flag = 1;
    for (uint32_t idx : {0u, 64u, 127u}) {
        ASSERT_EQ(dpp_apt_dtb_eram_insert(&dev(), queue(), 8, idx, &e), DPP_OK);
    }
    EXPECT_EQ(bits(bed().eram_row(0, 0x2390D + 63), 127, 127), 1u);
    fresh();
    ASSERT_EQ(dpp_apt_dtb_eram_flush(&dev(), queue(), 8), DPP_OK);
    EXPECT_TRUE(logged_by("dpp_apt_dtb_eram_flush sdt_no 8 done.", "VEXA_COMM_TRACE_ERROR"));
    for (uint32_t r = 0; r < 64; r++) {
        EXPECT_EQ(bed().eram_row(0, 0x2390D + r), std::vector<uint8_t>(16, 0)) << r;
    }
}

TEST_F(AptEntry, ArgumentsOfTheEntryOperations)
{
    crvx_sriov_vport_t e{};
    EXPECT_EQ(dpp_apt_dtb_eram_insert(nullptr, queue(), 1, 0, &e), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_apt_dtb_eram_insert(&dev(), queue(), 1, 0, nullptr), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_apt_dtb_eram_insert(&dev(), 128, 1, 0, &e), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_apt_dtb_eram_insert(&dev(), queue(), 256, 0, &e), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_apt_dtb_eram_insert(&dev(), queue(), 64, 0, &e), DPP_NP_RC_POINT_NULL) << "a hash table";
    EXPECT_EQ(dpp_apt_dtb_eram_insert(&dev(), queue(), 1, 1280, &e), DPP_NP_RC_VALUE_INVALID) << "past the depth";
    EXPECT_EQ(dpp_apt_dtb_eram_get(&dev(), queue(), 1, 1280, &e), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_apt_dtb_hash_insert(&dev(), queue(), 1, &e), DPP_NP_RC_POINT_NULL) << "an eRAM table";
    EXPECT_EQ(dpp_apt_dtb_hash_insert(&dev(), queue(), 64, nullptr), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(bed().eram_row(0, 0x8001 + 1280), std::vector<uint8_t>(16, 0));
}

// Hash entries: the key header the adapter writes and the layout behind
// it, found where the NP searches.
TEST_F(AptEntry, HashEntriesWhereTheNpFindsThem)
{
    EXPECT_EQ(audit(), std::vector<std::string>{}) << "after the flow set-up";
    CRVX_L2_ENTRY_T uc{};
    std::memcpy(uc.key.dmac_addr, kMac, 6);
    uc.entry.vqm_vfid = 0x481;
    uc.entry.hit_flag = 1;
    crvx_mc_t mc{};
    std::memcpy(mc.key.mc_mac, kMac, 6);
    mc.key.group_id = 3;
    mc.entry.mc_bitmap = 0x8000000000000001ull;
    mc.entry.mc_pf_enable = 1;
    mc.entry.hit_flag = 1;
    crvx_rdma_trans_t rdma{};
    std::memcpy(rdma.key.mac_addr, kMac, 6);
    rdma.key.rsv = 0xFFFF;   // not part of the key
    rdma.entry.rdma_vhca_id = 0x3FF;
    rdma.entry.hit_flag = 1;

    struct Case {
        const char *desc;
        uint32_t sdt;
        void *rec;
        np_emu::HashTableDesc table;
        Bytes key;
        Bytes result;
    };
    const Case cases[] = {
        {"unicast", 64, &uc, {1, 0, 8, 0}, {0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0x80, 0x00, 0x04, 0x81}},
        {"multicast group 3",
         77,
         &mc,
         {2, 13, 8, 2},
         {0x00, 0x03, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55},
         {0xC0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0, 0x01}},
        {"RDMA", 90, &rdma, {1, 28, 8, 0}, {0x00, 0x00, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55}, {0x80, 0x00, 0x03, 0xFF}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_EQ(dpp_apt_dtb_hash_insert(&dev(), queue(), c.sdt, c.rec), DPP_OK);
        np_emu::HashHit hit = np_emu::hash_lookup(bed(), 0, 0, c.table, c.key);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.result, c.result);
        EXPECT_EQ(audit(), std::vector<std::string>{});
    }

    // the hash entry print reads them back through the table's layout
    fresh();
    ASSERT_EQ(diag_dpp_hash_item_prt(0, 64), DPP_OK);
    EXPECT_EQ(log_exact("slot:0 sdt:64 vqm_vfid:0x481 uni-mac:00:11:22:33:44:55\n"), 1u) << log_messages();
    ASSERT_EQ(diag_dpp_hash_item_prt(0, 77), DPP_OK);
    EXPECT_EQ(log_exact("slot:0 sdt:77 bitmap:0x8000000000000001 multi-mac:00:11:22:33:44:55\n"), 1u);
    ASSERT_EQ(diag_dpp_hash_item_prt(0, 90), DPP_OK);
    EXPECT_EQ(log_exact("slot:0 sdt:90 vhca_id:0x3ff rdma-mac:00:11:22:33:44:55\n"), 1u);
    fresh();
    ASSERT_EQ(diag_dpp_hash_item_prt(0, 65), DPP_OK);
    EXPECT_EQ(log_count("uni-mac"), 0u) << "table 65 holds none of them";
    EXPECT_NE(diag_dpp_hash_item_prt(0, 1), DPP_OK) << "not a hash table";
    EXPECT_EQ(diag_dpp_hash_item_prt(0, 256), DPP_NP_RC_VALUE_INVALID);
    EXPECT_EQ(diag_dpp_hash_item_prt(64, 64), DPP_NP_RC_VALUE_INVALID);

    // a delete goes by the key alone
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        ASSERT_EQ(dpp_apt_dtb_hash_delete(&dev(), queue(), c.sdt, c.rec), DPP_OK);
        EXPECT_FALSE(np_emu::hash_lookup(bed(), 0, 0, c.table, c.key).hit);
    }
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

// After the slot's last PF left, the lookups that go by slot find no
// configuration instead of freed memory.
TEST_F(AptEntry, LookupsOfASlotWithoutConfigurationFailCleanly)
{
    CRVX_L2_ENTRY_T uc{};
    std::memcpy(uc.key.dmac_addr, kMac, 6);
    ASSERT_EQ(dpp_apt_dtb_hash_insert(&dev(), queue(), 64, &uc), DPP_OK);
    ASSERT_EQ(diag_dpp_se_hash_stat_prt(0, 0), DPP_OK);
    close_pf(0, 0x0000);

    EXPECT_EQ(dpp_se_cfg[0], nullptr);
    EXPECT_EQ(g_apt_se_cfg[0], nullptr);
    fresh();
    EXPECT_EQ(diag_dpp_se_hash_stat_prt(0, 0), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(diag_dpp_se_hash_stat_clr(0, 0), DPP_NP_RC_POINT_NULL);
    EXPECT_NE(diag_dpp_hash_item_prt(0, 64), DPP_OK);
    EXPECT_EQ(log_count("uni-mac"), 0u);
    ASSERT_EQ(diag_dpp_pcie_channel_prt(), DPP_OK);
    EXPECT_EQ(log_count("SE CFG SLOT"), 0u);
    // the entry stays in the NP, where the search still finds it
    EXPECT_EQ(audit(), std::vector<std::string>{});
}

} // namespace
