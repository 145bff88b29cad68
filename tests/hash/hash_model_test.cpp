// The hash model on its own: configuration store, function slots, zblock
// ownership, bulk reservations and DDR areas, per-table parameters, slot
// allocation in a row, the mirror insert and teardown.
#include "hash_test_util.h"

namespace {

using namespace hash_test;

// Adds nothing to HashBed: each test uses the bed's dev and se, and calls build itself when it
// needs functions, bulks and tables.
class HashModel : public HashBed {};

TEST_F(HashModel, SeInitLaysOutZblocksAndRegistersBySlot)
{
    DPP_SE_CFG *got = nullptr;
    ASSERT_EQ(dpp_se_cfg_get(&dev, &got), DPP_OK);
    EXPECT_EQ(got, se);
    EXPECT_EQ(se->reg_base, DPP_SE_REG_BASE);
    // Each zblock knows its own index, takes its hash argument from g_lpm_crc at the same index,
    // and its list node's data points back at the zblock, which is how list walks get from a
    // D_NODE to its SE_ZBLK_CFG.
    for (uint32_t z = 0; z < SE_ZBLK_NUM; z++) {
        EXPECT_EQ(se->zblk_info[z].zblk_idx, z);
        EXPECT_EQ(se->zblk_info[z].hash_arg, g_lpm_crc[z]);
        EXPECT_EQ(se->zblk_info[z].zblk_dn.data, &se->zblk_info[z]);
        for (uint32_t j = 0; j < 4; j++) {
            // Zcells are numbered across zblocks, four per zblock: zblock 2 holds zcells 8 to 11.
            EXPECT_EQ(se->zblk_info[z].zcell_info[j].zcell_idx, 4 * z + j);
        }
    }
    // Slot 5 is in range but gives VEXA_RC_POINT_NULL, while slot 64 is refused as out of range,
    // so the lookup tells a slot with nothing behind it from a bad slot number.
    DPP_DEV_T other = dev;
    other.pcie_channel.slot = 5;
    EXPECT_EQ(dpp_se_cfg_get(&other, &got), VEXA_RC_POINT_NULL);
    other.pcie_channel.slot = 64;
    EXPECT_EQ(dpp_se_cfg_get(&other, &got), VEXA_RC_VALUE_INVALID);
    DPP_DEV_T bad = dev;
    bad.device_id = 2;
    EXPECT_EQ(dpp_se_init(&bad, se), VEXA_RC_VALUE_INVALID);
}

TEST_F(HashModel, FunctionSlotInitDeinitAndTheFourChecks)
{
    EXPECT_EQ(dpp_se_fun_init(se, 5, FUN_LPM), DPP_OK);
    vxp_user_log_clear();
    // Initialising a used slot fails without changing it, and logs the message once.
    EXPECT_EQ(dpp_se_fun_init(se, 5, FUN_LPM), DPP_RC_SE_FUN_ID_INVALID);
    EXPECT_EQ(log_count("\n Error[0x51002], fun_id [5] is already used!"), 1u);

    // slot 5 is an LPM slot: not of hash type
    EXPECT_EQ(dpp_se_fun_hash_check(se, 5, nullptr), DPP_RC_SE_FUN_ID_INVALID);
    EXPECT_EQ(log_count("\n Error[0x51002],fun_ptr Fun_id is invalid"), 1u);
    // With a pointer set, the check goes on to the type and refuses the LPM slot.
    se->fun_info[5].fun_ptr = se;
    EXPECT_EQ(dpp_se_fun_hash_check(se, 5, nullptr), DPP_RC_SE_FUN_ID_INVALID);
    EXPECT_EQ(log_count("\n Error[0x51002],type Fun_id is invalid"), 1u);
    se->fun_info[5].fun_ptr = nullptr;
    // With a null pointer and a wrong id, the mismatch of the id is what gets reported.
    se->fun_info[5].fun_id = 4;
    EXPECT_EQ(dpp_se_fun_hash_check(se, 5, nullptr), DPP_RC_SE_FUN_ID_INVALID);
    EXPECT_EQ(log_count("\n Error[0x51002],fun_id != (id) Fun_id is invalid;p_func_id->fun_id is [4]"), 1u);
    se->fun_info[5].fun_id = 5;
    // After deinit, is_used is 0, and that is the check that fails.
    EXPECT_EQ(dpp_se_fun_deinit(se, 5, FUN_LPM), DPP_OK);
    EXPECT_EQ(dpp_se_fun_hash_check(se, 5, nullptr), DPP_RC_SE_FUN_ID_INVALID);
    EXPECT_EQ(log_count("\n Error[0x51002],is_used Fun_id is invalid,(p_func_id)->is_used is [0]"), 1u);
    EXPECT_EQ(dpp_se_fun_deinit(se, 5, FUN_LPM), DPP_RC_SE_FUN_ID_INVALID);
    EXPECT_EQ(log_count("\n Error[0x51002], fun_id [5] is already deinit!"), 1u);
    // Function ids stop below 8, and 4 is not a valid function type.
    EXPECT_EQ(dpp_se_fun_init(se, 8, FUN_HASH), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_se_fun_init(se, 1, 4), VEXA_RC_VALUE_INVALID);
}

TEST_F(HashModel, ZblocksBelongToOneFunctionAndListsStaySorted)
{
    const uint32_t zb0[] = {5, 2, 9};
    // Zblocks are given out of order; the check below shows the owned zblock list sorted by index,
    // while zblk_array keeps the order given.
    ASSERT_EQ(dpp_hash_init(se, 0, 3, zb0, 1), DPP_OK);
    DPP_HASH_CFG *h = hash_cfg(0);
    std::vector<uint32_t> zblks, zcells;
    for (D_NODE *p = h->hash_shareram.zblk_list.p_next; p; p = p->next) {
        zblks.push_back(static_cast<SE_ZBLK_CFG *>(p->data)->zblk_idx);
    }
    for (D_NODE *p = h->hash_shareram.zcell_free_list.p_next; p; p = p->next) {
        zcells.push_back(static_cast<SE_ZCELL_CFG *>(p->data)->zcell_idx);
    }
    EXPECT_EQ(zblks, (std::vector<uint32_t>{2, 5, 9}));
    // Each zblock brings its four zcells onto the free list: 2 gives 8..11, 5 gives 20..23, 9
    // gives 36..39.
    EXPECT_EQ(zcells, (std::vector<uint32_t>{8, 9, 10, 11, 20, 21, 22, 23, 36, 37, 38, 39}));
    EXPECT_EQ(std::vector<uint32_t>(h->hash_shareram.zblk_array, h->hash_shareram.zblk_array + 3),
              (std::vector<uint32_t>{5, 2, 9}));
    // Passing 1 as the last argument leaves ddr_valid at 0; the init of function 1 further down
    // passes 0 and gets 1.
    EXPECT_EQ(h->ddr_valid, 0);
    EXPECT_EQ(h->p_hash16_fun, &dpp_crc16_calc);
    EXPECT_EQ(h->p_hash32_fun, &dpp_crc32_calc);

    // a second init of the same function changes nothing
    const uint32_t zb_again[] = {1};
    // Function 0 is already set up, so the call returns DPP_OK and zblock 1 stays unclaimed.
    EXPECT_EQ(dpp_hash_init(se, 0, 1, zb_again, 1), DPP_OK);
    EXPECT_EQ(se->zblk_info[1].is_used, 0);

    vxp_user_log_clear();
    const uint32_t zb1[] = {7, 9};
    // Zblock 9 belongs to function 0. The failure undoes what the call had done, so zblock 7 and
    // slot 1 are free for the next attempt.
    EXPECT_EQ(dpp_hash_init(se, 1, 2, zb1, 1), DPP_RC_HASH_ZBLK_USED);
    EXPECT_EQ(log_count("ErrorCode:[0x54002], ZBlock[9] is already used by other function!\n"), 1u);
    // the failed function let go of zblock 7 and of its slot
    EXPECT_EQ(se->zblk_info[7].is_used, 0);
    EXPECT_EQ(se->fun_info[1].is_used, 0);
    const uint32_t zb1b[] = {7};
    EXPECT_EQ(dpp_hash_init(se, 1, 1, zb1b, 0), DPP_OK);
    EXPECT_EQ(hash_cfg(1)->ddr_valid, 1);

    // a zcell already owned (only reachable by corrupt state)
    se->zblk_info[12].zcell_info[2].is_used = 1;
    const uint32_t zb2[] = {12};
    vxp_user_log_clear();
    EXPECT_EQ(dpp_hash_init(se, 2, 1, zb2, 1), DPP_RC_HASH_ZCELL_USED);
    EXPECT_EQ(log_count("ErrorCode:[0x54003], ZBlk[12], ZCell[50] is already used by other function!\n"), 1u);
    se->zblk_info[12].zcell_info[2].is_used = 0;
    // Function 4 is out of range.
    EXPECT_EQ(dpp_hash_init(se, 4, 1, zb2, 1), VEXA_RC_VALUE_INVALID);
}

TEST_F(HashModel, BulksReserveInIndexOrderAndReportShortfalls)
{
    const uint32_t zb[] = {0, 1};
    ASSERT_EQ(dpp_hash_init(se, 0, 2, zb, 1), DPP_OK);
    DPP_HASH_DDR_RESC_CFG_T ddr{DDR_WIDTH_512b, 0, 0, 0, 0};
    // The last two arguments are the zcells and zregs a bulk asks for; bulk 1 takes 3 of the 8
    // zcells and 5 of the zregs.
    ASSERT_EQ(dpp_hash_bulk_init(se, 0, 1, &ddr, 3, 5), DPP_OK);
    vxp_user_log_clear();
    // Only 8 - 3 = 5 zcells remain, so bulk 2 gets 5 instead of 11; the call still succeeds and
    // logs the shortfall.
    ASSERT_EQ(dpp_hash_bulk_init(se, 0, 2, &ddr, 11, 2), DPP_OK);
    EXPECT_EQ(log_count("Input param 'zcell_num' is [ 11 ], actually bulk[ 2 ]monopolize zcells is [ 5 ]!\n"), 1u);
    DPP_HASH_CFG *h = hash_cfg(0);
    // Zcell c sits in zblock c / 4 at position c % 4; zcells 0..2 went to bulk 1 and 3..7 to bulk
    // 2.
    for (uint32_t c = 0; c < 8; c++) {
        const SE_ZCELL_CFG &zc = se->zblk_info[c / 4].zcell_info[c % 4];
        EXPECT_EQ(zc.flag & 1, 1) << c;
        EXPECT_EQ(zc.bulk_id, c < 3 ? 1u : 2u) << c;
    }
    // zregs: bulk 1 took 0.0..0.3 and 1.0, bulk 2 took 1.1 and 1.2
    EXPECT_EQ(se->zblk_info[1].zreg_info[0].bulk_id, 1u);
    EXPECT_EQ(se->zblk_info[1].zreg_info[2].bulk_id, 2u);
    EXPECT_EQ(se->zblk_info[1].zreg_info[3].flag & 1, 0);
    EXPECT_EQ(h->bulk_ram_mono[1], 1);
    EXPECT_EQ(h->bulk_ram_mono[2], 1);
    EXPECT_EQ(h->bulk_ram_mono[3], 0);
    // Bulk 1 reserved three zcells, so entries 0..2 of its zcell list are filled and entry 3 keeps
    // the 0xFFFFFFFF marker; its single zreg in zblock 1 fills just the first slot for that
    // zblock.
    DPP_HASH_BULK_ZCAM_STAT *m = h->hash_stat.p_bulk_zcam_mono[1];
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->zcell_mono_idx[2], 2u);
    EXPECT_EQ(m->zcell_mono_idx[3], 0xFFFFFFFFu);
    EXPECT_EQ(m->zreg_mono_id[1][0].zblk_id, 1u);
    EXPECT_EQ(m->zreg_mono_id[1][1].zblk_id, 0xFFFFFFFFu);

    vxp_user_log_clear();
    // Asking again for a bulk already set up returns DPP_OK and only logs; the reservation stays
    // as it was.
    EXPECT_EQ(dpp_hash_bulk_init(se, 0, 1, &ddr, 1, 1), DPP_OK);
    EXPECT_EQ(log_count("bulk_id[1] is already init,do not init again!\n"), 1u);
    EXPECT_EQ(dpp_hash_bulk_init(se, 0, 8, &ddr, 1, 1), VEXA_RC_VALUE_INVALID);
    DPP_HASH_DDR_RESC_CFG_T bad_sel = ddr;
    bad_sel.ddr_crc_sel = 4;
    // A CRC selector of 4 is refused, as is bulk 8; function 3 was never initialised, hence a
    // null-pointer status.
    EXPECT_EQ(dpp_hash_bulk_init(se, 0, 4, &bad_sel, 1, 1), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_hash_bulk_init(se, 3, 4, &ddr, 1, 1), VEXA_RC_POINT_NULL);
}

TEST_F(HashModel, DdrAreasAreSharedOnlyWithEqualAttributes)
{
    const uint32_t zb[] = {0};
    ASSERT_EQ(dpp_hash_init(se, 1, 1, zb, 0), DPP_OK);
    // Fields in order: bucket width, CRC selector, bucket count, base, ECC flag. 0x8000 buckets of
    // 512 bits count as 0x4000 items.
    DPP_HASH_DDR_RESC_CFG_T a{DDR_WIDTH_512b, 1, 0x8000, 0x100, 1};
    ASSERT_EQ(dpp_hash_bulk_init(se, 1, 0, &a, 0, 0), DPP_OK);
    DPP_HASH_CFG *h = hash_cfg(1);
    ASSERT_NE(h->p_bulk_ddr_info[0], nullptr);
    EXPECT_EQ(h->p_bulk_ddr_info[0]->item_num, 0x4000u);   // halved for 512-bit buckets
    EXPECT_EQ(h->p_bulk_ddr_info[0]->hash_ddr_arg, 0xF4ACFB13u);
    EXPECT_EQ(h->p_bulk_ddr_info[0]->bulk_id, 0u);
    uint32_t ecc = 9, base = 9;
    EXPECT_EQ(dpp_se_smmu1_hash_tbl_soft_cfg_get(&dev, 1, 0, &ecc, &base), DPP_OK);
    EXPECT_EQ(ecc, 1u);
    EXPECT_EQ(base, 0x100u);
    EXPECT_EQ(g_smmu1_kschd_hash[0][1][0].mode, 1u);

    // same base, same attributes: shared
    ASSERT_EQ(dpp_hash_bulk_init(se, 1, 1, &a, 0, 0), DPP_OK);
    // A second bulk with the same base and equal attributes reuses the first bulk's area pointer
    // rather than getting its own.
    EXPECT_EQ(h->p_bulk_ddr_info[1], h->p_bulk_ddr_info[0]);
    // same base, another CRC: refused
    DPP_HASH_DDR_RESC_CFG_T b = a;
    b.ddr_crc_sel = 2;
    vxp_user_log_clear();
    // Equal base with a different CRC selector is refused, and the bulk is left without an area.
    EXPECT_EQ(dpp_hash_bulk_init(se, 1, 2, &b, 0, 0), DPP_RC_HASH_CFG_INVALID);
    EXPECT_EQ(log_count("The base address is same but other ddr attribute is different\n"), 1u);
    EXPECT_EQ(h->p_bulk_ddr_info[2], nullptr);

    struct Case {
        const char *what;
        DPP_HASH_DDR_RESC_CFG_T cfg;
        DPP_STATUS rc;
    };
    const Case cases[] = {
        {"0x4000 buckets of 512 bits are 0x2000: too few", {DDR_WIDTH_512b, 0, 0x4000, 0x200, 0}, VEXA_RC_VALUE_INVALID},
        {"0x4000 buckets of 256 bits", {DDR_WIDTH_256b, 0, 0x4000, 0x300, 0}, DPP_OK},
        {"below the minimum", {DDR_WIDTH_256b, 0, 0x3FFF, 0x400, 0}, VEXA_RC_VALUE_INVALID},
        {"above the maximum", {DDR_WIDTH_256b, 0, 0x4000001, 0x500, 0}, VEXA_RC_VALUE_INVALID},
        {"base beyond 20 bits", {DDR_WIDTH_256b, 0, 0x4000, 0x100000, 0}, VEXA_RC_VALUE_INVALID},
    };
    // The bulk number moves on only after a success, so each accepted case gets a fresh bulk; each
    // case also has its own base, so none meets the shared-area check. The minimum is 0x4000 items
    // after halving, the maximum is below 0x4000001, and the base must fit in 20 bits.
    uint32_t bulk = 3;
    for (const Case &c : cases) {
        EXPECT_EQ(dpp_hash_bulk_init(se, 1, bulk, &c.cfg, 0, 0), c.rc) << c.what;
        if (c.rc == DPP_OK) {
            bulk++;
        }
    }
    EXPECT_EQ(dpp_se_smmu1_hash_tbl_cfg_set(&dev, 4, 0, 0, 0), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_se_smmu1_hash_tbl_cfg_set(&dev, 0, 8, 0, 0), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_se_smmu1_hash_tbl_cfg_set(&dev, 0, 0, 2, 0), VEXA_RC_VALUE_INVALID);
    // 0xFFFFF is the largest base accepted, and 0x100000 is the first refused.
    EXPECT_EQ(dpp_se_smmu1_hash_tbl_cfg_set(&dev, 0, 0, 0, 0xFFFFF), DPP_OK);
    EXPECT_EQ(dpp_se_smmu1_hash_tbl_cfg_set(&dev, 0, 0, 0, 0x100000), VEXA_RC_VALUE_INVALID);
}

TEST_F(HashModel, TableParametersAndKeyFit)
{
    const uint32_t zb[] = {0};
    ASSERT_EQ(dpp_hash_init(se, 0, 1, zb, 1), DPP_OK);
    struct Case {
        uint32_t tbl, key_type, key_size;
        DPP_STATUS rc;
    };
    const Case cases[] = {
        {0, 1, 15, DPP_OK},   {1, 1, 16, DPP_RC_HASH_CFG_INVALID}, {2, 2, 31, DPP_OK},
        {3, 2, 32, DPP_RC_HASH_CFG_INVALID}, {4, 3, 48, DPP_OK}, {5, 3, 49, VEXA_RC_VALUE_INVALID},
        {6, 0, 8, VEXA_RC_VALUE_INVALID}, {32, 1, 8, VEXA_RC_VALUE_INVALID}, {7, 1, 0, VEXA_RC_VALUE_INVALID},
    };
    for (const Case &c : cases) {
        // The flag argument 0x5 turns on is_age and is_mc_wrt and leaves is_lrn off.
        EXPECT_EQ(dpp_hash_tbl_id_info_init(se, 0, c.tbl, 0x5, c.key_type, c.key_size), c.rc) << c.tbl;
    }
    vxp_user_log_clear();
    EXPECT_EQ(dpp_hash_tbl_id_info_init(se, 0, 1, 0, 1, 16), DPP_RC_HASH_CFG_INVALID);
    EXPECT_EQ(log_count("ErrorCode[5400c]: actu_key_size[17] not match to key_type[16].\n"), 1u);
    const DPP_HASH_TBL_ID_INFO &t0 = g_tbl_id_info[0][0][0];
    EXPECT_EQ(t0.is_init, 1);
    EXPECT_EQ(t0.actu_key_size, 15u);
    EXPECT_EQ(t0.is_age, 1);
    EXPECT_EQ(t0.is_lrn, 0);
    EXPECT_EQ(t0.is_mc_wrt, 1);
    // initialised tables stay as they are
    EXPECT_EQ(dpp_hash_tbl_id_info_init(se, 0, 0, 0, 2, 8), DPP_OK);
    EXPECT_EQ(g_tbl_id_info[0][0][0].key_type, 1u);
    EXPECT_EQ(dpp_hash_tbl_clr(0), DPP_OK);
    EXPECT_EQ(g_tbl_id_info[0][0][0].is_init, 0);
    EXPECT_EQ(dpp_hash_tbl_clr(2), VEXA_RC_VALUE_INVALID);
}

TEST_F(HashModel, ContextFromTheSdt)
{
    build({{0, {0}, 1}}, {{0, 0, 1, 0}}, {{64, 0, 1, 0, 8, 0}, {77, 0, 2, 13, 8, 2}, {100, 0, 1, 1, 15, 0}});
    struct Case {
        uint32_t sdt;
        uint32_t key_by, rst_by, bulk;
    };
    const Case cases[] = {{64, 9, 7, 0}, {77, 9, 23, 3}, {100, 16, 0, 0}};
    for (const Case &c : cases) {
        HASH_ENTRY_CFG cfg{};
        // The sizes follow from the SDT: key bytes are key_size + 1, and result bytes fill the
        // rest of width × 16 bytes. Table 64 gives 9 and 16 - 9 = 7; table 77, of width 2, gives
        // 32 - 9 = 23; table 100 gives 16 and 0.
        ASSERT_EQ(dpp_hash_get_hash_info_from_sdt(&dev, c.sdt, &cfg), DPP_OK) << c.sdt;
        EXPECT_EQ(cfg.key_by_size, c.key_by);
        EXPECT_EQ(cfg.rst_by_size, c.rst_by);
        EXPECT_EQ(cfg.bulk_id, c.bulk);
        EXPECT_EQ(cfg.p_se_cfg, se);
        EXPECT_EQ(cfg.p_hash_cfg, hash_cfg(0));
    }
    HASH_ENTRY_CFG cfg{};
    vxp_user_log_clear();
    EXPECT_NE(dpp_hash_get_hash_info_from_sdt(&dev, 200, &cfg), DPP_OK);
    EXPECT_EQ(log_count("Call dpp_soft_sdt_tbl_read Fail!"), 1u);
    // a descriptor naming a function that is not there
    DPP_SDTTBL_HASH_T h{DPP_SDT_TBLT_HASH, 2, 1, 8, 4, 0, 0, 0, 0, 0};
    ASSERT_EQ(dpp_sdt_tbl_write(&dev, 101, DPP_SDT_TBLT_HASH, &h, DPP_SDT_OPER_ADD), DPP_OK);
    EXPECT_EQ(dpp_hash_get_hash_info_from_sdt(&dev, 101, &cfg), DPP_RC_SE_FUN_ID_INVALID);
    // a key that does not fit its entry is refused, not spilled into the next slot
    DPP_SDTTBL_HASH_T wide{DPP_SDT_TBLT_HASH, 0, 1, 20, 4, 0, 0, 0, 0, 0};
    ASSERT_EQ(dpp_sdt_tbl_write(&dev, 102, DPP_SDT_TBLT_HASH, &wide, DPP_SDT_OPER_ADD), DPP_OK);
    vxp_user_log_clear();
    EXPECT_EQ(dpp_hash_get_hash_info_from_sdt(&dev, 102, &cfg), DPP_RC_HASH_CFG_INVALID);
    EXPECT_EQ(log_count("actu_key_size[21] not match to key_type[16]"), 1u);
}

// Slots of a row: aligned to the entry's size, first free wins.
TEST(HashSlot, FreePositionsFollowTheEntrySize)
{
    struct Case {
        uint32_t max, mask, size, pos;
    };
    // Bit 3 of the mask is slot 0 and bit 0 is slot 3. A 32-byte entry needs an aligned pair of
    // slots: with slot 0 taken (0x8) it goes to 2, and with 0 and 2 taken (0xA) nothing fits.
    // 0xFFFFFFFF means no room; with max 2 only slots 0 and 1 exist.
    const Case cases[] = {
        {4, 0x0, 16, 0},  {4, 0x8, 16, 1},  {4, 0xE, 16, 3},  {4, 0xF, 16, 0xFFFFFFFF},
        {4, 0x8, 32, 2},  {4, 0x4, 32, 2},  {4, 0xA, 32, 0xFFFFFFFF}, {4, 0x1, 32, 0},
        {4, 0x0, 64, 0},  {4, 0x1, 64, 0xFFFFFFFF}, {2, 0x8, 16, 1}, {2, 0xC, 16, 0xFFFFFFFF},
        {2, 0x0, 32, 0},  {2, 0xC, 32, 0xFFFFFFFF},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(dpp_hash_get_item_free_pos(c.max, c.mask, c.size), c.pos)
            << "max " << c.max << " mask " << c.mask << " size " << c.size;
    }
    // The entry mask marks the slots an entry covers: position 2 at 32 bytes covers slots 2 and 3,
    // giving 0x3.
    EXPECT_EQ(dpp_hash_entry_mask(0, 16), 0x8);
    EXPECT_EQ(dpp_hash_entry_mask(3, 16), 0x1);
    EXPECT_EQ(dpp_hash_entry_mask(2, 32), 0x3);
    EXPECT_EQ(dpp_hash_entry_mask(0, 64), 0xF);
}

TEST(HashSlot, RowsFillInOrderAndMixedWidthsRefuseMisfits)
{
    DPP_HASH_CFG h{};
    SE_ITEM_CFG item{};
    DPP_HASH_RBKEY_INFO e[6]{};
    for (auto &x : e) {
        x.entry_dn.data = &x;
    }
    for (uint32_t i = 0; i < 4; i++) {
        // The last argument is the entry's width in 128-bit slots; four single-slot entries take
        // positions 0..3 in order and set every bit of the mask.
        ASSERT_EQ(dpp_hash_insrt_to_item(&h, &e[i], &item, 7, ITEM_RAM, 1), DPP_OK);
        EXPECT_EQ(e[i].entry_pos, i);
    }
    EXPECT_EQ(item.wrt_mask, 0xF);
    EXPECT_EQ(item.item_index, 7u);
    EXPECT_EQ(dpp_hash_insrt_to_item(&h, &e[4], &item, 7, ITEM_RAM, 1), DPP_RC_HASH_ITEM_FULL);

    SE_ITEM_CFG mixed{};
    ASSERT_EQ(dpp_hash_insrt_to_item(&h, &e[0 + 4], &mixed, 1, ITEM_RAM, 1), DPP_OK);   // 128 at 0
    DPP_HASH_RBKEY_INFO w1{}, w2{};
    w1.entry_dn.data = &w1;
    w2.entry_dn.data = &w2;
    ASSERT_EQ(dpp_hash_insrt_to_item(&h, &w1, &mixed, 1, ITEM_RAM, 2), DPP_OK);         // 256 at 2
    EXPECT_EQ(w1.entry_pos, 2u);
    // Slot 1 alone is free after 0 and 2..3 are taken, too small for a second 256-bit entry; the
    // mask 0xB is 0x8 | 0x3.
    EXPECT_EQ(dpp_hash_insrt_to_item(&h, &w2, &mixed, 1, ITEM_RAM, 2), DPP_RC_HASH_ITEM_FULL);
    EXPECT_EQ(mixed.wrt_mask, 0xB);

    SE_ITEM_CFG ddr{};
    // One 256-bit entry fills an ITEM_DDR_256 row, so even a 128-bit entry gets no room after it.
    ASSERT_EQ(dpp_hash_insrt_to_item(&h, &w2, &ddr, 9, ITEM_DDR_256, 2), DPP_OK);
    EXPECT_EQ(dpp_hash_insrt_to_item(&h, &e[5], &ddr, 9, ITEM_DDR_256, 1), DPP_RC_HASH_ITEM_FULL);
}

TEST_F(HashModel, MirrorInsertReportsExistingKeysAndKeepsTheirPlace)
{
    build({{0, {0}, 1}}, {}, {{64, 0, 1, 0, 8, 0}});
    HASH_ENTRY_CFG cfg{};
    ASSERT_EQ(dpp_hash_get_hash_info_from_sdt(&dev, 64, &cfg), DPP_OK);
    uint8_t key[HASH_KEY_MAX] = {0xA0, 1, 2, 3, 4, 5, 6, 7, 8};
    uint8_t rst[HASH_RST_MAX] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    DPP_HASH_ENTRY entry = {key, rst};
    ASSERT_EQ(dpp_hash_red_black_node_alloc(&dev, &cfg.p_rb_tn_new, &cfg.p_rbkey_new), DPP_OK);
    // Only key_by_size (9) key bytes are copied into the new node, matching what the SDT context
    // derives.
    std::memcpy(cfg.p_rbkey_new->key, key, 9);
    ASSERT_EQ(dpp_hash_rb_insert(&dev, &cfg, &entry), DPP_OK);
    DPP_HASH_RBKEY_INFO *first = cfg.p_rbkey_new;
    EXPECT_EQ(first->entry_size, 16u);
    // only rst_by_size (7) result bytes are kept
    EXPECT_EQ(Bytes(first->rst, first->rst + 8), (Bytes{0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0}));
    uint8_t temp[HASH_KEY_MAX] = {};
    uint8_t end = 0;
    ASSERT_EQ(dpp_hash_set_crc_key(&dev, &cfg, &entry, temp), DPP_OK);
    // end comes back 1 once the entry has been placed in a zcell row, and the row is kept for the
    // comparison below.
    ASSERT_EQ(dpp_hash_insert_zcell(&dev, se, &cfg, temp, &end), DPP_OK);
    ASSERT_EQ(end, 1);
    SE_ITEM_CFG *where = first->p_item_info;

    rst[0] = 0x99;
    ASSERT_EQ(dpp_hash_red_black_node_alloc(&dev, &cfg.p_rb_tn_new, &cfg.p_rbkey_new), DPP_OK);
    std::memcpy(cfg.p_rbkey_new->key, key, 9);
    // A second insert of the same key is reported as existing. The context is repointed at the
    // node already in the mirror, whose result takes the new bytes in its old row, and the counter
    // insert_same goes up; the mirror keeps one entry.
    EXPECT_EQ(dpp_hash_rb_insert(&dev, &cfg, &entry), DPP_RC_HASH_ENTRY_EXIST);
    EXPECT_EQ(cfg.p_rbkey_new, first);
    EXPECT_EQ(first->rst[0], 0x99);
    EXPECT_EQ(first->p_item_info, where);
    EXPECT_EQ(hash_cfg(0)->hash_stat.insert_same, 1u);
    EXPECT_EQ(mirror_count(0), 1u);
}

TEST_F(HashModel, WithEverythingReservedAnUnreservedBulkFindsNoRoom)
{
    // Bulk 0 takes all four zcells and zregs of zblock 0, so table 68, whose bulk has no
    // reservation, finds no row: the insert fails before any job goes to the NP, while table 64 in
    // bulk 0 still inserts.
    build({{0, {0}, 1}}, {{0, 0, 4, 4}}, {{64, 0, 1, 0, 8, 0}, {68, 0, 1, 4, 8, 0}});
    vxp_user_log_clear();
    EXPECT_EQ(insert_one(table(68), key_of(table(68), 1), rst_of(table(68), 1)), DPP_RC_DTB_HASH_TBL_FULL);
    EXPECT_EQ(log_count("DPP_HASH_RC_TBL_FULL.\n"), 1u);
    EXPECT_EQ(mirror_count(0), 0u);
    EXPECT_EQ(hash_cfg(0)->hash_stat.insert_fail, 1u);
    EXPECT_EQ(down_jobs(), 0u);
    EXPECT_EQ(insert_one(table(64), key_of(table(64), 1), rst_of(table(64), 1)), DPP_OK);
    expect_agreement(0);
}

// Teardown frees every entry, DDR row and area, whatever is installed.
TEST_F(HashModel, UninstallReleasesEverything)
{
    // Function 1 is built with 0 as its last value, which gives it DDR, and bulk 2 of it gets a
    // 256-bit DDR area; table 70 is in function 1, so its entries go through that area.
    Bulk ddr_bulk{1, 2, 0, 0, {DDR_WIDTH_256b, 3, 0x4000, 0x10, 0}};
    build({{0, {0, 1}, 1}, {1, {4}, 0}}, {{0, 0, 2, 2}, ddr_bulk},
          {{64, 0, 1, 0, 8, 0}, {70, 1, 1, 8, 8, 0}});
    for (uint32_t i = 0; i < 40; i++) {
        ASSERT_EQ(insert_one(table(64), key_of(table(64), i), rst_of(table(64), i)), DPP_OK);
        ASSERT_EQ(insert_one(table(70), key_of(table(70), i), rst_of(table(70), i)), DPP_OK);
    }
    EXPECT_EQ(mirror_count(0), 40u);
    EXPECT_EQ(mirror_count(1), 40u);
    ASSERT_EQ(dpp_hash_soft_uninstall(&dev), DPP_OK);
    EXPECT_EQ(se->fun_info[0].is_used, 0);
    EXPECT_EQ(se->fun_info[1].is_used, 0);
    EXPECT_EQ(se->zblk_info[4].is_used, 0);
    // a second teardown finds nothing to do
    vxp_user_log_clear();
    // After the full teardown, device 0 has nothing left and returns DPP_OK; device 4 is refused
    // as out of range.
    EXPECT_EQ(dpp_one_hash_soft_uninstall(&dev, 0), DPP_OK);
    EXPECT_EQ(dpp_one_hash_soft_uninstall(&dev, 4), VEXA_RC_VALUE_INVALID);
}

} // namespace
