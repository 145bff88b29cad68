/*
 * Diagnostic commands of the RSS indirection table and hash key, the LAG
 * groups, the uplink port table and the PTP settings.  Each returns a
 * status to the shell, which discards it; failures are logged.
 */
#ifndef DPP_TBL_DIAG_RSS_H
#define DPP_TBL_DIAG_RSS_H

#include "vexa_common.h"

extern "C" {
/* ---- RSS ---- */
/* the 256 slots filled with qid0..qid3 repeated, spread over qnum queues */
[[nodiscard]] DPP_STATUS diag_dpp_rxfh_set(uint16_t slot, uint16_t vport, uint16_t qid0, uint16_t qid1,
                                           uint16_t qid2, uint16_t qid3, uint32_t qnum);
[[nodiscard]] DPP_STATUS diag_dpp_rxfh_del(uint16_t slot, uint16_t vport);
/* the 256 slots, eight a line */
[[nodiscard]] DPP_STATUS diag_dpp_rxfh_prt(uint16_t slot, uint16_t vport);
/* the key's ten words, least significant first as the command line gives them */
[[nodiscard]] DPP_STATUS diag_dpp_thash_key_set(uint16_t slot, uint16_t vport, uint32_t rsk_031_000,
                                                uint32_t rsk_063_032, uint32_t rsk_095_064, uint32_t rsk_127_096,
                                                uint32_t rsk_159_128, uint32_t rsk_191_160, uint32_t rsk_223_192,
                                                uint32_t rsk_255_224, uint32_t rsk_287_256, uint32_t rsk_319_288);
/* the key's ten words, most significant first */
[[nodiscard]] DPP_STATUS diag_dpp_thash_key_prt(uint16_t slot, uint16_t vport);

/* ---- LAG ---- */
[[nodiscard]] DPP_STATUS diag_dpp_lag_group_create(uint16_t slot, uint16_t vport, uint8_t lag_id);
[[nodiscard]] DPP_STATUS diag_dpp_lag_group_delete(uint16_t slot, uint16_t vport, uint8_t lag_id);
[[nodiscard]] DPP_STATUS diag_dpp_lag_mode_set(uint16_t slot, uint16_t vport, uint8_t lag_id, uint8_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_lag_group_hash_factor_set(uint16_t slot, uint16_t vport, uint8_t lag_id,
                                                            uint8_t factor);
[[nodiscard]] DPP_STATUS diag_dpp_lag_group_member_add(uint16_t slot, uint16_t vport, uint8_t lag_id,
                                                       uint8_t uplink_phy_port_id);
[[nodiscard]] DPP_STATUS diag_dpp_lag_group_member_del(uint16_t slot, uint16_t vport, uint8_t lag_id,
                                                       uint8_t uplink_phy_port_id);
/* the group's entry as the NP holds it */
[[nodiscard]] DPP_STATUS diag_dpp_lag_table_prt(uint16_t slot, uint16_t vport, uint8_t lag_id);

/* ---- uplink ports and PTP ---- */
[[nodiscard]] DPP_STATUS diag_dpp_uplink_phy_port_table_set(uint16_t slot, uint16_t vport, uint8_t uplink_phy_port_id,
                                                            uint32_t attr, uint32_t value);
/* the port's entry as the NP holds it, reserved attributes left out */
[[nodiscard]] DPP_STATUS diag_dpp_uplink_phy_port_table_prt(uint16_t slot, uint16_t vport,
                                                            uint8_t uplink_phy_port_id);
[[nodiscard]] DPP_STATUS diag_dpp_uplink_phy_bond_vport(uint16_t slot, uint16_t vport, uint8_t port_id);
[[nodiscard]] DPP_STATUS diag_dpp_uplink_phy_hardware_bond_set(uint16_t slot, uint16_t vport, uint8_t port_id,
                                                               uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_uplink_phy_lacp_pf_vqm_vfid_set(uint16_t slot, uint16_t vport, uint8_t port_id,
                                                                  uint16_t vqm_vfid);
[[nodiscard]] DPP_STATUS diag_dpp_uplink_phy_lacp_pf_memport_qid_set(uint16_t slot, uint16_t vport, uint8_t port_id,
                                                                     uint16_t qid);
[[nodiscard]] DPP_STATUS diag_dpp_ptp_port_vfid_set(uint16_t slot, uint16_t vport, uint32_t ptp_port_vfid);
[[nodiscard]] DPP_STATUS diag_dpp_ptp_tc_enable_set(uint16_t slot, uint16_t vport, uint32_t ptp_tc_enable);
}

#endif /* DPP_TBL_DIAG_RSS_H */
