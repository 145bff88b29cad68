/*
 * Per physical port QoS maps that the traffic manager's classification
 * reads:
 *   - in the port's uplink attribute entry (SDT 2, one per port 0..15):
 *     the port's base queue (attribute 13 "tm_base_queue", 12 bits), the
 *     TM shaping switch (17 "tm_shape_enable", 1 bit) and the trust mode
 *     (19 "trust_mode", 1 bit);
 *   - DSCP -> user priority (SDT 7, entry port * 64 + dscp) and user
 *     priority -> traffic class (SDT 8, entry port * 8 + up), 3-bit values
 *     with hit flag 1.
 * The _del calls write values that do not fit their fields (4096, 16):
 * the entry packing keeps the field's bits, so the field becomes 0.
 *
 * The declarations are those of the public header (dpp_np_api.h); they
 * are repeated here so that the module's own callers must use the status.
 */
#ifndef DPP_DRV_QOS_MAP_H
#define DPP_DRV_QOS_MAP_H

#include "dpp_np_api.h"

#define DPP_QOS_MAP_PORT_MAX 15u
#define DPP_QOS_MAP_DSCP_MAX 63u
#define DPP_QOS_MAP_UP_MAX 7u

/* What the _del calls store (cut to 0 by the packing). */
#define DPP_TM_BASE_QUEUE_DEL 4096u
#define DPP_TM_TRUST_MODE_DEL 16u
#define DPP_TM_SHAPE_ENABLE_DEL 0u
#define DPP_TM_MAP_VALUE_DEL 16u

/* The entry of (port, dscp) in the DSCP map and of (port, up) in the UP map. */
constexpr uint32_t dpp_tm_dscp_map_index(uint32_t port, uint32_t dscp_id)
{
    return ((port << 6) & 0x3FFu) | (dscp_id & 0x3Fu);
}
constexpr uint32_t dpp_tm_up_map_index(uint32_t port, uint32_t up_id)
{
    return ((port << 3) & 0x7Fu) | (up_id & 0x7u);
}
static_assert(dpp_tm_dscp_map_index(2, 46) == 174 && dpp_tm_up_map_index(15, 7) == 127);

extern "C" {
/* ---- the port's uplink entry: read-modify-write of one attribute ---- */
[[nodiscard]] DPP_STATUS dpp_tm_flowid_pport_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t base_queue);
[[nodiscard]] DPP_STATUS dpp_tm_flowid_pport_table_del(DPP_PF_INFO_T *pf_info, uint32_t port);
[[nodiscard]] DPP_STATUS dpp_tm_pport_trust_mode_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t mode);
[[nodiscard]] DPP_STATUS dpp_tm_pport_trust_mode_table_del(DPP_PF_INFO_T *pf_info, uint32_t port);
[[nodiscard]] DPP_STATUS dpp_tm_pport_mcode_switch_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t enable);
[[nodiscard]] DPP_STATUS dpp_tm_pport_mcode_switch_del(DPP_PF_INFO_T *pf_info, uint32_t port);

/* ---- the maps: one entry written whole ---- */
/* port 0..15, dscp_id 0..63 (else 0x1205, nothing written) */
[[nodiscard]] DPP_STATUS dpp_tm_pport_dscp_map_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t dscp_id,
                                                         uint32_t up_id);
[[nodiscard]] DPP_STATUS dpp_tm_pport_dscp_map_table_del(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t dscp_id);
/* port 0..15, up_id 0..7 (else 0x1205, nothing written) */
[[nodiscard]] DPP_STATUS dpp_tm_pport_up_map_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t up_id,
                                                       uint32_t tc_id);
[[nodiscard]] DPP_STATUS dpp_tm_pport_up_map_table_del(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t up_id);
}

#endif /* DPP_DRV_QOS_MAP_H */
