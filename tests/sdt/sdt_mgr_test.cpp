// The SDT manager: soft tables per device, items, getters and prints.
#include "sdt_test_util.h"

using sdt_test::log_count;
using sdt_test::SdtTest;

namespace {

// The fixture's SetUp has already run dpp_sdt_init for device 0, so the manager starts with one
// table. The test checks that repeating create or init reuses that table, and that destroy
// releases the one allocation counted since malloc_start().
TEST_F(SdtTest, CreateAndDestroy)
{
    ASSERT_NE(g_sdt_mgr.sdt_tbl_array[0], nullptr);
    EXPECT_EQ(g_sdt_mgr.is_init, 1u);
    EXPECT_EQ(g_sdt_mgr.channel_num, 1u);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0]->device_id, 0u);
    // g_vexa_malloc_num counts live allocations. One more than at malloc_start() means the manager
    // holds exactly one block, device 0's table.
    EXPECT_EQ(g_vexa_malloc_num, malloc_start() + 1);

    // a second create changes nothing
    DPP_SDT_SOFT_TABLE_T *tbl = g_sdt_mgr.sdt_tbl_array[0];
    // A repeated create still returns DPP_OK rather than an error code. It logs the repeat once
    // and leaves the table pointer, channel_num and allocation count as they were.
    EXPECT_EQ(dpp_sdt_mgr_create(0), DPP_OK);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_create for dev[0] is called repeatedly!\n"), 1u);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], tbl);
    EXPECT_EQ(g_sdt_mgr.channel_num, 1u);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start() + 1);

    // init again leaves the tables alone
    EXPECT_EQ(dpp_sdt_mgr_init(), DPP_OK);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], tbl);

    // Device id 2 is refused by both create and destroy, while ids 0 and 1 are accepted elsewhere
    // in these tests, since sdt_tbl_array is indexed by device id.
    EXPECT_EQ(dpp_sdt_mgr_create(2), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_sdt_mgr_destroy(2), VEXA_RC_VALUE_INVALID);
    ASSERT_EQ(dpp_sdt_mgr_destroy(0), DPP_OK);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], nullptr);
    EXPECT_EQ(g_sdt_mgr.channel_num, 0u);
    // A second destroy finds the slot already null, succeeds, and does not decrement channel_num
    // below 0.
    EXPECT_EQ(dpp_sdt_mgr_destroy(0), DPP_OK) << "nothing left to free";
    EXPECT_EQ(g_sdt_mgr.channel_num, 0u);
    // Back at the starting count, so destroy freed the table that create allocated.
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
}

// dpp_sdt_init validates the count and every id before creating anything. A bad id anywhere in the
// list therefore leaves even the valid ids before it without a table.
TEST_F(SdtTest, InitChecksEveryIdFirst)
{
    // Device 0's table from SetUp is removed first, so that an empty slot 0 proves init created
    // nothing.
    ASSERT_EQ(dpp_sdt_mgr_destroy(0), DPP_OK);
    // Counts 0 and 3 are both refused even with valid ids, so the count must be 1 or 2. The
    // "second id 2" case shows the check reaches the last id, and "first id 5" shows it covers the
    // first.
    struct Case {
        const char *what;
        uint32_t num;
        std::vector<uint32_t> ids;
        DPP_STATUS rc;
    } cases[] = {
        {"no device", 0, {0}, VEXA_RC_VALUE_INVALID},
        {"three devices", 3, {0, 1, 0}, VEXA_RC_VALUE_INVALID},
        {"second id 2", 2, {0, 2}, VEXA_RC_VALUE_INVALID},
        {"first id 5", 1, {5}, VEXA_RC_VALUE_INVALID},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dpp_sdt_init(c.num, c.ids.data()), c.rc);
        EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], nullptr) << "nothing created";
        EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[1], nullptr);
    }
    // A nonzero count with a null id array fails with VEXA_RC_POINT_NULL before any allocation.
    EXPECT_EQ(dpp_sdt_init(1, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());

    // Ids may come in any order. With {1, 0}, slot 1 ends up holding the table whose device_id is
    // 1, so the slot is chosen by id, not by position in the array.
    uint32_t both[2] = {1, 0};
    ASSERT_EQ(dpp_sdt_init(2, both), DPP_OK);
    EXPECT_EQ(g_sdt_mgr.channel_num, 2u);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[1]->device_id, 1u);
}

TEST_F(SdtTest, CreateOutOfMemory)
{
    // Device 0's table is removed so that init really has to allocate.
    ASSERT_EQ(dpp_sdt_mgr_destroy(0), DPP_OK);
    vxp_user_log_clear();
    // Failing the first allocation makes create's table allocation come back null. Init then
    // returns VEXA_RC_POINT_NULL and logs both create's failure and its own failed call.
    vxp_user_kmalloc_fail_nth(1);
    uint32_t ids[1] = {0};
    EXPECT_EQ(dpp_sdt_init(1, ids), VEXA_RC_POINT_NULL);
    // The failure injection is turned off before any assertion, so TearDown and later tests
    // allocate normally.
    vxp_user_kmalloc_fail_nth(0);
    EXPECT_EQ(log_count("[Error:POINT NULL] ! FUNCTION : dpp_sdt_mgr_create!\n"), 1u);
    EXPECT_EQ(log_count("[ErrorCode:0x1201] !-- dpp_sdt_init Call dpp_sdt_mgr_create Fail!\n"), 1u);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[0], nullptr);
    EXPECT_EQ(g_sdt_mgr.channel_num, 0u);
}

// The device count never wraps: create keeps the table it installed,
// destroy frees it; both report the overflow.
TEST_F(SdtTest, ChannelCountWrap)
{
    // channel_num is forced to its maximum so create's increment would wrap. Create still installs
    // device 1's table but returns VEXA_RC_VALUE_INVALID and leaves the count unchanged.
    g_sdt_mgr.channel_num = 0xFFFFFFFFu;
    EXPECT_EQ(dpp_sdt_mgr_create(1), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("[Error:VALUE[val0=0xffffffff] INVALID] [val1=0x1] ! FUNCTION :dpp_sdt_mgr_create !\n"), 1u);
    EXPECT_NE(g_sdt_mgr.sdt_tbl_array[1], nullptr);
    EXPECT_EQ(g_sdt_mgr.channel_num, 0xFFFFFFFFu);

    // A count of 0 makes destroy's decrement wrap. Destroy still frees slot 1 and clears it, but
    // reports the value as invalid.
    g_sdt_mgr.channel_num = 0;
    vxp_user_log_clear();
    EXPECT_EQ(dpp_sdt_mgr_destroy(1), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("[Error:VALUE[val0=0x0] INVALID] [val1=0x1] ! FUNCTION :dpp_sdt_mgr_destroy !\n"), 1u);
    EXPECT_EQ(g_sdt_mgr.sdt_tbl_array[1], nullptr);
    // The count is set back to the one table device 0 still owns, so TearDown's destroys bring it
    // to exactly 0.
    g_sdt_mgr.channel_num = 1;   // device 0's table
}

TEST_F(SdtTest, Items)
{
    // At debug level the item functions log trace lines, which the checks below count.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_DEBUG);
    // sdt_no 255 is the highest accepted; 256 is refused further down. The log shows the values in
    // lowercase hex.
    ASSERT_EQ(dpp_sdt_mgr_sdt_item_add(0, 255, 0x60123456, 0x789ABCDE), DPP_OK);
    EXPECT_EQ(log_count("dpp_sdt_mgr_sdt_item_add 0x60123456 0x789abcde \n"), 1u);
    uint32_t hi = 0, lo = 0;
    ASSERT_EQ(dpp_sdt_mgr_sdt_item_srh(0, 255, &hi, &lo), DPP_OK);
    EXPECT_EQ(hi, 0x60123456u);
    EXPECT_EQ(lo, 0x789ABCDEu);
    EXPECT_EQ(log_count("dpp_sdt_mgr_sdt_item_srh is success: sdt_no: 0x000000ff sdt_hig32:0x60123456 "
                        "sdt_low32:0x789abcde \n"),
              1u);
    // The type is the top three bits of the high word: 0x60123456 >> 29 is 3.
    EXPECT_EQ(dpp_sdt_mgr_get_tbl_type(0, 255), 3u);
    EXPECT_EQ(log_count("dpp_sdt_mgr_get_tbl_type: dev_id: 0, sdt_no: 255, table_type: 3. \n"), 1u);

    // After a delete, search still returns DPP_OK but fills both words with 0xFFFFFFFF and logs
    // "fail". Callers must therefore check the values, not just the return code.
    ASSERT_EQ(dpp_sdt_mgr_sdt_item_del(0, 255), DPP_OK);
    EXPECT_EQ(log_count("dpp_sdt_mgr_sdt_item_del sdt_no: 0x000000ff  \n"), 1u);
    ASSERT_EQ(dpp_sdt_mgr_sdt_item_srh(0, 255, &hi, &lo), DPP_OK);
    EXPECT_EQ(hi, 0xFFFFFFFFu);
    EXPECT_EQ(lo, 0xFFFFFFFFu);
    EXPECT_EQ(log_count("dpp_sdt_mgr_sdt_item_srh is fail: sdt_no: 0x000000ff sdt_hig32:0xffffffff "
                        "sdt_low32:0xffffffff \n"),
              1u);
    // The absent marker 0xFFFFFFFF has top bits 0b111, so the reported type is 7.
    EXPECT_EQ(dpp_sdt_mgr_get_tbl_type(0, 255), 7u);

    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_add(0, 256, 0, 0), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_add(2, 0, 0, 0), VEXA_RC_VALUE_INVALID);
    // A null output pointer is refused with VEXA_RC_POINT_NULL even though sdt 0 is in range.
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_srh(0, 0, nullptr, &lo), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_del(0, 256), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_sdt_mgr_get_tbl_type(2, 0), VEXA_RC_VALUE_INVALID);
}

TEST_F(SdtTest, ItemsWithoutOrWithAForeignTable)
{
    uint32_t hi = 0, lo = 0;
    // device 1 has no table
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_add(1, 0, 1, 2), DPP_RC_SDT_NOT_INIT);
    // Device 1 has no manager table, so add and search fail with DPP_RC_SDT_NOT_INIT and log it.
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_item_add soft sdt table not Init! \n"), 1u);
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_srh(1, 0, &hi, &lo), DPP_RC_SDT_NOT_INIT);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_item_srh Soft Table not Init! \n"), 1u);
    // Delete without a table returns DPP_OK, unlike add and search.
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_del(1, 0), DPP_OK);
    EXPECT_EQ(dpp_sdt_mgr_get_tbl_type(1, 0), DPP_RC_SDT_NOT_INIT);

    // a table that names another device
    g_sdt_mgr.sdt_tbl_array[0]->device_id = 1;
    // With device_id changed to 1, the table in device 0's slot no longer matches its own id. Add,
    // search and delete all refuse it with DPP_RC_SDT_ITEM_INVALID.
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_add(0, 0, 1, 2), DPP_RC_SDT_ITEM_INVALID);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_item_add soft sdt table Item Invalid! \n"), 1u);
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_srh(0, 0, &hi, &lo), DPP_RC_SDT_ITEM_INVALID);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_item_srh Soft Table Item Invalid ! \n"), 1u);
    EXPECT_EQ(dpp_sdt_mgr_sdt_item_del(0, 0), DPP_RC_SDT_ITEM_INVALID);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_item_del Soft Table Item Invalid ! \n"), 1u);
    DPP_HASH_PARAMS_T hp{};
    // get_hash_params goes through item_srh, returns its code unchanged, and logs the failed call.
    EXPECT_EQ(dpp_sdt_mgr_get_hash_params(0, 0, &hp), DPP_RC_SDT_ITEM_INVALID);
    EXPECT_EQ(log_count("[ErrorCode:0x800] !-- dpp_sdt_mgr_get_hash_params Call dpp_sdt_mgr_sdt_item_srh Fail!\n"),
              1u);
    // device_id is restored so TearDown destroys a consistent table.
    g_sdt_mgr.sdt_tbl_array[0]->device_id = 0;
}

TEST_F(SdtTest, EramParams)
{
    // count is the entry width in 32-bit words: modes 0, 1 and 7 give 1, mode 2 gives 2, mode 3
    // gives 4. Only the low 18 bits of the depth come back, so 0x3FFFFF reads as 0x3FFFF.
    struct Case {
        const char *what;
        uint32_t mode, depth;
        uint32_t count, depth_seen;
    } cases[] = {
        {"1-bit", 0, 100, 1, 100},
        {"32-bit", 1, 100, 1, 100},
        {"64-bit", 2, 100, 2, 100},
        {"128-bit", 3, 0x3FFFF, 4, 0x3FFFF},
        {"16-bit", 7, 5, 1, 5},
        {"depth above 18 bits is cut to 18", 3, 0x3FFFFF, 4, 0x3FFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fields in order are table_type, mode, base address, depth and clutch. The base
        // 0x6789A fits the 19-bit field.
        DPP_SDTTBL_ERAM_T e{DPP_SDT_TBLT_eRAM, c.mode, 0x6789A, c.depth, 1};
        // Every case writes sdt 1 for device 0, overwriting the previous case's descriptor.
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 1, DPP_SDT_TBLT_eRAM, &e, DPP_SDT_OPER_ADD), DPP_OK);
        DPP_ERAM128_PARAMS_T p{};
        ASSERT_EQ(dpp_sdt_mgr_get_eram128_params(0, 1, &p), DPP_OK);
        EXPECT_EQ(p.tbl_base_addr, 0x6789Au);
        EXPECT_EQ(static_cast<uint32_t>(p.eram128_mode), c.mode);
        EXPECT_EQ(p.tbl_depth, c.depth_seen);
        EXPECT_EQ(p.count, c.count);
    }
    // A null output is refused, and sdt 256 is out of range.
    EXPECT_EQ(dpp_sdt_mgr_get_eram128_params(0, 1, nullptr), VEXA_RC_POINT_NULL);
    DPP_ERAM128_PARAMS_T p{};
    EXPECT_EQ(dpp_sdt_mgr_get_eram128_params(0, 256, &p), VEXA_RC_VALUE_INVALID);
}

TEST_F(SdtTest, Ddr3Params)
{
    struct Case {
        const char *what;
        uint32_t rw_len;
        DPP_STATUS rc;
        // wr_rd_count is the access width in 32-bit words: 128, 256 and 512 bits give 4, 8 and 16.
        // rw_len 3 is refused with VEXA_RC_VALUE_INVALID.
        uint32_t count;
    } cases[] = {
        {"128 bits", 0, DPP_OK, 4},
        {"256 bits", 1, DPP_OK, 8},
        {"512 bits", 2, DPP_OK, 16},
        {"code 3 is no mode", 3, VEXA_RC_VALUE_INVALID, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The fields are table_type, base, share mode, rw_len, sdt_num, ecc and clutch. crc_check
        // comes back as 1 from the ecc field.
        DPP_SDTTBL_DDR3_T d{DPP_SDT_TBLT_DDR3, 0xFEDCB, 3, c.rw_len, 0x5A, 1, 0};
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 2, DPP_SDT_TBLT_DDR3, &d, DPP_SDT_OPER_ADD), DPP_OK);
        DPP_DDR3_PARAMS_T p{};
        ASSERT_EQ(dpp_sdt_mgr_get_ddr3_params(0, 2, &p), c.rc);
        if (c.rc != DPP_OK) {
            // On refusal the getter writes nothing, so the zeroed count remains.
            EXPECT_EQ(p.wr_rd_count, 0u) << "record untouched";
            continue;
        }
        EXPECT_EQ(p.base_addr, 0xFEDCBu);
        EXPECT_EQ(p.tbl_share_mode, 3u);
        EXPECT_EQ(static_cast<uint32_t>(p.ddr3_mode), c.rw_len);
        EXPECT_EQ(p.crc_check, 1u);
        EXPECT_EQ(p.wr_rd_count, c.count);
    }
}

TEST_F(SdtTest, HashAndEtcamParams)
{
    // The fields are table_type, hash id, width, key size, table id, learn, keep-alive, keep-alive
    // base, rsp mode and clutch.
    DPP_SDTTBL_HASH_T h{DPP_SDT_TBLT_HASH, 2, 3, 0x3F, 0x1F, 1, 1, 0x12345, 1, 1};
    ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 3, DPP_SDT_TBLT_HASH, &h, DPP_SDT_OPER_ADD), DPP_OK);
    DPP_HASH_PARAMS_T hp{};
    ASSERT_EQ(dpp_sdt_mgr_get_hash_params(0, 3, &hp), DPP_OK);
    EXPECT_EQ(hp.hash_id, 2);
    EXPECT_EQ(hp.key_tbl_width, 3);
    EXPECT_EQ(hp.key_size, 0x3F);
    EXPECT_EQ(hp.table_id, 0x1F);
    EXPECT_EQ(hp.rsp_mode, 1);

    struct Case {
        const char *what;
        uint32_t baddr;
    } cases[] = {{"baddr bit 0 from the low word", 1}, {"baddr from the high word", 0x7FFFE}, {"all", 0x7FFFF}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case rewrites sdt 4, so each read sees only that case's descriptor.
        DPP_SDTTBL_ETCAM_T e{DPP_SDT_TBLT_eTCAM, 1, 2, 0xA, 1, 1, c.baddr, 5, 0x400, 0};
        ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 4, DPP_SDT_TBLT_eTCAM, &e, DPP_SDT_OPER_ADD), DPP_OK);
        DPP_ETCAM_PARAMS_T ep{};
        ASSERT_EQ(dpp_sdt_mgr_get_etcam_params(0, 4, &ep), DPP_OK);
        EXPECT_EQ(ep.id, 1);
        EXPECT_EQ(ep.key_mode, 2);
        EXPECT_EQ(ep.table_id, 0xA);
        EXPECT_EQ(ep.rsp_mode, 1);
        EXPECT_EQ(ep.as_en, 1);
        EXPECT_EQ(ep.as_baddr, c.baddr);
        EXPECT_EQ(ep.as_rsp_mode, 5);
    }
}

TEST_F(SdtTest, Prints)
{
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_DEBUG);
    uint32_t data[8] = {0x11111111, 0x22222222, 0x33333333, 0x44444444, 5, 6, 7, 8};
    // The smmu0 dump prints its five fields, then four data words.
    DPP_SDT_SMMU0_T s0{data, 1, 2, 0x300, 3, 0x40};
    dpp_sdt_mgr_sdt_smmu0_print(&s0);
    std::vector<std::string> want0 = {"wr_rd_flag:   0x1\n", "tbl_index:    0x2\n", "mode:         0x3\n",
                                      "tbl_base_addr:0x300\n", "tbl_depth:    0x40\n",
                                      "p_data:       0x11111111 0x22222222 0x33333333 0x44444444\n"};
    // Exactly six records, matched in order, so the dump adds no extra lines.
    auto recs = np_log_records();
    ASSERT_EQ(recs.size(), want0.size());
    for (size_t i = 0; i < want0.size(); i++) {
        EXPECT_NE(std::string(recs[i].text).find(want0[i]), std::string::npos) << i;
    }

    vxp_user_log_clear();
    DPP_SDT_SMMU1_T s1{data, 1, 0, 2, 9, 0x10, 1, 4};
    // Here ddr_mode is nonzero, so the data dump runs through the eighth word.
    dpp_sdt_mgr_sdt_smmu1_print(&s1);
    EXPECT_EQ(log_count("dwdwCrcChkEn:     0x1\n"), 1u);
    EXPECT_EQ(log_count("ddr_share_type:   0x2\n"), 1u);
    EXPECT_EQ(log_count("0x00000008 "), 1u) << "eight words when ddr_mode is not 0";

    vxp_user_log_clear();
    DPP_SDT_HASH_T hs{1, 2, data, 0x55, 2, 16, 3, 1, 0};
    // The hash dump stops before the third data word for this record.
    dpp_sdt_mgr_sdt_hash_print(&hs);
    EXPECT_EQ(log_count("hash_tbl_width:3\n"), 1u);
    EXPECT_EQ(log_count("hash_key_size:16\n"), 1u);
    EXPECT_EQ(log_count("0x22222222 "), 1u);
    EXPECT_EQ(log_count("0x33333333 "), 0u) << "length words only";

    vxp_user_log_clear();
    DPP_SDT_ETCAM_T es{0, 7, data, 1, 0x80, 0, 2, 1, 1, 0x1234, 3};
    dpp_sdt_mgr_sdt_etcam_print(&es);
    EXPECT_EQ(log_count("table_id      :0x7\n"), 1u);
    EXPECT_EQ(log_count("as_eram_baddr :0x1234\n"), 1u);
    EXPECT_EQ(log_count("p_data   :"), 1u);

    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    vxp_user_log_clear();
    // Each print rejects null with one error line, which is logged even at error level.
    dpp_sdt_mgr_sdt_smmu0_print(nullptr);
    dpp_sdt_mgr_sdt_smmu1_print(nullptr);
    dpp_sdt_mgr_sdt_hash_print(nullptr);
    dpp_sdt_mgr_sdt_etcam_print(nullptr);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_smmu0_print Input Parameter Invalid !\n"), 1u);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_smmu1_print Input Parameter Invalid !\n"), 1u);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_hash_print Input Parameter Invalid !\n"), 1u);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_etcam_print Input Parameter Invalid !\n"), 1u);
    // at the error level the dumps print nothing
    dpp_sdt_mgr_sdt_smmu0_print(&s0);
    // The four records are the null-argument errors; the dump at error level added none.
    EXPECT_EQ(vxp_user_log_count(), 4u);
}

} // namespace
