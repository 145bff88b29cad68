/*
 * ACL tables on eTCAM.
 *
 * An ACL entry is a key with a per-bit mask, kept in the eTCAM at a
 * position (its handle) the caller chooses, plus an optional associated
 * result (AS) kept in an eRAM table at the same index.  This file holds
 * the software configuration of the eTCAM (blocks, tables, key widths),
 * the mapping of a handle to block, row and slice, and the writing,
 * reading, flushing and dumping of entries through DTB.
 *
 * A table of key mode m owns block_num blocks; with n = 512 << m entries
 * per block, handle h sits in block block_array[h / n], row (h mod n) >> m,
 * slot h mod (1 << m) of the row.  Handles run from 0 to entry_num - 1:
 * every operation that turns a handle into a block refuses one beyond
 * (0x1205), so no write can land in another table's blocks or AS rows.
 *
 * AS results are byte buffers in the order of the eRAM entry: byte 0 is the
 * entry's most significant byte (bits 63..56 of a 64-bit result, 127..120
 * of a 128-bit one).  A 64-bit result of handle h is half h & 1 of row
 * as_eram_baddr + h / 2 (half 1 being row bits 127..64), a 128-bit result
 * row as_eram_baddr + h.
 *
 * Locking: the DTB path takes no ACL lock; the flow that owns a table is
 * its only writer and the DTB queue serialises the hardware.  The
 * configuration is written at flow init and module unload only.
 */
#ifndef DPP_ACL_H
#define DPP_ACL_H

#include "dpp_dtb_table_api.h"
#include "dpp_etcam.h"
#include "vexa_comm_double_link.h"
#include "vexa_comm_index_fill.h"
#include "vexa_comm_rb_tree.h"

#define DPP_ACL_BLOCK_NUM DPP_ETCAM_BLOCK_NUM   /* 8 */
#define DPP_ACL_TBL_ID_NUM 8u
#define DPP_ACL_TBL_ID_MAX 7u
#define DPP_ACL_FLAG_ETCAM_EN 1u                /* flags bit 0: the eTCAM is in use */
#define DPP_ACL_AS_RSLT_LEN_MAX 16u             /* bytes of a 128-bit result */
#define DPP_ACL_BLOCK_IDX_BASE_MASK 0x7Fu

/* Entries per DTB write (one 16 KB element). */
#define DPP_DTB_ACL_BATCH_NUM 85u               /* no AS: 192 bytes each */
#define DPP_DTB_ACL_AS64_BATCH_NUM 78u          /* 64-bit AS: 208 bytes each */
#define DPP_DTB_ACL_AS128_BATCH_NUM 73u         /* 128-bit AS: 224 bytes each */
#define DPP_DTB_ETCAM_ELEMENT_BYTES (DPP_DTB_TABLE_CMD_SIZE_BYTE + DPP_DTB_ETCAM_DATA_SIZE)   /* 96 */

/* A read-back that finds another entry in the hardware: the value one. */
#define DPP_ACL_DATA_MISMATCH_RC 1u

typedef enum dpp_acl_key_mode_e : uint32_t {
    DPP_ACL_KEY_640b = DPP_ETCAM_KEY_640b,
    DPP_ACL_KEY_320b = DPP_ETCAM_KEY_320b,
    DPP_ACL_KEY_160b = DPP_ETCAM_KEY_160b,
    DPP_ACL_KEY_80b = DPP_ETCAM_KEY_80b,
    DPP_ACL_KEY_INVALID = DPP_ETCAM_KEY_INVALID,
} DPP_ACL_KEY_MODE_E;

typedef enum dpp_acl_as_mode_e : uint32_t {
    DPP_ACL_AS_MODE_16b = 0,
    DPP_ACL_AS_MODE_32b = 1,
    DPP_ACL_AS_MODE_64b = 2,
    DPP_ACL_AS_MODE_128b = 3,
    DPP_ACL_AS_MODE_INVALID = 4,
} DPP_ACL_AS_MODE_E;

typedef enum dpp_acl_pri_mode_e : uint32_t {
    DPP_ACL_PRI_EXPLICIT = 1,
    DPP_ACL_PRI_IMPLICIT = 2,
    DPP_ACL_PRI_SPECIFY = 3,
    DPP_ACL_PRI_INVALID = 4,
} DPP_ACL_PRI_MODE_E;

/* Bytes of an AS result of the mode: 2, 4, 8, 16. */
constexpr uint32_t dpp_acl_as_rslt_len(uint32_t as_mode)
{
    return 2u << as_mode;
}

/* AS result hooks of a configuration: write or read the result of entry
 * `index` of table tbl_id.  The adapter installs none. */
typedef DPP_STATUS (*ACL_AS_RSLT_WRT_FUNCTION)(uint32_t dev_id, uint32_t tbl_id, uint32_t index,
                                               uint8_t *p_as_rslt);
/* The same for a table whose AS results live in DDR (none do today). */
typedef DPP_STATUS (*ACL_AS_DDR_FUNCTION)(uint32_t dev_id, uint32_t tbl_id, uint32_t index, uint8_t *p_as_rslt);

typedef struct dpp_acl_block_info_t {
    uint32_t is_used;
    uint32_t tbl_id;     /* owning table */
    uint32_t idx_base;   /* first handle of the block / 512 */
} DPP_ACL_BLOCK_INFO_T;

typedef struct dpp_acl_etcamid_cfg_t {
    uint32_t is_valid;       /* the eTCAM is initialised */
    uint32_t as_enable;
    uint32_t as_idx_offset;
    uint32_t as_eRam_base;
    D_HEAD tbl_list;         /* the initialised tables (entry_dn), capacity 8 */
} DPP_ACL_ETCAMID_CFG_T;

/*
 * Key record of the software index: handle, priority, then the key data and
 * the key mask (key length each).  acl_rb orders records from pri on.
 */
typedef struct dpp_acl_key_info_t {
    uint32_t handle;
    uint32_t pri;
    /* key data, then key mask, follow */
} DPP_ACL_KEY_INFO_T;
static_assert(sizeof(DPP_ACL_KEY_INFO_T) == 8 && offsetof(DPP_ACL_KEY_INFO_T, pri) == 4);

constexpr uint32_t dpp_acl_key_info_size(uint32_t key_mode)
{
    return sizeof(DPP_ACL_KEY_INFO_T) + 2 * dpp_etcam_key_len(key_mode);
}

typedef struct dpp_acl_tbl_cfg_t {
    uint32_t tbl_type;
    uint32_t table_id;
    uint8_t is_as_ddr;
    uint8_t ddr_bankcp_info;
    uint32_t dir_tbl_share_type;
    uint8_t ddr_ecc_en;
    uint32_t pri_mode;          /* DPP_ACL_PRI_MODE_E */
    uint32_t key_mode;          /* DPP_ACL_KEY_MODE_E */
    uint32_t entry_num;         /* handles 0 .. entry_num - 1 */
    uint32_t block_num;
    uint32_t *block_array;      /* the table's blocks in handle order */
    uint32_t is_used;
    uint32_t as_mode;           /* DPP_ACL_AS_MODE_E */
    uint32_t as_idx_base;
    uint32_t as_enable;
    uint32_t as_eRam_base;      /* first eRAM row of the AS table */
    uint32_t ddr_baddr;
    uint32_t idx_offset;
    ACL_AS_DDR_FUNCTION p_as_ddr_wr_fun;
    ACL_AS_DDR_FUNCTION p_as_ddr_rd_fun;
    D_NODE entry_dn;            /* on acl_etcamids.tbl_list */
    INDEX_FILL_CFG index_mng;   /* EXPLICIT and IMPLICIT tables */
    VEXA_RB_CFG acl_rb;         /* key records, no node limit */
    DPP_ACL_KEY_INFO_T **acl_key_buff;   /* entry_num records by handle (EXPLICIT and IMPLICIT) */
    uint8_t *as_rslt_buff;      /* (2 << as_mode) x entry_num bytes (AS tables) */
} DPP_ACL_TBL_CFG_T;

typedef struct dpp_acl_cfg_ex_t {
    void *p_client;
    DPP_DEV_T dev;
    uint32_t dev_id;
    uint32_t flags;             /* DPP_ACL_FLAG_* */
    ACL_AS_RSLT_WRT_FUNCTION p_as_rslt_write_fun;
    ACL_AS_RSLT_WRT_FUNCTION p_as_rslt_read_fun;
    DPP_ACL_BLOCK_INFO_T acl_blocks[DPP_ACL_BLOCK_NUM];
    DPP_ACL_ETCAMID_CFG_T acl_etcamids;
    DPP_ACL_TBL_CFG_T acl_tbls[DPP_ACL_TBL_ID_NUM];
} DPP_ACL_CFG_EX_T;

/* One entry of a DTB write or read: its handle, the key as data and mask
 * (key length each) and the AS result (required when the table has AS). */
typedef struct dpp_dtb_acl_entry_info_t {
    uint32_t handle;
    uint8_t *key_data;
    uint8_t *key_mask;
    uint8_t *p_as_rslt;
} DPP_DTB_ACL_ENTRY_INFO_T;

/* An entry as a table's packing function fills it (the entry layouts of
 * the product tables): position, key data and mask, associated result. */
typedef struct dpp_acl_entry_ex_t {
    uint32_t idx_val;
    D_HEAD idx_list;
    uint32_t pri;          /* the entry's position (handle) */
    uint8_t *key_data;
    uint8_t *key_mask;
    uint8_t *p_as_rslt;
} DPP_ACL_ENTRY_EX_T;

extern "C" {
/* ---- configuration ------------------------------------------------------------------------ */
/*
 * Zero p_acl_cfg and make it the current configuration; with flags bit 0
 * the eTCAM is marked initialised and its table list set up.  A
 * configuration that is already the current one has its tables released
 * first, so that setting it up again leaks nothing.
 */
[[nodiscard]] DPP_STATUS dpp_acl_cfg_init_ex(DPP_DEV_T *dev, DPP_ACL_CFG_EX_T *p_acl_cfg, void *p_client,
                                             uint32_t flags, ACL_AS_RSLT_WRT_FUNCTION p_as_wrt_fun);
/* The current configuration; 0x60004 when there is none. */
[[nodiscard]] DPP_STATUS dpp_acl_cfg_get(DPP_ACL_CFG_EX_T **p_acl_cfg);
/* 1 while a configuration is current (set up and not yet destroyed), with
 * no log line either way. */
uint32_t dpp_acl_cfg_exist(void);
/*
 * Set up table table_id over the listed blocks.  A failure leaves the
 * configuration as it was: nothing allocated, no block or list entry
 * taken.  Codes: 0x60000 table in use, 0x60004 eTCAM not initialised,
 * 0x60001 too few blocks, 0x60002 a block owned already, 0x1205 / 0x1206
 * out of range (a block index beyond 7 included), 0x1201 null or no memory.
 */
[[nodiscard]] DPP_STATUS dpp_acl_tbl_init_ex(DPP_ACL_CFG_EX_T *p_acl_cfg, uint32_t table_id, uint32_t as_enable,
                                             uint32_t entry_num, uint32_t pri_mode, uint32_t key_mode,
                                             uint32_t as_mode, uint32_t as_baddr, uint32_t block_num,
                                             const uint32_t *p_block_idx);
/*
 * Release every table of the current configuration (trees, index
 * managers, buffers, blocks) and forget it as current; its flags stay
 * set.  No current configuration: 0x1201; eTCAM not initialised: 0x60004.
 */
[[nodiscard]] DPP_STATUS dpp_acl_res_destroy(uint32_t dev_id);
/* ceil(entry_num / (512 << key_mode)) */
uint32_t dpp_acl_entrynum_to_blocknum(uint32_t entry_num, uint32_t key_mode);

/* ---- handles ---------------------------------------------------------------------------------- */
/* Block, row and write mask of a handle; a handle at or beyond the table's
 * entry_num or its blocks is refused (0x1205). */
[[nodiscard]] DPP_STATUS dpp_acl_hdw_addr_get(const DPP_ACL_TBL_CFG_T *p_tbl_cfg, uint32_t handle,
                                              uint32_t *p_block_idx, uint32_t *p_addr, uint32_t *p_wr_mask);
[[nodiscard]] DPP_STATUS dpp_acl_hdw_addr_get_ex(const DPP_ACL_TBL_CFG_T *p_tbl_cfg, uint32_t handle,
                                                 uint32_t *p_block_idx, uint32_t *p_addr, uint32_t *p_wr_mask);

/* ---- software index -------------------------------------------------------------------------------- */
/* Unsigned 32-bit priorities: 1 when the new one is larger, -1 smaller, 0 equal. */
int32_t dpp_acl_entry_pri_cmp(const void *p_new, const void *p_old, uint32_t key_size);
/* Key records compared from pri on: priority, data, mask. */
int32_t dpp_acl_key_cmp(const void *p_new, const void *p_old, uint32_t key_size);
/*
 * Move the entry at old_index of an EXPLICIT or IMPLICIT table (p_cfg is
 * its DPP_ACL_TBL_CFG_T) to new_index: its AS result through the
 * configuration's hook and within as_rslt_buff, then its key record.  Both
 * indexes must lie below the table's entry_num (0x1205); a table with AS
 * results and no hook to write them gives 0x1201 before anything moves.
 */
[[nodiscard]] DPP_STATUS dpp_acl_entry_swap(uint32_t old_index, uint32_t new_index, void *p_cfg);

/* "data:" and "mask:" with the key's bytes, ten to a line. */
void dpp_acl_data_print(const uint8_t *p_data, const uint8_t *p_mask, uint32_t etcam_mode);

/* ---- DTB write path ------------------------------------------------------------------------------ */
/*
 * One eTCAM write element into p_entry (16 command bytes, 80 data bytes):
 * the row image of p_data over the slices of wr_mode, handed over with
 * each 32-bit word byte-reversed so that the append (which reverses the
 * words again) leaves it in image order.  flush goes to the command's
 * uload field.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_etcam_write_entry_data(DPP_DEV_T *dev, uint32_t block_idx, uint32_t row_or_col_msk,
                                                        uint32_t vben, uint32_t reg_tcam_flag, uint32_t flush,
                                                        uint32_t rd_wr, uint32_t wr_mode, uint32_t data_or_mask,
                                                        uint32_t ram_addr, uint32_t vbit, const uint8_t *p_data,
                                                        DPP_DTB_ENTRY_T *p_entry);
/* The two elements of an entry: X (vbit 0) into p_entry_data, then Y
 * (vbit 255) into p_entry_mask.  opr_type 0 converts DM to X/Y. */
[[nodiscard]] DPP_STATUS dpp_dtb_etcam_entry_add(DPP_DEV_T *dev, uint32_t addr, uint32_t block_idx,
                                                 uint32_t wr_mask, uint32_t opr_type, DPP_ETCAM_ENTRY_T *p_entry,
                                                 DPP_DTB_ENTRY_T *p_entry_data, DPP_DTB_ENTRY_T *p_entry_mask);
/*
 * Write entry_num entries of SDT sdt_no (an eTCAM descriptor) in one DTB
 * element: for each, its X and Y elements and, when the table has AS, its
 * AS eRAM write.  At most 85 entries (78 with a 64-bit, 73 with a 128-bit
 * AS result).  Every entry is checked before the element is written: a
 * failure sends nothing.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_acl_dma_insert_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                      uint32_t entry_num, DPP_DTB_ACL_ENTRY_INFO_T *p_acl_entry_arr,
                                                      uint32_t *element_id);
/* Any number of entries, in elements of the batch size; every handle is
 * checked before the first element goes out. */
[[nodiscard]] DPP_STATUS dpp_dtb_acl_dma_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                uint32_t entry_num, DPP_DTB_ACL_ENTRY_INFO_T *p_acl_entry_arr,
                                                uint32_t *element_id);

/* ---- DTB read path --------------------------------------------------------------------------------- */
/* Bytes an eTCAM dump of one row of the mode's slices returns, and where
 * the slices start in them: 80/0, 48/8, 32/12, 16/6. */
[[nodiscard]] DPP_STATUS dtb_etcam_dump_data_len(uint32_t etcam_key_mode, uint32_t *p_etcam_dump_len,
                                                 uint32_t *p_etcam_dump_inerval);
/*
 * Read one entry: its X and Y slices (rd_mask, one slot of a row of key
 * mode p_entry->mode) and, with as_en, its AS result (as_rsp_mode 2: 8
 * bytes, 3: 16) from AS table as_eram_baddr index as_eram_index, in one
 * dump element.  opr_type 0 hands the key back as DM, 1 as X/Y.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_etcam_entry_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t block_idx,
                                                 uint32_t addr, uint32_t rd_mask, uint32_t opr_type, uint32_t as_en,
                                                 uint32_t as_eram_baddr, uint32_t as_eram_index,
                                                 uint32_t as_rsp_mode, DPP_ETCAM_ENTRY_T *p_entry,
                                                 uint8_t *p_as_rslt);
/* The entry at p_dump_acl_entry->handle of SDT sdt_no as DM into key_data
 * and key_mask, and its AS result into p_as_rslt when the table has AS. */
[[nodiscard]] DPP_STATUS dpp_dtb_etcam_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                DPP_DTB_ACL_ENTRY_INFO_T *p_dump_acl_entry);
/*
 * Compare the hardware's entry at p_dump_acl_entry->handle with the
 * caller's DM key (1 and the "search in hardware fail" line when they
 * differ), then hand back its AS result (8 or 16 bytes) into p_as_rslt.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_acl_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                              DPP_DTB_ACL_ENTRY_INFO_T *p_dump_acl_entry);
/*
 * Every handle of the table (0 .. min(entry_num, depth) - 1) as DM with its
 * AS result, entry k into p_dump_data_arr[k] (buffers set by the caller).
 * *p_entry_num gives the array's capacity and receives the count; a
 * capacity below the table's handles is refused before anything is read.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_acl_table_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                DPP_DTB_ACL_ENTRY_INFO_T *p_dump_data_arr, uint32_t *p_entry_num);
/* Write data 0, mask 0 (and a zero AS result) to every handle 0 ..
 * min(entry_num, depth) - 1 of the table. */
[[nodiscard]] DPP_STATUS dpp_dtb_etcam_table_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no);
}

#endif /* DPP_ACL_H */
