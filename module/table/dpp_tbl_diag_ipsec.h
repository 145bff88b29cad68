/*
 * Diagnostic commands of the RDMA translation, the per-port QoS maps, the
 * vhca map and the global configuration words.  Each returns a status to
 * the shell, which discards it; failures are logged.  The table prints
 * read the NP through the PF's DTB queue, so the PF must be registered.
 */
#ifndef DPP_TBL_DIAG_IPSEC_H
#define DPP_TBL_DIAG_IPSEC_H

#include "vexa_common.h"

extern "C" {
/* ---- RDMA translation ---- */
[[nodiscard]] DPP_STATUS diag_dpp_rdma_trans_item_add(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1,
                                                      uint8_t mac2, uint8_t mac3, uint8_t mac4, uint8_t mac5,
                                                      uint16_t vhca_id);
[[nodiscard]] DPP_STATUS diag_dpp_rdma_trans_item_del(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1,
                                                      uint8_t mac2, uint8_t mac3, uint8_t mac4, uint8_t mac5);

/* ---- the port's uplink attributes ---- */
[[nodiscard]] DPP_STATUS diag_dpp_tm_flowid_pport_table_set(uint16_t slot, uint16_t vport, uint8_t port_id,
                                                            uint32_t flow_id);
[[nodiscard]] DPP_STATUS diag_dpp_tm_flowid_pport_table_del(uint16_t slot, uint16_t vport, uint8_t port_id);
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_trust_mode_table_set(uint16_t slot, uint16_t vport, uint8_t port_id,
                                                                uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_trust_mode_table_del(uint16_t slot, uint16_t vport, uint8_t port_id);
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_mcode_switch_set(uint16_t slot, uint16_t vport, uint8_t port_id,
                                                            uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_mcode_switch_del(uint16_t slot, uint16_t vport, uint8_t port_id);

/* ---- DSCP and user-priority maps ---- */
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_dscp_map_table_set(uint16_t slot, uint16_t vport, uint32_t port,
                                                              uint32_t dscp_id, uint32_t up_id);
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_dscp_map_table_del(uint16_t slot, uint16_t vport, uint32_t port,
                                                              uint32_t dscp_id);
/* the entry (port x 64 + dscp_id) & 0x3FF: hit flag and up */
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_dscp_map_table_prt(uint16_t slot, uint16_t vport, uint32_t port,
                                                              uint32_t dscp_id);
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_up_map_table_set(uint16_t slot, uint16_t vport, uint32_t port,
                                                            uint32_t up_id, uint32_t tc_id);
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_up_map_table_del(uint16_t slot, uint16_t vport, uint32_t port,
                                                            uint32_t up_id);
/* the entry (port x 8 + up_id) & 0x7F: hit flag and tc */
[[nodiscard]] DPP_STATUS diag_dpp_tm_pport_up_map_table_prt(uint16_t slot, uint16_t vport, uint32_t port,
                                                            uint32_t up_id);

/* ---- vhca map ---- */
[[nodiscard]] DPP_STATUS diag_dpp_vport_vhca_id_add(uint16_t slot, uint16_t vport, uint32_t vhca_id);
[[nodiscard]] DPP_STATUS diag_dpp_vport_vhca_id_del(uint16_t slot, uint16_t vport, uint32_t vhca_id);
/* the entry vhca_id: valid flag (as hit_flag) and vqm_vfid */
[[nodiscard]] DPP_STATUS diag_dpp_vport_vhca_id_table_prt(uint16_t slot, uint16_t vport, uint32_t vhca_id);

/* ---- global configuration words ---- */
/* words 0..3 in order, stopping at the first failure */
[[nodiscard]] DPP_STATUS diag_dpp_glb_cfg_set(uint16_t slot, uint16_t vport, uint32_t glb_cfg_data_0,
                                              uint32_t glb_cfg_data_1, uint32_t glb_cfg_data_2,
                                              uint32_t glb_cfg_data_3);
[[nodiscard]] DPP_STATUS diag_dpp_glb_cfg_prt(uint16_t slot, uint16_t vport);
}

#endif /* DPP_TBL_DIAG_IPSEC_H */
