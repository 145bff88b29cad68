/*
 * The NP register catalogue: one constant row per register the module
 * touches, with its address, array geometry, width and bit fields.
 *
 * Callers name a register by its dpp_reg_info_e number and exchange one
 * uint32_t per field, in field order, through the register's record
 * DPP_<NAME>_T (dpp_reg_write / dpp_reg_read, dpp_reg_api.h).
 *
 * The numbering covers 0 .. DPP_REG_ENUM_MAX_VALUE - 1, but only the rows
 * this module uses are carried; the catalogue is kept sparse, sorted by
 * reg_no, and dpp_reg_info_get() finds a row by number.  A number without
 * a row is refused by the access routines as a missing row (0x1201).
 */
#ifndef DPP_REG_INFO_H
#define DPP_REG_INFO_H

#include "dpp_dev.h"
#include "dpp_module.h"

/* Window access routine of a 4K-module row: one word at an NP address. */
typedef DPP_STATUS (*DPP_REG_WRITE)(DPP_DEV_T *dev, uint32_t addr, uint32_t *p_data);
/* Same shape as DPP_REG_WRITE and as dpp_write / dpp_read of dpp_pci.h, so a row can hold those
   routines directly; a read routine leaves the word it fetched in *p_data. */
typedef DPP_STATUS (*DPP_REG_READ)(DPP_DEV_T *dev, uint32_t addr, uint32_t *p_data);

/* Field kinds (documentation only; the access routines ignore them). */
#define DPP_FIELD_FLAG_STATUS 1u /* read-only status */
#define DPP_FIELD_FLAG_CFG 2u    /* configuration */
/* The kinds are separate single bits (1, 2, 4, 8), so one flags word can carry more than one of
   them; 0x6, for instance, marks a configuration field that is also a counter. */
#define DPP_FIELD_FLAG_CNT 4u    /* counter */
#define DPP_FIELD_FLAG_PULSE 8u  /* command or clear pulse */

/* Register type code, handed to the firmware as the REG message subtype. */
#define DPP_REG_FLAG_DIRECT 0u   /* plain register */
/* On a row with this flag m_step and n_step count entries instead of bytes, and
   dpp_reg_addr_convert hands back the address unchanged even when the row's module owns a BAR 4K
   window. */
#define DPP_REG_FLAG_INDIRECT 1u /* memory entry; also never moved into a 4K window */

/* array_type */
#define DPP_REG_NUL_ARRAY 0u /* single register */
/* A one-dimension row is addressed by n_offset against n_size and n_step; dpp_reg_bar_write and
   dpp_reg_bar_read take only n_offset, so the rows they serve are addressed along n alone. */
#define DPP_REG_UNI_ARRAY 1u /* one dimension, index n */
/* Both offsets count here, and dpp_reg_addr_calc holds m_offset to m_size and n_offset to n_size
   before it forms an address. */
#define DPP_REG_BIN_ARRAY 2u /* two dimensions, indexes m and n */

/* Sixteen 32-bit words, so a field's msb_pos can reach 511 at most. The eTCAM write data of 640
   bits (80 bytes) is larger than this image and is carried instead as the twenty one-word rows
   WDAT0..WDAT19. */
#define DPP_REG_WIDTH_MAX 64u /* bytes; the register image of the access routines */

/* One field.  msb_pos counts from bit 0 of the register value, which is
 * bit 0 of the last 32-bit word of a multi-word register; the field is bits
 * msb_pos .. msb_pos - len + 1. */
typedef struct dpp_field_t {
    const char *p_name;
    uint32_t flags; /* DPP_FIELD_FLAG_* */
    /* Worked: for a two-word register (width 8) the last word holds bits 31..0 and the first word
       bits 63..32, so msb_pos 40 with len 9 names register bits 40..32, which are bits 8..0 of the
       first word. */
    uint16_t msb_pos;
    /* Bits in the field, at least 1 and no more than msb_pos + 1; the record carries each field in
       one uint32_t, so it holds fields of up to 32 bits. */
    uint16_t len;
    uint32_t default_value;
    uint32_t default_step;
} DPP_FIELD_T;

/* One catalogue row. */
typedef struct dpp_reg_t {
    const char *reg_name;
    /* Search key of dpp_reg_info_get; g_dpp_reg_info is kept in ascending reg_no, so a new row
       goes in at its number's place rather than at the end of the table. */
    uint32_t reg_no;     /* dpp_reg_info_e */
    /* Picks the route of an access: DTB4K rows through the PF's BAR by the row's own routines,
       every other row as an agent message to the firmware. It also keys g_module_offset_addr;
       SMMU0 and SMMU1 share the value 7 with SE, which has no entry there, so an address under
       module 7 is not moved into a window. */
    uint32_t module_no;  /* dpp_module_e */
    uint32_t flags;      /* DPP_REG_FLAG_* */
    uint32_t array_type; /* DPP_REG_*_ARRAY */
    /* For the DTB4K queue rows this is already a window address: row 817 starts at 0x2000000, the
       start of window 0, and g_module_offset_addr maps DTB4K to that same NP address, so the
       window move changes nothing. */
    uint32_t addr;       /* NP address of element 0 */
    /* Bytes, at most DPP_REG_WIDTH_MAX; dpp_reg_write32 and dpp_reg_read32 are for rows of width
       4. The record's size follows field_num, not width: row 821, a one-word row with seven
       fields, has a 28-byte record. */
    uint32_t width;      /* bytes */
    /* Element count along m, the bound dpp_reg_addr_calc holds m_offset to; for the PPU4K cluster
       rows m is the cluster number. */
    uint32_t m_size;
    /* Element count along n; an n_offset past it makes dpp_reg_bar_write and dpp_reg_bar_read
       leave their short road for the catalogue path, where the offset is refused with 0x1205. */
    uint32_t n_size;
    uint32_t m_step; /* bytes (registers) or entries (memories) */
    /* Same units as m_step; for the DTB4K queue rows it equals DPP_DTB4K_QUEUE_BLOCK_STEP (0x20),
       the amount dpp_dtb4k_queue_reg_addr advances per queue. */
    uint32_t n_step;
    /* Number of p_fields entries and of uint32_t slots in the record: DPP_ETM_CRDT_SE_PARA_TBL_T
       has five members, so its row's field_num is 5 and an access packs or unpacks 20 bytes at
       p_data. */
    uint32_t field_num;
    /* field_num entries in the record's order, which need not follow bit position upward; the
       DTB4K field lists further down run from the highest msb_pos to the lowest. */
    const DPP_FIELD_T *p_fields;
    DPP_REG_WRITE p_write_fun; /* set on DTB4K rows only */
    /* Read partner of p_write_fun; on a DTB4K row the catalogue read and dpp_reg_bar_read both
       fetch the word through this routine. */
    DPP_REG_READ p_read_fun;
} DPP_REG_T;

/* Values keep their place in the full register numbering, so the names jump (24 to 426, 821 to
   1719); changing a value without its row would make lookups find another row or none. */
typedef enum dpp_reg_info_e : uint32_t {
    /* ETM: block size, PFC, credit value, tail drop, credit scheduler */
    ETM_CFGMT_CFGMT_BLKSIZEr = 1,
    ETM_QMU_CFGMT_QMU_PFC_ENr = 2,
    ETM_QMU_CFGMT_QMU_PFC_MASK_1r = 3,
    ETM_QMU_CFGMT_QMU_PFC_MASK_2r = 4,
    ETM_QMU_QCFG_QSCH_CREDIT_VALUEr = 5,
    ETM_CGAVD_CFGMT_BYTE_MODEr = 6,
    ETM_CGAVD_SYS_TD_THr = 7,
    ETM_CGAVD_PP_TD_THr = 8,
    ETM_CGAVD_FLOW_TD_THr = 9,
    ETM_CGAVD_PP_NUMr = 10,
    ETM_CRDT_CFG_STATEr = 11,
    ETM_CRDT_TH_SPr = 12,
    ETM_CRDT_TH_WFQ_FQr = 13,
    ETM_CRDT_TH_WFQ2_FQ2r = 14,
    ETM_CRDT_TH_WFQ4_FQ4r = 15,
    ETM_CRDT_FLOW_DEL_CMDr = 16,
    ETM_CRDT_PP_WEIGHTr = 17,
    ETM_CRDT_PP_CFGr = 18,
    ETM_CRDT_PP_WEIGHT_RAMr = 19,
    ETM_CRDT_PP_CBS_SHAPE_EN_RAMr = 20,
    ETM_CRDT_SE_PARA_TBLr = 21,
    ETM_CRDT_FLOWQUE_PARA_TBLr = 22,
    ETM_CRDT_SE_INS_TBLr = 23,
    ETM_CRDT_FLOWQUE_INS_TBLr = 24,

    /* NPPU packet receiver */
    NPPU_PKTRX_CFG_PORT_EN_0r = 426,
    NPPU_PKTRX_CFG_PORT_EN_1r = 427,
    NPPU_PKTRX_CFG_PORT_EN_2r = 428,
    NPPU_PKTRX_CFG_PORT_EN_3r = 429,
    NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0r = 430,
    NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_1r = 431,
    NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_2r = 432,
    NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_3r = 433,
    NPPU_PKTRX_CFG_CPU_PORT_EN_MASKr = 447,

    /* NPPU packet buffer flow control */
    NPPU_PBU_CFG_MEMID_0_PBU_FC_IDMATH_RAMr = 517,
    NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAMr = 518,

    /* PPU debug */
    PPU_PPU_PPU_DEBUG_EN_Rr = 546,
    PPU_PPU_PPU_DEBUG_VLDr = 550,

    /* PPU cluster SDT write (m = cluster 0..5) */
    PPU4K_CLUSTER_WR_HIGH_DATA_R_MEXr = 575,
    PPU4K_CLUSTER_WR_LOW_DATA_R_MEXr = 576,
    PPU4K_CLUSTER_ADDR_R_MEXr = 577,

    /* SE hash configuration */
    SE4K_SE_ALG_HASH0_EXT_CFG_RGTr = 645,
    SE4K_SE_ALG_HASH1_EXT_CFG_RGTr = 646,
    SE4K_SE_ALG_HASH2_EXT_CFG_RGTr = 647,
    SE4K_SE_ALG_HASH3_EXT_CFG_RGTr = 648,
    SE4K_SE_ALG_HASH0_TBL30_DEPTHr = 649,
    SE4K_SE_ALG_HASH0_TBL74_DEPTHr = 650,
    SE4K_SE_ALG_HASH1_TBL30_DEPTHr = 651,
    SE4K_SE_ALG_HASH1_TBL74_DEPTHr = 652,
    SE4K_SE_ALG_HASH2_TBL30_DEPTHr = 653,
    SE4K_SE_ALG_HASH2_TBL74_DEPTHr = 654,
    SE4K_SE_ALG_HASH3_TBL30_DEPTHr = 655,
    SE4K_SE_ALG_HASH3_TBL74_DEPTHr = 656,
    SE4K_SE_ALG_HASH_MONO_FLAGr = 658,
    SE4K_SE_ALG_HASH10_EXT_CRC_CFGr = 659,
    SE4K_SE_ALG_HASH32_EXT_CRC_CFGr = 660,
    SE4K_SE_ALG_ZBLOCK_SERVICE_CONFIGUREr = 661,
    SE4K_SE_ALG_ZBLOCK_HASH_ZCELL_MONOr = 662,
    SE4K_SE_ALG_ZLOCK_HASH_ZREG_MONOr = 663,

    /* SMMU0 CPU indirect access */
    SMMU0_SMMU0_CPU_IND_WDAT0r = 665,
    SMMU0_SMMU0_CPU_IND_WDAT1r = 666,
    SMMU0_SMMU0_CPU_IND_WDAT2r = 667,
    SMMU0_SMMU0_CPU_IND_WDAT3r = 668,
    SMMU0_SMMU0_CPU_IND_CMDr = 669,
    SMMU0_SMMU0_CPU_IND_RD_DONEr = 670,
    SMMU0_SMMU0_CPU_IND_RDAT0r = 671,
    SMMU0_SMMU0_CPU_IND_RDAT1r = 672,
    SMMU0_SMMU0_CPU_IND_RDAT2r = 673,
    SMMU0_SMMU0_CPU_IND_RDAT3r = 674,
    SMMU0_SMMU0_WR_ARB_CPU_RDYr = 676,

    /* eTCAM CPU indirect access */
    STAT_ETCAM_CPU_IND_WDAT0r = 698,
    STAT_ETCAM_CPU_IND_WDAT1r = 699,
    STAT_ETCAM_CPU_IND_WDAT2r = 700,
    STAT_ETCAM_CPU_IND_WDAT3r = 701,
    STAT_ETCAM_CPU_IND_WDAT4r = 702,
    STAT_ETCAM_CPU_IND_WDAT5r = 703,
    STAT_ETCAM_CPU_IND_WDAT6r = 704,
    STAT_ETCAM_CPU_IND_WDAT7r = 705,
    STAT_ETCAM_CPU_IND_WDAT8r = 706,
    STAT_ETCAM_CPU_IND_WDAT9r = 707,
    STAT_ETCAM_CPU_IND_WDAT10r = 708,
    STAT_ETCAM_CPU_IND_WDAT11r = 709,
    STAT_ETCAM_CPU_IND_WDAT12r = 710,
    STAT_ETCAM_CPU_IND_WDAT13r = 711,
    STAT_ETCAM_CPU_IND_WDAT14r = 712,
    STAT_ETCAM_CPU_IND_WDAT15r = 713,
    STAT_ETCAM_CPU_IND_WDAT16r = 714,
    STAT_ETCAM_CPU_IND_WDAT17r = 715,
    STAT_ETCAM_CPU_IND_WDAT18r = 716,
    STAT_ETCAM_CPU_IND_WDAT19r = 717,
    STAT_ETCAM_CPU_IND_CTRL_TMP0r = 718,
    STAT_ETCAM_CPU_IND_CTRL_TMP1r = 719,
    STAT_ETCAM_ETCAM_CPU_FLr = 720,

    /* CAR policers */
    STAT_CAR0_CARA_QUEUE_RAM0_159_0r = 721,
    STAT_CAR0_CARA_PROFILE_RAM1_255_0r = 722,
    STAT_CAR0_CARA_QOVS_RAM_RAM2r = 723,
    STAT_CAR0_LOOK_UP_TABLE1r = 724,
    STAT_CAR0_CARA_APPOINT_QNUM_OR_SPr = 734,
    STAT_CAR0_CARA_CFGMT_COUNT_MODEr = 735,
    STAT_CAR0_CARB_QUEUE_RAM0_159_0r = 738,
    STAT_CAR0_CARB_PROFILE_RAM1_255_0r = 739,
    STAT_CAR0_CARB_QOVS_RAM_RAM2r = 740,
    STAT_CAR0_LOOK_UP_TABLE2r = 741,
    STAT_CAR0_CARC_QUEUE_RAM0_159_0r = 755,
    STAT_CAR0_CARC_PROFILE_RAM1_255_0r = 756,
    STAT_CAR0_CARC_QOVS_RAM_RAM2r = 757,
    STAT_CAR0_CARB_RANDOM_RAMr = 771,
    STAT_CAR0_CARC_RANDOM_RAMr = 772,
    STAT_CAR0_PKT_SIZE_OFFSETr = 785,
    STAT_CAR0_MAX_PKT_SIZE_Ar = 787,
    STAT_CAR0_MAX_PKT_SIZE_Br = 788,
    STAT_CAR0_MAX_PKT_SIZE_Cr = 789,
    STAT_CAR0_CAR_HIERARCHY_MODEr = 790,
    STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKTr = 796,
    STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKTr = 797,

    /* statistics eRAM window */
    STAT_STAT_CFG_PPU_ERAM_BASE_ADDRr = 800,
    STAT_STAT_CFG_PPU_ERAM_DEPTHr = 801,

    /* eTCAM block registers (STAT4K window) */
    STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFGr = 813,
    STAT4K_ETCAM_BLOCK0_3_BASE_ADDR_CFGr = 814,
    STAT4K_ETCAM_BLOCK4_7_BASE_ADDR_CFGr = 815,

    /* DTB queue block (per queue, BAR window) */
    DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r = 817,
    DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127r = 818,
    DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127r = 819,
    /* Its one field is six bits wide (bits 5..0), so the value read back lies in 0..63. */
    DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127r = 820,
    DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r = 821,

    /* NPPU packet buffer flow control */
    NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIMEr = 1719,
    NPPU_PBU_CFG_CFG_PFC_RDY_LOW_TIMEr = 1720,

    /* DTB configuration, AXI last operation and state */
    DTB_DTB_CFG_CFG_FINISH_INT_EVENT0r = 4140,
    DTB_DTB_CFG_CFG_FINISH_INT_EVENT1r = 4141,
    DTB_DTB_CFG_CFG_FINISH_INT_EVENT2r = 4142,
    DTB_DTB_CFG_CFG_FINISH_INT_EVENT3r = 4143,
    DTB_DTB_CFG_CFG_DTB_DEBUG_MODE_ENr = 4156,
    /* Five groups of six rows, 4157..4186 (30 numbers): address high, address low, length, user,
       onload count and response error counter, for RD_TABLE, RD_PD, WR_CTRL, WR_DDR and WR_FIN in
       that order. */
    DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_HIGHr = 4157,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_LOWr = 4158,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_LENr = 4159,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USERr = 4160,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ONLOAD_CNTr = 4161,
    DTB_DTB_CFG_CNT_AXI_RD_TABLE_RESP_ERRr = 4162,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_HIGHr = 4163,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_LOWr = 4164,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_LENr = 4165,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USERr = 4166,
    DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ONLOAD_CNTr = 4167,
    DTB_DTB_CFG_CNT_AXI_RD_PD_RESP_ERRr = 4168,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_HIGHr = 4169,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_LOWr = 4170,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_LENr = 4171,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USERr = 4172,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ONLOAD_CNTr = 4173,
    DTB_DTB_CFG_CNT_AXI_WR_CTRL_RESP_ERRr = 4174,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_HIGHr = 4175,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_LOWr = 4176,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_LENr = 4177,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USERr = 4178,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ONLOAD_CNTr = 4179,
    DTB_DTB_CFG_CNT_AXI_WR_DDR_RESP_ERRr = 4180,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_HIGHr = 4181,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_LOWr = 4182,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_LENr = 4183,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USERr = 4184,
    DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ONLOAD_CNTr = 4185,
    DTB_DTB_CFG_CNT_AXI_WR_FIN_RESP_ERRr = 4186,
    DTB_DTB_CFG_INFO_WR_CTRL_STATEr = 4205,
    DTB_DTB_CFG_INFO_RD_TABLE_STATEr = 4206,
    DTB_DTB_CFG_INFO_RD_PD_STATEr = 4207,
    DTB_DTB_CFG_INFO_DUMP_CMD_STATEr = 4208,
    DTB_DTB_CFG_INFO_WR_DDR_STATEr = 4209,

    /* One past the last number: the numbering is 0..4439, and dpp_reg_info_get returns null for
       4440 or more. */
    DPP_REG_ENUM_MAX_VALUE = 4440,
} DPP_REG_INFO_E;

/* ---- per-register records: one uint32_t per field, in field order ---- */

typedef struct dpp_etm_cfgmt_cfgmt_blksize_t {
    uint32_t cfgmt_blksize;
} DPP_ETM_CFGMT_CFGMT_BLKSIZE_T;

typedef struct dpp_etm_qmu_cfgmt_qmu_pfc_en_t {
    uint32_t cfgmt_qmu_pfc_en;
} DPP_ETM_QMU_CFGMT_QMU_PFC_EN_T;

typedef struct dpp_etm_qmu_cfgmt_qmu_pfc_mask_1_t {
    uint32_t cfgmt_qmu_pfc_mask_1;
} DPP_ETM_QMU_CFGMT_QMU_PFC_MASK_1_T;

typedef struct dpp_etm_qmu_cfgmt_qmu_pfc_mask_2_t {
    uint32_t cfgmt_qmu_pfc_mask_2;
} DPP_ETM_QMU_CFGMT_QMU_PFC_MASK_2_T;

typedef struct dpp_etm_qmu_qcfg_qsch_credit_value_t {
    uint32_t qcfg_qsch_credit_value;
} DPP_ETM_QMU_QCFG_QSCH_CREDIT_VALUE_T;

typedef struct dpp_etm_cgavd_cfgmt_byte_mode_t {
    uint32_t cfgmt_byte_mode;
} DPP_ETM_CGAVD_CFGMT_BYTE_MODE_T;

typedef struct dpp_etm_cgavd_sys_td_th_t {
    uint32_t sys_td_th;
} DPP_ETM_CGAVD_SYS_TD_TH_T;

typedef struct dpp_etm_cgavd_pp_td_th_t {
    uint32_t pp_td_th;
} DPP_ETM_CGAVD_PP_TD_TH_T;

typedef struct dpp_etm_cgavd_flow_td_th_t {
    uint32_t flow_td_th;
} DPP_ETM_CGAVD_FLOW_TD_TH_T;

typedef struct dpp_etm_cgavd_pp_num_t {
    uint32_t pp_num;
} DPP_ETM_CGAVD_PP_NUM_T;

typedef struct dpp_etm_crdt_cfg_state_t {
    uint32_t cfg_state;
} DPP_ETM_CRDT_CFG_STATE_T;

typedef struct dpp_etm_crdt_th_sp_t {
    uint32_t th_sp;
} DPP_ETM_CRDT_TH_SP_T;

/* The members follow the row's p_fields order, which is the order an access packs and unpacks;
   here th_fq comes before th_wfq, and swapping the members would move each value into the other
   field. */
typedef struct dpp_etm_crdt_th_wfq_fq_t {
    uint32_t th_fq;
    uint32_t th_wfq;
} DPP_ETM_CRDT_TH_WFQ_FQ_T;

typedef struct dpp_etm_crdt_th_wfq2_fq2_t {
    uint32_t th_fq2;
    uint32_t th_wfq2;
} DPP_ETM_CRDT_TH_WFQ2_FQ2_T;

typedef struct dpp_etm_crdt_th_wfq4_fq4_t {
    uint32_t th_fq4;
    uint32_t th_wfq4;
} DPP_ETM_CRDT_TH_WFQ4_FQ4_T;

typedef struct dpp_etm_crdt_flow_del_cmd_t {
    uint32_t flow_del_busy;
    uint32_t flow_alt_cmd;
    uint32_t flow_alt_ind;
} DPP_ETM_CRDT_FLOW_DEL_CMD_T;

typedef struct dpp_etm_crdt_pp_weight_t {
    uint32_t pp_weight;
} DPP_ETM_CRDT_PP_WEIGHT_T;

typedef struct dpp_etm_crdt_pp_cfg_t {
    uint32_t pp_cfg;
} DPP_ETM_CRDT_PP_CFG_T;

typedef struct dpp_etm_crdt_pp_weight_ram_t {
    uint32_t pp_c_weight;
} DPP_ETM_CRDT_PP_WEIGHT_RAM_T;

typedef struct dpp_etm_crdt_pp_cbs_shape_en_ram_t {
    uint32_t pp_cbs;
    uint32_t pp_c_shap_en;
} DPP_ETM_CRDT_PP_CBS_SHAPE_EN_RAM_T;

typedef struct dpp_etm_crdt_se_para_tbl_t {
    uint32_t se_insw;
    uint32_t se_link;
    uint32_t cp_token_en;
    uint32_t se_w;
    uint32_t se_pri;
} DPP_ETM_CRDT_SE_PARA_TBL_T;

typedef struct dpp_etm_crdt_flowque_para_tbl_t {
    uint32_t flowque_link;
    uint32_t flowque_w;
    uint32_t flowque_pri;
} DPP_ETM_CRDT_FLOWQUE_PARA_TBL_T;

typedef struct dpp_etm_crdt_se_ins_tbl_t {
    uint32_t se_ins_flag;
    uint32_t se_ins_priority;
} DPP_ETM_CRDT_SE_INS_TBL_T;

typedef struct dpp_etm_crdt_flowque_ins_tbl_t {
    uint32_t flowque_ins;
} DPP_ETM_CRDT_FLOWQUE_INS_TBL_T;

typedef struct dpp_nppu_pktrx_cfg_port_en_0_t {
    uint32_t cfg_isch_port_en_0;
} DPP_NPPU_PKTRX_CFG_PORT_EN_0_T;

typedef struct dpp_nppu_pktrx_cfg_port_en_1_t {
    uint32_t cfg_isch_port_en_1;
} DPP_NPPU_PKTRX_CFG_PORT_EN_1_T;

typedef struct dpp_nppu_pktrx_cfg_port_en_2_t {
    uint32_t cfg_isch_port_en_2;
} DPP_NPPU_PKTRX_CFG_PORT_EN_2_T;

typedef struct dpp_nppu_pktrx_cfg_port_en_3_t {
    uint32_t cfg_port_change_en_0;
    uint32_t cfg_port_change_en_1;
    uint32_t cfg_isch_port_en_3;
} DPP_NPPU_PKTRX_CFG_PORT_EN_3_T;

typedef struct dpp_nppu_pktrx_cfg_pktrx_glbal_cfg_0_t {
    uint32_t pktrx_glbal_cfg_0;
} DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0_T;

typedef struct dpp_nppu_pktrx_cfg_pktrx_glbal_cfg_1_t {
    uint32_t pktrx_glbal_cfg_1;
} DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_1_T;

typedef struct dpp_nppu_pktrx_cfg_pktrx_glbal_cfg_2_t {
    uint32_t pktrx_glbal_cfg_2;
} DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_2_T;

typedef struct dpp_nppu_pktrx_cfg_pktrx_glbal_cfg_3_t {
    uint32_t pktrx_glbal_cfg_3;
} DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_3_T;

typedef struct dpp_nppu_pktrx_cfg_cpu_port_en_mask_t {
    uint32_t cpu_port_en_mask;
} DPP_NPPU_PKTRX_CFG_CPU_PORT_EN_MASK_T;

typedef struct dpp_nppu_pbu_cfg_memid_0_pbu_fc_idmath_ram_t {
    uint32_t lif_th_15;
    uint32_t lif_prv_15;
    uint32_t idma_prv_15;
    uint32_t idma_th_cos0_15;
    uint32_t idma_th_cos1_15;
    uint32_t idma_th_cos2_15;
    uint32_t idma_th_cos3_15;
    uint32_t idma_th_cos4_15;
    uint32_t idma_th_cos5_15;
    uint32_t idma_th_cos6_15;
    uint32_t idma_th_cos7_15;
} DPP_NPPU_PBU_CFG_MEMID_0_PBU_FC_IDMATH_RAM_T;

/* Thresholds run from cos7 down to cos0; filling the record by ascending class index puts every
   value in another class's field. */
typedef struct dpp_nppu_pbu_cfg_memid_1_pbu_fc_macth_ram_t {
    uint32_t cos7_th;
    uint32_t cos6_th;
    uint32_t cos5_th;
    uint32_t cos4_th;
    uint32_t cos3_th;
    uint32_t cos2_th;
    uint32_t cos1_th;
    uint32_t cos0_th;
} DPP_NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAM_T;

typedef struct dpp_ppu_ppu_ppu_debug_en_r_t {
    uint32_t debug_en_r;
} DPP_PPU_PPU_PPU_DEBUG_EN_R_T;

typedef struct dpp_ppu_ppu_ppu_debug_vld_t {
    uint32_t ppu_debug_vld;
} DPP_PPU_PPU_PPU_DEBUG_VLD_T;

typedef struct dpp_ppu4k_cluster_wr_high_data_r_mex_t {
    uint32_t wr_high_data_r_mex;
} DPP_PPU4K_CLUSTER_WR_HIGH_DATA_R_MEX_T;

typedef struct dpp_ppu4k_cluster_wr_low_data_r_mex_t {
    uint32_t wr_low_data_r_mex;
} DPP_PPU4K_CLUSTER_WR_LOW_DATA_R_MEX_T;

typedef struct dpp_ppu4k_cluster_addr_r_mex_t {
    uint32_t operate_type;
    uint32_t addr_r_mex;
} DPP_PPU4K_CLUSTER_ADDR_R_MEX_T;

typedef struct dpp_se4k_se_alg_hash0_ext_cfg_rgt_t {
    uint32_t hash0_ext_mode;
    uint32_t hash0_ext_flag;
} DPP_SE4K_SE_ALG_HASH0_EXT_CFG_RGT_T;

typedef struct dpp_se4k_se_alg_hash1_ext_cfg_rgt_t {
    uint32_t hash1_ext_mode;
    uint32_t hash1_ext_flag;
} DPP_SE4K_SE_ALG_HASH1_EXT_CFG_RGT_T;

typedef struct dpp_se4k_se_alg_hash2_ext_cfg_rgt_t {
    uint32_t hash2_ext_mode;
    uint32_t hash2_ext_flag;
} DPP_SE4K_SE_ALG_HASH2_EXT_CFG_RGT_T;

typedef struct dpp_se4k_se_alg_hash3_ext_cfg_rgt_t {
    uint32_t hash3_ext_mode;
    uint32_t hash3_ext_flag;
} DPP_SE4K_SE_ALG_HASH3_EXT_CFG_RGT_T;

/* Four depths per row, table 3 first; the TBL74 row holds tables 7..4 in the same order, so one
   hash's eight table depths take two rows. */
typedef struct dpp_se4k_se_alg_hash0_tbl30_depth_t {
    uint32_t hash0_tbl3_depth;
    uint32_t hash0_tbl2_depth;
    uint32_t hash0_tbl1_depth;
    uint32_t hash0_tbl0_depth;
} DPP_SE4K_SE_ALG_HASH0_TBL30_DEPTH_T;

typedef struct dpp_se4k_se_alg_hash0_tbl74_depth_t {
    uint32_t hash0_tbl7_depth;
    uint32_t hash0_tbl6_depth;
    uint32_t hash0_tbl5_depth;
    uint32_t hash0_tbl4_depth;
} DPP_SE4K_SE_ALG_HASH0_TBL74_DEPTH_T;

typedef struct dpp_se4k_se_alg_hash1_tbl30_depth_t {
    uint32_t hash1_tbl3_depth;
    uint32_t hash1_tbl2_depth;
    uint32_t hash1_tbl1_depth;
    uint32_t hash1_tbl0_depth;
} DPP_SE4K_SE_ALG_HASH1_TBL30_DEPTH_T;

typedef struct dpp_se4k_se_alg_hash1_tbl74_depth_t {
    uint32_t hash1_tbl7_depth;
    uint32_t hash1_tbl6_depth;
    uint32_t hash1_tbl5_depth;
    uint32_t hash1_tbl4_depth;
} DPP_SE4K_SE_ALG_HASH1_TBL74_DEPTH_T;

typedef struct dpp_se4k_se_alg_hash2_tbl30_depth_t {
    uint32_t hash2_tbl3_depth;
    uint32_t hash2_tbl2_depth;
    uint32_t hash2_tbl1_depth;
    uint32_t hash2_tbl0_depth;
} DPP_SE4K_SE_ALG_HASH2_TBL30_DEPTH_T;

typedef struct dpp_se4k_se_alg_hash2_tbl74_depth_t {
    uint32_t hash2_tbl7_depth;
    uint32_t hash2_tbl6_depth;
    uint32_t hash2_tbl5_depth;
    uint32_t hash2_tbl4_depth;
} DPP_SE4K_SE_ALG_HASH2_TBL74_DEPTH_T;

typedef struct dpp_se4k_se_alg_hash3_tbl30_depth_t {
    uint32_t hash3_tbl3_depth;
    uint32_t hash3_tbl2_depth;
    uint32_t hash3_tbl1_depth;
    uint32_t hash3_tbl0_depth;
} DPP_SE4K_SE_ALG_HASH3_TBL30_DEPTH_T;

typedef struct dpp_se4k_se_alg_hash3_tbl74_depth_t {
    uint32_t hash3_tbl7_depth;
    uint32_t hash3_tbl6_depth;
    uint32_t hash3_tbl5_depth;
    uint32_t hash3_tbl4_depth;
} DPP_SE4K_SE_ALG_HASH3_TBL74_DEPTH_T;

typedef struct dpp_se4k_se_alg_hash_mono_flag_t {
    uint32_t hash3_mono_flag;
    uint32_t hash2_mono_flag;
    uint32_t hash1_mono_flag;
    uint32_t hash0_mono_flag;
} DPP_SE4K_SE_ALG_HASH_MONO_FLAG_T;

typedef struct dpp_se4k_se_alg_hash10_ext_crc_cfg_t {
    uint32_t hash1_crc_cfg;
    uint32_t hash0_crc_cfg;
} DPP_SE4K_SE_ALG_HASH10_EXT_CRC_CFG_T;

typedef struct dpp_se4k_se_alg_hash32_ext_crc_cfg_t {
    uint32_t hash3_crc_cfg;
    uint32_t hash2_crc_cfg;
} DPP_SE4K_SE_ALG_HASH32_EXT_CRC_CFG_T;

typedef struct dpp_se4k_se_alg_zblock_service_configure_t {
    uint32_t service_sel;
    uint32_t hash_channel_sel;
    uint32_t st_en;
} DPP_SE4K_SE_ALG_ZBLOCK_SERVICE_CONFIGURE_T;

/* Eight fields alternating mono flag and table id, zcell 3 first and zcell 0 last; the ZREG record
   below follows the same pattern. */
typedef struct dpp_se4k_se_alg_zblock_hash_zcell_mono_t {
    uint32_t ha_zcell3_mono_flag;
    uint32_t ha_zcell3_tbl_id;
    uint32_t ha_zcell2_mono_flag;
    uint32_t ha_zcell2_tbl_id;
    uint32_t ha_zcell1_mono_flag;
    uint32_t ha_zcell1_tbl_id;
    uint32_t ha_zcell0_mono_flag;
    uint32_t ha_zcell0_tbl_id;
} DPP_SE4K_SE_ALG_ZBLOCK_HASH_ZCELL_MONO_T;

typedef struct dpp_se4k_se_alg_zlock_hash_zreg_mono_t {
    uint32_t ha_zreg3_mono_flag;
    uint32_t ha_zreg3_tbl_id;
    uint32_t ha_zreg2_mono_flag;
    uint32_t ha_zreg2_tbl_id;
    uint32_t ha_zreg1_mono_flag;
    uint32_t ha_zreg1_tbl_id;
    uint32_t ha_zreg0_mono_flag;
    uint32_t ha_zreg0_tbl_id;
} DPP_SE4K_SE_ALG_ZLOCK_HASH_ZREG_MONO_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_wdat0_t {
    uint32_t cpu_ind_wdat0;
} DPP_SMMU0_SMMU0_CPU_IND_WDAT0_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_wdat1_t {
    uint32_t cpu_ind_wdat1;
} DPP_SMMU0_SMMU0_CPU_IND_WDAT1_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_wdat2_t {
    uint32_t cpu_ind_wdat2;
} DPP_SMMU0_SMMU0_CPU_IND_WDAT2_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_wdat3_t {
    uint32_t cpu_ind_wdat3;
} DPP_SMMU0_SMMU0_CPU_IND_WDAT3_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_cmd_t {
    uint32_t cpu_ind_rw;
    uint32_t cpu_ind_rd_mode;
    uint32_t cpu_req_mode;
    uint32_t cpu_ind_addr;
} DPP_SMMU0_SMMU0_CPU_IND_CMD_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_rd_done_t {
    uint32_t cpu_ind_rd_done;
} DPP_SMMU0_SMMU0_CPU_IND_RD_DONE_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_rdat0_t {
    uint32_t cpu_ind_rdat0;
} DPP_SMMU0_SMMU0_CPU_IND_RDAT0_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_rdat1_t {
    uint32_t cpu_ind_rdat1;
} DPP_SMMU0_SMMU0_CPU_IND_RDAT1_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_rdat2_t {
    uint32_t cpu_ind_rdat2;
} DPP_SMMU0_SMMU0_CPU_IND_RDAT2_T;

typedef struct dpp_smmu0_smmu0_cpu_ind_rdat3_t {
    uint32_t cpu_ind_rdat3;
} DPP_SMMU0_SMMU0_CPU_IND_RDAT3_T;

typedef struct dpp_smmu0_smmu0_wr_arb_cpu_rdy_t {
    uint32_t wr_arb_cpu_rdy;
} DPP_SMMU0_SMMU0_WR_ARB_CPU_RDY_T;

/* eTCAM CPU indirect access: WDAT0..19 hold the 640-bit write data, WDATk
 * its bits 32k+31 .. 32k (slice s is bits 80s+79 .. 80s); one record for
 * all twenty. */
typedef struct dpp_stat_etcam_cpu_ind_wdat_t {
    /* Worked: slice 0 is bits 79..0, which is all of WDAT0 and WDAT1 and bits 15..0 of WDAT2;
       slice 1, bits 159..80, is bits 31..16 of WDAT2 and all of WDAT3 and WDAT4. */
    uint32_t cpu_ind_wdat;
} DPP_STAT_ETCAM_CPU_IND_WDAT_T;

typedef struct dpp_stat_etcam_cpu_ind_ctrl_tmp0_t {
    uint32_t reg_tcam_flag;
    uint32_t flush;
    uint32_t rd_wr;
    uint32_t wr_mode;
    uint32_t dat_or_mask;
    uint32_t ram_sel;
    uint32_t addr;
} DPP_STAT_ETCAM_CPU_IND_CTRL_TMP0_T;

typedef struct dpp_stat_etcam_cpu_ind_ctrl_tmp1_t {
    uint32_t row_or_col_msk;
    uint32_t vben;
    uint32_t vbit;
} DPP_STAT_ETCAM_CPU_IND_CTRL_TMP1_T;

typedef struct dpp_stat_etcam_etcam_cpu_fl_t {
    uint32_t etcam_cpu_fl;   /* bit b: block b's CPU queue almost full */
} DPP_STAT_ETCAM_ETCAM_CPU_FL_T;

/* The CARB and CARC queue RAM records below have these same nine fields in this order under their
   own prefix. */
typedef struct dpp_stat_car0_cara_queue_ram0_159_0_t {
    uint32_t cara_drop;
    uint32_t cara_plcr_en;
    uint32_t cara_profile_id;
    uint32_t cara_tq_h;
    uint32_t cara_tq_l;
    uint32_t cara_ted;
    uint32_t cara_tcd;
    uint32_t cara_tei;
    uint32_t cara_tci;
} DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_T;

/* Thirty-one fields; the CARB and CARC profile records have thirty-three, the two
   random_discard_en fields following profile_wr, so a CARA profile cannot be copied member for
   member into them. */
typedef struct dpp_stat_car0_cara_profile_ram1_255_0_t {
    uint32_t cara_profile_wr;
    uint32_t cara_pkt_sign;
    uint32_t cara_cd;
    uint32_t cara_cf;
    uint32_t cara_cm;
    uint32_t cara_eir;
    uint32_t cara_cir;
    uint32_t cara_ebs_pbs;
    uint32_t cara_cbs;
    uint32_t cara_c_pri1;
    uint32_t cara_c_pri2;
    uint32_t cara_c_pri3;
    uint32_t cara_c_pri4;
    uint32_t cara_c_pri5;
    uint32_t cara_c_pri6;
    uint32_t cara_c_pri7;
    uint32_t cara_e_g_pri1;
    uint32_t cara_e_g_pri2;
    uint32_t cara_e_g_pri3;
    uint32_t cara_e_g_pri4;
    uint32_t cara_e_g_pri5;
    uint32_t cara_e_g_pri6;
    uint32_t cara_e_g_pri7;
    uint32_t cara_e_y_pri0;
    uint32_t cara_e_y_pri1;
    uint32_t cara_e_y_pri2;
    uint32_t cara_e_y_pri3;
    uint32_t cara_e_y_pri4;
    uint32_t cara_e_y_pri5;
    uint32_t cara_e_y_pri6;
    uint32_t cara_e_y_pri7;
} DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T;

typedef struct dpp_stat_car0_cara_qovs_ram_ram2_t {
    uint32_t cara_qovs;
} DPP_STAT_CAR0_CARA_QOVS_RAM_RAM2_T;

typedef struct dpp_stat_car0_look_up_table1_t {
    uint32_t cara_flow_id;
    uint32_t cara_sp;
} DPP_STAT_CAR0_LOOK_UP_TABLE1_T;

typedef struct dpp_stat_car0_cara_appoint_qnum_or_sp_t {
    uint32_t cara_appoint_qnum_or_not;
    uint32_t cara_appoint_sp_or_not;
    uint32_t cara_plcr_stat_sp;
    uint32_t cara_plcr_stat_qnum;
} DPP_STAT_CAR0_CARA_APPOINT_QNUM_OR_SP_T;

typedef struct dpp_stat_car0_cara_cfgmt_count_mode_t {
    uint32_t cara_cfgmt_count_overflow_mode;
    uint32_t cara_cfgmt_count_rd_mode;
} DPP_STAT_CAR0_CARA_CFGMT_COUNT_MODE_T;

typedef struct dpp_stat_car0_carb_queue_ram0_159_0_t {
    uint32_t carb_drop;
    uint32_t carb_plcr_en;
    uint32_t carb_profile_id;
    uint32_t carb_tq_h;
    uint32_t carb_tq_l;
    uint32_t carb_ted;
    uint32_t carb_tcd;
    uint32_t carb_tei;
    uint32_t carb_tci;
} DPP_STAT_CAR0_CARB_QUEUE_RAM0_159_0_T;

typedef struct dpp_stat_car0_carb_profile_ram1_255_0_t {
    uint32_t carb_profile_wr;
    uint32_t carb_random_discard_en_e;
    uint32_t carb_random_discard_en_c;
    uint32_t carb_pkt_sign;
    uint32_t carb_cd;
    uint32_t carb_cf;
    uint32_t carb_cm;
    uint32_t carb_eir;
    uint32_t carb_cir;
    uint32_t carb_ebs_pbs;
    uint32_t carb_cbs;
    uint32_t carb_c_pri1;
    uint32_t carb_c_pri2;
    uint32_t carb_c_pri3;
    uint32_t carb_c_pri4;
    uint32_t carb_c_pri5;
    uint32_t carb_c_pri6;
    uint32_t carb_c_pri7;
    uint32_t carb_e_g_pri1;
    uint32_t carb_e_g_pri2;
    uint32_t carb_e_g_pri3;
    uint32_t carb_e_g_pri4;
    uint32_t carb_e_g_pri5;
    uint32_t carb_e_g_pri6;
    uint32_t carb_e_g_pri7;
    uint32_t carb_e_y_pri0;
    uint32_t carb_e_y_pri1;
    uint32_t carb_e_y_pri2;
    uint32_t carb_e_y_pri3;
    uint32_t carb_e_y_pri4;
    uint32_t carb_e_y_pri5;
    uint32_t carb_e_y_pri6;
    uint32_t carb_e_y_pri7;
} DPP_STAT_CAR0_CARB_PROFILE_RAM1_255_0_T;

typedef struct dpp_stat_car0_carb_qovs_ram_ram2_t {
    uint32_t carb_qovs;
} DPP_STAT_CAR0_CARB_QOVS_RAM_RAM2_T;

typedef struct dpp_stat_car0_look_up_table2_t {
    uint32_t carb_flow_id;
    uint32_t carb_sp;
} DPP_STAT_CAR0_LOOK_UP_TABLE2_T;

typedef struct dpp_stat_car0_carc_queue_ram0_159_0_t {
    uint32_t carc_drop;
    uint32_t carc_plcr_en;
    uint32_t carc_profile_id;
    uint32_t carc_tq_h;
    uint32_t carc_tq_l;
    uint32_t carc_ted;
    uint32_t carc_tcd;
    uint32_t carc_tei;
    uint32_t carc_tci;
} DPP_STAT_CAR0_CARC_QUEUE_RAM0_159_0_T;

typedef struct dpp_stat_car0_carc_profile_ram1_255_0_t {
    uint32_t carc_profile_wr;
    uint32_t carc_random_discard_en_e;
    uint32_t carc_random_discard_en_c;
    uint32_t carc_pkt_sign;
    uint32_t carc_cd;
    uint32_t carc_cf;
    uint32_t carc_cm;
    uint32_t carc_eir;
    uint32_t carc_cir;
    uint32_t carc_ebs_pbs;
    uint32_t carc_cbs;
    uint32_t carc_c_pri1;
    uint32_t carc_c_pri2;
    uint32_t carc_c_pri3;
    uint32_t carc_c_pri4;
    uint32_t carc_c_pri5;
    uint32_t carc_c_pri6;
    uint32_t carc_c_pri7;
    uint32_t carc_e_g_pri1;
    uint32_t carc_e_g_pri2;
    uint32_t carc_e_g_pri3;
    uint32_t carc_e_g_pri4;
    uint32_t carc_e_g_pri5;
    uint32_t carc_e_g_pri6;
    uint32_t carc_e_g_pri7;
    uint32_t carc_e_y_pri0;
    uint32_t carc_e_y_pri1;
    uint32_t carc_e_y_pri2;
    uint32_t carc_e_y_pri3;
    uint32_t carc_e_y_pri4;
    uint32_t carc_e_y_pri5;
    uint32_t carc_e_y_pri6;
    uint32_t carc_e_y_pri7;
} DPP_STAT_CAR0_CARC_PROFILE_RAM1_255_0_T;

typedef struct dpp_stat_car0_carc_qovs_ram_ram2_t {
    uint32_t carc_qovs;
} DPP_STAT_CAR0_CARC_QOVS_RAM_RAM2_T;

/* Twenty-four fields, the twelve _e parameters and then the same twelve as _c; the CARC random RAM
   record repeats them exactly. */
typedef struct dpp_stat_car0_carb_random_ram_t {
    uint32_t para8_e;
    uint32_t para7_e;
    uint32_t para6_e;
    uint32_t para5_e;
    uint32_t para4_h_e;
    uint32_t para4_l_e;
    uint32_t para3_e;
    uint32_t para2_h_e;
    uint32_t para2_l_e;
    uint32_t para1_e;
    uint32_t para0_h_e;
    uint32_t para0_l_e;
    uint32_t para8_c;
    uint32_t para7_c;
    uint32_t para6_c;
    uint32_t para5_c;
    uint32_t para4_h_c;
    uint32_t para4_l_c;
    uint32_t para3_c;
    uint32_t para2_h_c;
    uint32_t para2_l_c;
    uint32_t para1_c;
    uint32_t para0_h_c;
    uint32_t para0_l_c;
} DPP_STAT_CAR0_CARB_RANDOM_RAM_T;

typedef struct dpp_stat_car0_carc_random_ram_t {
    uint32_t para8_e;
    uint32_t para7_e;
    uint32_t para6_e;
    uint32_t para5_e;
    uint32_t para4_h_e;
    uint32_t para4_l_e;
    uint32_t para3_e;
    uint32_t para2_h_e;
    uint32_t para2_l_e;
    uint32_t para1_e;
    uint32_t para0_h_e;
    uint32_t para0_l_e;
    uint32_t para8_c;
    uint32_t para7_c;
    uint32_t para6_c;
    uint32_t para5_c;
    uint32_t para4_h_c;
    uint32_t para4_l_c;
    uint32_t para3_c;
    uint32_t para2_h_c;
    uint32_t para2_l_c;
    uint32_t para1_c;
    uint32_t para0_h_c;
    uint32_t para0_l_c;
} DPP_STAT_CAR0_CARC_RANDOM_RAM_T;

typedef struct dpp_stat_car0_pkt_size_offset_t {
    uint32_t pkt_size_offset;
} DPP_STAT_CAR0_PKT_SIZE_OFFSET_T;

typedef struct dpp_stat_car0_max_pkt_size_a_t {
    uint32_t max_pkt_size_a;
} DPP_STAT_CAR0_MAX_PKT_SIZE_A_T;

typedef struct dpp_stat_car0_max_pkt_size_b_t {
    uint32_t max_pkt_size_b;
} DPP_STAT_CAR0_MAX_PKT_SIZE_B_T;

typedef struct dpp_stat_car0_max_pkt_size_c_t {
    uint32_t max_pkt_size_c;
} DPP_STAT_CAR0_MAX_PKT_SIZE_C_T;

typedef struct dpp_stat_car0_car_hierarchy_mode_t {
    uint32_t car_hierarchy_mode;
} DPP_STAT_CAR0_CAR_HIERARCHY_MODE_T;

/* Keeps the first five fields of the CARA queue record but replaces ted, tcd, tei and tci with
   dc_high, dc_low and tc. */
typedef struct dpp_stat_car0_cara_queue_ram0_159_0_pkt_t {
    uint32_t cara_drop;
    uint32_t cara_plcr_en;
    uint32_t cara_profile_id;
    uint32_t cara_tq_h;
    uint32_t cara_tq_l;
    uint32_t cara_dc_high;
    uint32_t cara_dc_low;
    uint32_t cara_tc;
} DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKT_T;

/* Twelve fields against the thirty-one of row 722's record: one rate and one burst (pkt_cir,
   pkt_cbs) and eight pri fields, pri0 included. */
typedef struct dpp_stat_car0_cara_profile_ram1_255_0_pkt_t {
    uint32_t cara_profile_wr;
    uint32_t cara_pkt_sign;
    uint32_t cara_pkt_cir;
    uint32_t cara_pkt_cbs;
    uint32_t cara_pri0;
    uint32_t cara_pri1;
    uint32_t cara_pri2;
    uint32_t cara_pri3;
    uint32_t cara_pri4;
    uint32_t cara_pri5;
    uint32_t cara_pri6;
    uint32_t cara_pri7;
} DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKT_T;

typedef struct dpp_stat_stat_cfg_ppu_eram_base_addr_t {
    uint32_t ppu_eram_base_addr;
} DPP_STAT_STAT_CFG_PPU_ERAM_BASE_ADDR_T;

typedef struct dpp_stat_stat_cfg_ppu_eram_depth_t {
    uint32_t ppu_eram_depth;
} DPP_STAT_STAT_CFG_PPU_ERAM_DEPTH_T;

/* eTCAM block registers: the table id of each block, block 7 first, and
 * the base address of each block, highest block first. */
typedef struct dpp_stat4k_etcam_block0_7_port_id_cfg_t {
    uint32_t etcam_block7_port_id;
    uint32_t etcam_block6_port_id;
    uint32_t etcam_block5_port_id;
    uint32_t etcam_block4_port_id;
    uint32_t etcam_block3_port_id;
    uint32_t etcam_block2_port_id;
    uint32_t etcam_block1_port_id;
    uint32_t etcam_block0_port_id;
} DPP_STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFG_T;

typedef struct dpp_stat4k_etcam_block0_3_base_addr_cfg_t {
    uint32_t etcam_block3_base_addr;
    uint32_t etcam_block2_base_addr;
    uint32_t etcam_block1_base_addr;
    uint32_t etcam_block0_base_addr;
} DPP_STAT4K_ETCAM_BLOCK0_3_BASE_ADDR_CFG_T;

typedef struct dpp_stat4k_etcam_block4_7_base_addr_cfg_t {
    uint32_t etcam_block7_base_addr;
    uint32_t etcam_block6_base_addr;
    uint32_t etcam_block5_base_addr;
    uint32_t etcam_block4_base_addr;
} DPP_STAT4K_ETCAM_BLOCK4_7_BASE_ADDR_CFG_T;

typedef struct dpp_dtb4k_dtb_enq_cfg_queue_dtb_addr_h_0_127_t {
    uint32_t cfg_queue_dtb_addr_h;
} DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127_T;

typedef struct dpp_dtb4k_dtb_enq_cfg_queue_dtb_addr_l_0_127_t {
    uint32_t cfg_queue_dtb_addr_l;
} DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127_T;

typedef struct dpp_dtb4k_dtb_enq_cfg_queue_dtb_len_0_127_t {
    /* Worked: cmd_type 1, int_en 1 and len 0x40 pack by k_dtb4k_queue_len_fields into 0x40000000 |
       0x20000000 | 0x40 = 0x60000040. */
    uint32_t cfg_dtb_cmd_type;
    uint32_t cfg_dtb_cmd_int_en;
    uint32_t cfg_queue_dtb_len;
} DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127_T;

typedef struct dpp_dtb4k_dtb_enq_info_queue_buf_space_left_0_127_t {
    uint32_t info_queue_buf_space_left;
} DPP_DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127_T;

/* By k_dtb4k_queue_vm_fields: dbi_en bit 31, queue_en bit 30, cfg_epid bits 27..24, cfg_vfunc_num
   23..16, cfg_vector 14..8, cfg_func_num 7..5, cfg_vfunc_active bit 0; bits 29..28, 15 and 4..1
   carry no field. */
typedef struct dpp_dtb4k_dtb_enq_cfg_epid_v_func_num_0_127_t {
    uint32_t dbi_en;
    uint32_t queue_en;
    uint32_t cfg_epid;
    uint32_t cfg_vfunc_num;
    uint32_t cfg_vector;
    uint32_t cfg_func_num;
    uint32_t cfg_vfunc_active;
} DPP_DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127_T;

typedef struct dpp_nppu_pbu_cfg_cfg_pfc_rdy_high_time_t {
    uint32_t cfg_pfc_rdy_high_time;
} DPP_NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIME_T;

typedef struct dpp_nppu_pbu_cfg_cfg_pfc_rdy_low_time_t {
    uint32_t cfg_pfc_rdy_low_time;
} DPP_NPPU_PBU_CFG_CFG_PFC_RDY_LOW_TIME_T;

typedef struct dpp_dtb_dtb_cfg_cfg_finish_int_event0_t {
    uint32_t cfg_finish_int_event0;
} DPP_DTB_DTB_CFG_CFG_FINISH_INT_EVENT0_T;

typedef struct dpp_dtb_dtb_cfg_cfg_finish_int_event1_t {
    uint32_t cfg_finish_int_event1;
} DPP_DTB_DTB_CFG_CFG_FINISH_INT_EVENT1_T;

typedef struct dpp_dtb_dtb_cfg_cfg_finish_int_event2_t {
    uint32_t cfg_finish_int_event2;
} DPP_DTB_DTB_CFG_CFG_FINISH_INT_EVENT2_T;

typedef struct dpp_dtb_dtb_cfg_cfg_finish_int_event3_t {
    uint32_t cfg_finish_int_event3;
} DPP_DTB_DTB_CFG_CFG_FINISH_INT_EVENT3_T;

typedef struct dpp_dtb_dtb_cfg_cfg_dtb_debug_mode_en_t {
    uint32_t cfg_dtb_debug_mode_en;
} DPP_DTB_DTB_CFG_CFG_DTB_DEBUG_MODE_EN_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_table_addr_high_t {
    uint32_t info_axi_last_rd_table_addr_high;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_HIGH_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_table_addr_low_t {
    uint32_t info_axi_last_rd_table_addr_low;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_LOW_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_table_len_t {
    uint32_t info_axi_last_rd_table_len;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_LEN_T;

/* Five fields; the RD_PD, WR_CTRL, WR_DDR and WR_FIN user records repeat this layout with their
   own prefixes. */
typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_table_user_t {
    uint32_t info_rd_table_user_en;
    uint32_t info_rd_table_epid;
    uint32_t info_rd_table_vfunc_num;
    uint32_t info_rd_table_func_num;
    uint32_t info_rd_table_vfunc_active;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_table_onload_cnt_t {
    uint32_t info_axi_last_rd_table_onload_cnt;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ONLOAD_CNT_T;

typedef struct dpp_dtb_dtb_cfg_cnt_axi_rd_table_resp_err_t {
    uint32_t cnt_axi_rd_table_resp_err;
} DPP_DTB_DTB_CFG_CNT_AXI_RD_TABLE_RESP_ERR_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_pd_addr_high_t {
    uint32_t info_axi_last_rd_pd_addr_high;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_HIGH_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_pd_addr_low_t {
    uint32_t info_axi_last_rd_pd_addr_low;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_LOW_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_pd_len_t {
    uint32_t info_axi_last_rd_pd_len;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_LEN_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_pd_user_t {
    uint32_t info_rd_pd_user_en;
    uint32_t info_rd_pd_epid;
    uint32_t info_rd_pd_vfunc_num;
    uint32_t info_rd_pd_func_num;
    uint32_t info_rd_pd_vfunc_active;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USER_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_rd_pd_onload_cnt_t {
    uint32_t info_axi_last_rd_pd_onload_cnt;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ONLOAD_CNT_T;

typedef struct dpp_dtb_dtb_cfg_cnt_axi_rd_pd_resp_err_t {
    uint32_t cnt_axi_rd_pd_resp_err;
} DPP_DTB_DTB_CFG_CNT_AXI_RD_PD_RESP_ERR_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ctrl_addr_high_t {
    uint32_t info_axi_last_wr_ctrl_addr_high;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_HIGH_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ctrl_addr_low_t {
    uint32_t info_axi_last_wr_ctrl_addr_low;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_LOW_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ctrl_len_t {
    uint32_t info_axi_last_wr_ctrl_len;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_LEN_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ctrl_user_t {
    uint32_t info_wr_ctrl_user_en;
    uint32_t info_wr_ctrl_epid;
    uint32_t info_wr_ctrl_vfunc_num;
    uint32_t info_wr_ctrl_func_num;
    uint32_t info_wr_ctrl_vfunc_active;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USER_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ctrl_onload_cnt_t {
    uint32_t info_axi_last_wr_ctrl_onload_cnt;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ONLOAD_CNT_T;

typedef struct dpp_dtb_dtb_cfg_cnt_axi_wr_ctrl_resp_err_t {
    uint32_t cnt_axi_wr_ctrl_resp_err;
} DPP_DTB_DTB_CFG_CNT_AXI_WR_CTRL_RESP_ERR_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ddr_addr_high_t {
    uint32_t info_axi_last_wr_ddr_addr_high;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_HIGH_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ddr_addr_low_t {
    uint32_t info_axi_last_wr_ddr_addr_low;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_LOW_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ddr_len_t {
    uint32_t info_axi_last_wr_ddr_len;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_LEN_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ddr_user_t {
    uint32_t info_wr_ddr_user_en;
    uint32_t info_wr_ddr_epid;
    uint32_t info_wr_ddr_vfunc_num;
    uint32_t info_wr_ddr_func_num;
    uint32_t info_wr_ddr_vfunc_active;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USER_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_ddr_onload_cnt_t {
    uint32_t info_axi_last_wr_ddr_onload_cnt;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ONLOAD_CNT_T;

typedef struct dpp_dtb_dtb_cfg_cnt_axi_wr_ddr_resp_err_t {
    uint32_t cnt_axi_wr_ddr_resp_err;
} DPP_DTB_DTB_CFG_CNT_AXI_WR_DDR_RESP_ERR_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_fin_addr_high_t {
    uint32_t info_axi_last_wr_fin_addr_high;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_HIGH_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_fin_addr_low_t {
    uint32_t info_axi_last_wr_fin_addr_low;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_LOW_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_fin_len_t {
    uint32_t info_axi_last_wr_fin_len;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_LEN_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_fin_user_t {
    uint32_t info_wr_fin_user_en;
    uint32_t info_wr_fin_epid;
    uint32_t info_wr_fin_vfunc_num;
    uint32_t info_wr_fin_func_num;
    uint32_t info_wr_fin_vfunc_active;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USER_T;

typedef struct dpp_dtb_dtb_cfg_info_axi_last_wr_fin_onload_cnt_t {
    uint32_t info_axi_last_wr_fin_onload_cnt;
} DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ONLOAD_CNT_T;

typedef struct dpp_dtb_dtb_cfg_cnt_axi_wr_fin_resp_err_t {
    uint32_t cnt_axi_wr_fin_resp_err;
} DPP_DTB_DTB_CFG_CNT_AXI_WR_FIN_RESP_ERR_T;

typedef struct dpp_dtb_dtb_cfg_info_wr_ctrl_state_t {
    uint32_t info_wr_ctrl_state;
} DPP_DTB_DTB_CFG_INFO_WR_CTRL_STATE_T;

typedef struct dpp_dtb_dtb_cfg_info_rd_table_state_t {
    uint32_t info_rd_table_state;
} DPP_DTB_DTB_CFG_INFO_RD_TABLE_STATE_T;

typedef struct dpp_dtb_dtb_cfg_info_rd_pd_state_t {
    uint32_t info_rd_pd_state;
} DPP_DTB_DTB_CFG_INFO_RD_PD_STATE_T;

typedef struct dpp_dtb_dtb_cfg_info_dump_cmd_state_t {
    uint32_t info_dump_cmd_state;
} DPP_DTB_DTB_CFG_INFO_DUMP_CMD_STATE_T;

typedef struct dpp_dtb_dtb_cfg_info_wr_ddr_state_t {
    uint32_t info_wr_ddr_state;
} DPP_DTB_DTB_CFG_INFO_WR_DDR_STATE_T;

/*
 * A field of a one-word register, as the catalogue row places it: bits
 * msb_pos .. msb_pos - len + 1 of the word.
 */
struct dpp_reg_word_field {
    /* Kept in uint32_t for the shifts below; the helpers expect 1 <= len <= msb_pos + 1 <= 32, so
       the shift msb_pos + 1 - len, the field's lowest bit, stays within 0..31. */
    uint32_t msb_pos;
    uint32_t len;
};

/* The bits of the word the field occupies; put and get both cut with it. */
constexpr uint32_t dpp_reg_word_field_mask(dpp_reg_word_field f)
{
    /* The len >= 32 branch stands in for (1u << 32) - 1, since shifting a 32-bit value by 32 is
       undefined in C++. Worked: {27, 4} gives 0xF << 24 = 0x0F000000, and {31, 32} gives
       0xFFFFFFFF. */
    return (f.len >= 32 ? 0xFFFFFFFFu : ((1u << f.len) - 1u)) << (f.msb_pos + 1u - f.len);
}

/* The value in its place, cut to the field as the catalogue path cuts it. */
constexpr uint32_t dpp_reg_word_put(dpp_reg_word_field f, uint32_t value)
{
    /* Bits of value beyond len are dropped: put({5, 6}, 0x4A) is 0x4A & 0x3F = 0x0A. With
       non-overlapping fields, as in the DTB4K lists, the word is the OR of the puts in any order. */
    return (value << (f.msb_pos + 1u - f.len)) & dpp_reg_word_field_mask(f);
}

constexpr uint32_t dpp_reg_word_get(dpp_reg_word_field f, uint32_t word)
{
    /* Inverse of put for in-range values: get({14, 7}, 0x00007F00) masks with 0x7F00 and shifts
       right by 8, giving 0x7F; bits outside the field do not reach the result. */
    return (word & dpp_reg_word_field_mask(f)) >> (f.msb_pos + 1u - f.len);
}

/*
 * The DTB4K per-queue block: rows 817..821 are the five consecutive words
 * of each queue's 0x20-byte block, each written and read by the one-word
 * window routines, with the fields below.  The register catalogue asserts
 * all of this against its rows (dpp_reg_info.cpp), so a caller may pack and
 * unpack these words and address them without looking the rows up.
 */
#define DPP_DTB4K_QUEUE_BLOCK_ADDR 0x2000000u
/* 0x20 bytes is eight words, of which the five rows use offsets 0x00..0x10; the next queue's block
   starts 0x20 on. */
#define DPP_DTB4K_QUEUE_BLOCK_STEP 0x20u
/* Rows 817..821, that is 821 - 817 + 1. */
#define DPP_DTB4K_QUEUE_REG_NUM 5u

/* Neither argument is checked: reg_no is taken to be one of 817..821, and a queue_id below 128
   keeps the result inside the 4 KiB window, since 128 × 0x20 = 0x1000. */
constexpr uint32_t dpp_dtb4k_queue_reg_addr(uint32_t reg_no, uint32_t queue_id)
{
    /* Worked: row 820 of queue 5 is 0x2000000 + 5 × 0x20 + 3 × 4 = 0x20000AC; row 821 of queue 127
       is 0x2000FF0, the highest address these rows reach. */
    return DPP_DTB4K_QUEUE_BLOCK_ADDR + queue_id * DPP_DTB4K_QUEUE_BLOCK_STEP +
           (reg_no - DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r) * 4u;
}

/* the fields of each row, in the row's (and the record's) order */
constexpr dpp_reg_word_field k_dtb4k_queue_addr_h_fields[] = {{31, 32}};
/* One field spanning the whole word, so put and get take the len >= 32 branch and move the value
   without shifting. */
constexpr dpp_reg_word_field k_dtb4k_queue_addr_l_fields[] = {{31, 32}};
/* cmd_type at bit 30, int_en at bit 29, len in bits 9..0 (0..1023); bit 31 and bits 28..10 carry
   no field. */
constexpr dpp_reg_word_field k_dtb4k_queue_len_fields[] = {{30, 1}, {29, 1}, {9, 10}};
constexpr dpp_reg_word_field k_dtb4k_queue_space_left_fields[] = {{5, 6}};
/* Seven entries, one per member of DPP_DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127_T, in member order. */
constexpr dpp_reg_word_field k_dtb4k_queue_vm_fields[] = {{31, 1}, {30, 1}, {27, 4}, {23, 8},
                                                         {14, 7}, {7, 3},  {0, 1}};

extern "C" {
/* The rows present, sorted by reg_no (see dpp_reg_info_get). */
extern const DPP_REG_T g_dpp_reg_info[];
/* Entry count of g_dpp_reg_info, the bound of the lookup; it counts the rows carried, not the size
   of the numbering, DPP_REG_ENUM_MAX_VALUE. */
extern const uint32_t g_dpp_reg_info_num;
}

#endif /* DPP_REG_INFO_H */
