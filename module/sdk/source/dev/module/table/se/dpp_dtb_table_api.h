/*
 * Direct tables over DTB: eRAM tables (SMMU0, 128-bit rows) and DDR tables
 * (SMMU1, 512-bit rows) addressed by entry index alone.
 *
 * Writes and clears pack as many write commands as fit into one down
 * element and issue it; a longer run goes out in several blocks, in array
 * order, and the first failing block ends it (blocks before it stay
 * written).  Reads dump the row that holds the entry and cut the entry out
 * of it.  Tables with an SDT entry are named by SDT number; the raw forms
 * take a base address instead.
 *
 * Entry data is handed over as host-order 32-bit words, most significant
 * word first: word 0 of a 128-bit entry is row bits 127..96, word 0 of a
 * 64-bit entry its bits 63..32, and a 1-bit entry is bit 0 of word 0.
 *
 * No lock of its own: each block is one element under the queue's locking.
 */
#ifndef DPP_DTB_TABLE_API_H
#define DPP_DTB_TABLE_API_H

#include "dpp_dtb_table.h"
#include "dpp_sdt.h"

/* eRAM: 0x80000 rows of 128 bits; a write names a bit address (26 bits). */
#define DPP_DTB_ERAM_ROW_MAX 0x7FFFFu
#define DPP_DTB_ERAM_ROW_BITS 128u
#define DPP_DTB_ERAM_ROW_WORDS 4u
/* rows one eRAM dump command can name (tb_depth, 20 bits) */
#define DPP_DTB_ERAM_DUMP_DEPTH_MAX 0xFFFFFu

/* DDR: a table base counts in units of 1024 rows of 512 bits. */
#define DPP_DTB_DDR_ROW_WORDS 16u
#define DPP_DTB_DDR_ROWS_PER_BASE 1024u
#define DPP_DTB_DDR_BASE_ADDR_MAX 0xFFFFFu     /* baddr of a write, 20 bits */
#define DPP_DTB_DDR_RW_ADDR_MAX 0x3FFFFFFFu    /* rw_addr of a write, 30 bits */
#define DPP_DTB_DDR_DUMP_ROW_MAX 0x3FFFFFFFu   /* base_addr of a DDR dump, 30 bits */
#define DPP_DTB_DDR_RD_LEN_MAX 2u              /* an SDT's ddr3_rw_len: 128, 256, 512 bits */

/* Entries per down block (16368 bytes at most go out in one element). */
#define DPP_DTB_DOWN_BLOCK_BUFF_SIZE 16384u
#define DPP_DTB_ERAM128_BATCH_NUM 511u         /* command + 16 data bytes */
#define DPP_DTB_ERAM64_BATCH_NUM 1023u         /* 64-bit and 1-bit: data in the command */

/* An eRAM write whose row lies past the last row: the value one. */
#define DPP_DTB_ERAM_INDEX_RANGE_RC 1u
/* A whole-table dump given an entry without a data buffer: the value one. */
#define DPP_DTB_DUMP_DATA_NULL_RC 1u

/* One entry of a direct table: its index and its data words. */
typedef struct dpp_dtb_eram_entry_info_t {
    uint32_t index;
    uint32_t *p_data;
} DPP_DTB_ERAM_ENTRY_INFO_T;

typedef struct dpp_dtb_ddr_entry_info_t {
    uint32_t index;
    uint32_t *p_data;
} DPP_DTB_DDR_ENTRY_INFO_T;

/* Where a whole-table dump starts (an entry index). */
typedef struct dpp_dtb_dump_index_t {
    uint32_t index;
} DPP_DTB_DUMP_INDEX_T;

extern "C" {
/*
 * Row and position of an entry for a table mode (DPP_ERAM128_MODE_E):
 * 1-bit: row index >> 7, bit index & 0x7F; 64-bit: row index >> 1, half
 * index & 1; 128-bit: row index.  Every other mode gives row 0, position 0.
 */
[[nodiscard]] DPP_STATUS dtb_eram_index_cal(DPP_DEV_T *dev, uint32_t mode, uint32_t index, uint32_t *p_row,
                                            uint32_t *p_position);

/* ---- command builders: one entry into p_entry (cmd and data buffers set by the caller) ---- */
/* mode: operation code 0..3 (128, 64, 1 bit; 3 builds nothing); addr: bit address */
[[nodiscard]] DPP_STATUS dpp_dtb_smmu0_write_entry_data(DPP_DEV_T *dev, uint32_t mode, uint32_t addr,
                                                        const uint32_t *p_data, DPP_DTB_ENTRY_T *p_entry);
/* entry index of a region starting at row base_addr; wrt_mode 0..2.  A row
 * past 0x7FFFF gives 1 ("index out of range"). */
[[nodiscard]] DPP_STATUS dpp_dtb_se_smmu0_ind_write(DPP_DEV_T *dev, uint32_t base_addr, uint32_t index,
                                                    uint32_t wrt_mode, const uint32_t *p_data,
                                                    DPP_DTB_ENTRY_T *p_entry);
/* (rw_len + 1) x 16 data bytes follow the command */
[[nodiscard]] DPP_STATUS dpp_dtb_smmu1_write_entry_data(uint32_t dev_id, uint32_t rw_len, uint32_t v46_flag,
                                                        uint32_t lpm_wr_vld, uint32_t base_addr, uint32_t index,
                                                        uint32_t ecc_en, const uint32_t *p_data,
                                                        DPP_DTB_ENTRY_T *p_entry);
/* rw_len 0..3, ecc_en 0..1, base_addr and index within their command fields */
[[nodiscard]] DPP_STATUS dpp_dtb_ddr_dir_table_data_write(uint32_t dev_id, uint32_t base_addr, uint32_t rw_len,
                                                          uint32_t index, uint32_t ecc_en, const uint32_t *p_data,
                                                          DPP_DTB_ENTRY_T *p_entry);

/* ---- batched writes; element_id receives the last element used ---- */
/* one block: entry_num 1..511 (operation 0) or 1..1023 (operations 1, 2) */
[[nodiscard]] DPP_STATUS dpp_dtb_smmu0_data_write_cycle(DPP_DEV_T *dev, uint32_t queue_id,
                                                        uint32_t smmu0_base_addr, uint32_t smmu0_wr_mode,
                                                        uint32_t entry_num, DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr,
                                                        uint32_t *element_id);
[[nodiscard]] DPP_STATUS dpp_dtb_smmu0_data_write(DPP_DEV_T *dev, uint32_t queue_id, uint32_t smmu0_base_addr,
                                                  uint32_t smmu0_wr_mode, uint32_t entry_num,
                                                  DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr, uint32_t *element_id);
/*
 * SDT eRAM tables (table modes 1-bit, 64-bit, 128-bit).  Every index must
 * lie below the table's depth (0x1205 before anything is built).
 */
[[nodiscard]] DPP_STATUS dpp_dtb_eram_dma_write_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                      uint32_t entry_num, DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr,
                                                      uint32_t *element_id);
/* entry_num 0 writes nothing and succeeds */
[[nodiscard]] DPP_STATUS dpp_dtb_eram_dma_write(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                uint32_t entry_num, DPP_DTB_ERAM_ENTRY_INFO_T *p_entry_arr,
                                                uint32_t *element_id);
/* one DDR block; ddr_wr_mode is the command's rw_len (511, 341, 204, 204 entries at most) */
[[nodiscard]] DPP_STATUS dpp_dtb_smmu1_data_write_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t ddr_base_addr,
                                                        uint32_t ddr_wr_mode, uint32_t ddr_ecc_en,
                                                        uint32_t entry_num, DPP_DTB_DDR_ENTRY_INFO_T *p_entry_arr,
                                                        uint32_t *element_id);

/* ---- clearing: zeros written to a run of entries ---- */
[[nodiscard]] DPP_STATUS dpp_dtb_smmu0_flush_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t smmu0_base_addr,
                                                   uint32_t smmu0_wr_mode, uint32_t start_index, uint32_t entry_num,
                                                   uint32_t *element_id);
[[nodiscard]] DPP_STATUS dpp_dtb_smmu0_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t smmu0_base_addr,
                                             uint32_t smmu0_wr_mode, uint32_t start_index, uint32_t entry_num,
                                             uint32_t *element_id);
/* every entry 0 .. depth - 1 of an SDT eRAM table */
[[nodiscard]] DPP_STATUS dpp_dtb_eram_table_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no);
[[nodiscard]] DPP_STATUS dpp_dtb_smmu1_flush_cycle(DPP_DEV_T *dev, uint32_t queue_id, uint32_t ddr_base_addr,
                                                   uint32_t ddr_wr_mode, uint32_t ddr_ecc_en, uint32_t start_index,
                                                   uint32_t entry_num, uint32_t *element_id);
/* entries 0 .. entry_num - 1 */
[[nodiscard]] DPP_STATUS dpp_dtb_smmu1_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t ddr_base_addr,
                                             uint32_t ddr_wr_mode, uint32_t ddr_ecc_en, uint32_t entry_num,
                                             uint32_t *element_id);

/* ---- reads ---- */
/* entry index (below the depth) of an SDT eRAM table into p_data: one,
 * two or four words by width */
[[nodiscard]] DPP_STATUS dpp_dtb_eram_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                               DPP_DTB_ERAM_ENTRY_INFO_T *p_dump_eram_entry);
/* the same for a raw region at row base_addr with table mode rd_mode; the
 * counter is only read, never cleared */
[[nodiscard]] DPP_STATUS dpp_dtb_eram_stat_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr,
                                                    uint32_t rd_mode, uint32_t index, uint32_t *p_data);
/* one DDR entry of an SDT table: 16 << ddr3_rw_len bytes */
[[nodiscard]] DPP_STATUS dpp_dtb_ddr_data_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                              DPP_DTB_DDR_ENTRY_INFO_T *p_dump_ddr_entry);

/* ---- whole-table dumps ----
 * They dump into the buffer registered for sdt_no on the queue
 * (dpp_dtb_sdt_dump_buff_attach or DtbSdtDumpBuff); the caller holds the
 * queue's registry mutex across the registration, the dump and the
 * detach, and reports the dump's status to the detach.
 */
/* depth rows from start_index rows past the table's base into p_data
 * (depth x 4 words); 0xd16 when the registered buffer is smaller */
[[nodiscard]] DPP_STATUS dpp_dtb_sdt_eram_table_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                     uint32_t start_index, uint32_t depth, uint32_t *p_data,
                                                     uint32_t *element_id);
/*
 * Entries start_index.index .. depth - 1 into p_dump_data_arr (which holds
 * that many entries, each with its own data buffer); *entry_num receives
 * their count and *finish_flag 1.  A 1-bit table fills no entries.
 * next_start_index is not written.
 */
[[nodiscard]] DPP_STATUS dpp_dtb_eram_table_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                 DPP_DTB_DUMP_INDEX_T *start_index,
                                                 DPP_DTB_ERAM_ENTRY_INFO_T *p_dump_data_arr, uint32_t *entry_num,
                                                 DPP_DTB_DUMP_INDEX_T *next_start_index, uint32_t *finish_flag);
}

#endif /* DPP_DTB_TABLE_API_H */
