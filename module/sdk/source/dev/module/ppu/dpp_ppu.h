/*
 * PPU settings the module makes itself: which clusters and instruction
 * memories are in use, one SDT descriptor into a cluster's copy of the SDT
 * table, the coprocessor's 320-bit thash (RSS) key through the firmware,
 * the PPU debug mode, and the packet receiver's input-port enables.
 *
 * None of the registers here is in the DTB4K window: every access is an
 * agent message.
 */
#ifndef DPP_PPU_H
#define DPP_PPU_H

#include "dpp_sdt.h"

#define DPP_PPU_DEV_ID_MAX 1u
#define DPP_PPU_CLS_NUM 6u                 /* clusters 0..5 */
#define DPP_PPU_CLS_ID_MAX 5u
#define DPP_PPU_INSTR_MEM_NUM 3u           /* memory i feeds clusters 2i and 2i+1 */
#define DPP_PPU_INSTR_MEM_ID_MAX 2u
#define DPP_PPU_CLS_BITMAP_MAX 0x3Fu
#define DPP_PPU_SDT_INDEX_MAX 255u
#define DPP_PPU_CLS_STOP_RC 1u             /* SDT write to a stopped cluster */

#define DPP_PKTRX_PORT_MAX 118u            /* input ports 0..118 */
#define DPP_PKTRX_PORT_PER_REG 32u

/* Reads of the debug valid flag after the first, and the sleep between two. */
#define DPP_PPU_DEBUG_VLD_RETRY 102u
#define DPP_PPU_DEBUG_VLD_SLEEP_MIN_US 5u
#define DPP_PPU_DEBUG_VLD_SLEEP_MAX_US 10u

typedef struct dpp_ppu_cls_bitmap_t {
    uint32_t cls_use[DPP_PPU_CLS_NUM];         /* 0: cluster stopped */
    uint32_t instr_mem[DPP_PPU_INSTR_MEM_NUM];
} DPP_PPU_CLS_BITMAP_T;

/* The 320-bit key, most significant word first. */
typedef struct dpp_ppu_ppu_cop_thash_rsk_t {
    uint32_t rsk_319_288;
    uint32_t rsk_287_256;
    uint32_t rsk_255_224;
    uint32_t rsk_223_192;
    uint32_t rsk_191_160;
    uint32_t rsk_159_128;
    uint32_t rsk_127_096;
    uint32_t rsk_095_064;
    uint32_t rsk_063_032;
    uint32_t rsk_031_000;
} DPP_PPU_PPU_COP_THASH_RSK_T;
static_assert(sizeof(DPP_PPU_PPU_COP_THASH_RSK_T) == 40 &&
              offsetof(DPP_PPU_PPU_COP_THASH_RSK_T, rsk_031_000) == 36);

extern "C" {
/* By device; filled at load, never cleared. */
extern DPP_PPU_CLS_BITMAP_T g_ppu_cls_bit_map[DPP_PPU_DEV_ID_MAX + 1];

[[nodiscard]] DPP_STATUS dpp_ppu_cls_use_set(uint32_t dev_id, uint32_t cluster_id, uint32_t flag);
/* The stored flag itself, or 0x1205 on a bad argument. */
[[nodiscard]] uint32_t dpp_ppu_cls_use_get(uint32_t dev_id, uint32_t cluster_id);
[[nodiscard]] DPP_STATUS dpp_ppu_instr_mem_set(uint32_t dev_id, uint32_t mem_id, uint32_t flag);
/* Bit i: cluster i in use; memory i in use when cluster 2i or 2i+1 is. */
[[nodiscard]] DPP_STATUS dpp_ppu_parse_cls_bitmap(uint32_t dev_id, uint32_t bitmap);

/* Entry `index` of cluster cluster_id's SDT copy; 1 when the cluster is stopped. */
[[nodiscard]] DPP_STATUS dpp_ppu_sdt_tbl_write(DPP_DEV_T *dev, uint32_t cluster_id, uint32_t index,
                                               const DPP_SDT_TBL_DATA_T *p_sdt_data);

[[nodiscard]] DPP_STATUS dpp_ppu_ppu_cop_thash_rsk_set(DPP_DEV_T *dev, DPP_PPU_PPU_COP_THASH_RSK_T *p_para);
[[nodiscard]] DPP_STATUS dpp_ppu_ppu_cop_thash_rsk_get(DPP_DEV_T *dev,
                                                       DPP_PPU_PPU_COP_THASH_RSK_T *p_ppu_cop_thash_rsk);

[[nodiscard]] DPP_STATUS dpp_ppu_debug_en_set(DPP_DEV_T *dev, uint32_t enable);
[[nodiscard]] DPP_STATUS dpp_ppu_debug_valid_get(DPP_DEV_T *dev, uint32_t *p_valid);

/* Input port port_no (0..118) of the packet receiver on (flag 1) or off. */
[[nodiscard]] DPP_STATUS dpp_pktrx_port_en_set(DPP_DEV_T *dev, uint32_t port_no, uint32_t flag);
}

#endif /* DPP_PPU_H */
