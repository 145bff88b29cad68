/*
 * Direct (eRAM) table entries: one field table per entry layout, positions
 * in entry bits (bit 127 = w0.31 of a 128-bit entry, bit 63 = w0.31 of a
 * 64-bit one).  Unless a table says otherwise the first field of a record
 * sits at entry bit 0 and each next one directly above it, so the last
 * (hit_flag or valid) is the entry's top bit.
 */
#include "dpp_drv_eram.h"

#include "dpp_drv_layout.h"

namespace {

constexpr uint32_t k_bits128 = 128;
constexpr uint32_t k_bits64 = 64;

#define F(T, m, hi, lo) DPP_LAYOUT_FIELD(T, m, hi, lo)

constexpr DppLayoutField k_vport_fields[] = {
    F(crvx_sriov_vport_t, rsv6, 15, 0),
    F(crvx_sriov_vport_t, vhca, 25, 16),
    F(crvx_sriov_vport_t, rsv5, 31, 26),
    F(crvx_sriov_vport_t, rss_hash_factor, 39, 32),
    F(crvx_sriov_vport_t, hash_alg, 43, 40),
    F(crvx_sriov_vport_t, uplink_phy_port_id, 47, 44),
    F(crvx_sriov_vport_t, lag_id, 50, 48),
    F(crvx_sriov_vport_t, rsv4, 51, 51),
    F(crvx_sriov_vport_t, pf_vqm_vfid, 62, 52),
    F(crvx_sriov_vport_t, rsv3, 63, 63),
    F(crvx_sriov_vport_t, mtu, 79, 64),
    F(crvx_sriov_vport_t, port_base_qid, 91, 80),
    F(crvx_sriov_vport_t, hash_search_index, 94, 92),
    F(crvx_sriov_vport_t, rsv2, 95, 95),
    F(crvx_sriov_vport_t, np_egress_meter_enable, 96, 96),
    F(crvx_sriov_vport_t, np_ingress_meter_enable, 97, 97),
    F(crvx_sriov_vport_t, np_egress_meter_mode, 98, 98),
    F(crvx_sriov_vport_t, np_ingress_meter_mode, 99, 99),
    F(crvx_sriov_vport_t, np_egress_tm_enable, 100, 100),
    F(crvx_sriov_vport_t, np_ingress_tm_enable, 101, 101),
    F(crvx_sriov_vport_t, rsv1, 102, 102),
    F(crvx_sriov_vport_t, spoof_check_enable, 103, 103),
    F(crvx_sriov_vport_t, inline_sec_offload, 104, 104),
    F(crvx_sriov_vport_t, fd_enable, 105, 105),
    F(crvx_sriov_vport_t, lag_enable, 106, 106),
    F(crvx_sriov_vport_t, vepa_enable, 107, 107),
    F(crvx_sriov_vport_t, is_vf, 108, 108),
    F(crvx_sriov_vport_t, virtio_version, 110, 109),
    F(crvx_sriov_vport_t, virtio_enable, 111, 111),
    F(crvx_sriov_vport_t, accelerator_offload_flag, 112, 112),
    F(crvx_sriov_vport_t, lro_offload, 113, 113),
    F(crvx_sriov_vport_t, ip_recombine_offload, 114, 114),
    F(crvx_sriov_vport_t, tcp_udp_checksum_offload, 115, 115),
    F(crvx_sriov_vport_t, ip_checksum_offload, 116, 116),
    F(crvx_sriov_vport_t, outer_ip_checksum_offload, 117, 117),
    F(crvx_sriov_vport_t, is_up, 118, 118),
    F(crvx_sriov_vport_t, business_enable, 119, 119),
    F(crvx_sriov_vport_t, hw_bond_enable, 120, 120),
    F(crvx_sriov_vport_t, rdma_offload_enable, 121, 121),
    F(crvx_sriov_vport_t, promisc_enable, 122, 122),
    F(crvx_sriov_vport_t, sriov_vlan_offload_enable, 123, 123),
    F(crvx_sriov_vport_t, sriov_business_vlan_offload_enable, 124, 124),
    F(crvx_sriov_vport_t, rss_enable, 125, 125),
    F(crvx_sriov_vport_t, mtu_offload_enable, 126, 126),
    F(crvx_sriov_vport_t, hit_flag, 127, 127),
};

constexpr DppLayoutField k_uplink_phy_port_fields[] = {
    F(crvx_uplink_phy_port_t, rsv6, 15, 0),
    F(crvx_uplink_phy_port_t, pf_vqm_vfid, 26, 16),
    F(crvx_uplink_phy_port_t, rsv5, 31, 27),
    F(crvx_uplink_phy_port_t, lacp_pf_memport_qid, 43, 32),
    F(crvx_uplink_phy_port_t, rsv4, 47, 44),
    F(crvx_uplink_phy_port_t, lacp_pf_vqm_vfid, 58, 48),
    F(crvx_uplink_phy_port_t, rsv3, 60, 59),
    F(crvx_uplink_phy_port_t, is_up, 61, 61),
    F(crvx_uplink_phy_port_t, bond_link_up, 62, 62),
    F(crvx_uplink_phy_port_t, hw_bond_enable, 63, 63),
    F(crvx_uplink_phy_port_t, mtu, 79, 64),
    F(crvx_uplink_phy_port_t, mtu_offload_enable, 80, 80),
    F(crvx_uplink_phy_port_t, rsv2, 83, 81),
    F(crvx_uplink_phy_port_t, tm_base_queue, 95, 84),
    F(crvx_uplink_phy_port_t, ptp_port_vfid, 106, 96),
    F(crvx_uplink_phy_port_t, rsv1, 121, 107),
    F(crvx_uplink_phy_port_t, magic_packet_enable, 122, 122),
    F(crvx_uplink_phy_port_t, tm_shape_enable, 123, 123),
    F(crvx_uplink_phy_port_t, ptp_tc_enable, 125, 124),
    F(crvx_uplink_phy_port_t, trust_mode, 126, 126),
    F(crvx_uplink_phy_port_t, hit_flag, 127, 127),
};

/* From the top down: queue id 0 is 15 bits under hit_flag, the other seven
 * 16 bits each. */
constexpr DppLayoutField k_rss_to_vqid_fields[] = {
    F(crvx_rss_to_vqid_t, hit_flag, 127, 127),
    DPP_LAYOUT_FIELD(crvx_rss_to_vqid_t, vqm_qid[0], 126, 112),
    DPP_LAYOUT_ARRAY(crvx_rss_to_vqid_t, vqm_qid, 1, 7, 111, 96),
};

/* From the top down: the byte of hit_flag (its bit 7) and rsv (bits 6..0),
 * then bitmap byte 0 at 119..112 down to byte 14 at 7..0. */
constexpr uint16_t k_vlan_filter_flag_byte = CRVX_VLAN_FILTER_BITMAP_BYTES;
constexpr DppLayoutField k_vlan_filter_fields[] = {
    DppLayoutField{"hit_flag|rsv", k_vlan_filter_flag_byte, 1, 0, 120, 8, 1},
    DPP_LAYOUT_ARRAY(crvx_vlan_filter_t, vport_bitmap, 0, CRVX_VLAN_FILTER_BITMAP_BYTES, 119, 112),
};

/* rsv2 (24 bits) spans w1.31..16 and w0.7..0 */
constexpr DppLayoutField k_lag_fields[] = {
    F(crvx_lag_t, member_bitmap, 15, 0),
    F(crvx_lag_t, rsv2, 39, 16),
    F(crvx_lag_t, hash_factor, 47, 40),
    F(crvx_lag_t, bond_mode, 55, 48),
    F(crvx_lag_t, member_num, 58, 56),
    F(crvx_lag_t, rsv1, 62, 59),
    F(crvx_lag_t, hit_flag, 63, 63),
};

/* the 64-bit bitmap: its upper half is w2, its lower half w3 */
constexpr DppLayoutField k_bc_fields[] = {
    DPP_LAYOUT_FIELD64(crvx_bc_t, bc_bitmap, 0, 31, 0),
    DPP_LAYOUT_FIELD64(crvx_bc_t, bc_bitmap, 32, 63, 32),
    F(crvx_bc_t, rsv2, 95, 64),
    F(crvx_bc_t, rsv1, 126, 96),
    F(crvx_bc_t, hit_flag, 127, 127),
};

constexpr DppLayoutField k_dscp_to_up_fields[] = {
    F(crvx_dscp_to_up_t, rsv2, 31, 0),
    F(crvx_dscp_to_up_t, up, 34, 32),
    F(crvx_dscp_to_up_t, rsv1, 62, 35),
    F(crvx_dscp_to_up_t, hit_flag, 63, 63),
};

constexpr DppLayoutField k_up_to_tc_fields[] = {
    F(crvx_up_to_tc_t, rsv2, 31, 0),
    F(crvx_up_to_tc_t, tc, 34, 32),
    F(crvx_up_to_tc_t, rsv1, 62, 35),
    F(crvx_up_to_tc_t, hit_flag, 63, 63),
};

constexpr DppLayoutField k_promisc_fields[] = {
    DPP_LAYOUT_FIELD64(crvx_promisc_t, bitmap, 0, 31, 0),
    DPP_LAYOUT_FIELD64(crvx_promisc_t, bitmap, 32, 63, 32),
    F(crvx_promisc_t, rsv2, 95, 64),
    F(crvx_promisc_t, rsv1, 125, 96),
    F(crvx_promisc_t, pf_enable, 126, 126),
    F(crvx_promisc_t, hit_flag, 127, 127),
};

/* w0.31..27 only; rsv is not packed */
constexpr DppLayoutField k_network_attr_fields[] = {
    F(crvx_network_attr_t, upf, 59, 59),
    F(crvx_network_attr_t, sdn_dyn_sriov_cni, 60, 60),
    F(crvx_network_attr_t, three_plane_aggr, 61, 61),
    F(crvx_network_attr_t, single_pipe, 62, 62),
    F(crvx_network_attr_t, hit_flag, 63, 63),
};

/*
 * Three positions of word 0: hit_flag, the union's fourth word
 * (is_passthrough / offload_raw_lb) below it, and its second word
 * (uplink_vqm_vfid / offload_raw_vfw) from bit 47 up to bit 61.  Fifteen
 * bits keep the second word off the fourth's bit: at sixteen its top bit
 * would be written over is_passthrough.
 */
constexpr DppLayoutField k_vport_traffic_attr_fields[] = {
    F(crvx_vport_traffic_attr_t, hit_flag, 63, 63),
    F(crvx_vport_traffic_attr_t, ovs_attr.is_passthrough, 62, 62),
    F(crvx_vport_traffic_attr_t, ovs_attr.uplink_vqm_vfid, 61, 47),
};

constexpr DppLayoutField k_vqm_vfid_vlan_fields[] = {
    F(crvx_vqm_vfid_vlan_t, sriov_vlan_tci, 15, 0),
    F(crvx_vqm_vfid_vlan_t, sriov_vlan_tpid, 31, 16),
    F(crvx_vqm_vfid_vlan_t, sriov_business_vlan_tpid, 47, 32),
    F(crvx_vqm_vfid_vlan_t, rsv, 59, 48),
    F(crvx_vqm_vfid_vlan_t, sriov_business_vlan_strip_offload, 60, 60),
    F(crvx_vqm_vfid_vlan_t, sriov_business_qinq_vlan_strip_offload, 61, 61),
    F(crvx_vqm_vfid_vlan_t, sriov_business_vlan_filter, 62, 62),
    F(crvx_vqm_vfid_vlan_t, hit_flag, 63, 63),
};

constexpr DppLayoutField k_vhca_fields[] = {
    F(crvx_vhca_t, rsv2, 31, 0),
    F(crvx_vhca_t, vqm_vfid, 42, 32),
    F(crvx_vhca_t, rsv1, 62, 43),
    F(crvx_vhca_t, valid, 63, 63),
};

#undef F

constexpr DppLayout k_vport = dpp_layout("vport", k_vport_fields, k_bits128, sizeof(crvx_sriov_vport_t));
constexpr DppLayout k_uplink_phy_port =
    dpp_layout("uplink_phy_port", k_uplink_phy_port_fields, k_bits128, sizeof(crvx_uplink_phy_port_t));
constexpr DppLayout k_rss_to_vqid =
    dpp_layout("rss_to_vqid", k_rss_to_vqid_fields, k_bits128, sizeof(crvx_rss_to_vqid_t));
constexpr DppLayout k_vlan_filter =
    dpp_layout("vlan_filter", k_vlan_filter_fields, k_bits128, sizeof(crvx_vlan_filter_t));
constexpr DppLayout k_lag = dpp_layout("lag", k_lag_fields, k_bits64, sizeof(crvx_lag_t));
constexpr DppLayout k_bc = dpp_layout("bc", k_bc_fields, k_bits128, sizeof(crvx_bc_t));
constexpr DppLayout k_dscp_to_up = dpp_layout("dscp_to_up", k_dscp_to_up_fields, k_bits64, sizeof(crvx_dscp_to_up_t));
constexpr DppLayout k_up_to_tc = dpp_layout("up_to_tc", k_up_to_tc_fields, k_bits64, sizeof(crvx_up_to_tc_t));
constexpr DppLayout k_promisc = dpp_layout("promisc", k_promisc_fields, k_bits128, sizeof(crvx_promisc_t));
constexpr DppLayout k_network_attr =
    dpp_layout("network_attr", k_network_attr_fields, k_bits64, sizeof(crvx_network_attr_t));
constexpr DppLayout k_vport_traffic_attr =
    dpp_layout("vport_traffic_attr", k_vport_traffic_attr_fields, k_bits64, sizeof(crvx_vport_traffic_attr_t));
constexpr DppLayout k_vqm_vfid_vlan =
    dpp_layout("vqm_vfid_vlan", k_vqm_vfid_vlan_fields, k_bits64, sizeof(crvx_vqm_vfid_vlan_t));
constexpr DppLayout k_vhca = dpp_layout("vhca", k_vhca_fields, k_bits64, sizeof(crvx_vhca_t));

/* ---- what the tables must satisfy ----------------------------------------------------------- */

constexpr const DppLayout *k_all[] = {
    &k_vport, &k_uplink_phy_port, &k_rss_to_vqid, &k_vlan_filter, &k_lag, &k_bc, &k_dscp_to_up,
    &k_up_to_tc, &k_promisc, &k_network_attr, &k_vport_traffic_attr, &k_vqm_vfid_vlan, &k_vhca,
};

/* the index in k_all of the first layout that is not sound, or -1 */
constexpr int first_unsound()
{
    for (int i = 0; i < static_cast<int>(sizeof(k_all) / sizeof(k_all[0])); i++) {
        if (!dpp_layout_sound(*k_all[i])) {
            return i;
        }
    }
    return -1;
}
static_assert(first_unsound() == -1, "a direct-table field leaves its entry or its member, or two fields overlap");

/* Every layout fills its whole entry, but the two that pack a few bits of word 0. */
constexpr int first_not_full()
{
    for (int i = 0; i < static_cast<int>(sizeof(k_all) / sizeof(k_all[0])); i++) {
        const DppLayout *l = k_all[i];
        if (l != &k_network_attr && l != &k_vport_traffic_attr && dpp_layout_bits(*l) != l->image_bits) {
            return i;
        }
    }
    return -1;
}
static_assert(first_not_full() == -1, "a direct-table layout leaves entry bits unnamed");
static_assert(dpp_layout_bits(k_network_attr) == 5 && dpp_layout_bits(k_vport_traffic_attr) == 17);

/* Every record is named completely by its fields, but network_attr's rsv
 * and the union words the traffic entry does not hold. */
static_assert(dpp_layout_bits(k_vport) == 128 && dpp_layout_fields_are_words(k_vport));
static_assert(dpp_layout_fields_are_words(k_uplink_phy_port));
static_assert(dpp_layout_fields_are_words(k_vqm_vfid_vlan));
static_assert(dpp_layout_fields_are_words(k_lag) && dpp_layout_fields_are_words(k_dscp_to_up) &&
              dpp_layout_fields_are_words(k_up_to_tc) && dpp_layout_fields_are_words(k_vhca));

/* The top bit is hit_flag (valid for the vhca map). */
static_assert(dpp_layout_top_is(k_vport, "hit_flag") && dpp_layout_top_is(k_uplink_phy_port, "hit_flag") &&
              dpp_layout_top_is(k_rss_to_vqid, "hit_flag") && dpp_layout_top_is(k_lag, "hit_flag") &&
              dpp_layout_top_is(k_bc, "hit_flag") && dpp_layout_top_is(k_dscp_to_up, "hit_flag") &&
              dpp_layout_top_is(k_up_to_tc, "hit_flag") && dpp_layout_top_is(k_promisc, "hit_flag") &&
              dpp_layout_top_is(k_network_attr, "hit_flag") &&
              dpp_layout_top_is(k_vport_traffic_attr, "hit_flag") &&
              dpp_layout_top_is(k_vqm_vfid_vlan, "hit_flag") && dpp_layout_top_is(k_vhca, "valid"));

/* The VLAN filter's flag byte: the record's last byte, hit_flag its top
 * bit and rsv the seven below, at entry bits 127..120. */
struct VlanFilterBytes {
    uint8_t b[sizeof(crvx_vlan_filter_t)];
};
constexpr crvx_vlan_filter_t vlan_filter_with(uint32_t hit_flag, uint32_t rsv)
{
    crvx_vlan_filter_t r{};
    r.hit_flag = hit_flag & 1u;
    r.rsv = rsv & 0x7Fu;
    return r;
}
#if !defined(__clang__) || __clang_major__ >= 15
/* (clang before 15 cannot bit-cast a record with bit-fields at compile
 * time; the GCC builds, the kernel's included, always check this) */
static_assert(__builtin_bit_cast(VlanFilterBytes, vlan_filter_with(1, 0)).b[k_vlan_filter_flag_byte] == 0x80 &&
              __builtin_bit_cast(VlanFilterBytes, vlan_filter_with(0, 0x7F)).b[k_vlan_filter_flag_byte] == 0x7F);
#endif
static_assert(dpp_layout_at(k_vlan_filter, "hit_flag|rsv", 127, 120));

/* Positions the feature code leans on. */
static_assert(dpp_layout_at(k_vport, "mtu", 79, 64) && dpp_layout_at(k_vport, "pf_vqm_vfid", 62, 52) &&
              dpp_layout_at(k_vport, "virtio_version", 110, 109));
static_assert(dpp_layout_at(k_lag, "rsv2", 39, 16));
static_assert(dpp_layout_at(k_uplink_phy_port, "tm_base_queue", 95, 84) &&
              dpp_layout_at(k_uplink_phy_port, "trust_mode", 126, 126));
static_assert(dpp_layout_at(k_vport_traffic_attr, "ovs_attr.uplink_vqm_vfid", 61, 47) &&
              dpp_layout_at(k_vport_traffic_attr, "ovs_attr.is_passthrough", 62, 62));

/* ---- the shared bodies ---------------------------------------------------------------------- */

DPP_STATUS eram_set(const DppLayout &l, const void *pData, uint32_t *buf, const DppApiSite &at)
{
    if (pData == nullptr || buf == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    DPP_STATUS rc = dpp_drv_layout_pack_words(l, pData, buf);
    if (rc != DPP_OK) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_drv_layout_pack_words");
    }
    return DPP_OK;
}

DPP_STATUS eram_get(const DppLayout &l, void *pData, const uint32_t *buf, const DppApiSite &at)
{
    if (pData == nullptr || buf == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    DPP_STATUS rc = dpp_drv_layout_unpack_words(l, pData, buf);
    if (rc != DPP_OK) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_drv_layout_unpack_words");
    }
    return DPP_OK;
}

/* the vxlan entry's null record: the common line, status 1 */
constexpr DPP_STATUS k_vxlan_null_rc = 1;

} // namespace

extern "C" {

DPP_STATUS dpp_apt_set_vxlan_data(const void *pData, uint32_t *buf)
{
    if (pData == nullptr || buf == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return k_vxlan_null_rc;
    }
    memcpy(buf, pData, DPP_APT_VXLAN_ENTRY_BYTES);
    return DPP_OK;
}

DPP_STATUS dpp_apt_get_vxlan_data(void *pData, const uint32_t *buf)
{
    if (pData == nullptr || buf == nullptr) {
        (void)VEXA_ERR_POINT_NULL();
        return k_vxlan_null_rc;
    }
    memcpy(pData, buf, DPP_APT_VXLAN_ENTRY_BYTES);
    return DPP_OK;
}

/*
 * The packing and unpacking functions of the layouts: each pair is the one
 * shared body per direction over the layout's table, and names itself in
 * its check and failure lines.
 */
#define DPP_DRV_ERAM_DATA_FUNCS(name, layout)                                     \
    DPP_STATUS dpp_apt_set_##name##_data(const void *pData, uint32_t *buf)       \
    {                                                                             \
        return eram_set(layout, pData, buf, DPP_API_HERE);                        \
    }                                                                             \
    DPP_STATUS dpp_apt_get_##name##_data(void *pData, const uint32_t *buf)       \
    {                                                                             \
        return eram_get(layout, pData, buf, DPP_API_HERE);                        \
    }

DPP_DRV_ERAM_DATA_FUNCS(vport, k_vport)
DPP_DRV_ERAM_DATA_FUNCS(uplink_phy_port, k_uplink_phy_port)
DPP_DRV_ERAM_DATA_FUNCS(rss_to_vqid, k_rss_to_vqid)
DPP_DRV_ERAM_DATA_FUNCS(vlan_filter, k_vlan_filter)
DPP_DRV_ERAM_DATA_FUNCS(lag, k_lag)
DPP_DRV_ERAM_DATA_FUNCS(bc, k_bc)
DPP_DRV_ERAM_DATA_FUNCS(dscp_to_up, k_dscp_to_up)
DPP_DRV_ERAM_DATA_FUNCS(up_to_tc, k_up_to_tc)
DPP_DRV_ERAM_DATA_FUNCS(promisc, k_promisc)
DPP_DRV_ERAM_DATA_FUNCS(network_attr, k_network_attr)
DPP_DRV_ERAM_DATA_FUNCS(vport_traffic_attr, k_vport_traffic_attr)
DPP_DRV_ERAM_DATA_FUNCS(vqm_vfid_vlan, k_vqm_vfid_vlan)
DPP_DRV_ERAM_DATA_FUNCS(vhca, k_vhca)

#undef DPP_DRV_ERAM_DATA_FUNCS

} // extern "C"
