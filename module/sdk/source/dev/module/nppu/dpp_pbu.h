/*
 * Packet buffer unit (NPPU) flow-control thresholds: per-port IDMA-side
 * thresholds (register 517, entry = port 0..118), MAC-side class
 * thresholds (register 518, ports 0..55 at their own entry, port 113 at
 * entry 56) and the global PFC ready time (1719 high half, 1720 low half).
 * Every register is reached through the firmware.
 */
#ifndef DPP_PBU_H
#define DPP_PBU_H

#include "dpp_dev.h"

#define DPP_PBU_PORT_ID_MAX 118u
#define DPP_PBU_TH_MAX 16380u            /* below the 15-bit field: the buffer's own limit */
#define DPP_PBU_MAC_TH_PORT_MAX 55u      /* MAC-side entries 0..55 are ports 0..55 */
#define DPP_PBU_MAC_TH_EXTRA_PORT 113u   /* ... and entry 56 is port 113 */
#define DPP_PBU_MAC_TH_EXTRA_ENTRY 56u

extern "C" {
[[nodiscard]] DPP_STATUS dpp_pbu_port_th_set(DPP_DEV_T *dev, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para);
[[nodiscard]] DPP_STATUS dpp_pbu_port_th_get(DPP_DEV_T *dev, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para);
/* A port without a MAC-side entry: nothing is written or read and 0 is
 * returned (the set logs it). */
[[nodiscard]] DPP_STATUS dpp_pbu_port_cos_th_set(DPP_DEV_T *dev, uint32_t port_id,
                                                 DPP_PBU_PORT_COS_TH_PARA_T *p_para);
[[nodiscard]] DPP_STATUS dpp_pbu_port_cos_th_get(DPP_DEV_T *dev, uint32_t port_id,
                                                 DPP_PBU_PORT_COS_TH_PARA_T *p_para);
/* High half first; a failing low-half write leaves the new high half. */
[[nodiscard]] DPP_STATUS dpp_pbu_pfc_delay_time_set(DPP_DEV_T *dev, uint64_t delayTime);
[[nodiscard]] DPP_STATUS dpp_pbu_pfc_delay_time_get(DPP_DEV_T *dev, uint64_t *delayTime);
}

#endif /* DPP_PBU_H */
