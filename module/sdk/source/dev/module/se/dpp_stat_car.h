/*
 * CAR policer block: three levels of flow entries bound to profiles, the
 * next-level maps, the random-discard curves of levels B and C and the
 * block's global registers.
 *
 *   level  flows      profiles  flow reg       profile reg   map   curves
 *   A      0..0x7FFF  0..511    721 (796 pkt)  722 (797 pkt) 724   -
 *   B      0..4095    0..127    738            739           741   771 (0..31)
 *   C      0..1023    0..31     755            756           -     772 (0..7)
 *
 * 796/797 are the packet-mode views of the same level-A entries.  The only
 * host state is the per-device store of flow bindings and packet-mode
 * profiles (g_car_store_data), which is bookkeeping for a saved
 * configuration and is never cleared.  The PFs of a device share it: the
 * dispatchers change it under the device's car0_mutex, held across the
 * write they record.
 */
#ifndef DPP_STAT_CAR_H
#define DPP_STAT_CAR_H

#include "dpp_dev.h"

/* Flow counts per level match the ranges in the table above (A 0..0x7FFF, B 0..4095, C 0..1023),
   and they also size cara_item, carb_item and carc_item in the store, so a flow id must stay below
   its level's count to index its record. */
#define DPP_CAR_A_FLOW_NUM 0x8000u
#define DPP_CAR_B_FLOW_NUM 0x1000u
#define DPP_CAR_C_FLOW_NUM 0x400u
/* Profile counts per level (512, 128, 32); the level-A count also sizes car_pkt_sign, one flag per
   level-A profile. */
#define DPP_CAR_A_PROFILE_NUM 512u
#define DPP_CAR_B_PROFILE_NUM 128u
#define DPP_CAR_C_PROFILE_NUM 32u
/* Random-discard curve ids exist only for levels B (0..31) and C (0..7); level A has no count
   here, and the random-RAM calls below take B and C only. */
#define DPP_CAR_B_RANDOM_NUM 32u
#define DPP_CAR_C_RANDOM_NUM 8u
/* The same top as DPP_CAR_PRI7, so the eight values of DPP_CAR_PRIORITY_E are exactly
   0..DPP_CAR_SP_MAX. */
#define DPP_CAR_SP_MAX 7u
#define DPP_CAR_PRI_MAX 31u
/* Equal to DPP_CAR_A_PROFILE_NUM - 1, so a stored profile id of any level fits, B ids being at
   most 127 and C ids at most 31. */
#define DPP_CAR_PROFILE_ID_MAX 511u        /* the record's own profile_id */
/* Byte-mode ceilings: CIR is 23 bits and CBS 27 bits wide; 0x800000, one above DPP_CAR_CIR_MAX,
   would need a 24th bit. */
#define DPP_CAR_CIR_MAX 0x7FFFFFu
#define DPP_CAR_CBS_MAX 0x7FFFFFFu
/* Packet-mode ceilings differ from the byte-mode ones: PKT_CIR is 29 bits, while PKT_CBS stops at
   8191, a 13-bit field, far below the byte-mode CBS. A profile's limits therefore depend on
   whether it is written in packet mode. */
#define DPP_CAR_PKT_CIR_MAX 0x1FFFFFFFu
#define DPP_CAR_PKT_CBS_MAX 8191u
/* 0x3FFF is 16383, a 14-bit field; the per-level max_pkt_size setters take values up to this. */
#define DPP_CAR_MAX_PKT_SIZE_MAX 0x3FFFu
/* p1, p2 and p3 of a random-discard curve are percentages, 0..100. */
#define DPP_CAR_RANDOM_PERCENT_MAX 100u
#define DPP_CAR_RANDOM_THRESHOLD_MAX 0x7FFFFFFu  /* t1..t3: the 27-bit para6..para8 fields */
/* 512 + 128 + 32 = 672 profiles over the three levels. */
#define DPP_CAR_PROFILE_ALL_NUM (DPP_CAR_A_PROFILE_NUM + DPP_CAR_B_PROFILE_NUM + DPP_CAR_C_PROFILE_NUM)

/* Values 0..2; any value above 2 names no mode. */
typedef enum dpp_car_cd_mode_e : uint32_t {
    CAR_CD_MODE_SRTCM = 0,
    CAR_CD_MODE_TRTCM = 1,
    CAR_CD_MODE_MEF10_1 = 2,
} DPP_CAR_CD_MODE_E;

/* levels in use (register 790) */
typedef enum dpp_car_en_mode_e : uint32_t {
    /* There is no code for level B or C alone: every mode includes level A, and 0, the value of a
       zeroed word, is BOTH_EN. */
    DPP_CAR_EN_MODE_BOTH_EN = 0,
    DPP_CAR_EN_MODE_A_EN = 1,
    DPP_CAR_EN_MODE_A_B_EN = 2,
} DPP_CAR_EN_MODE_E;

/* Three overflow modes, 0..2, taken by the per-level qvos setters for a single flow. */
typedef enum dpp_car_qvos_mode_e : uint32_t {
    CAR_QVOS_MODE_OVERFLOW_0 = 0,
    CAR_QVOS_MODE_OVERFLOW_1 = 1,
    CAR_QVOS_MODE_OVERFLOW_2 = 2,
} DPP_CAR_QVOS_MODE_E;

/* The read mode of the level-A debug counter, paired with an overflow mode in
   dpp_stat_cara_dbg_cnt_mode_set. */
typedef enum dpp_car_rd_mode_e : uint32_t {
    CAR_READ_NOT_CLEAR = 0,
    CAR_READ_AND_CLEAR = 1,
} DPP_CAR_RD_MODE_E;

/* Values for the overflow_mode argument of the level-A debug-counter setter. */
typedef enum dpp_car_overflow_mode_e : uint32_t {
    CAR_KEEP_COUNT = 0,
    CAR_RE_COUNT = 1,
} DPP_CAR_OVERFLOW_MODE_E;

/* Eight priorities, 0..7; the top value equals DPP_CAR_SP_MAX. */
typedef enum dpp_car_priority_e : uint32_t {
    DPP_CAR_PRI0 = 0,
    DPP_CAR_PRI1 = 1,
    DPP_CAR_PRI2 = 2,
    DPP_CAR_PRI3 = 3,
    DPP_CAR_PRI4 = 4,
    DPP_CAR_PRI5 = 5,
    DPP_CAR_PRI6 = 6,
    DPP_CAR_PRI7 = 7,
} DPP_CAR_PRIORITY_E;

/* ---- flow state as the hardware keeps it ------------------------------------- */
typedef struct dpp_stat_car_a_queue_cfg_t {
    /* Byte-mode state of one level-A flow: the output type of dpp_stat_cara_queue_get and of the
       dispatcher for level A with pkt_sign 0. profile_id is 0..511. */
    uint32_t flow_id;
    uint32_t drop_flag;
    uint32_t plcr_en;
    uint32_t profile_id;
    /* Example: tq_h 1 and tq_l 5 give tq 0x100000005. */
    uint64_t tq;          /* tq_h << 32 | tq_l */
    uint32_t ted;
    uint32_t tcd;
    uint32_t tei;
    uint32_t tci;
} DPP_STAT_CAR_A_QUEUE_CFG_T;

/* Packet-mode view of a level-A flow. Where the byte view has ted, tcd, tei and tci, it carries a
   64-bit dc and a tc. */
typedef struct dpp_stat_car_a_pkt_queue_cfg_t {
    uint32_t flow_id;
    uint32_t drop_flag;
    uint32_t plcr_en;
    uint32_t profile_id;
    uint64_t tq;
    /* Example: dc_high 2 and dc_low 0x10 give dc 0x200000010. */
    uint64_t dc;          /* dc_high << 32 | dc_low */
    uint32_t tc;
} DPP_STAT_CAR_A_PKT_QUEUE_CFG_T;

/* Level-B flow state; profile_id is 0..127. */
typedef struct dpp_stat_car_b_queue_cfg_t {
    uint32_t flow_id;
    uint32_t drop_flag;
    uint32_t plcr_en;
    uint32_t profile_id;
    uint64_t tq;
    /* The members are named differently from level A: tce_flag holds ted, tce holds tcd, tc holds
       tci and te holds tei. Level A's third and fourth members are tei then tci, but B's are tci
       then tei, so values copied between the two must be paired by these comments, not by
       position. */
    uint32_t tce_flag;    /* ted */
    uint32_t tce;         /* tcd */
    uint32_t tc;          /* tci */
    uint32_t te;          /* tei */
} DPP_STAT_CAR_B_QUEUE_CFG_T;

/* Laid out member for member like the level-B struct, with the same field mapping; profile_id is
   0..31. */
typedef struct dpp_stat_car_c_queue_cfg_t {
    uint32_t flow_id;
    uint32_t drop_flag;
    uint32_t plcr_en;
    uint32_t profile_id;
    uint64_t tq;
    uint32_t tce_flag;
    uint32_t tce;
    uint32_t tc;
    uint32_t te;
} DPP_STAT_CAR_C_QUEUE_CFG_T;

/* One colour's random-discard curve: drop p1/p2/p3 percent above the
 * thresholds t1/t2/t3, tc the top of the curve. */
typedef struct dpp_car_random_ram_t {
    /* p1..p3 are percentages, at most DPP_CAR_RANDOM_PERCENT_MAX (100). */
    uint32_t p1;
    uint32_t p2;
    uint32_t p3;
    uint32_t tc;
    /* Each threshold is at most DPP_CAR_RANDOM_THRESHOLD_MAX. */
    uint32_t t1;
    uint32_t t2;
    uint32_t t3;
} DPP_CAR_RANDOM_RAM_T;

/* ---- per-device store --------------------------------------------------------- */
typedef struct dpp_car_soft_reset_item_t {
    /* One recorded binding: a flow and the profile it was set to. */
    uint32_t flow_id;
    uint32_t profile_id;
} DPP_CAR_SOFT_RESET_ITEM_T;

/* One store per device, indexed by dev_id in g_car_store_data. */
typedef struct dpp_car_soft_reset_data_t {
    uint32_t car_pkt_sign[DPP_CAR_A_PROFILE_NUM];   /* 1: level-A profile last written in packet mode */
    uint32_t is_init;
    uint32_t car0_pkt_num;                           /* profiles with car_pkt_sign 1 */
    uint32_t cara_flow_num;
    uint32_t carb_flow_num;
    uint32_t carc_flow_num;
    /* The three arrays hold 0x8000 + 0x1000 + 0x400 = 37888 two-word records, 303104 bytes, plus
       2048 bytes of car_pkt_sign per device. */
    DPP_CAR_SOFT_RESET_ITEM_T cara_item[DPP_CAR_A_FLOW_NUM];
    DPP_CAR_SOFT_RESET_ITEM_T carb_item[DPP_CAR_B_FLOW_NUM];
    DPP_CAR_SOFT_RESET_ITEM_T carc_item[DPP_CAR_C_FLOW_NUM];
} DPP_CAR_SOFT_RESET_DATA_T;

extern "C" {
/* Entry dev_id is guarded by car0_mutex of device dev_id's record (dpp_dev.h). */
extern DPP_CAR_SOFT_RESET_DATA_T g_car_store_data[DPP_DEV_CHANNEL_MAX];

/* ---- level dispatchers (car_type: STAT_CAR_A_TYPE .. STAT_CAR_C_TYPE) ------------ */
[[nodiscard]] DPP_STATUS dpp_stat_car_queue_cfg_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id,
                                                    uint32_t drop_flag, uint32_t plcr_en, uint32_t profile_id);
/* The getter for the setter above: car_type picks the level, and flow_id must be within that
   level's range. */
[[nodiscard]] DPP_STATUS dpp_stat_car_queue_cfg_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id,
                                                    uint32_t *p_drop_flag, uint32_t *p_plcr_en,
                                                    uint32_t *p_profile_id);
/* p_data: DPP_STAT_CAR_A_QUEUE_CFG_T (A, pkt_sign 0), _A_PKT_ (A, pkt_sign 1),
 * _B_ or _C_QUEUE_CFG_T */
[[nodiscard]] DPP_STATUS dpp_stat_car_queue_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t pkt_sign,
                                                uint32_t flow_id, void *p_data);
/* p_car_profile_cfg: DPP_STAT_CAR_PKT_PROFILE_CFG_T for level A with pkt_sign 1,
 * else DPP_STAT_CAR_PROFILE_CFG_T */
[[nodiscard]] DPP_STATUS dpp_stat_car_profile_cfg_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t pkt_sign,
                                                      uint32_t profile_id, void *p_car_profile_cfg);
/* The buffer type follows the same rule as the setter: the packet-mode struct only for level A
   with pkt_sign 1. */
[[nodiscard]] DPP_STATUS dpp_stat_car_profile_cfg_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t pkt_sign,
                                                      uint32_t profile_id, void *p_car_profile_cfg);
/* level C has no map: nothing is touched and 0 returned */
[[nodiscard]] DPP_STATUS dpp_stat_car_queue_map_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id,
                                                    uint32_t map_flow_id, uint32_t map_sp);
/* Returns the next-level flow and sp written by the map setter. */
[[nodiscard]] DPP_STATUS dpp_stat_car_queue_map_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t flow_id,
                                                    uint32_t *p_map_flow_id, uint32_t *p_map_sp);
/* levels B and C only */
[[nodiscard]] DPP_STATUS dpp_stat_car_random_ram_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t profile_id,
                                                     DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                                     DPP_CAR_RANDOM_RAM_T *p_random_ram_c);
/* Like the setter, only for levels B and C, with profile_id below 32 for B and 8 for C. */
[[nodiscard]] DPP_STATUS dpp_stat_car_random_ram_get(DPP_DEV_T *dev, uint32_t car_type, uint32_t profile_id,
                                                     DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                                     DPP_CAR_RANDOM_RAM_T *p_random_ram_c);
/* car_type picks the level; the size is at most DPP_CAR_MAX_PKT_SIZE_MAX. */
[[nodiscard]] DPP_STATUS dpp_stat_car_max_pkt_size_set(DPP_DEV_T *dev, uint32_t car_type, uint32_t max_pkt_size);
[[nodiscard]] DPP_STATUS dpp_stat_car_max_pkt_size_get(DPP_DEV_T *dev, uint32_t car_type,
                                                       uint32_t *p_max_pkt_size);
[[nodiscard]] DPP_STATUS dpp_stat_car_glb_size_get(DPP_DEV_T *dev, uint32_t *p_size);

/* ---- per level ----------------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_stat_cara_queue_cfg_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t drop_flag,
                                                     uint32_t plcr_en, uint32_t profile_id);
/* Level-B flows 0..4095, bound to profiles 0..127. */
[[nodiscard]] DPP_STATUS dpp_stat_carb_queue_cfg_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t drop_flag,
                                                     uint32_t plcr_en, uint32_t profile_id);
/* Level-C flows 0..1023, bound to profiles 0..31. */
[[nodiscard]] DPP_STATUS dpp_stat_carc_queue_cfg_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t drop_flag,
                                                     uint32_t plcr_en, uint32_t profile_id);
/* Each per-level getter fills the struct of its own level. Level A has two getters, a byte view
   and a packet view of the same flow. */
[[nodiscard]] DPP_STATUS dpp_stat_cara_queue_get(DPP_DEV_T *dev, uint32_t flow_id,
                                                 DPP_STAT_CAR_A_QUEUE_CFG_T *p_data);
[[nodiscard]] DPP_STATUS dpp_stat_cara_pkt_queue_get(DPP_DEV_T *dev, uint32_t flow_id,
                                                     DPP_STAT_CAR_A_PKT_QUEUE_CFG_T *p_data);
[[nodiscard]] DPP_STATUS dpp_stat_carb_queue_get(DPP_DEV_T *dev, uint32_t flow_id,
                                                 DPP_STAT_CAR_B_QUEUE_CFG_T *p_data);
[[nodiscard]] DPP_STATUS dpp_stat_carc_queue_get(DPP_DEV_T *dev, uint32_t flow_id,
                                                 DPP_STAT_CAR_C_QUEUE_CFG_T *p_data);

/* Levels A, B and C share DPP_STAT_CAR_PROFILE_CFG_T, but profile_id is bounded by each level's
   profile count. */
[[nodiscard]] DPP_STATUS dpp_stat_cara_profile_cfg_set(DPP_DEV_T *dev, uint32_t profile_id,
                                                       DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg);
[[nodiscard]] DPP_STATUS dpp_stat_carb_profile_cfg_set(DPP_DEV_T *dev, uint32_t profile_id,
                                                       DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg);
[[nodiscard]] DPP_STATUS dpp_stat_carc_profile_cfg_set(DPP_DEV_T *dev, uint32_t profile_id,
                                                       DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg);
/* Packet-mode profiles exist for level A only; there is no B or C counterpart. */
[[nodiscard]] DPP_STATUS dpp_stat_cara_pkt_profile_cfg_set(DPP_DEV_T *dev, uint32_t profile_id,
                                                           DPP_STAT_CAR_PKT_PROFILE_CFG_T *p_car_profile_cfg);
[[nodiscard]] DPP_STATUS dpp_stat_cara_profile_cfg_get(DPP_DEV_T *dev, uint32_t profile_id,
                                                       DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg);
[[nodiscard]] DPP_STATUS dpp_stat_carb_profile_cfg_get(DPP_DEV_T *dev, uint32_t profile_id,
                                                       DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg);
[[nodiscard]] DPP_STATUS dpp_stat_carc_profile_cfg_get(DPP_DEV_T *dev, uint32_t profile_id,
                                                       DPP_STAT_CAR_PROFILE_CFG_T *p_car_profile_cfg);
[[nodiscard]] DPP_STATUS dpp_stat_cara_pkt_profile_cfg_get(DPP_DEV_T *dev, uint32_t profile_id,
                                                           DPP_STAT_CAR_PKT_PROFILE_CFG_T *p_car_profile_cfg);

/* The e and c curves are written together for one profile id. */
[[nodiscard]] DPP_STATUS dpp_stat_carb_random_ram_set(DPP_DEV_T *dev, uint32_t profile_id,
                                                      DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                                      DPP_CAR_RANDOM_RAM_T *p_random_ram_c);
[[nodiscard]] DPP_STATUS dpp_stat_carc_random_ram_set(DPP_DEV_T *dev, uint32_t profile_id,
                                                      DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                                      DPP_CAR_RANDOM_RAM_T *p_random_ram_c);
[[nodiscard]] DPP_STATUS dpp_stat_carb_random_ram_get(DPP_DEV_T *dev, uint32_t profile_id,
                                                      DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                                      DPP_CAR_RANDOM_RAM_T *p_random_ram_c);
[[nodiscard]] DPP_STATUS dpp_stat_carc_random_ram_get(DPP_DEV_T *dev, uint32_t profile_id,
                                                      DPP_CAR_RANDOM_RAM_T *p_random_ram_e,
                                                      DPP_CAR_RANDOM_RAM_T *p_random_ram_c);

/* ---- single registers -------------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_stat_cara_queue_qvos_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t qvos_mode);
[[nodiscard]] DPP_STATUS dpp_stat_cara_queue_qvos_get(DPP_DEV_T *dev, uint32_t flow_id, uint32_t *p_qvos_mode);
[[nodiscard]] DPP_STATUS dpp_stat_carb_queue_qvos_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t qvos_mode);
[[nodiscard]] DPP_STATUS dpp_stat_carb_queue_qvos_get(DPP_DEV_T *dev, uint32_t flow_id, uint32_t *p_qvos_mode);
[[nodiscard]] DPP_STATUS dpp_stat_carc_queue_qvos_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t qvos_mode);
[[nodiscard]] DPP_STATUS dpp_stat_carc_queue_qvos_get(DPP_DEV_T *dev, uint32_t flow_id, uint32_t *p_qvos_mode);
/* Level A only; the getter returns the four values in the order the setter takes them. */
[[nodiscard]] DPP_STATUS dpp_stat_cara_queue_appoint_mode_set(DPP_DEV_T *dev, uint32_t global_en, uint32_t sp_en,
                                                              uint32_t appoint_sp, uint32_t appoint_queue);
[[nodiscard]] DPP_STATUS dpp_stat_cara_queue_appoint_mode_get(DPP_DEV_T *dev, uint32_t *p_global_en,
                                                              uint32_t *p_sp_en, uint32_t *p_appoint_sp,
                                                              uint32_t *p_appoint_queue);
/* overflow_mode takes DPP_CAR_OVERFLOW_MODE_E and rd_mode takes DPP_CAR_RD_MODE_E, both 0..1. */
[[nodiscard]] DPP_STATUS dpp_stat_cara_dbg_cnt_mode_set(DPP_DEV_T *dev, uint32_t overflow_mode, uint32_t rd_mode);
[[nodiscard]] DPP_STATUS dpp_stat_cara_dbg_cnt_mode_get(DPP_DEV_T *dev, uint32_t *p_overflow_mode,
                                                        uint32_t *p_rd_mode);
/* mode takes DPP_CAR_EN_MODE_E, 0..2. */
[[nodiscard]] DPP_STATUS dpp_stat_car_en_mode_set(DPP_DEV_T *dev, uint32_t mode);
[[nodiscard]] DPP_STATUS dpp_stat_car_en_mode_get(DPP_DEV_T *dev, uint32_t *p_mode);
/* One offset for the whole block; there is no car_type argument. */
[[nodiscard]] DPP_STATUS dpp_stat_car_pkt_size_offset_set(DPP_DEV_T *dev, uint32_t pkt_size_off);
[[nodiscard]] DPP_STATUS dpp_stat_car_pkt_size_offset_get(DPP_DEV_T *dev, uint32_t *p_pkt_size_off);
/* Per-level forms of the max-packet-size setting, each bounded by DPP_CAR_MAX_PKT_SIZE_MAX. */
[[nodiscard]] DPP_STATUS dpp_stat_cara_max_pkt_size_set(DPP_DEV_T *dev, uint32_t max_pkt_size);
[[nodiscard]] DPP_STATUS dpp_stat_cara_max_pkt_size_get(DPP_DEV_T *dev, uint32_t *p_max_pkt_size);
[[nodiscard]] DPP_STATUS dpp_stat_carb_max_pkt_size_set(DPP_DEV_T *dev, uint32_t max_pkt_size);
[[nodiscard]] DPP_STATUS dpp_stat_carb_max_pkt_size_get(DPP_DEV_T *dev, uint32_t *p_max_pkt_size);
[[nodiscard]] DPP_STATUS dpp_stat_carc_max_pkt_size_set(DPP_DEV_T *dev, uint32_t max_pkt_size);
[[nodiscard]] DPP_STATUS dpp_stat_carc_max_pkt_size_get(DPP_DEV_T *dev, uint32_t *p_max_pkt_size);
}

#endif /* DPP_STAT_CAR_H */
