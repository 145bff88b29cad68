/*
 * Exported flow-control API: packet-buffer thresholds per NP port and the
 * PFC ready time.  The declarations are those of the public header
 * (dpp_np_api.h), repeated so that the module's own callers must use the
 * status.
 */
#ifndef DPP_DRV_FC_H
#define DPP_DRV_FC_H

#include "dpp_np_api.h"

#define DPP_DRV_FC_PORT_ID_MAX 63u

extern "C" {
[[nodiscard]] DPP_STATUS dpp_port_th_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para);
[[nodiscard]] DPP_STATUS dpp_port_th_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para);
[[nodiscard]] DPP_STATUS dpp_port_cos_th_set(DPP_PF_INFO_T *pf_info, uint32_t port_id,
                                             DPP_PBU_PORT_COS_TH_PARA_T *p_para);
[[nodiscard]] DPP_STATUS dpp_port_cos_th_get(DPP_PF_INFO_T *pf_info, uint32_t port_id,
                                             DPP_PBU_PORT_COS_TH_PARA_T *p_para);
[[nodiscard]] DPP_STATUS dpp_pfc_delay_time_set(DPP_PF_INFO_T *pf_info, uint64_t delayTime);
[[nodiscard]] DPP_STATUS dpp_pfc_delay_time_get(DPP_PF_INFO_T *pf_info, uint64_t *delayTime);
}

#endif /* DPP_DRV_FC_H */
