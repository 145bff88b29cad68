/*
 * The master table of status codes: symbolic name and meaning of every
 * code the module returns, for the diagnostic commands and the log.
 */
#include "vexa_private_top.h"

// Each row pairs a status code with its symbolic name and its meaning. The rows must stay in
// strictly ascending code order, because vexa_comm_rc_info_get finds a row by binary search. The
// compile-time checks below reject any other order. Being constexpr, the table can be read by
// those checks during compilation.
constexpr vexa_rc_info_t g_vexa_rc_table[] = {
    {0x0, "DPP_OK",
     "success"},
    {0x1, "DPP_ERR",
     "generic failure: agent message not sent or its reply status non-zero, device record missing on a channel access, invalid mutex type, netlink registration failure, dump completion time-out, entry not found by a lookup"},
    {0x5, "DPP_RC_DEV_INFO_GET_FAIL",
     "the device record of the given device id is not present (logged as \"Get dev_info[ %d ] fail!\\n\")"},
    {0x600, "DPP_RC_PCIE_CHANNEL_FAIL",
     "PCIe access channel could not be added (already in use, BAR mapping failed, no PCIe id found)"},
    {0x800, "DPP_RC_SDT_ITEM_INVALID",
     "SDT soft-table item invalid"},
    {0x804, "DPP_RC_SDT_NOT_INIT",
     "SDT soft table not created"},
    {0xd00, "DPP_RC_DTB_MGR_EXIST",
     "DTB manager of this slot and device already exists"},
    {0xd01, "DPP_RC_DTB_MGR_NOT_EXIST",
     "DTB manager of this slot and device does not exist"},
    {0xd04, "DPP_RC_DTB_QUEUE_FULL",
     "DTB queue has no unused element"},
    {0xd05, "DPP_RC_DTB_ITEM_BUSY",
     "no free DTB element found within 32 attempts"},
    {0xd0a, "DPP_RC_DTB_QUEUE_BUSY",
     "DTB queue still has elements in flight when it is freed"},
    {0xd0b, "DPP_RC_DTB_QUEUE_NOT_INIT",
     "DTB queue not initialised"},
    {0xd0c, "DPP_RC_DTB_MEM_ALLOC",
     "DTB ring memory test or buffer allocation failed"},
    {0xd0d, "DPP_RC_DTB_DATA_LEN",
     "DTB element data length not a multiple of four 32-bit words"},
    {0xd13, "DPP_RC_DTB_HASH_TBL_FULL",
     "hash table full during a DTB hash insert"},
    {0xd14, "DPP_RC_DTB_VPORT_NO_QUEUE",
     "no DTB queue belongs to the vport, or (firmware reply) the queue was not requested"},
    {0xd15, "DPP_RC_DTB_QUEUE_NAME_MISMATCH",
     "(firmware reply to a queue release) the queue name does not match"},
    {0xd16, "DPP_RC_DTB_DUMP_SIZE_SMALL",
     "dump buffer too small"},
    {0xd18, "DPP_RC_DTB_QUEUE_NOT_ENABLE",
     "DTB queue not enabled"},
    {0xd1a, "DPP_RC_DTB_DOWN_TIMEOUT",
     "a down (write) element was not acknowledged in time"},
    {0x1001, "VEXA_RC_RB_KEY_EXIST",
     "red-black tree: key already present"},
    {0x1002, "VEXA_RC_RB_KEY_NOT_FOUND",
     "red-black tree: key not present"},
    {0x1003, "VEXA_RC_RB_FULL",
     "red-black tree with fixed capacity has no free node"},
    {0x1004, "VEXA_RC_RB_EMPTY",
     "red-black tree is empty"},
    {0x1005, "VEXA_RC_RB_MODE_UNSUPPORTED",
     "insert at a given index requested on a tree of dynamic mode"},
    {0x1101, "VEXA_RC_BITS_PARAM",
     "bit-field call with bad buffer size or bit positions"},
    {0x1102, "VEXA_RC_BITS_VALUE_TOO_BIG",
     "value does not fit the bit field"},
    {0x1201, "VEXA_RC_POINT_NULL",
     "null pointer argument, or a required object (manager, record, table) absent"},
    {0x1204, "VEXA_RC_MEM_OVERLAP",
     "source and destination of a copy overlap"},
    {0x1205, "VEXA_RC_VALUE_INVALID",
     "value outside its range, or an arithmetic overflow detected by a check"},
    {0x1206, "VEXA_RC_RANGE_INVALID",
     "the range given to a check is itself invalid (maximum below minimum)"},
    {0x1208, "VEXA_RC_SIZE_TOO_BIG",
     "length above 200 MiB"},
    {0x1509, "VEXA_RC_DLINK_ELEMENT_NUM",
     "double link list created with element number 0"},
    {0x1801, "VEXA_RC_LSM_ELEMENT_NUM",
     "list stack created with element number 0"},
    {0x1802, "VEXA_RC_LSM_NULL",
     "list stack manager pointer null"},
    {0x1803, "VEXA_RC_LSM_ALLOC_FAIL",
     "list stack memory allocation failed"},
    {0x1804, "VEXA_RC_LSM_FULL",
     "list stack has no free index"},
    {0x1805, "VEXA_RC_LSM_FREE_INDEX",
     "index out of range on free"},
    {0x1806, "VEXA_RC_LSM_INDEX_INVALID",
     "index out of range on allocation of a given index"},
    {0x1807, "VEXA_RC_LSM_INDEX_USED",
     "the given index is already allocated"},
    {0x1a01, "VEXA_RC_INDEXFILL_NO_POSITION",
     "index fill has no free position to move into"},
    {0x1a02, "VEXA_RC_INDEXFILL_KEY_NOT_FOUND",
     "index fill key not found"},
    {0x50000, "DPP_RC_SE_FUN_TYPE_INVALID",
     "unrecognised search-engine function type"},
    {0x51002, "DPP_RC_SE_FUN_ID_INVALID",
     "search-engine function id invalid, unused or already used"},
    {0x54002, "DPP_RC_HASH_ZBLK_USED",
     "ZCAM block already used by another function"},
    {0x54003, "DPP_RC_HASH_ZCELL_USED",
     "ZCAM cell already used by another function"},
    {0x54005, "DPP_RC_HASH_TBL_KEY_TYPE",
     "hash table not initialised, or key type differs from the table's"},
    {0x54006, "DPP_RC_HASH_RB_FULL",
     "the hash table's red-black tree is full"},
    {0x54007, "DPP_RC_HASH_KEY_TYPE_INVALID",
     "invalid hash key type"},
    {0x54008, "DPP_RC_HASH_ENTRY_EXIST",
     "key already present; the entry was updated in place"},
    {0x54009, "DPP_RC_HASH_EMPTY",
     "the hash (or the dump-address registry) holds no such entry"},
    {0x5400a, "DPP_RC_HASH_ITEM_FULL",
     "no free position in the hash item"},
    {0x5400c, "DPP_RC_HASH_CFG_INVALID",
     "hash configuration invalid (block or cell not initialised, entry count not a power of two, key size mismatch, bulk not exclusive)"},
    {0x5400e, "DPP_RC_HASH_SRH_FAIL",
     "hash key not found"},
    {0x5400f, "DPP_RC_HASH_ITEM_CHECK_FAIL",
     "entry read back from hardware does not match"},
    {0x54010, "DPP_RC_HASH_DDR_WIDTH_MISMATCH",
     "hash DDR width mode does not match the key type"},
    {0x60000, "DPP_RC_ACL_TBL_ID_USED",
     "ACL table id already used"},
    {0x60001, "DPP_RC_ACL_BLOCK_NOT_ENOUGH",
     "not enough eTCAM blocks for the entry number"},
    {0x60002, "DPP_RC_ACL_BLOCK_USED",
     "eTCAM block already used by another table"},
    {0x60003, "DPP_RC_ACL_TBL_NOT_INIT",
     "ACL table not initialised"},
    {0x60004, "DPP_RC_ETCAM_NOT_INIT",
     "eTCAM resources not initialised"},
    {0x80000D00u, "DPP_RC_MC_IMAGE_FULL",
     "the multicast MAC image of a PF is full"},
};

/* the symbolic constants of the header carry the same values */
static_assert(DPP_OK == 0x0);
// Each assertion ties a header constant to its row in the table, so the two cannot drift apart
// silently. When a code is added, it needs a row in the table, an assertion here and a raised row
// count below, or the build fails.
static_assert(DPP_ERR == 0x1);
static_assert(DPP_RC_DEV_INFO_GET_FAIL == 0x5);
static_assert(DPP_RC_PCIE_CHANNEL_FAIL == 0x600);
static_assert(DPP_RC_SDT_ITEM_INVALID == 0x800);
static_assert(DPP_RC_SDT_NOT_INIT == 0x804);
static_assert(DPP_RC_DTB_MGR_EXIST == 0xd00);
static_assert(DPP_RC_DTB_MGR_NOT_EXIST == 0xd01);
static_assert(DPP_RC_DTB_QUEUE_FULL == 0xd04);
static_assert(DPP_RC_DTB_ITEM_BUSY == 0xd05);
static_assert(DPP_RC_DTB_QUEUE_BUSY == 0xd0a);
static_assert(DPP_RC_DTB_QUEUE_NOT_INIT == 0xd0b);
static_assert(DPP_RC_DTB_MEM_ALLOC == 0xd0c);
static_assert(DPP_RC_DTB_DATA_LEN == 0xd0d);
static_assert(DPP_RC_DTB_HASH_TBL_FULL == 0xd13);
static_assert(DPP_RC_DTB_VPORT_NO_QUEUE == 0xd14);
static_assert(DPP_RC_DTB_QUEUE_NAME_MISMATCH == 0xd15);
static_assert(DPP_RC_DTB_DUMP_SIZE_SMALL == 0xd16);
static_assert(DPP_RC_DTB_QUEUE_NOT_ENABLE == 0xd18);
static_assert(DPP_RC_DTB_DOWN_TIMEOUT == 0xd1a);
static_assert(VEXA_RC_RB_KEY_EXIST == 0x1001);
static_assert(VEXA_RC_RB_KEY_NOT_FOUND == 0x1002);
static_assert(VEXA_RC_RB_FULL == 0x1003);
static_assert(VEXA_RC_RB_EMPTY == 0x1004);
static_assert(VEXA_RC_RB_MODE_UNSUPPORTED == 0x1005);
static_assert(VEXA_RC_BITS_PARAM == 0x1101);
static_assert(VEXA_RC_BITS_VALUE_TOO_BIG == 0x1102);
static_assert(VEXA_RC_POINT_NULL == 0x1201);
static_assert(VEXA_RC_MEM_OVERLAP == 0x1204);
static_assert(VEXA_RC_VALUE_INVALID == 0x1205);
static_assert(VEXA_RC_RANGE_INVALID == 0x1206);
static_assert(VEXA_RC_SIZE_TOO_BIG == 0x1208);
static_assert(VEXA_RC_DLINK_ELEMENT_NUM == 0x1509);
static_assert(VEXA_RC_LSM_ELEMENT_NUM == 0x1801);
static_assert(VEXA_RC_LSM_NULL == 0x1802);
static_assert(VEXA_RC_LSM_ALLOC_FAIL == 0x1803);
static_assert(VEXA_RC_LSM_FULL == 0x1804);
static_assert(VEXA_RC_LSM_FREE_INDEX == 0x1805);
static_assert(VEXA_RC_LSM_INDEX_INVALID == 0x1806);
static_assert(VEXA_RC_LSM_INDEX_USED == 0x1807);
static_assert(VEXA_RC_INDEXFILL_NO_POSITION == 0x1a01);
static_assert(VEXA_RC_INDEXFILL_KEY_NOT_FOUND == 0x1a02);
static_assert(DPP_RC_SE_FUN_TYPE_INVALID == 0x50000);
static_assert(DPP_RC_SE_FUN_ID_INVALID == 0x51002);
static_assert(DPP_RC_HASH_ZBLK_USED == 0x54002);
static_assert(DPP_RC_HASH_ZCELL_USED == 0x54003);
static_assert(DPP_RC_HASH_TBL_KEY_TYPE == 0x54005);
static_assert(DPP_RC_HASH_RB_FULL == 0x54006);
static_assert(DPP_RC_HASH_KEY_TYPE_INVALID == 0x54007);
static_assert(DPP_RC_HASH_ENTRY_EXIST == 0x54008);
static_assert(DPP_RC_HASH_EMPTY == 0x54009);
static_assert(DPP_RC_HASH_ITEM_FULL == 0x5400a);
static_assert(DPP_RC_HASH_CFG_INVALID == 0x5400c);
static_assert(DPP_RC_HASH_SRH_FAIL == 0x5400e);
static_assert(DPP_RC_HASH_ITEM_CHECK_FAIL == 0x5400f);
static_assert(DPP_RC_HASH_DDR_WIDTH_MISMATCH == 0x54010);
static_assert(DPP_RC_ACL_TBL_ID_USED == 0x60000);
static_assert(DPP_RC_ACL_BLOCK_NOT_ENOUGH == 0x60001);
static_assert(DPP_RC_ACL_BLOCK_USED == 0x60002);
static_assert(DPP_RC_ACL_TBL_NOT_INIT == 0x60003);
static_assert(DPP_RC_ETCAM_NOT_INIT == 0x60004);
// The only code outside the low range. As an unsigned 32-bit value it is above 0x60004, so its row
// must close the table for the ascending-order check and the binary search to hold.
static_assert(DPP_RC_MC_IMAGE_FULL == 0x80000D00u);

// The row count comes from the array itself, so it follows the table automatically; it is 62
// today, as asserted below.
constexpr uint32_t g_vexa_rc_table_size = sizeof(g_vexa_rc_table) / sizeof(g_vexa_rc_table[0]);

/* Codes are listed in ascending order so that a lookup can stop early and
 * a duplicate cannot slip in. */
static consteval bool vexa_rc_table_sorted()
{
    // Compares each row with the one before it, starting at the second row. A table of zero or one
    // row is reported as sorted.
    for (uint32_t i = 1; i < g_vexa_rc_table_size; i++) {
        // Using >= rather than > rejects equal neighbours as well as descending ones, so a
        // duplicated code fails the check. For example, 0xd04 followed by 0xd05 passes, while two
        // rows of 0xd04 in a row fail.
        if (g_vexa_rc_table[i - 1].code >= g_vexa_rc_table[i].code) {
            return false;
        }
    }
    return true;
}
// consteval forces the check to run at compile time, so a misplaced or duplicated row stops the
// build instead of making lookups miss at run time.
static_assert(vexa_rc_table_sorted(), "status codes must be unique and ascending");
// Catches a row added or dropped without the matching assertion work above; when a code is added,
// this number has to be raised along with it.
static_assert(g_vexa_rc_table_size == 62, "one row per status code");

// Binary search over the half-open index range [lo, hi). It returns the address of the matching
// row in the static table, which stays valid for the program's lifetime, or nullptr for a code
// that has no row, so callers must test for null. Worked example, code 0x5: mid 31 (0x1208) sets
// hi to 31; mid 15 (0xd14) sets hi to 15; mid 7 (0xd01) sets hi to 7; mid 3 (0x600) sets hi to 3;
// mid 1 (0x1) sets lo to 2; mid 2 holds 0x5 and is returned.
const vexa_rc_info_t *vexa_comm_rc_info_get(uint32_t code)
{
    uint32_t lo = 0;
    // hi is one past the last row, so the whole table is searched. With 62 rows the loop makes at
    // most six probes.
    uint32_t hi = g_vexa_rc_table_size;

    // The loop ends once the range is empty, that is, once lo reaches hi. Every pass shrinks the
    // range by at least one row, so the loop always terminates.
    while (lo < hi) {
        // Computing lo + (hi - lo) / 2 instead of (lo + hi) / 2 keeps the sum from overflowing
        // uint32_t for any table size. The result always satisfies lo <= mid < hi.
        uint32_t mid = lo + (hi - lo) / 2;
        if (g_vexa_rc_table[mid].code == code) {
            return &g_vexa_rc_table[mid];
        }
        // The comparison is unsigned, which is why 0x80000D00 ranks above every other code.
        if (g_vexa_rc_table[mid].code < code) {
            // mid has already been checked, so it is excluded by starting the new range just after
            // it.
            lo = mid + 1;
        } else {
            // hi is exclusive, so setting it to mid drops mid and every row above it.
            hi = mid;
        }
    }
    // Reached for any code without a row, for example 0x2, which falls between 0x1 and 0x5. The
    // lookup does not fall back to a nearby row.
    return nullptr;
}
