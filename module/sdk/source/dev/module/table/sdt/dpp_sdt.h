/*
 * SDT descriptors.
 *
 * Every NP lookup table is named by an SDT number (0..255 per device) and
 * described by one 64-bit search descriptor: bits 63..61 hold the table
 * type, the rest the type's geometry.  The descriptor is kept here in
 * software (the soft store); nothing in this file touches the hardware.
 *
 * Packed form: data_high32 holds descriptor bits 63..32, data_low32 bits
 * 31..0.  Fields that straddle the two words are contiguous in the 64-bit
 * view, which is how the field tables below describe them.
 */
#ifndef DPP_SDT_H
#define DPP_SDT_H

#include "dpp_dev.h"

#define DPP_SDT_DEV_NUM_MAX 2u      /* device ids 0 and 1 */
#define DPP_SDT_DEV_ID_MAX 1u
#define DPP_SDT_NUM_MAX 256u        /* SDT numbers 0..255 */
#define DPP_SDT_NO_MAX 255u

#define DPP_SDT_OPER_ADD 0u         /* dpp_sdt_tbl_write: anything else deletes */
#define DPP_SDT_OPER_DEL 1u

/* Status of a descriptor whose type is 0 or 7: the value one. */
#define DPP_SDT_TBLT_INVALID_RC 1u

typedef enum dpp_sdt_table_type_e : uint32_t {
    DPP_SDT_TBLT_INVALID = 0,
    DPP_SDT_TBLT_eRAM = 1,
    DPP_SDT_TBLT_DDR3 = 2,
    DPP_SDT_TBLT_HASH = 3,
    DPP_SDT_TBLT_LPM = 4,
    DPP_SDT_TBLT_eTCAM = 5,
    DPP_SDT_TBLT_PORTTBL = 6,
    DPP_SDT_TBLT_MAX = 7,
} DPP_SDT_TABLE_TYPE_E;

/* eRAM entry width of a table. */
typedef enum dpp_eram128_tbl_mode_e : uint32_t {
    ERAM128_TBL_1b = 0,
    ERAM128_TBL_32b = 1,
    ERAM128_TBL_64b = 2,
    ERAM128_TBL_128b = 3,
    ERAM128_TBL_2b = 4,
    ERAM128_TBL_4b = 5,
    ERAM128_TBL_8b = 6,
    ERAM128_TBL_16b = 7,
} DPP_ERAM128_MODE_E;

/* Result width of a hash or LPM table. */
typedef enum dpp_sdt_rsp_mode_e : uint32_t {
    DPP_SDT_RSP_32b = 0,
    DPP_SDT_RSP_64b = 1,
    DPP_SDT_RSP_128b = 2,
    DPP_SDT_RSP_256b = 3,
} DPP_SDT_RSP_MODE_E;

/* ---- typed descriptor records: one 32-bit word per field ---------------- */
typedef struct dpp_sdttbl_eram_t {
    uint32_t table_type;
    uint32_t eram_mode;          /* DPP_ERAM128_MODE_E */
    uint32_t eram_base_addr;     /* first 128-bit row */
    uint32_t eram_table_depth;   /* entries */
    uint32_t eram_clutch_en;
} DPP_SDTTBL_ERAM_T;

typedef struct dpp_sdttbl_ddr3_t {
    uint32_t table_type;
    uint32_t ddr3_base_addr;
    uint32_t ddr3_share_type;
    uint32_t ddr3_rw_len;        /* access length code 0..2 */
    uint32_t ddr3_sdt_num;
    uint32_t ddr3_ecc_en;
    uint32_t ddr3_clutch_en;
} DPP_SDTTBL_DDR3_T;

typedef struct dpp_sdttbl_hash_t {
    uint32_t table_type;
    uint32_t hash_id;            /* hash function 0..3 */
    uint32_t hash_table_width;   /* 1: 128 bits, 2: 256 bits, 3: 512 bits */
    uint32_t key_size;           /* bytes */
    uint32_t hash_table_id;      /* 0..31; the bulk is hash_table_id / 4 */
    uint32_t learn_en;
    uint32_t keep_alive;
    uint32_t keep_alive_baddr;   /* 19 bits */
    uint32_t rsp_mode;           /* DPP_SDT_RSP_MODE_E */
    uint32_t hash_clutch_en;
} DPP_SDTTBL_HASH_T;

typedef struct dpp_sdttbl_lpm_t {
    uint32_t table_type;
    uint32_t lpm_v46_id;
    uint32_t rsp_mode;
    uint32_t lpm_table_depth;
    uint32_t lpm_clutch_en;
} DPP_SDTTBL_LPM_T;

typedef struct dpp_sdttbl_etcam_t {
    uint32_t table_type;
    uint32_t etcam_id;
    uint32_t etcam_key_mode;
    uint32_t etcam_table_id;
    uint32_t no_as_rsp_mode;     /* 0: 32 bits, 1: 64 bits, 2: 128 bits */
    uint32_t as_en;              /* associated result in eRAM */
    uint32_t as_eram_baddr;      /* 19 bits */
    uint32_t as_rsp_mode;
    uint32_t etcam_table_depth;
    uint32_t etcam_clutch_en;
} DPP_SDTTBL_ETCAM_T;

typedef struct dpp_sdttbl_porttbl_t {
    uint32_t table_type;
    uint32_t porttbl_clutch_en;
} DPP_SDTTBL_PORTTBL_T;

/*
 * Any descriptor, parsed: table_type says which member is valid.  Parsing
 * always goes into this, so a descriptor of a larger type can never run
 * past a smaller caller record.
 */
typedef union dpp_sdttbl_t {
    uint32_t table_type;
    DPP_SDTTBL_ERAM_T eram;
    DPP_SDTTBL_DDR3_T ddr3;
    DPP_SDTTBL_HASH_T hash;
    DPP_SDTTBL_LPM_T lpm;
    DPP_SDTTBL_ETCAM_T etcam;
    DPP_SDTTBL_PORTTBL_T porttbl;
} DPP_SDTTBL_T;
static_assert(sizeof(DPP_SDTTBL_T) == 10 * sizeof(uint32_t));
static_assert(offsetof(DPP_SDTTBL_ERAM_T, table_type) == 0 && offsetof(DPP_SDTTBL_DDR3_T, table_type) == 0 &&
              offsetof(DPP_SDTTBL_HASH_T, table_type) == 0 && offsetof(DPP_SDTTBL_LPM_T, table_type) == 0 &&
              offsetof(DPP_SDTTBL_ETCAM_T, table_type) == 0 && offsetof(DPP_SDTTBL_PORTTBL_T, table_type) == 0);

/* The packed descriptor. */
typedef struct dpp_sdt_tbl_data_t {
    uint32_t data_high32;   /* descriptor bits 63..32 */
    uint32_t data_low32;    /* descriptor bits 31..0 */
} DPP_SDT_TBL_DATA_T;
static_assert(sizeof(DPP_SDT_TBL_DATA_T) == 8 && offsetof(DPP_SDT_TBL_DATA_T, data_low32) == 4);

extern "C" {
/* Packed descriptor of every (device, SDT number); zero (type 0) until written. */
extern DPP_SDT_TBL_DATA_T g_sdt_info[DPP_SDT_DEV_NUM_MAX][DPP_SDT_NUM_MAX];

/* Manager init, then a soft table for each listed device (1 or 2 ids, 0..1). */
[[nodiscard]] DPP_STATUS dpp_sdt_init(uint32_t dev_num, const uint32_t *dev_id_array);

/*
 * opr_type 0 (add): p_sdt_info is the typed record of table_type (1..6)
 * and its table_type field must say so; it is packed into the soft store
 * and added to the manager.  Any other opr_type only deletes the manager's
 * item: the soft store keeps the last descriptor.
 */
[[nodiscard]] DPP_STATUS dpp_sdt_tbl_write(DPP_DEV_T *dev, uint32_t sdt_no, uint32_t table_type,
                                           const void *p_sdt_info, uint32_t opr_type);

/*
 * The descriptor of sdt_no parsed into the caller's record, which is the
 * typed record of table_type.  A never-written descriptor gives 1; one of
 * another type gives 0x1205 and leaves the record alone.
 */
[[nodiscard]] DPP_STATUS dpp_soft_sdt_tbl_get(uint32_t dev_id, uint32_t sdt_no, uint32_t table_type,
                                              void *p_sdt_info);
[[nodiscard]] DPP_STATUS dpp_soft_sdt_tbl_set(uint32_t dev_id, uint32_t sdt_no, uint32_t table_type,
                                              const DPP_SDT_TBL_DATA_T *p_sdt_info);
[[nodiscard]] DPP_STATUS dpp_sdt_tbl_data_get(uint32_t dev_id, uint32_t sdt_no, DPP_SDT_TBL_DATA_T *p_sdt_data);

/* Pack a typed record (table_type 1..6) into its 64-bit form. */
[[nodiscard]] DPP_STATUS dpp_sdt_tbl_data_pack(uint32_t table_type, const void *p_sdt_info,
                                               DPP_SDT_TBL_DATA_T *p_sdt_data);
/* Parse a packed pair (dev_id is not used); type 0 or 7 gives 1, record untouched. */
[[nodiscard]] DPP_STATUS dpp_sdt_tbl_data_parser(uint32_t dev_id, uint32_t sdt_hig32, uint32_t sdt_low32,
                                                 DPP_SDTTBL_T *p_sdt_info);
}

#endif /* DPP_SDT_H */
