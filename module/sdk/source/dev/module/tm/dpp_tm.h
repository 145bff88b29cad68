/*
 * Traffic manager (ETM): credit links of the scheduler tree, their
 * deletion with the hardware's busy and idle handshakes, and the read-backs
 * of port shaping, tail-drop thresholds, the flow -> port map and PFC.
 *
 * The scheduler tree lives in the ETM credit tables only; nothing is kept
 * in host memory.  Flows link to SEs, SEs to SEs or to PP ports:
 *   flow C link at index flow_id, E link at flow_id + 9216;
 *   SE entries at their id, k consecutive entries for a k-member SE;
 *   PP port p named as a parent by link id 32640 + p.
 */
#ifndef DPP_TM_H
#define DPP_TM_H

#include "dpp_dev.h"

#define DPP_TM_FLOW_NUM 9216u              /* queues 0..9215 */
#define DPP_TM_FLOW_ID_MAX 9215u
#define DPP_TM_FLOW_LINK_ID_MAX 18431u     /* C and E links of every flow */
#define DPP_TM_SE_ID_MAX 25599u            /* 0x63FF */
#define DPP_TM_SE_DEL_ID_BASE 18432u       /* delete-command id of SE 0 (0x4800) */
#define DPP_TM_DEL_ID_MAX 44031u
#define DPP_TM_PP_ID_MAX 63u
#define DPP_TM_SCH_WEIGHT_MAX 511u
#define DPP_TM_TD_TH_MAX 0x1FFFFFFFu       /* 29-bit threshold fields */

/* A PP port as the parent of an SE. */
typedef enum dpp_tm_pp_linkid_e : uint32_t {
    DPP_TM_PP_LINKID_PORT0 = 32640,
    DPP_TM_PP_LINKID_PORT1, DPP_TM_PP_LINKID_PORT2, DPP_TM_PP_LINKID_PORT3, DPP_TM_PP_LINKID_PORT4,
    DPP_TM_PP_LINKID_PORT5, DPP_TM_PP_LINKID_PORT6, DPP_TM_PP_LINKID_PORT7, DPP_TM_PP_LINKID_PORT8,
    DPP_TM_PP_LINKID_PORT9, DPP_TM_PP_LINKID_PORT10, DPP_TM_PP_LINKID_PORT11, DPP_TM_PP_LINKID_PORT12,
    DPP_TM_PP_LINKID_PORT13, DPP_TM_PP_LINKID_PORT14, DPP_TM_PP_LINKID_PORT15, DPP_TM_PP_LINKID_PORT16,
    DPP_TM_PP_LINKID_PORT17, DPP_TM_PP_LINKID_PORT18, DPP_TM_PP_LINKID_PORT19, DPP_TM_PP_LINKID_PORT20,
    DPP_TM_PP_LINKID_PORT21, DPP_TM_PP_LINKID_PORT22, DPP_TM_PP_LINKID_PORT23, DPP_TM_PP_LINKID_PORT24,
    DPP_TM_PP_LINKID_PORT25, DPP_TM_PP_LINKID_PORT26, DPP_TM_PP_LINKID_PORT27, DPP_TM_PP_LINKID_PORT28,
    DPP_TM_PP_LINKID_PORT29, DPP_TM_PP_LINKID_PORT30, DPP_TM_PP_LINKID_PORT31, DPP_TM_PP_LINKID_PORT32,
    DPP_TM_PP_LINKID_PORT33, DPP_TM_PP_LINKID_PORT34, DPP_TM_PP_LINKID_PORT35, DPP_TM_PP_LINKID_PORT36,
    DPP_TM_PP_LINKID_PORT37, DPP_TM_PP_LINKID_PORT38, DPP_TM_PP_LINKID_PORT39, DPP_TM_PP_LINKID_PORT40,
    DPP_TM_PP_LINKID_PORT41, DPP_TM_PP_LINKID_PORT42, DPP_TM_PP_LINKID_PORT43, DPP_TM_PP_LINKID_PORT44,
    DPP_TM_PP_LINKID_PORT45, DPP_TM_PP_LINKID_PORT46, DPP_TM_PP_LINKID_PORT47, DPP_TM_PP_LINKID_PORT48,
    DPP_TM_PP_LINKID_PORT49, DPP_TM_PP_LINKID_PORT50, DPP_TM_PP_LINKID_PORT51, DPP_TM_PP_LINKID_PORT52,
    DPP_TM_PP_LINKID_PORT53, DPP_TM_PP_LINKID_PORT54, DPP_TM_PP_LINKID_PORT55, DPP_TM_PP_LINKID_PORT56,
    DPP_TM_PP_LINKID_PORT57, DPP_TM_PP_LINKID_PORT58, DPP_TM_PP_LINKID_PORT59, DPP_TM_PP_LINKID_PORT60,
    DPP_TM_PP_LINKID_PORT61, DPP_TM_PP_LINKID_PORT62, DPP_TM_PP_LINKID_PORT63,
    DPP_TM_PP_LINKID_INVALID = 32704,
} DPP_TM_PP_LINKID_E;
static_assert(DPP_TM_PP_LINKID_PORT63 == 0x7FBF && DPP_TM_PP_LINKID_INVALID == DPP_TM_PP_LINKID_PORT63 + 1);

/* Strict-priority level of a link. */
typedef enum dpp_tm_sch_sp_e : uint32_t {
    DPP_TM_SCH_SP_0 = 0,
    DPP_TM_SCH_SP_1 = 1,
    DPP_TM_SCH_SP_2 = 2,
    DPP_TM_SCH_SP_3 = 3,
    DPP_TM_SCH_SP_4 = 4,
    DPP_TM_SCH_SP_5 = 5,
    DPP_TM_SCH_SP_6 = 6,
    DPP_TM_SCH_SP_7 = 7,
    DPP_TM_SCH_SP_8 = 8,
} DPP_TM_SCH_SP_E;

typedef enum dpp_tm_blk_size_e : uint32_t {
    DPP_ETM_BLK_SIZE_128_B = 0,
    DPP_ETM_BLK_SIZE_256_B = 1,
    DPP_ETM_BLK_SIZE_512_B = 2,
    DPP_ETM_BLK_SIZE_1024_B = 3,
} DPP_TM_BLK_SIZE_E;

/* Tail-drop threshold levels. */
typedef enum dpp_tm_cgavd_level_e : uint32_t {
    QUEUE_LEVEL = 0,
    PP_LEVEL = 1,
    SYS_LEVEL = 2,
} DPP_TM_CGAVD_LEVEL_E;

/* SE types as the credit scheduler numbers them (dpp_tm_crdt_sch_type_get). */
typedef enum dpp_tm_crdt_sch_type_e : uint32_t {
    DPP_TM_CRDT_SCH_SP = 0,
    DPP_TM_CRDT_SCH_WFQ = 1,
    DPP_TM_CRDT_SCH_WFQ2 = 2,
    DPP_TM_CRDT_SCH_WFQ4 = 3,
    DPP_TM_CRDT_SCH_WFQ8 = 4,
    DPP_TM_CRDT_SCH_FQ = 5,
    DPP_TM_CRDT_SCH_FQ2 = 6,
    DPP_TM_CRDT_SCH_FQ4 = 7,
    DPP_TM_CRDT_SCH_FQ8 = 8,
} DPP_TM_CRDT_SCH_TYPE_E;

/* First SE id of each type under the current thresholds. */
typedef struct dpp_tm_crdt_spwfq_start_num_t {
    uint32_t start_num_fq;
    uint32_t start_num_fq2;
    uint32_t start_num_fq4;
    uint32_t start_num_fq8;
    uint32_t start_num_sp;
    uint32_t start_num_wfq;
    uint32_t start_num_wfq2;
    uint32_t start_num_wfq4;
    uint32_t start_num_wfq8;
} DPP_TM_CRDT_SPWFQ_START_NUM_T;

/* The parent link of an SE. */
typedef struct dpp_tm_sch_se_para_t {
    uint32_t se_linkid;    /* SE id, or a PP link id 32640..32703 */
    uint32_t cp_token_en;  /* ignored by the write: always 1 */
    uint32_t se_weight;
    uint32_t se_sp;
} DPP_TM_SCH_SE_PARA_T;

/* The C (committed) and E (excess) links of a flow; mode 1 writes E too. */
typedef struct dpp_tm_sch_flow_para_t {
    uint32_t c_linkid;
    uint32_t c_weight;
    uint32_t c_sp;
    uint32_t mode;
    uint32_t e_linkid;
    uint32_t e_weight;
    uint32_t e_sp;
} DPP_TM_SCH_FLOW_PARA_T;

extern "C" {
/* ---- SE types ---------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_tm_crdt_wfqsp_get(DPP_DEV_T *dev, DPP_TM_CRDT_SPWFQ_START_NUM_T *p_start);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_sch_type_get(DPP_DEV_T *dev, uint32_t se_id, uint32_t *p_num,
                                                  uint32_t *p_type);

/* ---- credit links -------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_tm_crdt_idle_check(DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_se_link_wr(DPP_DEV_T *dev, uint32_t se_id, DPP_TM_SCH_SE_PARA_T *para);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_se_link_set(DPP_DEV_T *dev, uint32_t se_id, uint32_t se_linkid,
                                                 uint32_t se_weight, uint32_t se_sp);
/* the port's own weight and priority, each written and read back */
[[nodiscard]] DPP_STATUS dpp_tm_crdt_pp_para_set(DPP_DEV_T *dev, uint32_t pp_id, uint32_t weight, uint32_t sp);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_se_pp_link_set(DPP_DEV_T *dev, uint32_t se_id, uint32_t pp_id,
                                                    uint32_t weight, uint32_t sp);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_flow_link_wr(DPP_DEV_T *dev, uint32_t flow_id, DPP_TM_SCH_FLOW_PARA_T *para);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_flow_link_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t c_linkid,
                                                   uint32_t c_weight, uint32_t c_sp, uint32_t mode,
                                                   uint32_t e_linkid, uint32_t e_weight, uint32_t e_sp);

/* ---- link deletion: id is a flow link index, or SE id + 18432 ------------ */
[[nodiscard]] DPP_STATUS dpp_tm_crdt_del_cmd_idle(DPP_DEV_T *dev);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_del_link_set(DPP_DEV_T *dev, uint32_t id);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_del_flow_link_set(DPP_DEV_T *dev, uint32_t id_s, uint32_t id_e);
[[nodiscard]] DPP_STATUS dpp_tm_crdt_del_se_link_set(DPP_DEV_T *dev, uint32_t id_s, uint32_t id_e);

/* ---- read-backs ------------------------------------------------------------ */
[[nodiscard]] DPP_STATUS dpp_tm_shape_pp_para_get(DPP_DEV_T *dev, uint32_t pp, DPP_TM_SHAPE_PP_PARA_T *p_para);
/* raw 29-bit threshold field of the level (no index at SYS_LEVEL) */
[[nodiscard]] DPP_STATUS dpp_tm_cgavd_td_byte_block_th_get(DPP_DEV_T *dev, uint32_t level, uint32_t id,
                                                           uint32_t *p_raw);
/* threshold in units of 1024 bytes */
[[nodiscard]] DPP_STATUS dpp_tm_cgavd_td_th_get(DPP_DEV_T *dev, uint32_t level, uint32_t id, uint32_t *p_th);
[[nodiscard]] DPP_STATUS dpp_tm_cfgmt_blk_size_set(DPP_DEV_T *dev, uint32_t size);
[[nodiscard]] DPP_STATUS dpp_tm_cfgmt_blk_size_get(DPP_DEV_T *dev, uint32_t *p_size);
[[nodiscard]] DPP_STATUS dpp_tm_cgavd_q_map_pp_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t pp);
[[nodiscard]] DPP_STATUS dpp_tm_cgavd_q_map_pp_get(DPP_DEV_T *dev, uint32_t flow_id, uint32_t *p_pp);

/* ---- PFC --------------------------------------------------------------------- */
[[nodiscard]] DPP_STATUS dpp_tm_qmu_pfc_en_set(DPP_DEV_T *dev, uint32_t pfc_en);
[[nodiscard]] DPP_STATUS dpp_tm_qmu_pfc_en_get(DPP_DEV_T *dev, uint32_t *p_pfc_en);
/* read-modify-write of the port's mask bit under the device's etm_mutex */
[[nodiscard]] DPP_STATUS dpp_tm_qmu_port_pfc_set(DPP_DEV_T *dev, uint32_t port_id, uint32_t port_en);
[[nodiscard]] DPP_STATUS dpp_tm_qmu_port_pfc_get(DPP_DEV_T *dev, uint32_t port_id, uint32_t *p_port_en);
}

#endif /* DPP_TM_H */
