/*
 * Hash configuration writers: the reservation and DDR decisions of the
 * hash model (dpp_hash.h) turned into values of the search-engine
 * registers (dpp_se.h) of the configuration's device.
 *
 * Each writer reads the register it changes, replaces its own part and
 * writes the register back, so the other functions', bulks' and units'
 * parts stay as the register held them.  Like the families below them
 * they take no lock: they are run while a device is configured.
 */
#ifndef DPP_SE_HASH_CFG_H
#define DPP_SE_HASH_CFG_H

#include "dpp_hash.h"
#include "dpp_se.h"

#define DPP_HASH_CRC_SEL_MASK 0x3u

extern "C" {
/* Bulk bulk_id (0..7) of hash function hash_id (0..3) searches only its reserved ZCAM. */
[[nodiscard]] DPP_STATUS dpp_hash_bulk_mono_flags_write(DPP_SE_CFG *p_se_cfg, uint32_t hash_id, uint32_t bulk_id);

/* Zcell p_zcell_cfg->zcell_idx (0..127) reserved for its bulk_id (0..7). */
[[nodiscard]] DPP_STATUS dpp_hash_zcell_mono_write(DPP_SE_CFG *p_se_cfg, const SE_ZCELL_CFG *p_zcell_cfg);

/*
 * Zreg zreg_id of zblock zblk_idx (0..31) reserved for bulk_id (0..7).  A
 * zreg id above 3 is traced, the register is written back unchanged and
 * 0x1205 returned.
 */
[[nodiscard]] DPP_STATUS dpp_hash_zreg_mono_write(DPP_SE_CFG *p_se_cfg, uint32_t bulk_id, uint32_t zblk_idx,
                                                  uint32_t zreg_id);

/* DDR search of fun_id on, with bulk bulk_id in the width of its area
 * (DDR_WIDTH_256b or DDR_WIDTH_512b; another width: 0x1205, nothing written). */
[[nodiscard]] DPP_STATUS dpp_hash_ext_cfg_write(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t bulk_id,
                                                const HASH_DDR_CFG *p_ddr_cfg);
/* DDR search of fun_id off, every bulk 256 bits wide. */
[[nodiscard]] DPP_STATUS dpp_hash_ext_cfg_clr(DPP_SE_CFG *p_se_cfg, uint32_t fun_id);

/* Depth of bulk bulk_id's table: log2 of the area's item_num, which must be
 * a power of two (else the N-power line and 0x5400C, nothing written). */
[[nodiscard]] DPP_STATUS dpp_hash_tbl_depth_write(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t bulk_id,
                                                  const HASH_DDR_CFG *p_ddr_cfg);
/* Depth 18 for the eight tables of fun_id. */
[[nodiscard]] DPP_STATUS dpp_hash_tbl_depth_clr(DPP_SE_CFG *p_se_cfg, uint32_t fun_id);

/* DDR CRC selector of bulk bulk_id of fun_id: crc_sel & 3. */
[[nodiscard]] DPP_STATUS dpp_hash_tbl_crc_poly_write(DPP_SE_CFG *p_se_cfg, uint32_t fun_id, uint32_t bulk_id,
                                                     uint32_t crc_sel);
}

#endif /* DPP_SE_HASH_CFG_H */
