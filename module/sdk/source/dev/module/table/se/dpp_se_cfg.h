/*
 * Search-engine configuration of a device: the 32 zblocks of ZCAM with
 * their zcells, zregs and rows, the 8 function slots, and the store that
 * finds a device's configuration by its PCIe slot.  Also the software
 * record of each hash bulk's DDR area (SMMU1).
 *
 * Geometry: zblock z (0..31) sits in zgroup z / 8 as zblock z % 8 of the
 * group; zcell j of zblock z has the global index 4z + j (0..127) and 512
 * rows of 512 bits; each zblock also has 4 zregs of one row each.
 */
#ifndef DPP_SE_CFG_H
#define DPP_SE_CFG_H

#include "dpp_dev.h"
#include "vexa_comm_double_link.h"
#include "vexa_comm_rb_tree.h"

#define SE_ZBLK_NUM 32u
#define SE_ZCELL_NUM 4u                          /* per zblock */
#define SE_ZREG_NUM 4u                           /* per zblock */
#define SE_ZCELL_TOTAL (SE_ZBLK_NUM * SE_ZCELL_NUM)   /* 128 */
#define SE_RAM_DEPTH 512u                        /* rows per zcell */
#define SE_ITEM_WIDTH_BYTES 64u                  /* one row */
#define SE_ITEM_UNITS 4u                         /* 128-bit units per row */
#define SE_FUN_NUM 8u                            /* function slots per device */
#define SE_ZGROUP_ZBLK_NUM 8u
#define SE_ZREG_SRAM_FIRST 13u                   /* zreg i is SRAM address 13 + i */

#define DPP_SE_DEV_ID_MAX 1u
#define DPP_SE_SLOT_MAX 64u
#define DPP_SE_REG_BASE 0x280000u

/* zcell and zreg flag bit 0: reserved by a bulk */
#define SE_RAM_FLAG_MONO 0x1u

/* Row hardware address: mask 20..17, zreg flag 16, zgroup 15..14,
 * zblock 13..11, zcell 10..9, row (SRAM address) 8..0. */
#define SE_HW_ADDR_ZCELL_BASE 0x1E0000u
#define SE_HW_ADDR_ZREG_BASE 0x1F0000u

typedef enum se_fun_type : uint32_t {
    FUN_HASH = 1,
    FUN_LPM = 2,
    FUN_ACL = 3,
} SE_FUN_TYPE;

typedef enum se_item_type : uint32_t {
    ITEM_INVALID = 0,
    ITEM_RAM = 1,       /* zcell row */
    ITEM_DDR_256 = 2,
    ITEM_DDR_512 = 3,
    ITEM_REG = 4,       /* zreg */
} SE_ITEM_TYPE;

/* One memory row: up to four entries in 128-bit units. */
typedef struct se_item_cfg_t {
    D_HEAD item_list;        /* entries in the row (DPP_HASH_RBKEY_INFO) */
    uint32_t item_index;     /* row index, zreg id or DDR bucket */
    uint32_t hw_addr;
    uint32_t bulk_id;
    uint32_t item_type;      /* SE_ITEM_TYPE */
    uint8_t wrt_mask;        /* units in use: bit 3 = unit 0 ... bit 0 = unit 3 */
    uint8_t valid;
    uint8_t pad[2];
} SE_ITEM_CFG;

typedef struct se_zcell_cfg_t {
    uint8_t flag;            /* SE_RAM_FLAG_MONO */
    uint32_t bulk_id;        /* owner while reserved */
    uint32_t zcell_idx;      /* global 0..127 */
    uint16_t mask_len;
    uint8_t is_used;         /* owned by a hash function */
    uint8_t is_share;
    uint32_t item_used;
    SE_ITEM_CFG item_info[SE_RAM_DEPTH];
    D_NODE zcell_dn;         /* data: this zcell */
    VEXA_RB_TN zcell_avl;    /* key: this zcell (not used by the hash code) */
} SE_ZCELL_CFG;

typedef struct se_zreg_cfg_t {
    uint8_t flag;            /* SE_RAM_FLAG_MONO */
    uint8_t pad[3];
    uint32_t bulk_id;
    SE_ITEM_CFG item_info;
} SE_ZREG_CFG;

typedef struct se_zblk_cfg_t {
    uint32_t zblk_idx;
    uint16_t is_used;        /* owned by a hash function */
    uint16_t zcell_bm;
    uint16_t hash_arg;       /* CRC-16 polynomial */
    uint16_t pad;
    SE_ZCELL_CFG zcell_info[SE_ZCELL_NUM];
    SE_ZREG_CFG zreg_info[SE_ZREG_NUM];
    D_NODE zblk_dn;          /* data: this zblock */
} SE_ZBLK_CFG;

typedef struct func_id_info_t {
    void *fun_ptr;           /* a hash function's DPP_HASH_CFG */
    uint8_t fun_type;        /* SE_FUN_TYPE */
    uint8_t fun_id;
    uint8_t is_used;
    uint8_t pad;
} FUNC_ID_INFO;

/* Memory resources of a function. */
typedef struct share_ram_t {
    uint32_t zblk_array[SE_ZBLK_NUM];   /* zblock indices in the order given */
    D_HEAD zblk_list;                   /* zblocks, by index */
    D_HEAD zcell_free_list;             /* zcells, by global index */
} SHARE_RAM;

struct dpp_se_cfg_t;
typedef DPP_STATUS (*DPP_SE_WRITE32_FUN)(struct dpp_se_cfg_t *p_se_cfg, uint32_t addr, uint32_t data);
typedef DPP_STATUS (*DPP_SE_READ32_FUN)(struct dpp_se_cfg_t *p_se_cfg, uint32_t addr, uint32_t *p_data);
typedef DPP_STATUS (*DPP_SE_AS_RSLT_WRT_FUNCTION)(uint32_t dev_id, uint32_t base_addr, uint32_t index,
                                                  const uint8_t *p_data);

typedef struct dpp_se_cfg_t {
    SE_ZBLK_CFG zblk_info[SE_ZBLK_NUM];
    FUNC_ID_INFO fun_info[SE_FUN_NUM];
    SHARE_RAM route_shareram;            /* not used by the hash code */
    uint32_t reg_base;
    DPP_SE_WRITE32_FUN p_write32_fun;    /* left empty */
    DPP_SE_READ32_FUN p_read32_fun;      /* left empty */
    uint32_t lpm_flags;
    void *p_client;
    DPP_DEV_T dev;
    uint32_t dev_id;
    DPP_SE_AS_RSLT_WRT_FUNCTION p_as_rslt_wrt_fun;   /* left empty */
} DPP_SE_CFG;

/* Software record of a hash bulk's DDR area. */
#define DPP_SMMU1_HASH_ID_NUM 4u
#define DPP_SMMU1_HASH_BULK_NUM 8u
#define DPP_SMMU1_HASH_BADDR_MAX 0xFFFFFu

typedef struct smmu1_kschd_hash_ddr_cfg_t {
    uint32_t baddr;    /* DDR base, 0..0xFFFFF */
    uint32_t crcen;    /* ECC enable */
    uint32_t mode;     /* 1 once set */
} SMMU1_KSCHD_HASH_DDR_CFG_T;

extern "C" {
/* Configuration of each PCIe slot; null when the slot has none.  Whoever
 * frees a configuration clears its entry first (dpp_se_cfg_set with null). */
extern DPP_SE_CFG *dpp_se_cfg[DPP_SE_SLOT_MAX];
extern SMMU1_KSCHD_HASH_DDR_CFG_T g_smmu1_kschd_hash[DPP_DEV_CHANNEL_MAX][DPP_SMMU1_HASH_ID_NUM]
                                                   [DPP_SMMU1_HASH_BULK_NUM];

[[nodiscard]] DPP_STATUS dpp_se_init(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg);
[[nodiscard]] DPP_STATUS dpp_se_client_init(DPP_SE_CFG *p_se_cfg, void *p_client);
/* A null p_se_cfg clears the slot's entry. */
[[nodiscard]] DPP_STATUS dpp_se_cfg_set(DPP_DEV_T *dev, DPP_SE_CFG *p_se_cfg);
[[nodiscard]] DPP_STATUS dpp_se_cfg_get(DPP_DEV_T *dev, DPP_SE_CFG **p_se_cfg);
/* By slot number, for callers without a device handle (0x1201 when empty). */
[[nodiscard]] DPP_STATUS dpp_se_cfg_get_by_slot(uint32_t slot, DPP_SE_CFG **p_se_cfg);

[[nodiscard]] DPP_STATUS dpp_se_fun_init(DPP_SE_CFG *p_se_cfg, uint32_t id, uint32_t fun_type);
[[nodiscard]] DPP_STATUS dpp_se_fun_deinit(DPP_SE_CFG *p_se_cfg, uint32_t id, uint32_t fun_type);
/*
 * The function-slot check of every hash operation: slot id in use, with
 * that id, its data present and of hash type; else the matching line and
 * 0x51002.  *pp_fun gets the slot.
 */
[[nodiscard]] DPP_STATUS dpp_se_fun_hash_check(DPP_SE_CFG *p_se_cfg, uint32_t id, FUNC_ID_INFO **pp_fun);

[[nodiscard]] DPP_STATUS dpp_se_smmu1_hash_tbl_cfg_set(DPP_DEV_T *dev, uint32_t hash_id, uint32_t tbl_id,
                                                       uint32_t ecc_en, uint32_t baddr);
[[nodiscard]] DPP_STATUS dpp_se_smmu1_hash_tbl_soft_cfg_get(DPP_DEV_T *dev, uint32_t hash_id, uint32_t bulk_id,
                                                            uint32_t *p_ecc_en, uint32_t *p_base_addr);
}

#endif /* DPP_SE_CFG_H */
