/*
 * Hash entries over DTB: insert and delete batches, lookups in the mirror
 * and in the hardware, whole-table deletes, dumps, flushes and ZCAM
 * clearing, for tables named by (device, DTB queue, SDT number).
 *
 * Every changed ZCAM row is written whole (64 bytes behind a ZCAM write
 * command, 80 bytes per element); a DDR entry is written alone behind a
 * DDR write command.  The elements of one batch go down in one DTB write.
 *
 * Locks, outermost first: the function's write mutex (DPP_HASH_CFG) for
 * every operation that changes rows, the hash mutex of the slot and
 * function around mirror changes and mirror lookups, then the DTB
 * registry and queue mutexes inside the DTB calls.  The hash mutex is
 * never held while a DTB call runs.
 */
#ifndef DPP_HASH_DTB_H
#define DPP_HASH_DTB_H

#include "dpp_dtb_table.h"
#include "dpp_hash.h"

#define DPP_DTB_HASH_BUFF_SIZE 0x4000u             /* one batch */
#define DPP_DTB_HASH_ZCAM_ELEMENT_SIZE 80u         /* command + one row */
#define DPP_DTB_HASH_ZCAM_ELEMENT_UNITS 5u
#define DPP_DTB_HASH_CHUNK_ENTRY_NUM 204u          /* ZCAM elements that always fit one batch */
#define DPP_DTB_HASH_BATCH_MAX_128b 512u
#define DPP_DTB_HASH_BATCH_MAX_256b 341u
#define DPP_DTB_HASH_BATCH_MAX_512b 204u
#define DPP_DTB_HASH_ROW_BYTES 64u
#define DPP_DTB_HASH_ZCELL_DUMP_BYTES 0x8000u     /* 512 rows */
#define DPP_DTB_HASH_DUMP_CMD_BUFF_SIZE 4096u
#define DPP_DTB_HASH_DUMP_DATA_SIZE 0x400000u     /* 4 MB */
#define DPP_DTB_HASH_DUMP_ENTRY_MAX 8224u         /* entries one table dump collects */
#define DPP_DTB_HASH_ZCELL_CLR_ROWS 204u          /* zero rows per DTB write */

typedef enum dpp_dtb_hash_opr_mode_e : uint32_t {
    DPP_DTB_HASH_OPR_ADD = 0,
    DPP_DTB_HASH_OPR_DEL = 1,
} DPP_DTB_HASH_OPR_MODE_E;

/* A caller's entry: the table's key bytes (no header) and its result. */
typedef struct dpp_dtb_hash_entry_info_t {
    uint8_t *p_actu_key;
    uint8_t *p_rst;
} DPP_DTB_HASH_ENTRY_INFO_T;

/*
 * Chooses the entries a whole-table read or delete takes: p_key is the key
 * record (header first), p_rst the result bytes behind it; non-zero takes
 * the entry.  A null pick (or a null func) takes every entry of the table.
 */
typedef uint32_t (*DPP_HASH_ENTRY_PICK_FUNC)(void *p_ctx, const uint8_t *p_key, const uint8_t *p_rst);
typedef struct dpp_hash_entry_pick_t {
    DPP_HASH_ENTRY_PICK_FUNC func;
    void *p_ctx;
} DPP_HASH_ENTRY_PICK_T;

/* A copy of one mirror entry. */
typedef struct dpp_hash_entry_copy_t {
    uint8_t key[HASH_KEY_MAX];
    uint8_t rst[HASH_RST_MAX];
} DPP_HASH_ENTRY_COPY_T;

extern "C" {
/* ---- batches -------------------------------------------------------------------------------------- */
/* Insert or update entries, in batches of 204. */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_dma_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                 uint32_t entry_num, DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry,
                                                 uint32_t *element_id);
/*
 * One batch (at most 512, 341 or 204 entries by key type).  An entry that
 * cannot be placed (0xD13) or whose record cannot be allocated ends the
 * batch: the entries before it are written, it is not in the mirror, and
 * its status is returned.  A failed write is followed by a read of every
 * row the batch changed, and the mirror keeps exactly what reached the
 * hardware; the write's status is returned.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_dma_insert_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                       uint32_t entry_num,
                                                       DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry,
                                                       uint32_t *element_id);
/* Delete entries from mirror and hardware (a missing key counts delete_fail
 * and succeeds), in batches of 204 rows. */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_dma_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                 uint32_t entry_num, DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry,
                                                 uint32_t *element_id);

/* ---- lookups ------------------------------------------------------------------------------------------ */
/* srh_mode HASH_SRH_MODE_HDW reads the hardware, anything else the mirror;
 * a hit gives 4 << rsp_mode result bytes, a miss 0x5400E. */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                               DPP_DTB_HASH_ENTRY_INFO_T *p_dtb_hash_entry, uint32_t srh_mode);
/* p_entry: key record in, result out (min(rst_by_size, 32) bytes); *p_found 1 on a hit */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_zcam_get(DPP_DEV_T *dev, uint32_t queue_id, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                               DPP_HASH_ENTRY *p_entry, uint32_t srh_mode, uint32_t *p_found);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_get_software(DPP_DEV_T *dev, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                                   DPP_HASH_ENTRY *p_entry, uint32_t *p_found);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_zcam_get_hardware(DPP_DEV_T *dev, uint32_t queue_id,
                                                        HASH_ENTRY_CFG *p_hash_entry_cfg, DPP_HASH_ENTRY *p_entry,
                                                        uint32_t *p_found);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_software_item_check(DPP_HASH_ENTRY *p_entry, uint32_t key_by_size,
                                                          uint32_t rst_by_size, SE_ITEM_CFG *p_item_info);
/*
 * Find the key record of p_entry in one row read back from the hardware
 * (32 bytes for a 256-bit DDR row, else 64).  An entry is accepted only
 * where it fits the row; the scan always advances.  A hit copies the
 * result bytes behind the key and reports the entry's byte offset.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_data_parse(uint32_t item_type, uint32_t key_by_size, DPP_HASH_ENTRY *p_entry,
                                                 const uint8_t *p_item_data, uint32_t *p_data_offset);

/* ---- whole tables ---------------------------------------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_online_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no);
/* Delete every entry of the table found in the hardware (through a dump,
 * in rounds of 8224), and drop each one from the mirror as well. */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_offline_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no);
/* The same two, for the entries of the table that pick takes only. */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_online_delete_pick(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                         const DPP_HASH_ENTRY_PICK_T *pick);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_offline_delete_pick(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                          const DPP_HASH_ENTRY_PICK_T *pick);
/*
 * Read the table's entries from its bulk's reserved ZCAM into pDumpData.
 * *entryNum: in, the entries pDumpData can hold; out, the entries written.
 * The table's dump buffer must be registered for (queue, SDT).
 */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_table_only_zcam_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                           DPP_HASH_ENTRY *pDumpData, uint32_t *entryNum);
/* The same, for the entries pick takes only (the capacity counts those). */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_table_only_zcam_dump_pick(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                                DPP_HASH_ENTRY *pDumpData, uint32_t *entryNum,
                                                                const DPP_HASH_ENTRY_PICK_T *pick);
[[nodiscard]] DPP_STATUS dpp_dtb_sdt_hash_zcam_mono_space_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                               uint32_t fun_id, uint32_t bulk_id, uint8_t *p_data,
                                                               uint32_t *p_dump_len);
/*
 * Entries of the table in dumped rows.  *p_item_num: in, the capacity of
 * pOutData; out, the entries written.  Parsing stops at the capacity and
 * logs the truncation; *p_found (may be null) gets every entry seen.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_dump_hash_parse(HASH_ENTRY_CFG *p_hash_entry_cfg, uint32_t item_type,
                                                 const uint8_t *pdata, uint32_t dump_len, DPP_HASH_ENTRY *pOutData,
                                                 uint32_t *p_item_num, uint32_t *p_found);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_table_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_all_entry_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t hash_id);
[[nodiscard]] DPP_STATUS dpp_dtb_zcam_space_clr(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg, uint32_t queue_id,
                                                uint32_t fun_id);
[[nodiscard]] DPP_STATUS dpp_dtb_specify_zcam_space_clr(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg, uint32_t queue_id,
                                                        uint32_t fun_id, uint32_t bulk_id);
[[nodiscard]] DPP_STATUS dpp_hash_specify_entry_delete(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg, uint32_t hash_id,
                                                       uint32_t bulk_id);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_zcell_clr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t zcell_id);
/* rows start .. min(start + num, 512) - 1, at most 204 per DTB write */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_zcell_range_clr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t zcell_id,
                                                      uint32_t start_index, uint32_t num);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_zreg_clr(DPP_DEV_T *dev, uint32_t queue_id, uint32_t zblk_id, uint32_t zreg_id);

/* ---- elements --------------------------------------------------------------------------------------------- */
/* Append the write (or delete) element of the context's entry to the
 * batch; *p_dtb_len counts 16-byte units. */
[[nodiscard]] DPP_STATUS dpp_dtb_add_hash_buf_write(uint32_t dev_id, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                                    uint8_t *p_data_buff, uint32_t index, uint32_t *p_dtb_len);
[[nodiscard]] DPP_STATUS dpp_dtb_delete_hash_buf_write(uint32_t dev_id, HASH_ENTRY_CFG *p_hash_entry_cfg,
                                                       uint8_t *p_data_buff, uint32_t index, uint32_t *p_dtb_len);
/* The element of an entry: its whole row (ZCAM) or the entry alone (DDR).
 * p_entry->cmd: 16 bytes, p_entry->data: 64 bytes. */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_form_write(DPP_HASH_CFG *p_hash_cfg, DPP_HASH_RBKEY_INFO *p_rbkey_new,
                                                 uint32_t actu_key_size, DPP_DTB_ENTRY_T *p_entry,
                                                 uint32_t opr_mode);
[[nodiscard]] DPP_STATUS dpp_dtb_se_alg_zcam_data_write(uint32_t dev_id, uint32_t addr, const uint8_t *p_data,
                                                        DPP_DTB_ENTRY_T *p_entry);
[[nodiscard]] DPP_STATUS dpp_dtb_zcam_write_entry_data(uint32_t dev_id, uint32_t reg_sram_flag, uint32_t zgroup_id,
                                                       uint32_t zblock_id, uint32_t zcell_id, uint32_t sram_addr,
                                                       uint32_t mask, const uint8_t *p_data,
                                                       DPP_DTB_ENTRY_T *p_entry);
[[nodiscard]] DPP_STATUS dpp_dtb_ddr_hash_table_data_write(uint32_t dev_id, uint32_t base_addr, uint32_t rw_len,
                                                           uint32_t index, uint32_t ecc_en, const uint8_t *p_data,
                                                           DPP_DTB_ENTRY_T *p_entry);
/* The 64-byte image of a ZCAM row, in image order, from its entries. */
[[nodiscard]] DPP_STATUS dpp_hash_item_image_get(const SE_ITEM_CFG *p_item, uint8_t *p_image);
/* DDR index (units of the entry's width) of an entry in a DDR row. */
uint32_t dpp_hash_ddr_index_get(uint32_t key_type, uint32_t width_mode, uint32_t hw_addr, uint32_t entry_pos);

/* ---- mirror copies -------------------------------------------------------------------------------------------- */
/*
 * Copy, under the hash mutex, every mirror entry of the function whose
 * header equals `header` (0: every entry) into a new array (free it with
 * vexa_comm_free; null when there is none).
 */
[[nodiscard]] DPP_STATUS dpp_hash_soft_entry_copy(DPP_DEV_T *dev, DPP_HASH_CFG *p_hash_cfg, uint32_t fun_id,
                                                  uint8_t header, DPP_HASH_ENTRY_COPY_T **pp_arr,
                                                  uint32_t *p_num);
}

/*
 * dpp_dtb_hash_dma_insert and _delete for a caller that has just read the
 * table's hash descriptor with dpp_hash_sdt_get (for the key header): the
 * batches take their parameters from *p_sdt instead of reading it again.
 * Null p_sdt reads it, as the two functions above do.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_hash_dma_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                 const DPP_SDTTBL_HASH_T *p_sdt, uint32_t entry_num,
                                                 DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry, uint32_t *element_id);
[[nodiscard]] DPP_STATUS dpp_dtb_hash_dma_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                 const DPP_SDTTBL_HASH_T *p_sdt, uint32_t entry_num,
                                                 DPP_DTB_HASH_ENTRY_INFO_T *p_arr_hash_entry, uint32_t *element_id);

#endif /* DPP_HASH_DTB_H */
