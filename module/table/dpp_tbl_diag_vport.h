/*
 * Diagnostic commands of the vport table, the vport registrations and the
 * access channels, and the hash entries of a table.  Each returns a status
 * to the shell, which discards it; failures are logged.
 */
#ifndef DPP_TBL_DIAG_VPORT_H
#define DPP_TBL_DIAG_VPORT_H

#include "vexa_common.h"

extern "C" {
/* ---- vport table ---- */
[[nodiscard]] DPP_STATUS diag_dpp_vport_table_set(uint16_t slot, uint16_t vport, uint32_t attr, uint32_t value);
[[nodiscard]] DPP_STATUS diag_dpp_vport_table_init(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_table_delete(uint16_t slot, uint16_t vport);
/* every attribute of the vport's entry, also of an entry whose hit flag is 0 */
[[nodiscard]] DPP_STATUS diag_dpp_vport_table_prt(uint16_t slot, uint16_t vport);

/* ---- one attribute ---- */
[[nodiscard]] DPP_STATUS diag_dpp_vport_egress_meter_en_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_egress_meter_en_prt(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_ingress_meter_en_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_ingress_meter_en_prt(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_egress_meter_mode_set(uint16_t slot, uint16_t vport, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_vport_egress_meter_mode_prt(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_ingress_meter_mode_set(uint16_t slot, uint16_t vport, uint32_t mode);
[[nodiscard]] DPP_STATUS diag_dpp_vport_ingress_meter_mode_prt(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_rx_flow_hash_set(uint16_t slot, uint16_t vport, uint32_t hash_mode);
[[nodiscard]] DPP_STATUS diag_dpp_vport_rx_flow_hash_prt(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_hash_index_prt(uint16_t slot, uint16_t vport);
[[nodiscard]] DPP_STATUS diag_dpp_vport_hash_funcs_set(uint16_t slot, uint16_t vport, uint32_t funcs);
[[nodiscard]] DPP_STATUS diag_dpp_vport_rss_en_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_virtio_en_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_virtio_version_set(uint16_t slot, uint16_t vport, uint32_t version);
[[nodiscard]] DPP_STATUS diag_dpp_vport_promisc_en_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_business_vlan_offload_en_set(uint16_t slot, uint16_t vport, uint32_t enable);
[[nodiscard]] DPP_STATUS diag_dpp_vport_vlan_offload_en_set(uint16_t slot, uint16_t vport, uint32_t enable);

/* ---- registrations and channels ---- */
/* every channel in use of device 0, then every slot's search-engine configuration */
[[nodiscard]] DPP_STATUS diag_dpp_pcie_channel_prt(void);
/* every registered PF with its PCI device's name (traces silenced meanwhile) */
[[nodiscard]] DPP_STATUS diag_dpp_vport_register_info_prt(void);

/* ---- hash entries ---- */
/* the software entries of hash table sdt_no (0..255) of slot (0..63) */
[[nodiscard]] DPP_STATUS diag_dpp_hash_item_prt(uint16_t slot, uint32_t sdt_no);
}

#endif /* DPP_TBL_DIAG_VPORT_H */
