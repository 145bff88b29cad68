/*
 * Diagnostic commands of the forwarding state: unicast and multicast MACs,
 * broadcast and promiscuous membership, VLAN filter and VLAN offload.
 * Each returns a status to the shell, which discards it; failures are
 * logged naming the operation called.
 */
#ifndef DPP_TBL_DIAG_MAC_H
#define DPP_TBL_DIAG_MAC_H

#include "vexa_common.h"

extern "C" {
/* ---- unicast MACs (six MAC bytes, most significant first) ---- */
[[nodiscard]] DPP_STATUS diag_dpp_vport_mac_add(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1,
                                                uint8_t mac2, uint8_t mac3, uint8_t mac4, uint8_t mac5);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mac_del(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1,
                                                uint8_t mac2, uint8_t mac3, uint8_t mac4, uint8_t mac5);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mac_flush_online(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mac_flush_offline(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mac_search(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1,
                                                   uint8_t mac2, uint8_t mac3, uint8_t mac4, uint8_t mac5);
/* every item of the unicast dump, one line each between dash lines */
[[nodiscard]] DPP_STATUS diag_dpp_vport_mac_prt(uint16_t slot, uint16_t vport);

/* ---- multicast MACs ---- */
[[nodiscard]] DPP_STATUS diag_dpp_vport_mc_mac_add(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1,
                                                   uint8_t mac2, uint8_t mac3, uint8_t mac4, uint8_t mac5);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mc_mac_del(uint16_t slot, uint16_t vport, uint8_t mac0, uint8_t mac1,
                                                   uint8_t mac2, uint8_t mac3, uint8_t mac4, uint8_t mac5);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mc_mac_flush_online(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mc_mac_flush_offline(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mc_mac_prt(uint16_t slot, uint16_t vport);

/* ---- broadcast and promiscuous membership ---- */
/* enable != 0: bond, 0: unbond */
[[nodiscard]] DPP_STATUS diag_dpp_vport_bc_table_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_bc_table_prt(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_uc_promisc_table_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_uc_promisc_table_prt(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mc_promisc_table_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_mc_promisc_table_prt(uint16_t slot, uint16_t vport);

/* ---- VLAN filter ---- */
[[nodiscard]] DPP_STATUS diag_dpp_vlan_filter_init(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_add_vlan_filter(uint16_t slot, uint16_t vport, uint16_t vlan_id);
[[nodiscard]] DPP_STATUS diag_dpp_del_vlan_filter(uint16_t slot, uint16_t vport, uint16_t vlan_id);
/* the entry of group vlan_group_id (0..34) of the vport's function */
[[nodiscard]] DPP_STATUS diag_dpp_vlan_filter_table_prt(uint16_t slot, uint16_t vport, uint32_t vlan_group_id);

/* ---- VLAN offload ---- */
[[nodiscard]] DPP_STATUS diag_dpp_vqm_vfid_vlan_init(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vqm_vfid_vlan_delete(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vqm_vfid_vlan_set(uint16_t slot, uint16_t vport, uint32_t attr, uint32_t value);
[[nodiscard]] DPP_STATUS diag_dpp_vqm_vfid_vlan_prt(uint16_t slot, uint16_t vport);
}

#endif /* DPP_TBL_DIAG_MAC_H */
