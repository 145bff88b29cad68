/*
 * Common base of the NP driver library: fixed-width types, the status type
 * and the master table of status codes.
 */
#ifndef VEXA_PRIVATE_TOP_H
#define VEXA_PRIVATE_TOP_H

#include <cstddef>
#include <cstdint>

#include "vexa_platform.h"

/* Every fallible function returns one of these; 0 is success. */
typedef uint32_t DPP_STATUS;

/* The underlying type is fixed at uint32_t so that every code, up to 0x80000D00u with its top bit
   set, is a valid DPP_STATUS value; the codes fall into ranges that share a name prefix, such as
   DTB at 0xd00, red-black tree at 0x1001 and hash at 0x54002. */
enum : uint32_t {
    DPP_OK = 0x0,
    DPP_ERR = 0x1,
    DPP_RC_DEV_INFO_GET_FAIL = 0x5,
    DPP_RC_PCIE_CHANNEL_FAIL = 0x600,
    DPP_RC_SDT_ITEM_INVALID = 0x800,
    DPP_RC_SDT_NOT_INIT = 0x804,
    DPP_RC_DTB_MGR_EXIST = 0xd00,
    DPP_RC_DTB_MGR_NOT_EXIST = 0xd01,
    DPP_RC_DTB_QUEUE_FULL = 0xd04,
    DPP_RC_DTB_ITEM_BUSY = 0xd05,
    DPP_RC_DTB_QUEUE_BUSY = 0xd0a,
    DPP_RC_DTB_QUEUE_NOT_INIT = 0xd0b,
    DPP_RC_DTB_MEM_ALLOC = 0xd0c,
    DPP_RC_DTB_DATA_LEN = 0xd0d,
    DPP_RC_DTB_HASH_TBL_FULL = 0xd13,
    DPP_RC_DTB_VPORT_NO_QUEUE = 0xd14,
    DPP_RC_DTB_QUEUE_NAME_MISMATCH = 0xd15,
    DPP_RC_DTB_DUMP_SIZE_SMALL = 0xd16,
    DPP_RC_DTB_QUEUE_NOT_ENABLE = 0xd18,
    DPP_RC_DTB_DOWN_TIMEOUT = 0xd1a,
    VEXA_RC_RB_KEY_EXIST = 0x1001,
    VEXA_RC_RB_KEY_NOT_FOUND = 0x1002,
    VEXA_RC_RB_FULL = 0x1003,
    VEXA_RC_RB_EMPTY = 0x1004,
    VEXA_RC_RB_MODE_UNSUPPORTED = 0x1005,
    VEXA_RC_BITS_PARAM = 0x1101,
    VEXA_RC_BITS_VALUE_TOO_BIG = 0x1102,
    VEXA_RC_POINT_NULL = 0x1201,
    VEXA_RC_MEM_OVERLAP = 0x1204,
    VEXA_RC_VALUE_INVALID = 0x1205,
    VEXA_RC_RANGE_INVALID = 0x1206,
    VEXA_RC_SIZE_TOO_BIG = 0x1208,
    VEXA_RC_DLINK_ELEMENT_NUM = 0x1509,
    VEXA_RC_LSM_ELEMENT_NUM = 0x1801,
    VEXA_RC_LSM_NULL = 0x1802,
    VEXA_RC_LSM_ALLOC_FAIL = 0x1803,
    VEXA_RC_LSM_FULL = 0x1804,
    VEXA_RC_LSM_FREE_INDEX = 0x1805,
    VEXA_RC_LSM_INDEX_INVALID = 0x1806,
    VEXA_RC_LSM_INDEX_USED = 0x1807,
    VEXA_RC_INDEXFILL_NO_POSITION = 0x1a01,
    VEXA_RC_INDEXFILL_KEY_NOT_FOUND = 0x1a02,
    /* From here on the codes exceed 16 bits, so a status must never be narrowed to a smaller
       integer type when it is passed along. */
    DPP_RC_SE_FUN_TYPE_INVALID = 0x50000,
    DPP_RC_SE_FUN_ID_INVALID = 0x51002,
    DPP_RC_HASH_ZBLK_USED = 0x54002,
    DPP_RC_HASH_ZCELL_USED = 0x54003,
    DPP_RC_HASH_TBL_KEY_TYPE = 0x54005,
    DPP_RC_HASH_RB_FULL = 0x54006,
    DPP_RC_HASH_KEY_TYPE_INVALID = 0x54007,
    DPP_RC_HASH_ENTRY_EXIST = 0x54008,
    DPP_RC_HASH_EMPTY = 0x54009,
    DPP_RC_HASH_ITEM_FULL = 0x5400a,
    DPP_RC_HASH_CFG_INVALID = 0x5400c,
    DPP_RC_HASH_SRH_FAIL = 0x5400e,
    DPP_RC_HASH_ITEM_CHECK_FAIL = 0x5400f,
    DPP_RC_HASH_DDR_WIDTH_MISMATCH = 0x54010,
    DPP_RC_ACL_TBL_ID_USED = 0x60000,
    DPP_RC_ACL_BLOCK_NOT_ENOUGH = 0x60001,
    DPP_RC_ACL_BLOCK_USED = 0x60002,
    DPP_RC_ACL_TBL_NOT_INIT = 0x60003,
    DPP_RC_ETCAM_NOT_INIT = 0x60004,
    /* This is the only code with bit 31 set; it fits only because the enum's underlying type is
       unsigned 32-bit. */
    DPP_RC_MC_IMAGE_FULL = 0x80000D00u,
};

/* One row of the status-code table. */
struct vexa_rc_info_t {
    /* The status value this row describes; a lookup by code compares against this field. */
    uint32_t code;
    /* Both strings are read-only text for logs and messages. */
    const char *name;
    const char *meaning;
};

/* The master table of status codes, and a lookup by code (null if unknown). */
extern const vexa_rc_info_t g_vexa_rc_table[];
/* Rows in g_vexa_rc_table: the array is declared without a bound, so sizeof cannot count it
   outside its defining file, and callers must stop iterating at this count. */
extern const uint32_t g_vexa_rc_table_size;
const vexa_rc_info_t *vexa_comm_rc_info_get(uint32_t code);

#endif /* VEXA_PRIVATE_TOP_H */
