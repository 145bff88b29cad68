/*
 * Public interface of the corvane10e_np library module.
 *
 * This is the only header the adapter's main network driver needs.  It is
 * plain C (usable from C and C++); every symbol is exported with C linkage.
 */
#ifndef DPP_NP_API_H
#define DPP_NP_API_H

#if defined(__KERNEL__) && !defined(__cplusplus)
#include <linux/types.h>    /* kernel C has no <stdint.h>; same fixed-width types */
#else
#include <stdint.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Every fallible call returns a 32-bit status, 0 for success. */
typedef uint32_t DPP_STATUS;

/* Status values a caller of the exported API may see. */
#define DPP_NP_RC_OK 0x0u                /* success */
#define DPP_NP_RC_ERR 0x1u               /* generic failure (firmware refusal, missing record) */
#define DPP_NP_RC_DEV_INFO_GET_FAIL 0x5u /* device record absent */
#define DPP_NP_RC_PCIE_CHANNEL_FAIL 0x600u /* channel in use, BAR mapping or PCIe id failed */
#define DPP_NP_RC_POINT_NULL 0x1201u     /* null argument or required object absent */
#define DPP_NP_RC_VALUE_INVALID 0x1205u  /* value out of range */
#define DPP_NP_RC_RANGE_INVALID 0x1206u  /* invalid range */

/* The calling function: adapter slot (0..63) and vport id.  Vport bits
 * 14..12 are the PCIe endpoint, bit 11 marks a VF, bits 10..8 the PF
 * number and bits 7..0 the VF number. */
typedef struct dpp_pf_info_t {
    uint16_t slot;
    uint16_t vport;
} DPP_PF_INFO_T;

/* The kernel PCI device of a function (struct pci_dev). */
struct vxp_pci_dev;

/*
 * Module entry and exit.  dpp_np_init returns 0, or a negative errno
 * (-12 when memory ran out, -5 otherwise) after undoing what it had done.
 */
int dpp_np_init(void);
void dpp_np_exit(void);

/*
 * Vport registration: the first and the last call for each physical
 * function, one function at a time.  Registration maps the function's BAR
 * 0 (p_dev is its PCI device), gives it a DTB queue with its DMA memory,
 * sets up the slot's table resources with the slot's first PF, and creates
 * the PF's vport manager; a failure leaves the PF unregistered (what the
 * call had done is undone) so that it can register again.  Unregistration
 * releases all of it, the slot's table resources with its last PF; it
 * releases whatever it finds and reports the first failure.  A VF vport
 * (bit 11 set) returns 0 at once from both.
 */
DPP_STATUS dpp_vport_register(DPP_PF_INFO_T *pf_info, struct vxp_pci_dev *p_dev);
DPP_STATUS dpp_vport_unregister(DPP_PF_INFO_T *pf_info);

/*
 * Vport attribute table: one entry per function.  create writes a fresh
 * entry (every attribute 0, is_vf and the PF's function index set), delete
 * clears it.  attr_set replaces one attribute (id 0..44, value masked to
 * the attribute's width), creating the entry if it was absent.  The
 * one-attribute getters fail with 0x1205 for an absent entry.
 */
DPP_STATUS dpp_vport_create(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_vport_create_by_vqm_vfid(DPP_PF_INFO_T *pf_info, uint32_t vqm_vfid);
DPP_STATUS dpp_vport_delete(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_vport_attr_set(DPP_PF_INFO_T *pf_info, uint32_t attr, uint32_t value);
/* Vport attribute entry (SDT 1, 128 bits, one per vqm_vfid).  Field k is
 * vport attribute k (0..44). */
typedef struct crvx_sriov_vport_t {
    uint32_t rsv6;
    uint32_t vhca;
    uint32_t rsv5;
    uint32_t rss_hash_factor;
    uint32_t hash_alg;
    uint32_t uplink_phy_port_id;
    uint32_t lag_id;
    uint32_t rsv4;
    uint32_t pf_vqm_vfid;
    uint32_t rsv3;
    uint32_t mtu;
    uint32_t port_base_qid;
    uint32_t hash_search_index;
    uint32_t rsv2;
    uint32_t np_egress_meter_enable;
    uint32_t np_ingress_meter_enable;
    uint32_t np_egress_meter_mode;
    uint32_t np_ingress_meter_mode;
    uint32_t np_egress_tm_enable;
    uint32_t np_ingress_tm_enable;
    uint32_t rsv1;
    uint32_t spoof_check_enable;
    uint32_t inline_sec_offload;
    uint32_t fd_enable;
    uint32_t lag_enable;
    uint32_t vepa_enable;
    uint32_t is_vf;
    uint32_t virtio_version;
    uint32_t virtio_enable;
    uint32_t accelerator_offload_flag;
    uint32_t lro_offload;
    uint32_t ip_recombine_offload;
    uint32_t tcp_udp_checksum_offload;
    uint32_t ip_checksum_offload;
    uint32_t outer_ip_checksum_offload;
    uint32_t is_up;
    uint32_t business_enable;
    uint32_t hw_bond_enable;
    uint32_t rdma_offload_enable;
    uint32_t promisc_enable;
    uint32_t sriov_vlan_offload_enable;
    uint32_t sriov_business_vlan_offload_enable;
    uint32_t rss_enable;
    uint32_t mtu_offload_enable;
    uint32_t hit_flag;
} crvx_sriov_vport_t;

/* The whole entry (one 32-bit field per attribute in id order); 0x1205
 * when the vport has no entry. */
DPP_STATUS dpp_vport_attr_get(DPP_PF_INFO_T *pf_info, struct crvx_sriov_vport_t *port_attr_entry);
DPP_STATUS dpp_vport_rx_flow_hash_set(DPP_PF_INFO_T *pf_info, uint32_t hash_mode);
DPP_STATUS dpp_vport_hash_funcs_set(DPP_PF_INFO_T *pf_info, uint8_t funcs);
DPP_STATUS dpp_vport_egress_meter_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable);
DPP_STATUS dpp_vport_ingress_meter_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable);
DPP_STATUS dpp_vport_egress_meter_mode_set(DPP_PF_INFO_T *pf_info, uint8_t mode);
DPP_STATUS dpp_vport_ingress_meter_mode_set(DPP_PF_INFO_T *pf_info, uint8_t mode);
DPP_STATUS dpp_vport_virtio_version_set(DPP_PF_INFO_T *pf_info, uint8_t version);
DPP_STATUS dpp_vport_virtio_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable);
DPP_STATUS dpp_vport_promisc_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable);
DPP_STATUS dpp_vport_vlan_offload_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable);
DPP_STATUS dpp_vport_business_vlan_offload_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable);
DPP_STATUS dpp_vport_rss_en_set(DPP_PF_INFO_T *pf_info, uint8_t enable);
DPP_STATUS dpp_vport_rx_flow_hash_get(DPP_PF_INFO_T *pf_info, uint32_t *hash_mode);
DPP_STATUS dpp_vport_hash_index_get(DPP_PF_INFO_T *pf_info, uint32_t *hash_index);
DPP_STATUS dpp_vport_egress_meter_en_get(DPP_PF_INFO_T *pf_info, uint32_t *enable);
DPP_STATUS dpp_vport_ingress_meter_en_get(DPP_PF_INFO_T *pf_info, uint32_t *enable);
DPP_STATUS dpp_vport_egress_meter_mode_get(DPP_PF_INFO_T *pf_info, uint32_t *mode);
DPP_STATUS dpp_vport_ingress_meter_mode_get(DPP_PF_INFO_T *pf_info, uint32_t *mode);

/*
 * Forwarding state of a vport: MAC tables, broadcast and promiscuous
 * membership, VLAN filter and VLAN offload.
 *
 * MAC calls work on the tables of the caller's hash search index (vport
 * attribute 12, 0..3; the vport's entry must exist).  A unicast entry maps
 * the MAC to the caller's function; adding a present MAC moves it to the
 * caller.  Multicast membership is kept per PF: a VF is a member by its VF
 * number, the PF by its own flag, and the MAC's entries follow every change.
 * The all-deletes remove the entries of the caller's PF only (unicast: the
 * PF's function and the VF functions of its endpoint; multicast: the MACs
 * of the PF's membership, which itself stays): "online" those the library
 * holds in its copy of the table, "offline" those read back from the NP.
 * search returns 0 and the function index, or 1 for any miss or failure.
 *
 * The dumps list (MAC, vport) items: *p_mac_num is, on entry, the records
 * p_mac_arr holds (0 or more than DPP_MAC_DUMP_NUM_MAX: that maximum) and,
 * on return, the records written.  When there are more items than that,
 * the dump fills the array, logs the truncation and returns 0xd16.  The
 * unicast dump with a null p_mac_arr only counts the entries.
 */
#define DPP_MAC_DUMP_NUM_MAX 8224u
typedef struct mac_vport_info {
    uint8_t addr[6];
    uint16_t vport;
} MAC_VPORT_INFO;

DPP_STATUS dpp_add_mac(DPP_PF_INFO_T *pf_info, const uint8_t *mac);
DPP_STATUS dpp_del_mac(DPP_PF_INFO_T *pf_info, const uint8_t *mac);
DPP_STATUS dpp_unicast_mac_search(DPP_PF_INFO_T *pf_info, const uint8_t *mac, uint32_t *vqm_vfid);
DPP_STATUS dpp_unicast_all_mac_delete(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_unicast_all_mac_online_delete(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_unicast_mac_dump(DPP_PF_INFO_T *pf_info, MAC_VPORT_INFO *p_mac_arr, uint32_t *p_mac_num);
DPP_STATUS dpp_multi_mac_add_member(DPP_PF_INFO_T *pf_info, const uint8_t *mac);
DPP_STATUS dpp_multi_mac_del_member(DPP_PF_INFO_T *pf_info, const uint8_t *mac);
DPP_STATUS dpp_multicast_all_mac_delete(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_multicast_all_mac_online_delete(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_multicast_mac_dump(DPP_PF_INFO_T *pf_info, MAC_VPORT_INFO *p_mac_arr, uint32_t *p_mac_num);

/* Broadcast membership: a VF's bond adds it, unbond (VFs only) removes it;
 * a PF's bond empties the PF's whole membership. */
DPP_STATUS dpp_vport_bond_pf(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_vport_unbond_pf(DPP_PF_INFO_T *pf_info);
/* Promiscuous membership, enable 0 or 1: a VF by its bit, the PF by its flag. */
DPP_STATUS dpp_vport_uc_promisc_set(DPP_PF_INFO_T *pf_info, uint32_t enable);
DPP_STATUS dpp_vport_mc_promisc_set(DPP_PF_INFO_T *pf_info, uint32_t enable);

/* VLAN filter of the vport (vlan_id 0..4095); init writes all 35 groups empty. */
DPP_STATUS dpp_vlan_filter_init(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_add_vlan_filter(DPP_PF_INFO_T *pf_info, uint16_t vlan_id);
DPP_STATUS dpp_del_vlan_filter(DPP_PF_INFO_T *pf_info, uint16_t vlan_id);

/* VLAN offload entry of the vport's function: init writes it empty, set
 * replaces one field (attr 0..7, value masked to the field), get fails with
 * 0x1205 for an entry never written. */
/* Per-function VLAN offload entry (SDT 16, 64 bits).  Field k is VLAN
 * offload attribute k (0..7). */
typedef struct crvx_vqm_vfid_vlan_t {
    uint32_t sriov_vlan_tci;
    uint32_t sriov_vlan_tpid;
    uint32_t sriov_business_vlan_tpid;
    uint32_t rsv;
    uint32_t sriov_business_vlan_strip_offload;
    uint32_t sriov_business_qinq_vlan_strip_offload;
    uint32_t sriov_business_vlan_filter;
    uint32_t hit_flag;
} crvx_vqm_vfid_vlan_t;

DPP_STATUS dpp_vqm_vfid_vlan_init(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_vqm_vfid_vlan_delete(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_vqm_vfid_vlan_set(DPP_PF_INFO_T *pf_info, uint32_t attr, uint32_t value);
DPP_STATUS dpp_vqm_vfid_vlan_get(DPP_PF_INFO_T *pf_info, struct crvx_vqm_vfid_vlan_t *entry);

/*
 * Receive-side scaling, link aggregation, uplink ports and PTP.
 *
 * rxfh_set spreads queue_list (queue_num >= 1 entries) over the function's
 * 256 queue slots, slot s taking queue_list[s % queue_num]; rxfh_get reads
 * the slots back into queue_list[s % queue_num] (later slots over earlier
 * ones) and fails with 0x1205, queue_list untouched, while the table is
 * not (fully) set; rxfh_del clears it.  The RSS hash key is 40 bytes
 * (key_num >= 40; only the first 40 are used), adapter-wide.
 *
 * LAG groups 0..7 and uplink ports 0..15 are shared by all PFs of the
 * adapter; every change is serialised across them.  A group holds up to
 * seven member ports; bond_mode is 1 or 2 (2 at creation).  Uplink
 * attribute ids are 0..20 (the entry's fields in order; 20 the hit flag).
 * The PTP settings go to the uplink port named by the caller's vport
 * entry (0x1205 when the vport has none).  Ids beyond their tables are
 * refused with 0x1205 before anything is written.
 */
DPP_STATUS dpp_rxfh_set(DPP_PF_INFO_T *pf_info, uint32_t *queue_list, uint32_t queue_num);
DPP_STATUS dpp_rxfh_get(DPP_PF_INFO_T *pf_info, uint32_t *queue_list, uint32_t queue_num);
DPP_STATUS dpp_rxfh_del(DPP_PF_INFO_T *pf_info);
DPP_STATUS dpp_thash_key_set(DPP_PF_INFO_T *pf_info, uint8_t *hash_key, uint32_t key_num);
DPP_STATUS dpp_thash_key_get(DPP_PF_INFO_T *pf_info, uint8_t *hash_key, uint32_t key_num);
DPP_STATUS dpp_lag_group_create(DPP_PF_INFO_T *pf_info, uint32_t lag_id);
DPP_STATUS dpp_lag_group_delete(DPP_PF_INFO_T *pf_info, uint32_t lag_id);
DPP_STATUS dpp_lag_mode_set(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t mode);
DPP_STATUS dpp_lag_group_hash_factor_set(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t factor);
DPP_STATUS dpp_lag_group_member_add(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t uplink_phy_port_id);
DPP_STATUS dpp_lag_group_member_del(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t uplink_phy_port_id);
DPP_STATUS dpp_uplink_phy_attr_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint32_t attr, uint32_t value);
DPP_STATUS dpp_uplink_phy_bond_vport(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id);
DPP_STATUS dpp_uplink_phy_hardware_bond_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint32_t enable);
DPP_STATUS dpp_uplink_phy_lacp_pf_vqm_vfid_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint16_t vqm_vfid);
DPP_STATUS dpp_uplink_phy_lacp_pf_memport_qid_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint16_t qid);
DPP_STATUS dpp_ptp_port_vfid_set(DPP_PF_INFO_T *pf_info, uint32_t ptp_port_vfid);
DPP_STATUS dpp_ptp_tc_enable_set(DPP_PF_INFO_T *pf_info, uint32_t ptp_tc_enable);

/*
 * Packet counters.  mode 0 reads a counter and leaves it; mode 1 reads and
 * clears it (two mode-1 readers split the counts between them).  The
 * generic readers take the counter's own index: 64-bit counters
 * 0..0x1BFFF, 128-bit counters 0..0xDFFF (packets and bytes).  Each named
 * getter takes the index within its kind (range checked, 0x1205).
 */
DPP_STATUS dpp_stat_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt);
DPP_STATUS dpp_stat_cnt_get_128(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_pkB_cnt,
                                uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_mc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt);
DPP_STATUS dpp_stat_bc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt);
DPP_STATUS dpp_stat_1588_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt);
DPP_STATUS dpp_stat_1588_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt);
DPP_STATUS dpp_stat_1588_packet_drop_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                             uint64_t *p_cnt);
DPP_STATUS dpp_stat_1588_enc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                               uint64_t *p_cnt);
DPP_STATUS dpp_stat_1588_enc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                               uint64_t *p_cnt);
DPP_STATUS dpp_stat_spoof_packet_drop_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_cnt);
DPP_STATUS dpp_stat_mcode_packet_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode, uint64_t *p_cnt);
DPP_STATUS dpp_stat_port_RDMA_packet_msg_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                    uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_port_RDMA_packet_msg_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                    uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_plcr_packet_drop_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_plcr_packet_drop_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                                uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_MTU_packet_msg_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_MTU_packet_msg_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_port_uc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_port_uc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_port_mc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_port_mc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_port_bc_packet_rx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);
DPP_STATUS dpp_stat_port_bc_packet_tx_cnt_get(DPP_PF_INFO_T *pf_info, uint32_t index, uint32_t mode,
                                              uint64_t *p_pkB_cnt, uint64_t *p_pk_cnt);

/*
 * Traffic management: scheduling and shaping.
 *
 * Scheduler element (SE) ids come from the adapter firmware as a 64-bit
 * gsch_id: bits 31..28 scheduling level, 27..24 scheduling type, 15..0 the
 * SE id.  Flows are 0..9215, SEs 0..25599, PP ports 0..63, strict
 * priorities 0..8 and weights 0..511.  Thresholds are in units of 1024
 * bytes.  The credit-link and delete calls busy-wait on hardware
 * handshakes and may take seconds: call them from a context that may block.
 */
typedef struct dpp_tm_shape_pp_para_t {
    uint32_t cir;
    uint32_t cbs;
    uint32_t c_en;
} DPP_TM_SHAPE_PP_PARA_T;

DPP_STATUS dpp_cosq_gsch_id_add(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint32_t numq, uint32_t level,
                                uint32_t flags, uint64_t *p_gsch_id);
DPP_STATUS dpp_cosq_gsch_id_delete(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint64_t gsch_id);
DPP_STATUS dpp_sch_base_node_get(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint64_t *p_gsch_id);
DPP_STATUS dpp_crdt_se_pp_link_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t pp_id, uint32_t weight,
                                   uint32_t sp_mapping);
DPP_STATUS dpp_crdt_se_link_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t se_linkid, uint32_t se_weight,
                                uint32_t se_sp);
DPP_STATUS dpp_crdt_flow_link_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t c_linkid, uint32_t c_weight,
                                  uint32_t c_sp, uint32_t mode, uint32_t e_linkid, uint32_t e_weight,
                                  uint32_t e_sp);
DPP_STATUS dpp_crdt_del_flow_link_set(DPP_PF_INFO_T *pf_info, uint32_t id_s, uint32_t id_e);
DPP_STATUS dpp_crdt_del_se_link_set(DPP_PF_INFO_T *pf_info, uint32_t id_s, uint32_t id_e);
DPP_STATUS dpp_port_shape_set(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint32_t cir, uint32_t cbs,
                              uint32_t c_en);
DPP_STATUS dpp_port_shape_get(DPP_PF_INFO_T *pf_info, uint32_t pp_port, DPP_TM_SHAPE_PP_PARA_T *p_para);
DPP_STATUS dpp_se_shape_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t pir, uint32_t pbs, uint32_t db_en,
                            uint32_t cir, uint32_t cbs);
DPP_STATUS dpp_flow_shape_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t cir, uint32_t cbs,
                              uint32_t db_en, uint32_t eir, uint32_t ebs);
DPP_STATUS dpp_flow_map_port_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t port);
DPP_STATUS dpp_flow_map_port_get(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t *p_port);
DPP_STATUS dpp_flow_td_th_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t td_th);
DPP_STATUS dpp_flow_td_th_get(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t *p_td_th);
DPP_STATUS dpp_blk_size_set(DPP_PF_INFO_T *pf_info, uint32_t size);
DPP_STATUS dpp_qmu_pfc_en_set(DPP_PF_INFO_T *pf_info, uint32_t pfc_en);
DPP_STATUS dpp_qmu_pfc_en_get(DPP_PF_INFO_T *pf_info, uint32_t *p_pfc_en);
DPP_STATUS dpp_qmu_port_pfc_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, uint32_t port_en);
DPP_STATUS dpp_qmu_port_pfc_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, uint32_t *p_port_en);

/*
 * Traffic management: CAR policers.
 *
 * Three levels: A polices flows 0..0x7FFF with profiles 0..511, B flows
 * 0..4095 with profiles 0..127, C flows 0..1023 with profiles 0..31; a flow
 * of A maps onto a flow of B, a flow of B onto one of C, each with a strict
 * priority 0..7.  Profile ids come from the adapter firmware, which also
 * writes the profile contents; the library never computes rates.
 */
typedef enum stat_car_type_e {
    STAT_CAR_A_TYPE = 0,
    STAT_CAR_B_TYPE = 1,
    STAT_CAR_C_TYPE = 2,
} STAT_CAR_TYPE_E;

#define DPP_CAR_PRI_NUM 8

/* Byte-mode profile of any level.  c_pri[0] and e_green_pri[0] have no
 * place in the hardware; random_disc_e/_c apply to levels B and C. */
typedef struct dpp_stat_car_profile_cfg_t {
    uint32_t profile_id;
    uint32_t pkt_sign;
    uint32_t cd;          /* colour marking: 0 srTCM, 1 trTCM, 2 MEF 10.1 */
    uint32_t cf;
    uint32_t cm;
    uint32_t cir;
    uint32_t cbs;
    uint32_t eir;
    uint32_t ebs;
    uint32_t random_disc_e;
    uint32_t random_disc_c;
    uint32_t c_pri[DPP_CAR_PRI_NUM];
    uint32_t e_green_pri[DPP_CAR_PRI_NUM];
    uint32_t e_yellow_pri[DPP_CAR_PRI_NUM];
} DPP_STAT_CAR_PROFILE_CFG_T;

/* Packet-mode profile, level A only. */
typedef struct dpp_stat_car_pkt_profile_cfg_t {
    uint32_t profile_id;
    uint32_t pkt_sign;
    uint32_t cir;
    uint32_t cbs;
    uint32_t pri[DPP_CAR_PRI_NUM];
} DPP_STAT_CAR_PKT_PROFILE_CFG_T;

/* flags is the CAR type passed to the firmware (0..4).  The id is the
 * firmware's 64-bit answer; 1 is returned, and nothing stored, when the
 * firmware refused. */
DPP_STATUS dpp_car_profile_id_add(DPP_PF_INFO_T *pf_info, uint32_t flags, uint64_t *p_profile_id);
DPP_STATUS dpp_car_profile_id_delete(DPP_PF_INFO_T *pf_info, uint32_t flags, uint64_t profile_id);
/* p_car_profile_cfg: a DPP_STAT_CAR_PKT_PROFILE_CFG_T for level A with
 * pkt_sign 1, a DPP_STAT_CAR_PROFILE_CFG_T otherwise. */
DPP_STATUS dpp_car_profile_cfg_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t pkt_sign, uint32_t profile_id,
                                   void *p_car_profile_cfg);
DPP_STATUS dpp_car_profile_cfg_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t pkt_sign, uint32_t profile_id,
                                   void *p_car_profile_cfg);
DPP_STATUS dpp_car_queue_cfg_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id, uint32_t drop_flag,
                                 uint32_t plcr_en, uint32_t profile_id);
DPP_STATUS dpp_car_queue_cfg_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id, uint32_t *p_drop_flag,
                                 uint32_t *p_plcr_en, uint32_t *p_profile_id);
/* Level C has no next level: its map calls do nothing and return 0. */
DPP_STATUS dpp_car_queue_map_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id, uint32_t map_flow_id,
                                 uint32_t map_sp);
DPP_STATUS dpp_car_queue_map_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id,
                                 uint32_t *p_map_flow_id, uint32_t *p_map_sp);

/*
 * Flow control: packet-buffer thresholds per NP port (0..63 here) and the
 * global PFC ready time.  Values are the buffer's own units, at most 16380;
 * the IDMA class thresholds must not decrease from class 0 to class 7 and
 * the MAC-side ones not with the array index.  Only ports 0..55 have a
 * MAC-side entry: the other ports' calls do nothing and return 0.
 */
typedef struct dpp_pbu_port_th_para_t {
    uint32_t lif_th;
    uint32_t lif_prv;
    uint32_t idma_prv;
    uint32_t idma_th_cos0;
    uint32_t idma_th_cos1;
    uint32_t idma_th_cos2;
    uint32_t idma_th_cos3;
    uint32_t idma_th_cos4;
    uint32_t idma_th_cos5;
    uint32_t idma_th_cos6;
    uint32_t idma_th_cos7;
} DPP_PBU_PORT_TH_PARA_T;

typedef struct dpp_pbu_port_cos_th_para_t {
    uint32_t cos_th[8];
} DPP_PBU_PORT_COS_TH_PARA_T;

DPP_STATUS dpp_port_th_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para);
DPP_STATUS dpp_port_th_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para);
DPP_STATUS dpp_port_cos_th_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_COS_TH_PARA_T *p_para);
DPP_STATUS dpp_port_cos_th_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_COS_TH_PARA_T *p_para);
DPP_STATUS dpp_pfc_delay_time_set(DPP_PF_INFO_T *pf_info, uint64_t delayTime);
DPP_STATUS dpp_pfc_delay_time_get(DPP_PF_INFO_T *pf_info, uint64_t *delayTime);

/*
 * PPU debug mode.  set switches it on and waits (sleeping, about a
 * millisecond at most) for the PPU to confirm: *dbg_status is 1 when it
 * did, 0 when it did not (debug mode is then off again; the call still
 * returns 0).  close switches it off.  Both need the PF's registration.
 */
DPP_STATUS dpp_ppu_set_debug_mode(DPP_PF_INFO_T *pf_info, uint32_t *dbg_status);
DPP_STATUS dpp_ppu_close_debug_mode(DPP_PF_INFO_T *pf_info);

/*
 * Inline-IPsec encryption rules, RDMA translation, the per-port QoS maps,
 * the vhca map and the global configuration words.
 *
 * IPsec rules live in one ACL table that every function of the adapter
 * shares; index is the rule's priority position (0..255).  add writes the
 * rule: the 4 (is_ipv4 != 0) or 16 bytes of each address and mask, the
 * rest of the 16-byte fields 0; a mask bit 1 leaves its key bit out of the
 * match.  del overwrites the position with a rule that matches every
 * packet and carries no SA (its hit flag 0).
 */
DPP_STATUS dpp_ipsec_enc_entry_add(DPP_PF_INFO_T *pf_info, uint32_t index, const uint8_t *sip, const uint8_t *dip,
                                   const uint8_t *sip_mask, const uint8_t *dip_mask, uint32_t is_ipv4,
                                   uint32_t sa_id);
DPP_STATUS dpp_ipsec_enc_entry_del(DPP_PF_INFO_T *pf_info, uint32_t index);

/* MAC (6 bytes) to RDMA vhca translation; the vhca id keeps its low 10
 * bits.  Deleting a MAC that has no entry succeeds. */
DPP_STATUS dpp_add_rdma_trans_item(DPP_PF_INFO_T *pf_info, const uint8_t *mac, uint16_t vhcaId);
DPP_STATUS dpp_del_rdma_trans_item(DPP_PF_INFO_T *pf_info, const uint8_t *mac);

/*
 * Per physical port (0..15) QoS maps for the traffic manager: the port's
 * base queue (12 bits), trust mode and TM shaping switch (1 bit each),
 * kept in the port's uplink entry; DSCP (0..63) to user priority and user
 * priority (0..7) to traffic class (values 3 bits).  The _del calls store
 * 0.  A port, DSCP or user priority out of range is refused (0x1205) with
 * nothing written.
 */
DPP_STATUS dpp_tm_flowid_pport_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t base_queue);
DPP_STATUS dpp_tm_flowid_pport_table_del(DPP_PF_INFO_T *pf_info, uint32_t port);
DPP_STATUS dpp_tm_pport_trust_mode_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t mode);
DPP_STATUS dpp_tm_pport_trust_mode_table_del(DPP_PF_INFO_T *pf_info, uint32_t port);
DPP_STATUS dpp_tm_pport_mcode_switch_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t enable);
DPP_STATUS dpp_tm_pport_mcode_switch_del(DPP_PF_INFO_T *pf_info, uint32_t port);
DPP_STATUS dpp_tm_pport_dscp_map_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t dscp_id, uint32_t up_id);
DPP_STATUS dpp_tm_pport_dscp_map_table_del(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t dscp_id);
DPP_STATUS dpp_tm_pport_up_map_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t up_id, uint32_t tc_id);
DPP_STATUS dpp_tm_pport_up_map_table_del(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t up_id);

/* vhca id (0..2047) to the caller's function, for RDMA; del clears the id. */
DPP_STATUS dpp_vport_vhca_id_add(DPP_PF_INFO_T *pf_info, uint32_t vhca_id);
DPP_STATUS dpp_vport_vhca_id_del(DPP_PF_INFO_T *pf_info, uint32_t vhca_id);

/* The packet receiver's four global configuration words, read by the NP
 * microcode.  Single register accesses with no lock: a read-modify-write
 * by two callers at once can lose one of the updates. */
DPP_STATUS dpp_glb_cfg_set_0(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_0);
DPP_STATUS dpp_glb_cfg_set_1(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_1);
DPP_STATUS dpp_glb_cfg_set_2(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_2);
DPP_STATUS dpp_glb_cfg_set_3(DPP_PF_INFO_T *pf_info, uint32_t glb_cfg_data_3);
DPP_STATUS dpp_glb_cfg_get_0(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_0);
DPP_STATUS dpp_glb_cfg_get_1(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_1);
DPP_STATUS dpp_glb_cfg_get_2(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_2);
DPP_STATUS dpp_glb_cfg_get_3(DPP_PF_INFO_T *pf_info, uint32_t *p_glb_cfg_data_3);

#ifdef __cplusplus
}
#endif

#endif /* DPP_NP_API_H */
