/*
 * Direct (eRAM) table entries: the host records and their packing and
 * unpacking functions.
 *
 * A record holds one unsigned field per entry field, named as in the
 * hardware, in declaration order (unless a field says otherwise).  The
 * entry image is an array of host-order 32-bit words, word 0 the most
 * significant: in a 128-bit entry word 0 is entry bits 127..96 and word 3
 * bits 31..0, in a 64-bit entry word 0 is bits 63..32 and word 1 bits 31..0.
 * The bit positions of every field are the tables in dpp_drv_eram.cpp.
 *
 * The functions are reached through the table adapter's callback records,
 * which hand them a zeroed 16-byte image.  Packing masks each field to its
 * width (a wider value loses its upper bits) and writes only the bits of
 * the entry's fields; unpacking clears the record and fills every field.
 * They return 0; a null record or image is refused with 0x1201.
 */
#ifndef DPP_DRV_ERAM_H
#define DPP_DRV_ERAM_H

#include "dpp_np_api.h"
#include "vexa_common.h"

/* Packing and unpacking of a direct table, as the adapter stores them. */
typedef DPP_STATUS (*DPP_APT_ERAM_SET_FUNC)(const void *pData, uint32_t *buf);
typedef DPP_STATUS (*DPP_APT_ERAM_GET_FUNC)(void *pData, const uint32_t *buf);

/* Bytes of the vxlan table's opaque entry (SDT 0). */
#define DPP_APT_VXLAN_ENTRY_BYTES 8u

/* The vport attribute entry (SDT 1) and the VLAN offload entry (SDT 16)
 * are records of the public interface: crvx_sriov_vport_t and
 * crvx_vqm_vfid_vlan_t in dpp_np_api.h. */

/* Uplink (physical port) attribute entry (SDT 2, 128 bits).  Field k is
 * uplink attribute k (0..20). */
typedef struct crvx_uplink_phy_port_t {
    uint32_t rsv6;
    uint32_t pf_vqm_vfid;
    uint32_t rsv5;
    uint32_t lacp_pf_memport_qid;
    uint32_t rsv4;
    uint32_t lacp_pf_vqm_vfid;
    uint32_t rsv3;
    uint32_t is_up;
    uint32_t bond_link_up;
    uint32_t hw_bond_enable;
    uint32_t mtu;
    uint32_t mtu_offload_enable;
    uint32_t rsv2;
    uint32_t tm_base_queue;
    uint32_t ptp_port_vfid;
    uint32_t rsv1;
    uint32_t magic_packet_enable;
    uint32_t tm_shape_enable;
    uint32_t ptp_tc_enable;
    uint32_t trust_mode;
    uint32_t hit_flag;
} crvx_uplink_phy_port_t;

/* RSS redirection entry (SDT 3, 128 bits): eight queue ids, [0] highest. */
#define CRVX_RSS_VQID_NUM 8u
typedef struct crvx_rss_to_vqid_t {
    uint32_t vqm_qid[CRVX_RSS_VQID_NUM];
    uint32_t hit_flag;
} crvx_rss_to_vqid_t;

/* VLAN filter entry (SDT 4, 128 bits): 120 VLANs of one vport, byte k of
 * the bitmap at entry bits 119 - 8k .. 112 - 8k; then one byte holding rsv
 * (its low 7 bits) and hit_flag (its top bit), entry bits 127..120. */
#define CRVX_VLAN_FILTER_BITMAP_BYTES 15u
typedef struct crvx_vlan_filter_t {
    uint8_t vport_bitmap[CRVX_VLAN_FILTER_BITMAP_BYTES];
    uint8_t rsv : 7;
    uint8_t hit_flag : 1;
} crvx_vlan_filter_t;

/* Link-aggregation group entry (SDT 5, 64 bits). */
typedef struct crvx_lag_t {
    uint32_t member_bitmap;
    uint32_t rsv2;
    uint32_t hash_factor;
    uint32_t bond_mode;
    uint32_t member_num;
    uint32_t rsv1;
    uint32_t hit_flag;
} crvx_lag_t;

/* Broadcast member entry (SDT 6, 128 bits). */
typedef struct crvx_bc_t {
    uint64_t bc_bitmap;
    uint32_t rsv2;
    uint32_t rsv1;
    uint32_t hit_flag;
} crvx_bc_t;

/* DSCP to user priority (SDT 7) and user priority to traffic class
 * (SDT 8): 64-bit entries of one layout. */
typedef struct crvx_dscp_to_up_t {
    uint32_t rsv2;
    uint32_t up;
    uint32_t rsv1;
    uint32_t hit_flag;
} crvx_dscp_to_up_t;

typedef struct crvx_up_to_tc_t {
    uint32_t rsv2;
    uint32_t tc;
    uint32_t rsv1;
    uint32_t hit_flag;
} crvx_up_to_tc_t;

/* Promiscuous member entry (SDT 10 unicast, 11 multicast; 128 bits). */
typedef struct crvx_promisc_t {
    uint64_t bitmap;
    uint32_t rsv2;
    uint32_t rsv1;
    uint32_t pf_enable;
    uint32_t hit_flag;
} crvx_promisc_t;

/* Network attribute entry (SDT 14, 64 bits); rsv is not part of the entry. */
typedef struct crvx_network_attr_t {
    uint32_t rsv;
    uint32_t upf;
    uint32_t sdn_dyn_sriov_cni;
    uint32_t three_plane_aggr;
    uint32_t single_pipe;
    uint32_t hit_flag;
} crvx_network_attr_t;

/* Vport traffic attribute entry (SDT 15, 64 bits): two views of the same
 * words, of which the entry holds the second and the fourth. */
typedef struct ovs_attr_para_t {
    uint32_t rsv1;
    uint32_t uplink_vqm_vfid;
    uint32_t rsv0;
    uint32_t is_passthrough;
} ovs_attr_para_t;

typedef struct upf_attr_para_t {
    uint32_t offload_eio_vfw;
    uint32_t offload_raw_vfw;
    uint32_t offload_eion_lb;
    uint32_t offload_raw_lb;
    uint32_t offload_eio;
    uint32_t offload_raw;
    uint32_t normal;
} upf_attr_para_t;

typedef struct crvx_vport_traffic_attr_t {
    union {
        ovs_attr_para_t ovs_attr;
        upf_attr_para_t upf_attr;
    };
    uint32_t hit_flag;
} crvx_vport_traffic_attr_t;

/* vhca-to-function entry (SDT 50, 64 bits). */
typedef struct crvx_vhca_t {
    uint32_t rsv2;
    uint32_t vqm_vfid;
    uint32_t rsv1;
    uint32_t valid;
} crvx_vhca_t;

/* The field index is the attribute id callers pass. */
static_assert(sizeof(crvx_sriov_vport_t) == 45 * 4 && offsetof(crvx_sriov_vport_t, hit_flag) == 44 * 4);
static_assert(sizeof(crvx_uplink_phy_port_t) == 21 * 4 && offsetof(crvx_uplink_phy_port_t, hit_flag) == 20 * 4);
static_assert(sizeof(crvx_vqm_vfid_vlan_t) == 8 * 4 && offsetof(crvx_vqm_vfid_vlan_t, hit_flag) == 7 * 4);
static_assert(sizeof(crvx_vlan_filter_t) == 16);
static_assert(sizeof(crvx_rss_to_vqid_t) == 9 * 4 && sizeof(crvx_lag_t) == 7 * 4 && sizeof(crvx_bc_t) == 24 &&
              sizeof(crvx_promisc_t) == 24 && sizeof(crvx_dscp_to_up_t) == 16 && sizeof(crvx_up_to_tc_t) == 16 &&
              sizeof(crvx_network_attr_t) == 6 * 4 && sizeof(crvx_vport_traffic_attr_t) == 8 * 4 &&
              sizeof(crvx_vhca_t) == 16);
static_assert(offsetof(crvx_vport_traffic_attr_t, ovs_attr.uplink_vqm_vfid) ==
                  offsetof(crvx_vport_traffic_attr_t, upf_attr.offload_raw_vfw) &&
              offsetof(crvx_vport_traffic_attr_t, ovs_attr.is_passthrough) ==
                  offsetof(crvx_vport_traffic_attr_t, upf_attr.offload_raw_lb) &&
              offsetof(crvx_vport_traffic_attr_t, hit_flag) == 7 * 4);

extern "C" {
/* The vxlan table's 8 opaque bytes, copied unchanged; 1 for a null record
 * (the source of a pack, the destination of an unpack) or image. */
[[nodiscard]] DPP_STATUS dpp_apt_set_vxlan_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_vxlan_data(void *pData, const uint32_t *buf);

[[nodiscard]] DPP_STATUS dpp_apt_set_vport_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_vport_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_uplink_phy_port_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_uplink_phy_port_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_rss_to_vqid_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_rss_to_vqid_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_vlan_filter_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_vlan_filter_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_lag_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_lag_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_bc_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_bc_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_dscp_to_up_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_dscp_to_up_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_up_to_tc_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_up_to_tc_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_promisc_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_promisc_data(void *pData, const uint32_t *buf);
/* only word 0 is written: upf, sdn_dyn_sriov_cni, three_plane_aggr,
 * single_pipe and hit_flag at w0.27..31 */
[[nodiscard]] DPP_STATUS dpp_apt_set_network_attr_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_network_attr_data(void *pData, const uint32_t *buf);
/* word 0 only: hit_flag w0.31, the union's fourth word w0.30, its second
 * word w0.29..15 (15 bits, so that it never reaches the fourth's bit) */
[[nodiscard]] DPP_STATUS dpp_apt_set_vport_traffic_attr_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_vport_traffic_attr_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_vqm_vfid_vlan_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_vqm_vfid_vlan_data(void *pData, const uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_set_vhca_data(const void *pData, uint32_t *buf);
[[nodiscard]] DPP_STATUS dpp_apt_get_vhca_data(void *pData, const uint32_t *buf);
}

#endif /* DPP_DRV_ERAM_H */
