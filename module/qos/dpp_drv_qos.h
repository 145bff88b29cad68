/*
 * Exported QoS API: scheduler element ids, credit links, shaping,
 * tail-drop thresholds, the flow -> port map, PFC enables and CAR policers.
 *
 * The declarations are those of the public header (dpp_np_api.h); they
 * are repeated here so that the module's own callers must use the status.
 */
#ifndef DPP_DRV_QOS_H
#define DPP_DRV_QOS_H

#include "dpp_np_api.h"

extern "C" {
/* Checks pp_port, level (bound 7) and flags before asking the firmware for SE ids. numq is sent
   only when flags is FLOW_SCHE; any other type asks for one id. A reply whose top byte is set
   returns DPP_ERR and leaves *p_gsch_id as it was. */
[[nodiscard]] DPP_STATUS dpp_cosq_gsch_id_add(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint32_t numq,
                                              uint32_t level, uint32_t flags, uint64_t *p_gsch_id);
/* Takes gsch_id apart as dpp_cosq_gsch_id_add returned it: level from bits 28..31, type from bits
   24..27 and the SE id from the low 16 bits. No other bit is read, and the count sent is 1. */
[[nodiscard]] DPP_STATUS dpp_cosq_gsch_id_delete(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint64_t gsch_id);
/* Fetches the port's base scheduler node id. It is refused the same way as an added id, by a set
   top byte, and the output is then not written. */
[[nodiscard]] DPP_STATUS dpp_sch_base_node_get(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint64_t *p_gsch_id);
/* The SE id, port, weight and SP are each range-checked, in that order, before the ETM register
   write. */
[[nodiscard]] DPP_STATUS dpp_crdt_se_pp_link_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t pp_id,
                                                 uint32_t weight, uint32_t sp_mapping);
[[nodiscard]] DPP_STATUS dpp_crdt_se_link_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t se_linkid,
                                              uint32_t se_weight, uint32_t se_sp);
/* Nothing is checked here: the ETM link routine receives all nine values as given. */
[[nodiscard]] DPP_STATUS dpp_crdt_flow_link_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t c_linkid,
                                                uint32_t c_weight, uint32_t c_sp, uint32_t mode, uint32_t e_linkid,
                                                uint32_t e_weight, uint32_t e_sp);
/* Both ends are checked against DPP_TM_FLOW_LINK_ID_MAX. The SE variant below checks both ends
   against DPP_TM_SE_ID_MAX. */
[[nodiscard]] DPP_STATUS dpp_crdt_del_flow_link_set(DPP_PF_INFO_T *pf_info, uint32_t id_s, uint32_t id_e);
[[nodiscard]] DPP_STATUS dpp_crdt_del_se_link_set(DPP_PF_INFO_T *pf_info, uint32_t id_s, uint32_t id_e);
/* c_en must pass a check of 0..1; cir and cbs go to the firmware unchecked. */
[[nodiscard]] DPP_STATUS dpp_port_shape_set(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint32_t cir, uint32_t cbs,
                                            uint32_t c_en);
[[nodiscard]] DPP_STATUS dpp_port_shape_get(DPP_PF_INFO_T *pf_info, uint32_t pp_port,
                                            DPP_TM_SHAPE_PP_PARA_T *p_para);
/* Neither this call nor dpp_flow_shape_set checks its values before handing them to the firmware. */
[[nodiscard]] DPP_STATUS dpp_se_shape_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t pir, uint32_t pbs,
                                          uint32_t db_en, uint32_t cir, uint32_t cbs);
[[nodiscard]] DPP_STATUS dpp_flow_shape_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t cir, uint32_t cbs,
                                            uint32_t db_en, uint32_t eir, uint32_t ebs);
[[nodiscard]] DPP_STATUS dpp_flow_map_port_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t port);
[[nodiscard]] DPP_STATUS dpp_flow_map_port_get(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t *p_port);
/* The set goes to the firmware at queue level with no range check. The get range-checks flow_id
   and reads the threshold through the ETM routine. */
[[nodiscard]] DPP_STATUS dpp_flow_td_th_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t td_th);
[[nodiscard]] DPP_STATUS dpp_flow_td_th_get(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t *p_td_th);
[[nodiscard]] DPP_STATUS dpp_blk_size_set(DPP_PF_INFO_T *pf_info, uint32_t size);
/* Enables must pass a check of 0..1, and port ids are checked against DPP_TM_PP_ID_MAX. */
[[nodiscard]] DPP_STATUS dpp_qmu_pfc_en_set(DPP_PF_INFO_T *pf_info, uint32_t pfc_en);
[[nodiscard]] DPP_STATUS dpp_qmu_pfc_en_get(DPP_PF_INFO_T *pf_info, uint32_t *p_pfc_en);
[[nodiscard]] DPP_STATUS dpp_qmu_port_pfc_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, uint32_t port_en);
[[nodiscard]] DPP_STATUS dpp_qmu_port_pfc_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, uint32_t *p_port_en);

/* CAR policers */
[[nodiscard]] DPP_STATUS dpp_car_profile_id_add(DPP_PF_INFO_T *pf_info, uint32_t flags, uint64_t *p_profile_id);
/* Only flags is checked. The firmware receives just the low 16 bits of profile_id. */
[[nodiscard]] DPP_STATUS dpp_car_profile_id_delete(DPP_PF_INFO_T *pf_info, uint32_t flags, uint64_t profile_id);
/* The set sends the record to the firmware after a null check. The get reads it through the CAR
   statistics routines without that check. */
[[nodiscard]] DPP_STATUS dpp_car_profile_cfg_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t pkt_sign,
                                                 uint32_t profile_id, void *p_car_profile_cfg);
[[nodiscard]] DPP_STATUS dpp_car_profile_cfg_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t pkt_sign,
                                                 uint32_t profile_id, void *p_car_profile_cfg);
/* The queue configuration and map calls add no checks of their own; the CAR statistics routines
   receive the values unchanged. */
[[nodiscard]] DPP_STATUS dpp_car_queue_cfg_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id,
                                               uint32_t drop_flag, uint32_t plcr_en, uint32_t profile_id);
[[nodiscard]] DPP_STATUS dpp_car_queue_cfg_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id,
                                               uint32_t *p_drop_flag, uint32_t *p_plcr_en, uint32_t *p_profile_id);
[[nodiscard]] DPP_STATUS dpp_car_queue_map_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id,
                                               uint32_t map_flow_id, uint32_t map_sp);
[[nodiscard]] DPP_STATUS dpp_car_queue_map_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id,
                                               uint32_t *p_map_flow_id, uint32_t *p_map_sp);
}

#endif /* DPP_DRV_QOS_H */
