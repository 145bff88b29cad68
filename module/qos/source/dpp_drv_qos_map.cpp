/*
 * Per physical port QoS maps: three attributes of the port's uplink entry
 * (SDT 2), written by the uplink table's own attribute write, and the DSCP
 * and user-priority maps (SDT 7, SDT 8), whose entries are written whole
 * under the caller's PF lock of the map.
 */
#include "dpp_drv_qos_map.h"

#include <cstddef>
#include <type_traits>

#include "dpp_apt_se.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"
#include "dpp_tbl_uplink.h"
#include "dpp_tbl_vport.h"


namespace {

constexpr uint32_t k_uplink_sdt = DPP_SDT_UPLINK_PHY_PORT;
constexpr uint32_t k_dscp_sdt = DPP_SDT_DSCP_TO_UP;
constexpr uint32_t k_up_sdt = DPP_SDT_UP_TO_TC;
/* the lines are the operation's own; bit 15 of the vport takes no part */
constexpr DppApiEntry k_qos_map_entry = {nullptr, false};

/* The uplink attributes these maps own: their ids are the field indices. */
#define DPP_UPLINK_ATTR_ID(field) static_cast<uint32_t>(offsetof(crvx_uplink_phy_port_t, field) / sizeof(uint32_t))
struct UplinkAttr {
    uint32_t id;
    const char *name;
};
constexpr UplinkAttr k_attr_base_queue = {DPP_UPLINK_ATTR_ID(tm_base_queue), "tm_base_queue"};
constexpr UplinkAttr k_attr_shape_enable = {DPP_UPLINK_ATTR_ID(tm_shape_enable), "tm_shape_enable"};
constexpr UplinkAttr k_attr_trust_mode = {DPP_UPLINK_ATTR_ID(trust_mode), "trust_mode"};
static_assert(k_attr_base_queue.id == 13 && k_attr_shape_enable.id == 17 && k_attr_trust_mode.id == 19);
static_assert(sizeof(crvx_uplink_phy_port_t) == 21 * sizeof(uint32_t), "attribute k is the k-th 32-bit field");

/*
 * One attribute of the port's uplink entry through the uplink table's own
 * operation, which every PF of the slot serialises on the slot's lock of
 * the table (its lines and failures are the operation's).
 */
DPP_STATUS dpp_tm_pport_attr_set(DPP_PF_INFO_T *pf_info, uint32_t port, const UplinkAttr &attr, uint32_t value,
                                 const DppApiSite &at)
{
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    if (DPP_STATUS rc = dpp_uplink_phy_attr_set(pf_info, port, attr.id, value)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_uplink_phy_attr_set");
    }
    return DPP_OK;
}

/*
 * One entry of a map (SDT 7 or 8): {value, hit flag 1} written whole at
 * index, with notices naming the map's value (value_name).  The index
 * fields were checked by the caller.
 */
template <typename Entry>
DPP_STATUS dpp_tm_map_write(DPP_PF_INFO_T *pf_info, uint32_t sdt_no, uint32_t index, const char *value_name,
                            uint32_t value, const DppApiSite &at)
{
    DPP_DEV_T dev = {};
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u %s: %u start.\n", at.func, slot, vport,
                           sdt_no, index, value_name, value);
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_qos_map_entry)) {
        return rc;
    }
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, sdt_no, at, [&](uint32_t queue) -> DPP_STATUS {
        Entry entry = {};
        if constexpr (std::is_same_v<Entry, crvx_dscp_to_up_t>) {
            entry.up = value;
        } else {
            entry.tc = value;
        }
        entry.hit_flag = 1;
        if (DPP_STATUS r = dpp_apt_dtb_eram_insert(&dev, queue, sdt_no, index, &entry)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file, at.line, at.func,
                                      "dpp_apt_dtb_eram_insert");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_TRACE_NOTICE("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u %s: %u success.\n", at.func, slot, vport,
                           sdt_no, index, value_name, value);
    return DPP_OK;
}

/*
 * The map index keeps only the bits of its fields, so a port above 15 or
 * an id above its range would land on another port's or id's entry: both
 * are refused before anything is written.
 */
DPP_STATUS dpp_tm_map_check(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t id, uint32_t id_max, const DppApiSite &at)
{
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    if (DPP_STATUS rc = vexa_check::index_fast(0, false, port, 0, DPP_QOS_MAP_PORT_MAX, at.file, at.line, at.func)) {
        return rc;
    }
    return vexa_check::index_fast(0, false, id, 0, id_max, at.file, at.line, at.func);
}

} // namespace

extern "C" {

DPP_STATUS dpp_tm_flowid_pport_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t base_queue)
{
    return dpp_tm_pport_attr_set(pf_info, port, k_attr_base_queue, base_queue, DPP_API_HERE);
}

DPP_STATUS dpp_tm_flowid_pport_table_del(DPP_PF_INFO_T *pf_info, uint32_t port)
{
    return dpp_tm_pport_attr_set(pf_info, port, k_attr_base_queue, DPP_TM_BASE_QUEUE_DEL, DPP_API_HERE);
}

DPP_STATUS dpp_tm_pport_trust_mode_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t mode)
{
    return dpp_tm_pport_attr_set(pf_info, port, k_attr_trust_mode, mode, DPP_API_HERE);
}

DPP_STATUS dpp_tm_pport_trust_mode_table_del(DPP_PF_INFO_T *pf_info, uint32_t port)
{
    return dpp_tm_pport_attr_set(pf_info, port, k_attr_trust_mode, DPP_TM_TRUST_MODE_DEL, DPP_API_HERE);
}

DPP_STATUS dpp_tm_pport_mcode_switch_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t enable)
{
    return dpp_tm_pport_attr_set(pf_info, port, k_attr_shape_enable, enable, DPP_API_HERE);
}

DPP_STATUS dpp_tm_pport_mcode_switch_del(DPP_PF_INFO_T *pf_info, uint32_t port)
{
    return dpp_tm_pport_attr_set(pf_info, port, k_attr_shape_enable, DPP_TM_SHAPE_ENABLE_DEL, DPP_API_HERE);
}

DPP_STATUS dpp_tm_pport_dscp_map_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t dscp_id, uint32_t up_id)
{
    if (DPP_STATUS rc = dpp_tm_map_check(pf_info, port, dscp_id, DPP_QOS_MAP_DSCP_MAX, DPP_API_HERE)) {
        return rc;
    }
    return dpp_tm_map_write<crvx_dscp_to_up_t>(pf_info, k_dscp_sdt, dpp_tm_dscp_map_index(port, dscp_id), "up_id",
                                               up_id, DPP_API_HERE);
}

DPP_STATUS dpp_tm_pport_dscp_map_table_del(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t dscp_id)
{
    if (DPP_STATUS rc = dpp_tm_pport_dscp_map_table_set(pf_info, port, dscp_id, DPP_TM_MAP_VALUE_DEL)) {
        return VEXA_ERR_CALLEE(rc, "dpp_tm_pport_dscp_map_table_set");
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_pport_up_map_table_set(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t up_id, uint32_t tc_id)
{
    if (DPP_STATUS rc = dpp_tm_map_check(pf_info, port, up_id, DPP_QOS_MAP_UP_MAX, DPP_API_HERE)) {
        return rc;
    }
    return dpp_tm_map_write<crvx_up_to_tc_t>(pf_info, k_up_sdt, dpp_tm_up_map_index(port, up_id), "tc_id", tc_id,
                                             DPP_API_HERE);
}

DPP_STATUS dpp_tm_pport_up_map_table_del(DPP_PF_INFO_T *pf_info, uint32_t port, uint32_t up_id)
{
    if (DPP_STATUS rc = dpp_tm_pport_up_map_table_set(pf_info, port, up_id, DPP_TM_MAP_VALUE_DEL)) {
        return VEXA_ERR_CALLEE(rc, "dpp_tm_pport_up_map_table_set");
    }
    return DPP_OK;
}

} // extern "C"
