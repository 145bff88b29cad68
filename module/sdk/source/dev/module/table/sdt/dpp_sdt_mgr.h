/*
 * SDT manager: per device, a table of 256 items (valid flag and packed
 * descriptor) kept beside the soft store, and getters that decode an item
 * into the parameter record of its table kind.
 *
 * Written at load, unload and flow (de)initialisation only, which run one
 * at a time; no lock.
 */
#ifndef DPP_SDT_MGR_H
#define DPP_SDT_MGR_H

#include "dpp_sdt.h"

/* Same values as dpp_sdt_table_type_e. */
typedef enum dpp_tbl_type_e : uint32_t {
    TblType_Invalid = 0,
    TblType_Eram128 = 1,
    TblType_DDR3 = 2,
    TblType_HASH = 3,
    TblType_LPM = 4,
    TblType_eTcam = 5,
    TblType_PORTTBL = 6,
    TblType_MAX = 7,
} DPP_TBL_TYPE_E;
static_assert(static_cast<uint32_t>(TblType_eTcam) == static_cast<uint32_t>(DPP_SDT_TBLT_eTCAM) &&
              static_cast<uint32_t>(TblType_MAX) == static_cast<uint32_t>(DPP_SDT_TBLT_MAX));

typedef enum dpp_ddr3_mode_e : uint32_t {
    DDR3Mode_128BITS = 0,
    DDR3Mode_256BITS = 1,
    DDR3Mode_512BITS = 2,
} DPP_DDR3_MODE_E;

/* Word of an absent item as the search returns it. */
#define DPP_SDT_ITEM_ABSENT 0xFFFFFFFFu

typedef struct dpp_sdt_item_t {
    uint32_t valid;          /* 1: present */
    uint32_t table_cfg[2];   /* packed high word, then low word */
} DPP_SDT_ITEM_T;

typedef struct dpp_sdt_soft_table_t {
    uint32_t device_id;
    DPP_SDT_ITEM_T sdt_array[DPP_SDT_NUM_MAX];
} DPP_SDT_SOFT_TABLE_T;

/* ---- parameter records of the getters ------------------------------------ */
typedef struct dpp_eram128_params_t {
    uint32_t tbl_base_addr;
    DPP_ERAM128_MODE_E eram128_mode;
    uint32_t tbl_depth;
    uint32_t count;          /* 32-bit words per entry */
} DPP_ERAM128_PARAMS_T;

typedef struct dpp_ddr3_params_t {
    uint32_t base_addr;
    uint32_t crc_check;
    DPP_DDR3_MODE_E ddr3_mode;
    uint32_t tbl_share_mode;
    uint32_t wr_rd_count;
} DPP_DDR3_PARAMS_T;

typedef struct dpp_hash_params_t {
    uint8_t hash_id;
    uint8_t key_tbl_width;
    uint8_t key_size;
    uint8_t table_id;
    uint8_t rsp_mode;
} DPP_HASH_PARAMS_T;

typedef struct dpp_etcam_params_t {
    uint8_t id;
    uint8_t table_id;
    uint8_t key_mode;
    uint8_t rsp_mode;
    uint8_t as_en;
    uint32_t as_baddr;
    uint8_t as_rsp_mode;
} DPP_ETCAM_PARAMS_T;

/* ---- request records, printed by the print functions ----------------------- */
typedef struct dpp_sdt_smmu0_t {
    uint32_t *p_data;
    uint32_t wr_rd_flag;
    uint32_t tbl_index;
    uint32_t tbl_base_addr;
    uint32_t mode;
    uint32_t tbl_depth;
} DPP_SDT_SMMU0_T;

typedef struct dpp_sdt_smmu1_t {
    uint32_t *p_data;
    uint32_t crc_chk_en;
    uint32_t wr_rd_flag;
    uint32_t ddr_share_type;
    uint32_t tbl_index;
    uint32_t tbl_base_addr;
    uint32_t ddr_mode;
    uint32_t sdt_no;
} DPP_SDT_SMMU1_T;

typedef struct dpp_sdt_hash_t {
    uint32_t id;
    uint32_t tbl_id;
    uint32_t *p_data;
    uint32_t addr;
    uint32_t length;         /* data words */
    uint32_t key_size;
    uint32_t key_type;       /* table width */
    uint32_t rsp_mode;
    uint32_t wr_rd_flag;
} DPP_SDT_HASH_T;

typedef struct dpp_sdt_lpm_t {
    uint32_t *p_data;
    uint32_t addr;
    uint32_t length;
    uint32_t wr_rd_flag;
    uint32_t v46_flag;
} DPP_SDT_LPM_T;

typedef struct dpp_sdt_etcam_t {
    uint32_t id;
    uint32_t tbl_id;
    uint32_t *p_data;
    uint32_t length;         /* data words */
    uint32_t addr;
    uint32_t wr_rd_flag;
    uint32_t key_mode;
    uint32_t rsp_mode;
    uint32_t as_en;
    uint32_t as_eram_baddr;
    uint32_t as_rsp_mode;
} DPP_SDT_ETCAM_T;

/* Hooks of the manager; nothing installs or calls them. */
typedef DPP_STATUS (*DPP_SDT_MGR_SMMU0_MUX_FUNC)(uint32_t dev_id, DPP_SDT_SMMU0_T *p_para);
typedef DPP_STATUS (*DPP_SDT_MGR_SMMU1_MUX_FUNC)(uint32_t dev_id, DPP_SDT_SMMU1_T *p_para);
typedef DPP_STATUS (*DPP_SDT_MGR_HASH_MUX_FUNC)(uint32_t dev_id, DPP_SDT_HASH_T *p_para);
typedef DPP_STATUS (*DPP_SDT_MGR_LPM_MUX_FUNC)(uint32_t dev_id, DPP_SDT_LPM_T *p_para);
typedef DPP_STATUS (*DPP_SDT_MGR_ETCAM_MUX_FUNC)(uint32_t dev_id, DPP_SDT_ETCAM_T *p_para);

typedef struct dpp_sdt_mgr_t {
    uint32_t channel_num;    /* devices whose soft table exists */
    uint32_t is_init;
    DPP_SDT_SOFT_TABLE_T *sdt_tbl_array[DPP_SDT_DEV_NUM_MAX];
    DPP_SDT_MGR_SMMU0_MUX_FUNC p_sdt_mgr_smmu0_mux;
    DPP_SDT_MGR_SMMU1_MUX_FUNC p_sdt_mgr_smmu1_mux;
    DPP_SDT_MGR_HASH_MUX_FUNC p_sdt_mgr_hash_mux;
    DPP_SDT_MGR_LPM_MUX_FUNC p_sdt_mgr_lpm_mux;
    DPP_SDT_MGR_ETCAM_MUX_FUNC p_sdt_mgr_etcam_mux;
} DPP_SDT_MGR_T;

extern "C" {
extern DPP_SDT_MGR_T g_sdt_mgr;

[[nodiscard]] DPP_STATUS dpp_sdt_mgr_init(void);
[[nodiscard]] DPP_STATUS dpp_sdt_mgr_create(uint32_t dev_id);
/* Frees the device's soft table when there is one; the soft store stays. */
[[nodiscard]] DPP_STATUS dpp_sdt_mgr_destroy(uint32_t dev_id);

[[nodiscard]] DPP_STATUS dpp_sdt_mgr_sdt_item_add(uint32_t dev_id, uint32_t sdt_no, uint32_t sdt_hig32,
                                                  uint32_t sdt_low32);
/* An absent item gives 0xFFFFFFFF in both words and still succeeds. */
[[nodiscard]] DPP_STATUS dpp_sdt_mgr_sdt_item_srh(uint32_t dev_id, uint32_t sdt_no, uint32_t *p_sdt_hig32,
                                                  uint32_t *p_sdt_low32);
[[nodiscard]] DPP_STATUS dpp_sdt_mgr_sdt_item_del(uint32_t dev_id, uint32_t sdt_no);

/* The item's type (an absent item reads as TblType_MAX), or the failing status. */
[[nodiscard]] uint32_t dpp_sdt_mgr_get_tbl_type(uint32_t dev_id, uint32_t sdt_no);
[[nodiscard]] DPP_STATUS dpp_sdt_mgr_get_eram128_params(uint32_t dev_id, uint32_t table_id,
                                                        DPP_ERAM128_PARAMS_T *p_eram_para);
[[nodiscard]] DPP_STATUS dpp_sdt_mgr_get_ddr3_params(uint32_t dev_id, uint32_t table_id,
                                                     DPP_DDR3_PARAMS_T *p_ddr3_para);
[[nodiscard]] DPP_STATUS dpp_sdt_mgr_get_hash_params(uint32_t dev_id, uint32_t table_id,
                                                     DPP_HASH_PARAMS_T *p_hash_para);
[[nodiscard]] DPP_STATUS dpp_sdt_mgr_get_etcam_params(uint32_t dev_id, uint32_t table_id,
                                                      DPP_ETCAM_PARAMS_T *p_etcam_para);

/* Debug-level dumps of a request record, one line per field. */
void dpp_sdt_mgr_sdt_smmu0_print(const DPP_SDT_SMMU0_T *p_smmu0);
void dpp_sdt_mgr_sdt_smmu1_print(const DPP_SDT_SMMU1_T *p_smmu1);
void dpp_sdt_mgr_sdt_hash_print(const DPP_SDT_HASH_T *p_hash);
void dpp_sdt_mgr_sdt_etcam_print(const DPP_SDT_ETCAM_T *p_etcam);
}

#endif /* DPP_SDT_MGR_H */
