/*
 * Search-engine registers: single eRAM (SMMU0) entries read and written
 * through the CPU indirect registers, and the SE4K register families that
 * configure zblocks, ZCAM reservations, the hash DDR extension, the hash
 * table depths and the DDR CRC selection.
 *
 * eRAM addressing: a table starts at row base_addr (0..0x7FFFF, 128-bit
 * rows); the indirect command names a bit address, row << 7 plus the
 * entry's bit offset in the table.  The width code of a write command is
 * the operation code (0 = 128, 1 = 64, 2 = 1 bit); a read-and-clear command
 * encodes its width differently (0 = 128, 2 = 64, 1 = 32 bits), and a read
 * that keeps the entry always fetches the whole row and cuts the entry out
 * here.  Result words of a read: RDAT0 lands in the last word.
 *
 * An indirect access holds the device's SMMU0 mutex for its whole register
 * sequence (ready check, data, command, completion, read-back), so two of
 * them on one device never interleave.  The register families take no
 * lock: they are written while a device is configured.
 */
#ifndef DPP_SE_H
#define DPP_SE_H

#include "dpp_dev.h"
#include "dpp_dtb_table.h"

#define DPP_SE_ERAM_ROW_MAX 0x7FFFFu          /* last 128-bit eRAM row */
#define DPP_SE_ERAM_ROW_BITS 128u
#define DPP_SE_ERAM_ADDR_MASK 0x3FFFF80u      /* row part of a 26-bit bit address */
#define DPP_SE_DONE_CHECK_TIMES 10002u        /* reads of a handshake bit before giving up */
/* An index beyond the eRAM, a handshake that never completes and a
 * read-and-clear of one bit: the value one. */
#define DPP_SE_SMMU0_FAIL_RC 1u

#define DPP_SE_ZBLK_MAX 31u
#define DPP_SE_HASH_ID_MAX 3u
#define DPP_SE_BULK_ID_MAX 7u
#define DPP_SE_ZREG_ID_MAX 3u
#define DPP_SE_HASH_TBL_DEPTH_DEFAULT 18u      /* log2 of the power-up bucket count */

/* keep or clear the entry a read returns */
typedef enum dpp_eram128_rd_clr_mode_e : uint32_t {
    RD_MODE_HOLD = 0,
    RD_MODE_CLEAR = 1,
} DPP_ERAM128_RD_CLR_MODE_E;

extern "C" {
/*
 * Read reg_no (element 0, 0) until bit pos is 1, at most 10002 times.
 * A failing read is traced and returned; no success gives 1.
 */
[[nodiscard]] DPP_STATUS dpp_se_done_status_check(DPP_DEV_T *dev, uint32_t reg_no, uint32_t pos);

/*
 * Entry `index` of the eRAM table at row base_addr, wrt_mode 0..2
 * (ERAM128_OPR_128b, _64b, _1b).  p_data: 4 words (128 bits, word 0 the
 * row's most significant), 2 words (64 bits, word 0 the high half) or
 * 1 word (bit 0).  An entry beyond the eRAM gives the index-out-of-range
 * line and 1, a base_addr + index that wraps 0x1205; both before any
 * register is touched.
 */
[[nodiscard]] DPP_STATUS dpp_se_smmu0_ind_write(DPP_DEV_T *dev, uint32_t base_addr, uint32_t index,
                                                uint32_t wrt_mode, const uint32_t *p_data);

/*
 * Entry `index` of the eRAM table at row base_addr, rd_mode 0..3
 * (ERAM128_OPR_128b, _64b, _1b, _32b), rd_clr_mode RD_MODE_HOLD or
 * RD_MODE_CLEAR (the entry is zeroed by the read; not for 1 bit, which
 * gives 1).  p_data gets 4 words (128 bits), 2 words (64 bits, word 0 the
 * high half), or 1 word (32 bits; 1 bit as 0 or 1).  Ranges as for the
 * write.
 */
[[nodiscard]] DPP_STATUS dpp_se_smmu0_ind_read(DPP_DEV_T *dev, uint32_t base_addr, uint32_t index, uint32_t rd_mode,
                                               uint32_t rd_clr_mode, uint32_t *p_data);

/* ---- SE4K register families (zblock registers: zgroup zblk_idx / 8, zblock zblk_idx % 8) ---- */
/* zblk_idx 0..31: service_sel 0..1 (0 hash), hash_id 0..3 (the zblock's hash function), enable 0..1 */
[[nodiscard]] DPP_STATUS dpp_se_zblk_serv_cfg_set(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t serv_sel,
                                                  uint32_t hash_id, uint32_t enable);
[[nodiscard]] DPP_STATUS dpp_se_zblk_serv_cfg_get(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t *p_serv_sel,
                                                  uint32_t *p_hash_id, uint32_t *p_enable);

/* Reservation of the four zcells of a zblock: owning bulk 0..7 and mono flag 0..1 each. */
[[nodiscard]] DPP_STATUS dpp_se_zcell_mono_cfg_set(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t zcell0_bulk_id,
                                                   uint32_t zcell0_mono_flag, uint32_t zcell1_bulk_id,
                                                   uint32_t zcell1_mono_flag, uint32_t zcell2_bulk_id,
                                                   uint32_t zcell2_mono_flag, uint32_t zcell3_bulk_id,
                                                   uint32_t zcell3_mono_flag);
[[nodiscard]] DPP_STATUS dpp_se_zcell_mono_cfg_get(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t *p_zcell0_bulk_id,
                                                   uint32_t *p_zcell0_mono_flag, uint32_t *p_zcell1_bulk_id,
                                                   uint32_t *p_zcell1_mono_flag, uint32_t *p_zcell2_bulk_id,
                                                   uint32_t *p_zcell2_mono_flag, uint32_t *p_zcell3_bulk_id,
                                                   uint32_t *p_zcell3_mono_flag);

/* The same for the four zregs of a zblock. */
[[nodiscard]] DPP_STATUS dpp_se_zreg_mono_cfg_set(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t zreg0_bulk_id,
                                                  uint32_t zreg0_mono_flag, uint32_t zreg1_bulk_id,
                                                  uint32_t zreg1_mono_flag, uint32_t zreg2_bulk_id,
                                                  uint32_t zreg2_mono_flag, uint32_t zreg3_bulk_id,
                                                  uint32_t zreg3_mono_flag);
[[nodiscard]] DPP_STATUS dpp_se_zreg_mono_cfg_get(DPP_DEV_T *dev, uint32_t zblk_idx, uint32_t *p_zreg0_bulk_id,
                                                  uint32_t *p_zreg0_mono_flag, uint32_t *p_zreg1_bulk_id,
                                                  uint32_t *p_zreg1_mono_flag, uint32_t *p_zreg2_bulk_id,
                                                  uint32_t *p_zreg2_mono_flag, uint32_t *p_zreg3_bulk_id,
                                                  uint32_t *p_zreg3_mono_flag);

/* Per hash function, one bit per bulk (0..0xFF): the bulk searches only its reserved ZCAM. */
[[nodiscard]] DPP_STATUS dpp_se_hash_zcam_mono_flags_set(DPP_DEV_T *dev, uint32_t hash0_mono_flag,
                                                         uint32_t hash1_mono_flag, uint32_t hash2_mono_flag,
                                                         uint32_t hash3_mono_flag);
[[nodiscard]] DPP_STATUS dpp_se_hash_zcam_mono_flags_get(DPP_DEV_T *dev, uint32_t *p_hash0_mono_flag,
                                                         uint32_t *p_hash1_mono_flag, uint32_t *p_hash2_mono_flag,
                                                         uint32_t *p_hash3_mono_flag);

/* DDR extension of hash function hash_id: ext_mode one bit per bulk (1 = 512-bit
 * buckets, 0..0xFF), flag 0..1 (DDR search on). */
[[nodiscard]] DPP_STATUS dpp_se_hash_ext_cfg_set(DPP_DEV_T *dev, uint32_t hash_id, uint32_t ext_mode,
                                                 uint32_t flag);
[[nodiscard]] DPP_STATUS dpp_se_hash_ext_cfg_get(DPP_DEV_T *dev, uint32_t hash_id, uint32_t *p_ext_mode,
                                                 uint32_t *p_flag);

/* DDR depth of the eight tables (bulks) of hash function hash_id, log2 of
 * the bucket count, 0..0xFF each; the register of tables 3..0 is written
 * first. */
[[nodiscard]] DPP_STATUS dpp_se_hash_tbl_depth_set(DPP_DEV_T *dev, uint32_t hash_id, uint32_t hash_tbl0_depth,
                                                   uint32_t hash_tbl1_depth, uint32_t hash_tbl2_depth,
                                                   uint32_t hash_tbl3_depth, uint32_t hash_tbl4_depth,
                                                   uint32_t hash_tbl5_depth, uint32_t hash_tbl6_depth,
                                                   uint32_t hash_tbl7_depth);
[[nodiscard]] DPP_STATUS dpp_se_hash_tbl_depth_get(DPP_DEV_T *dev, uint32_t hash_id, uint32_t *p_hash_tbl0_depth,
                                                   uint32_t *p_hash_tbl1_depth, uint32_t *p_hash_tbl2_depth,
                                                   uint32_t *p_hash_tbl3_depth, uint32_t *p_hash_tbl4_depth,
                                                   uint32_t *p_hash_tbl5_depth, uint32_t *p_hash_tbl6_depth,
                                                   uint32_t *p_hash_tbl7_depth);

/* DDR CRC selectors of hash function hash_id: 2 bits per bulk (bulk b at
 * bits 2b + 1 .. 2b), 0..0xFFFF.  Functions 0 and 1 share one register, 2
 * and 3 another: the set reads it and keeps the other function's word. */
[[nodiscard]] DPP_STATUS dpp_se_hash_crc_cfg_set(DPP_DEV_T *dev, uint32_t hash_id, uint32_t crc_cfg);
[[nodiscard]] DPP_STATUS dpp_se_hash_crc_cfg_get(DPP_DEV_T *dev, uint32_t hash_id, uint32_t *p_crc_cfg);
}

#endif /* DPP_SE_H */
