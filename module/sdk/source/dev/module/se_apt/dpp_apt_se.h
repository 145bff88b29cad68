/*
 * Table adapter: the records of the fixed table plan, the per-SDT callback
 * records that pair each planned table with its packing and unpacking
 * functions, the set-up of a slot's search-engine resources from the plan,
 * the DTB queue of a registering vport, and the entry operations by SDT
 * number (insert, read, clear and delete) that the feature code calls.
 *
 * The plan itself (which SDT number is which table) is data of the flow
 * lifecycle, handed to the resource initialisers below as arrays.
 *
 * Written at flow (de)initialisation and vport (de)registration only,
 * which the main driver runs one at a time; the entry operations take no
 * lock of their own (the engines below serialise what they share).
 */
#ifndef DPP_APT_SE_H
#define DPP_APT_SE_H

#include "dpp_dtb_table_api.h"
#include "dpp_hash.h"
#include "dpp_sdt.h"
#include "dpp_se_cfg.h"

#define DPP_APT_DEV_NUM 2u
#define DPP_APT_SDT_NUM 256u
#define DPP_APT_SLOT_NUM 64u
#define DPP_APT_HASH_FUNC_NUM_MAX 4u
#define DPP_APT_HASH_BULK_NUM_MAX 32u
#define DPP_APT_HASH_TBL_NUM_MAX 128u
#define DPP_APT_ERAM_TBL_NUM_MAX 256u
#define DPP_APT_DDR_TBL_NUM_MAX 256u
#define DPP_APT_ACL_TBL_NUM_MAX 8u
#define DPP_APT_ACL_BLOCK_NUM 8u

/* Entry images the adapter hands to the packing functions. */
#define DPP_APT_ERAM_IMAGE_WORDS 4u          /* 16 bytes, word 0 most significant */
#define DPP_APT_HASH_KEY_BUFF_SIZE HASH_KEY_MAX  /* header + 48 key bytes */
#define DPP_APT_HASH_RST_BUFF_SIZE HASH_RST_MAX
#define DPP_APT_ACL_KEY_BUFF_SIZE 80u
#define DPP_APT_ACL_AS_BUFF_SIZE 16u

/* Queue DMA block of a vport: down ring at its start, dump ring behind it. */
#define DPP_APT_DTB_DMA_SIZE 0x200800u        /* 2,099,200 bytes */
#define DPP_APT_DTB_DUMP_OFFSET 0x100400u     /* 1,049,600 bytes */

/* dpp_apt_set_callback with a table type it does not keep: the value one. */
#define DPP_APT_CALLBACK_TYPE_INVALID_RC 1u

/* The ACL engine's entry record (filled by an ACL table's packing function). */
struct dpp_acl_entry_ex_t;

/*
 * Packing and unpacking functions of the entry layouts: the caller's record
 * (untyped) and the table's image.  A direct table's image is four 32-bit
 * words, word 0 the most significant.  (The entry layouts declare the same
 * types beside their functions.)
 */
typedef DPP_STATUS (*DPP_APT_ERAM_SET_FUNC)(const void *pData, uint32_t *buf);
typedef DPP_STATUS (*DPP_APT_ERAM_GET_FUNC)(void *pData, const uint32_t *buf);
typedef DPP_STATUS (*DPP_APT_DDR_SET_FUNC)(const void *pData, uint32_t *buf);
typedef DPP_STATUS (*DPP_APT_DDR_GET_FUNC)(void *pData, const uint32_t *buf);
typedef DPP_STATUS (*DPP_APT_HASH_SET_FUNC)(const void *pData, DPP_HASH_ENTRY *pEntry);
typedef DPP_STATUS (*DPP_APT_HASH_GET_FUNC)(void *pData, const DPP_HASH_ENTRY *pEntry);
typedef DPP_STATUS (*DPP_APT_LPM_SET_FUNC)(const void *pData, void *pEntry);
typedef DPP_STATUS (*DPP_APT_LPM_GET_FUNC)(void *pData, const void *pEntry);
typedef DPP_STATUS (*DPP_APT_ACL_SET_FUNC)(const void *pData, struct dpp_acl_entry_ex_t *pEntry);
typedef DPP_STATUS (*DPP_APT_ACL_GET_FUNC)(void *pData, const struct dpp_acl_entry_ex_t *pEntry);

/* ---- plan records -------------------------------------------------------------------- */
typedef struct dpp_apt_eram_table_t {
    uint32_t sdtNo;
    DPP_SDTTBL_ERAM_T eRamSdt;
    uint32_t opr_mode;          /* eRAM operation code: 0 = 128-bit, 1 = 64-bit */
    uint32_t rd_mode;           /* 0 = hold */
    DPP_APT_ERAM_SET_FUNC eram_set_func;
    DPP_APT_ERAM_GET_FUNC eram_get_func;
} DPP_APT_ERAM_TABLE_T;

typedef struct dpp_apt_hash_table_t {
    uint32_t sdtNo;
    DPP_SDTTBL_HASH_T hashSdt;
    uint32_t tbl_flag;          /* bit 0 age, bit 1 learn, bit 2 multicast write */
    DPP_APT_HASH_SET_FUNC hash_set_func;
    DPP_APT_HASH_GET_FUNC hash_get_func;
} DPP_APT_HASH_TABLE_T;

typedef struct dpp_apt_acl_res_t {
    uint32_t pri_mode;
    uint32_t entry_num;
    uint32_t block_num;
    uint32_t block_index[DPP_APT_ACL_BLOCK_NUM];
} DPP_APT_ACL_RES_T;

typedef struct dpp_apt_acl_table_t {
    uint32_t sdtNo;
    DPP_SDTTBL_ETCAM_T aclSdt;
    DPP_APT_ACL_RES_T aclRes;
    DPP_APT_ACL_SET_FUNC acl_set_func;
    DPP_APT_ACL_GET_FUNC acl_get_func;
} DPP_APT_ACL_TABLE_T;

typedef struct dpp_apt_ddr_table_t {
    uint32_t sdtNo;
    DPP_SDTTBL_DDR3_T eDdrSdt;
    uint32_t ddr_table_depth;
    DPP_APT_DDR_SET_FUNC ddr_set_func;
    DPP_APT_DDR_GET_FUNC ddr_get_func;
} DPP_APT_DDR_TABLE_T;

typedef struct dpp_apt_hash_func_res_t {
    uint32_t func_id;
    uint32_t zblk_num;
    uint32_t zblk_bitmap;       /* bit i = zblock i */
    uint32_t ddr_dis;
} DPP_APT_HASH_FUNC_RES_T;

typedef struct dpp_apt_hash_bulk_res_t {
    uint32_t func_id;
    uint32_t bulk_id;
    uint32_t zcell_num;
    uint32_t zreg_num;
    uint32_t ddr_baddr;
    uint32_t ddr_item_num;
    DPP_HASH_DDR_WIDTH_MODE ddr_width_mode;
    uint32_t ddr_crc_sel;
    uint32_t ddr_ecc_en;
} DPP_APT_HASH_BULK_RES_T;

/* The plan of one kind, as the flow initialisation hands it over. */
typedef struct dpp_hash_init_t {
    uint32_t func_num;
    const DPP_APT_HASH_FUNC_RES_T *func;
    uint32_t bulk_num;
    const DPP_APT_HASH_BULK_RES_T *bulk;
    uint32_t ser_num;
    const DPP_APT_HASH_TABLE_T *ser;
} DPP_HASH_INIT_T;

typedef struct dpp_eram_init_t {
    uint32_t tbl_num;
    const DPP_APT_ERAM_TABLE_T *eram;
} DPP_ERAM_INIT_T;

typedef struct dpp_acl_init_t {
    uint32_t tbl_num;
    const DPP_APT_ACL_TABLE_T *acl;
} DPP_ACL_INIT_T;

/* ---- callback records ---------------------------------------------------------------- */
typedef struct se_apt_eram_func_t {
    uint32_t opr_mode;
    uint32_t rd_mode;
    DPP_APT_ERAM_SET_FUNC eram_set_func;
    DPP_APT_ERAM_GET_FUNC eram_get_func;
} SE_APT_ERAM_FUNC_T;

typedef struct se_apt_ddr_func_t {
    uint32_t ddr_tbl_depth;
    DPP_APT_DDR_SET_FUNC ddr_set_func;
    DPP_APT_DDR_GET_FUNC ddr_get_func;
} SE_APT_DDR_FUNC_T;

typedef struct se_apt_hash_func_t {
    DPP_APT_HASH_SET_FUNC hash_set_func;
    DPP_APT_HASH_GET_FUNC hash_get_func;
} SE_APT_HASH_FUNC_T;

typedef struct se_apt_lpm_func_t {
    DPP_APT_LPM_SET_FUNC lpm_set_func;
    DPP_APT_LPM_GET_FUNC lpm_get_func;
} SE_APT_LPM_FUNC_T;

typedef struct se_apt_acl_func_t {
    DPP_APT_ACL_SET_FUNC acl_set_func;
    DPP_APT_ACL_GET_FUNC acl_get_func;
} SE_APT_ACL_FUNC_T;

/* One table of the plan as the entry operations find it; all zero (type 0)
 * for an SDT number the plan does not use. */
typedef struct se_apt_callback_t {
    uint32_t sdtNo;
    uint32_t table_type;        /* DPP_SDT_TABLE_TYPE_E */
    union {
        SE_APT_ERAM_FUNC_T eramFunc;
        SE_APT_DDR_FUNC_T ddrFunc;
        SE_APT_HASH_FUNC_T hashFunc;
        SE_APT_LPM_FUNC_T lpmFunc;
        SE_APT_ACL_FUNC_T aclFunc;
    } se_func_info;
} SE_APT_CALLBACK_T;

extern "C" {
extern SE_APT_CALLBACK_T g_apt_se_callback[DPP_APT_DEV_NUM][DPP_APT_SDT_NUM];
/*
 * The adapter's own record of each slot's search-engine configuration
 * (the engine keeps its store, dpp_se_cfg, beside it).  Both are cleared
 * before a configuration is freed, so that a later lookup finds nothing
 * rather than freed memory.
 */
extern DPP_SE_CFG *g_apt_se_cfg[DPP_APT_SLOT_NUM];

/* ---- callback records ---- */
/* The record of (dev_id 0..1, sdt_no 0..255); null out of range. */
SE_APT_CALLBACK_T *dpp_apt_get_func(uint32_t dev_id, uint32_t sdt_no);
/* pData is the plan row of table_type (1 eRAM, 2 DDR, 3 hash, 5 eTCAM). */
[[nodiscard]] DPP_STATUS dpp_apt_set_callback(uint32_t dev_id, uint32_t sdt_no, uint32_t table_type,
                                              const void *pData);
[[nodiscard]] DPP_STATUS dpp_apt_se_callback_init(uint32_t dev_id);
/* The slot's configuration, null when it has none. */
DPP_SE_CFG *dpp_apt_get_se_cfg(DPP_DEV_T *dev);

/* ---- resources of a slot, from the plan ---- */
/* Bit positions set in zblk_bitmap, lowest first, into zblk_idx[32]; their count. */
uint32_t dpp_apt_get_zblock_index(uint32_t zblk_bitmap, uint32_t *zblk_idx);
[[nodiscard]] DPP_STATUS dpp_apt_hash_global_res_init(DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS dpp_apt_hash_func_res_init(DPP_DEV_T *dev, uint32_t func_num,
                                                    const DPP_APT_HASH_FUNC_RES_T *pHashFuncRes);
[[nodiscard]] DPP_STATUS dpp_apt_hash_bulk_res_init(DPP_DEV_T *dev, uint32_t bulk_num,
                                                    const DPP_APT_HASH_BULK_RES_T *pBulkRes);
[[nodiscard]] DPP_STATUS dpp_apt_hash_tbl_res_init(DPP_DEV_T *dev, uint32_t tbl_num,
                                                   const DPP_APT_HASH_TABLE_T *pHashTbl);
[[nodiscard]] DPP_STATUS dpp_apt_eram_res_init(DPP_DEV_T *dev, uint32_t tbl_num, const DPP_APT_ERAM_TABLE_T *pEramTbl);
[[nodiscard]] DPP_STATUS dpp_apt_ddr_res_init(DPP_DEV_T *dev, uint32_t tbl_num, const DPP_APT_DDR_TABLE_T *pDdrTbl);
/*
 * The ACL configuration is one for the module and the same for every slot:
 * the first flow initialisation builds it and later ones keep it (it is
 * never zeroed under tables another slot uses); it goes at unload, or when
 * its own set-up fails half way.
 */
[[nodiscard]] DPP_STATUS dpp_apt_acl_res_init(DPP_DEV_T *dev, uint32_t tbl_num, const DPP_APT_ACL_TABLE_T *pAclTblRes);
/* 1 once the ACL configuration is built. */
uint32_t dpp_apt_acl_res_ready(void);
/* Destroy the ACL configuration's tables and forget it (the undo of the
 * flow initialisation that built it). */
[[nodiscard]] DPP_STATUS dpp_apt_acl_res_release(uint32_t dev_id);
/* Forget the ACL configuration after its tables were destroyed
 * (dpp_acl_res_destroy), so that the next flow initialisation builds it
 * afresh. */
void dpp_apt_acl_cfg_reset(void);
/* Free the slot's configuration (stores cleared first) and destroy its hash
 * mutexes; a slot without either is left as it is. */
[[nodiscard]] DPP_STATUS dpp_apt_hash_global_res_uninit(DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS dpp_apt_sdt_res_deinit(DPP_DEV_T *dev, uint32_t sdt_no);
/* Zero the ZCAM space of each planned function, mirror untouched. */
[[nodiscard]] DPP_STATUS dpp_apt_hash_func_flush_hardware_all(DPP_DEV_T *dev, uint32_t func_num,
                                                              const DPP_APT_HASH_FUNC_RES_T *pHashFuncRes,
                                                              uint32_t queue_id);

/* ---- the DTB queue of a registering vport ---- */
/*
 * Ask the firmware for a queue named "pf" for the handle's vport, give it
 * its DMA block (down ring at the start, dump ring 0x100400 further) and
 * bind it to the vport's function.  A failing step gives back what the
 * earlier ones took (DMA block, then the queue) before its status is
 * returned.
 */
[[nodiscard]] DPP_STATUS dpp_apt_dtb_res_init(DPP_DEV_T *dev);

/* ---- entries by SDT number ---- */
[[nodiscard]] DPP_STATUS dpp_apt_dtb_eram_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t index,
                                                 void *pData);
[[nodiscard]] DPP_STATUS dpp_apt_dtb_eram_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t index,
                                              void *pData);
[[nodiscard]] DPP_STATUS dpp_apt_dtb_eram_clear(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, uint32_t index);
[[nodiscard]] DPP_STATUS dpp_apt_dtb_eram_flush(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no);
[[nodiscard]] DPP_STATUS dpp_apt_dtb_hash_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, void *pData);
[[nodiscard]] DPP_STATUS dpp_apt_dtb_hash_delete(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, void *pData);
[[nodiscard]] DPP_STATUS dpp_apt_dtb_acl_entry_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no,
                                                      void *pData);
/* The key header byte of a hash table: valid, key type, table id. */
[[nodiscard]] DPP_STATUS dpp_apt_hash_key_header_get(uint32_t dev_id, uint32_t sdt_no, uint8_t *p_header);
}

#endif /* DPP_APT_SE_H */
