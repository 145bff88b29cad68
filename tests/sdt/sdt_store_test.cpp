// The soft store and dpp_sdt_tbl_write: add and delete, the checks at the
// door, and descriptors of the wrong kind (never read past a record).
#include "sdt_test_util.h"

using sdt_test::log_count;
using sdt_test::SdtTest;

namespace {

// The fill value shows whether a read wrote beyond the caller's record.
constexpr uint32_t kCanary = 0xC5C5C5C5u;

// keep_alive_baddr at its 19-bit maximum makes the descriptor use the field that straddles the two
// words.
DPP_SDTTBL_HASH_T hash_rec()
{
    DPP_SDTTBL_HASH_T h{};
    h.table_type = DPP_SDT_TBLT_HASH;
    h.hash_id = 1;
    h.hash_table_width = 2;
    h.key_size = 16;
    h.hash_table_id = 9;
    h.keep_alive_baddr = 0x7FFFF;
    h.rsp_mode = 2;
    return h;
}

TEST_F(SdtTest, NeverWrittenReadsAsInvalid)
{
    DPP_SDTTBL_ERAM_T e{};
    // SetUp zeroed the soft store, so sdt 42's type bits are 0. The parser refuses it, the get
    // returns 1, and the get logs the parser's failure.
    EXPECT_EQ(dpp_soft_sdt_tbl_get(0, 42, DPP_SDT_TBLT_eRAM, &e), 1u);
    EXPECT_EQ(log_count("SDT table_type[ 0 ] is invalid!\n"), 1u);
    EXPECT_EQ(log_count("Call dpp_sdt_tbl_data_parser Fail!\n"), 1u);
}

// A hash descriptor is ten words; an eRAM record five.  The read refuses
// instead of writing the other five past the caller's record.
TEST_F(SdtTest, KindMismatchOnReadIsRefused)
{
    DPP_SDTTBL_HASH_T h = hash_rec();
    ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 7, DPP_SDT_TBLT_HASH, &h, DPP_SDT_OPER_ADD), DPP_OK);

    // A five-word eRAM record followed by five guard words adds up to the ten words of a hash
    // record, so any overrun would land on canaries.
    struct {
        DPP_SDTTBL_ERAM_T e;
        uint32_t after[5];
    } guarded;
    std::memset(&guarded, 0xC5, sizeof(guarded));
    vxp_user_log_clear();
    // The get compares the stored type 3 with the requested type 1 and refuses before copying
    // anything.
    EXPECT_EQ(dpp_soft_sdt_tbl_get(0, 7, DPP_SDT_TBLT_eRAM, &guarded.e), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(log_count("[Error:VALUE[0x3] INVALID] [equal=0x1] ! FUNCTION :dpp_soft_sdt_tbl_get !\n"), 1u);
    EXPECT_EQ(guarded.e.table_type, kCanary) << "record untouched";
    for (uint32_t w : guarded.after) {
        EXPECT_EQ(w, kCanary);
    }

    // the right kind reads fine
    DPP_SDTTBL_HASH_T back{};
    ASSERT_EQ(dpp_soft_sdt_tbl_get(0, 7, DPP_SDT_TBLT_HASH, &back), DPP_OK);
    // Reading with the matching type returns the record exactly as written.
    EXPECT_EQ(std::memcmp(&back, &h, sizeof(h)), 0);
}

TEST_F(SdtTest, WriteChecksTheRecordIsTheNamedKind)
{
    // The record's own table_type is 1 (eRAM).
    DPP_SDTTBL_ERAM_T e{DPP_SDT_TBLT_eRAM, 3, 0x100, 64, 0};
    vxp_user_log_clear();
    // an eRAM record handed as a hash descriptor would be read for ten words
    EXPECT_EQ(dpp_sdt_tbl_write(&dev(), 3, DPP_SDT_TBLT_HASH, &e, DPP_SDT_OPER_ADD), VEXA_RC_VALUE_INVALID);
    // The write compares the record's table_type (1) with the type it was called with (3) and
    // refuses before packing or storing.
    EXPECT_EQ(log_count("[Error:VALUE[0x1] INVALID] [equal=0x3] ! FUNCTION :dpp_sdt_tbl_write !\n"), 1u);
    DPP_SDT_TBL_DATA_T d{};
    ASSERT_EQ(dpp_sdt_tbl_data_get(0, 3, &d), DPP_OK);
    // The soft store slot for sdt 3 is still all zeros.
    EXPECT_EQ(d.data_high32, 0u) << "nothing stored";
    uint32_t hi = 0, lo = 0;
    ASSERT_EQ(dpp_sdt_mgr_sdt_item_srh(0, 3, &hi, &lo), DPP_OK);
    // The manager has no item for sdt 3 either.
    EXPECT_EQ(hi, DPP_SDT_ITEM_ABSENT);
}

TEST_F(SdtTest, WriteArgumentChecks)
{
    DPP_SDTTBL_ERAM_T e{DPP_SDT_TBLT_eRAM, 3, 0x100, 64, 0};
    DPP_DEV_T dev1{};
    // Device id 2 is out of range for the write.
    dev1.device_id = 2;
    struct Case {
        const char *what;
        DPP_DEV_T *dev;
        uint32_t sdt_no, type;
        const void *rec;
        uint32_t opr;
        DPP_STATUS rc;
    } cases[] = {
        {"null device", nullptr, 0, 1, &e, 0, VEXA_RC_POINT_NULL},
        {"device 2", &dev1, 0, 1, &e, 0, VEXA_RC_VALUE_INVALID},
        {"SDT 256", &dev(), 256, 1, &e, 0, VEXA_RC_VALUE_INVALID},
        {"type 0", &dev(), 0, 0, &e, 0, VEXA_RC_VALUE_INVALID},
        {"type 7", &dev(), 0, 7, &e, 0, VEXA_RC_VALUE_INVALID},
        {"null record", &dev(), 0, 1, nullptr, 0, VEXA_RC_POINT_NULL},
        {"delete ignores type and record", &dev(), 0, 0, nullptr, 1, DPP_OK},
    };
    // Delete (opr 1) succeeds with type 0 and a null record, so those arguments are only checked
    // for an add.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dpp_sdt_tbl_write(c.dev, c.sdt_no, c.type, c.rec, c.opr), c.rc);
    }
    // 255 is the last sdt_no that is accepted.
    EXPECT_EQ(dpp_sdt_tbl_write(&dev(), 255, DPP_SDT_TBLT_eRAM, &e, DPP_SDT_OPER_ADD), DPP_OK) << "SDT 255";

    uint32_t buf[10] = {};
    DPP_SDT_TBL_DATA_T d{};
    // Reads check the device, sdt_no, output pointer and type range, each failing on its own.
    EXPECT_EQ(dpp_soft_sdt_tbl_get(2, 0, 1, buf), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_soft_sdt_tbl_get(0, 256, 1, buf), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_soft_sdt_tbl_get(0, 255, 1, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_soft_sdt_tbl_get(0, 255, 7, buf), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_soft_sdt_tbl_set(1, 256, 1, &d), VEXA_RC_VALUE_INVALID);
    // Set rejects a null descriptor, and data_get rejects device 2 and a null output.
    EXPECT_EQ(dpp_soft_sdt_tbl_set(0, 0, 1, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_sdt_tbl_data_get(2, 0, &d), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_sdt_tbl_data_get(0, 0, nullptr), VEXA_RC_POINT_NULL);
}

// Delete removes the manager's item only: the soft store keeps the last
// descriptor, the manager reports the item absent.
TEST_F(SdtTest, DeleteKeepsTheSoftDescriptor)
{
    DPP_SDTTBL_HASH_T h = hash_rec();
    ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 20, DPP_SDT_TBLT_HASH, &h, DPP_SDT_OPER_ADD), DPP_OK);
    // Delete is passed a null record, which it accepts.
    ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 20, DPP_SDT_TBLT_HASH, nullptr, DPP_SDT_OPER_DEL), DPP_OK);

    DPP_SDTTBL_HASH_T back{};
    ASSERT_EQ(dpp_soft_sdt_tbl_get(0, 20, DPP_SDT_TBLT_HASH, &back), DPP_OK);
    // The soft store still holds the full hash descriptor after the delete.
    EXPECT_EQ(std::memcmp(&back, &h, sizeof(h)), 0);

    uint32_t hi = 0, lo = 0;
    ASSERT_EQ(dpp_sdt_mgr_sdt_item_srh(0, 20, &hi, &lo), DPP_OK);
    EXPECT_EQ(hi, 0xFFFFFFFFu);
    EXPECT_EQ(lo, 0xFFFFFFFFu);
    // The absent item reports TblType_MAX as its type.
    EXPECT_EQ(dpp_sdt_mgr_get_tbl_type(0, 20), static_cast<uint32_t>(TblType_MAX));
    const DPP_SDT_ITEM_T &item = g_sdt_mgr.sdt_tbl_array[0]->sdt_array[20];
    EXPECT_EQ(item.valid, 0u);
    // Delete clears the item's valid flag and both config words.
    EXPECT_EQ(item.table_cfg[0], 0u);
    EXPECT_EQ(item.table_cfg[1], 0u);
}

// Without the manager's table the add fails after the soft store took the
// descriptor; the manager's code comes back through the write.
TEST_F(SdtTest, WriteWithoutTheManagersTable)
{
    // Device 0's manager table is removed, so the add's manager step fails.
    ASSERT_EQ(dpp_sdt_mgr_destroy(0), DPP_OK);
    DPP_SDTTBL_PORTTBL_T p{DPP_SDT_TBLT_PORTTBL, 1};
    vxp_user_log_clear();
    EXPECT_EQ(dpp_sdt_tbl_write(&dev(), 9, DPP_SDT_TBLT_PORTTBL, &p, DPP_SDT_OPER_ADD), DPP_RC_SDT_NOT_INIT);
    EXPECT_EQ(log_count("Error: dpp_sdt_mgr_sdt_item_add soft sdt table not Init! \n"), 1u);
    EXPECT_EQ(log_count("[ErrorCode:0x804] !-- dpp_sdt_tbl_write Call dpp_sdt_mgr_sdt_item_add Fail!\n"), 1u);
    // The soft store already holds PORTTBL's packed high word, type 6 in bits 31..29, even though
    // the write failed.
    EXPECT_EQ(g_sdt_info[0][9].data_high32, 0xC0000000u);
    // delete without a table does nothing and succeeds
    EXPECT_EQ(dpp_sdt_tbl_write(&dev(), 9, 0, nullptr, DPP_SDT_OPER_DEL), DPP_OK);
}

TEST_F(SdtTest, DevicesKeepSeparateDescriptors)
{
    uint32_t ids[2] = {0, 1};
    // A device that already has a table is tolerated, and only device 1's table is added, bringing
    // channel_num to 2.
    ASSERT_EQ(dpp_sdt_init(2, ids), DPP_OK);   // device 0 already exists: only 1 is new
    DPP_DEV_T dev1{};
    dev1.device_id = 1;
    DPP_SDTTBL_ERAM_T e0{DPP_SDT_TBLT_eRAM, 3, 0x10, 8, 0};
    DPP_SDTTBL_ERAM_T e1{DPP_SDT_TBLT_eRAM, 2, 0x20, 16, 1};
    ASSERT_EQ(dpp_sdt_tbl_write(&dev(), 5, DPP_SDT_TBLT_eRAM, &e0, DPP_SDT_OPER_ADD), DPP_OK);
    ASSERT_EQ(dpp_sdt_tbl_write(&dev1, 5, DPP_SDT_TBLT_eRAM, &e1, DPP_SDT_OPER_ADD), DPP_OK);
    DPP_SDTTBL_ERAM_T back{};
    ASSERT_EQ(dpp_soft_sdt_tbl_get(1, 5, DPP_SDT_TBLT_eRAM, &back), DPP_OK);
    // Each device has its own descriptor for sdt 5, so neither write overwrote the other.
    EXPECT_EQ(back.eram_base_addr, 0x20u);
    ASSERT_EQ(dpp_soft_sdt_tbl_get(0, 5, DPP_SDT_TBLT_eRAM, &back), DPP_OK);
    EXPECT_EQ(back.eram_base_addr, 0x10u);
    EXPECT_EQ(g_sdt_mgr.channel_num, 2u);
}

} // namespace
