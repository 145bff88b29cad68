/*
 * Uplink port attribute table (SDT 2): one 128-bit entry per uplink port,
 * changed one attribute at a time by a read-modify-write under the slot's
 * lock; and the PTP settings of the caller's uplink port.
 */
#include "dpp_tbl_uplink.h"

#include <type_traits>

#include "dpp_apt_se.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"
#include "dpp_tbl_vport.h"

// Attribute numbers double as word offsets. The entry is exactly DPP_UPLINK_ATTR_NUM 32-bit words
// and hit_flag sits at word DPP_UPLINK_ATTR_MAX, which dpp_uplink_attr_store relies on when it
// writes word attr.
static_assert(sizeof(crvx_uplink_phy_port_t) == DPP_UPLINK_ATTR_NUM * sizeof(uint32_t) &&
                  offsetof(crvx_uplink_phy_port_t, hit_flag) == DPP_UPLINK_ATTR_MAX * sizeof(uint32_t),
              "attribute k is the k-th 32-bit field of the entry");
// offsetof, used in these asserts, is well-defined only for a standard-layout type.
static_assert(std::is_standard_layout_v<crvx_uplink_phy_port_t>);
// Each attribute constant this file passes by name must land on its field. For example,
// DPP_UPLINK_ATTR_HW_BOND_ENABLE times four must equal hw_bond_enable's byte offset.
static_assert(offsetof(crvx_uplink_phy_port_t, pf_vqm_vfid) == DPP_UPLINK_ATTR_PF_VQM_VFID * sizeof(uint32_t) &&
              offsetof(crvx_uplink_phy_port_t, lacp_pf_memport_qid) ==
                  DPP_UPLINK_ATTR_LACP_PF_MEMPORT_QID * sizeof(uint32_t) &&
              offsetof(crvx_uplink_phy_port_t, lacp_pf_vqm_vfid) ==
                  DPP_UPLINK_ATTR_LACP_PF_VQM_VFID * sizeof(uint32_t) &&
              offsetof(crvx_uplink_phy_port_t, hw_bond_enable) == DPP_UPLINK_ATTR_HW_BOND_ENABLE * sizeof(uint32_t) &&
              offsetof(crvx_uplink_phy_port_t, ptp_port_vfid) == DPP_UPLINK_ATTR_PTP_PORT_VFID * sizeof(uint32_t) &&
              offsetof(crvx_uplink_phy_port_t, ptp_tc_enable) == DPP_UPLINK_ATTR_PTP_TC_ENABLE * sizeof(uint32_t));

extern "C" {
// Indexed by attribute number in the entry's field order. dpp_uplink_phy_attr_set prints these
// names in its start and success lines.
constexpr const char *g_uplink_phy_port_table_attr_name[DPP_UPLINK_ATTR_NUM] = {
    "rsv6",
    "pf_vqm_vfid",
    "rsv5",
    "lacp_pf_memport_qid",
    "rsv4",
    "lacp_pf_vqm_vfid",
    "rsv3",
    "is_up",
    "bond_link_up",
    "hw_bond_enable",
    "mtu",
    "mtu_offload_enable",
    "rsv2",
    "tm_base_queue",
    "ptp_port_vfid",
    "rsv1",
    "magic_packet_enable",
    "tm_shape_enable",
    "ptp_tc_enable",
    "trust_mode",
    "hit_flag",
};

const char *dpp_uplink_phy_port_table_attr_name_get(uint32_t attr)
{
    // An out-of-range attribute gives nullptr instead of a name, so a caller must check the result
    // before printing it.
    return attr < DPP_UPLINK_ATTR_NUM ? g_uplink_phy_port_table_attr_name[attr] : nullptr;
}
}

namespace {

constexpr uint32_t k_uplink_sdt = DPP_SDT_UPLINK_PHY_PORT;
// No start text here, because dpp_uplink_phy_attr_set prints its own start line, with the
// attribute name, before entering.
constexpr DppApiEntry k_uplink_entry = {nullptr, false};   /* bit 15 of the vport takes no part */

// A vport attribute number is the field's word offset within crvx_sriov_vport_t, the same
// convention the uplink entry uses. The assert pins it to word 5.
constexpr uint32_t k_vport_attr_uplink_phy_port_id =
    static_cast<uint32_t>(offsetof(crvx_sriov_vport_t, uplink_phy_port_id) / sizeof(uint32_t));
static_assert(k_vport_attr_uplink_phy_port_id == 5);

void dpp_uplink_attr_store(crvx_uplink_phy_port_t *p_entry, uint32_t attr, uint32_t value)
{
    // The memcpy writes the attr-th word without punning the struct's type. For example, attr 9
    // lands at bytes 36..39. Callers reach this only after dpp_uplink_phy_attr_set has
    // range-checked attr.
    __builtin_memcpy(reinterpret_cast<uint8_t *>(p_entry) + attr * sizeof(uint32_t), &value, sizeof(value));
}

/* One attribute through attr_set, its failure traced naming it. */
DPP_STATUS dpp_uplink_attr_set_one(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint32_t attr, uint32_t value,
                                   const DppApiSite &at)
{
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    // A failure is reported again at the caller's site, so the trace names the public setter
    // instead of this helper.
    if (DPP_STATUS rc = dpp_uplink_phy_attr_set(pf_info, uplink_phy_id, attr, value)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_uplink_phy_attr_set");
    }
    return DPP_OK;
}

/* A PTP setting: attribute attr of the uplink port the caller's vport entry names. */
DPP_STATUS dpp_ptp_attr_set(DPP_PF_INFO_T *pf_info, uint32_t attr, uint32_t value, const DppApiSite &at)
{
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    // The start line is printed before the vport read, so a failing read still leaves one.
    dpp_api_print(pf_info, at.func, "start.");
    crvx_sriov_vport_t vport_entry = {};
    // The port comes from the caller's stored vport entry, not from an argument. The vport read
    // and the uplink write are two separate calls.
    if (DPP_STATUS rc = dpp_vport_attr_get(pf_info, &vport_entry)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_vport_attr_get");
    }
    if (DPP_STATUS rc = dpp_uplink_phy_attr_set(pf_info, vport_entry.uplink_phy_port_id, attr, value)) {
        return vexa_check::callee(0, false, "VEXA", rc, at.file, at.line, at.func, "dpp_uplink_phy_attr_set");
    }
    return dpp_api_success(pf_info, at.func);
}

} // namespace

extern "C" {

/*
 * The port is the table index: anything beyond the sixteen ports is
 * refused before the device is touched rather than cut to its low bits.
 */
DPP_STATUS dpp_uplink_phy_attr_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint32_t attr, uint32_t value)
{
    DPP_DEV_T dev = {};
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Port and attribute are both checked before anything is printed or the device is entered.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(uplink_phy_id, 0, DPP_UPLINK_PHY_PORT_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(attr, 0, DPP_UPLINK_ATTR_MAX)) {
        return rc;
    }
    unsigned slot = pf_info->slot;
    unsigned vport = pf_info->vport;
    /* the names hold no "%": printing one through %s is safe */
    const char *name = g_uplink_phy_port_table_attr_name[attr];
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u attr: %s(%u) value: %u start.\n", __func__,
                    slot, vport, k_uplink_sdt, uplink_phy_id, name, attr, value);
    // Entering comes after the start line, so a refused entry still shows which port and attribute
    // were asked for.
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_uplink_entry)) {
        return rc;
    }
    const char *const fn = __func__;
    // The read, the one-word change and the write-back all run in this one callback, using the
    // queue that dpp_uplink_shared_table_op passes in.
    DPP_STATUS rc = dpp_uplink_shared_table_op(pf_info, &dev, DPP_API_HERE, [&](uint32_t queue) -> DPP_STATUS {
        crvx_uplink_phy_port_t entry = {};
        if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, k_uplink_sdt, uplink_phy_id, &entry)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn, "dpp_apt_dtb_eram_get");
        }
        // Only word attr changes; every other attribute keeps the value just read. This is why the
        // entry must be read before it is written.
        dpp_uplink_attr_store(&entry, attr, value);
        // hit_flag is set on every write, so a port entry is marked present whichever attribute
        // was changed.
        entry.hit_flag = 1;
        // A failed read skips the write entirely, and a failed write returns before the success
        // line.
        if (DPP_STATUS r = dpp_apt_dtb_eram_insert(&dev, queue, k_uplink_sdt, uplink_phy_id, &entry)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, __FILE__, __LINE__, fn,
                                      "dpp_apt_dtb_eram_insert");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u index: %u attr: %s(%u) value: %u success.\n", __func__,
                    slot, vport, k_uplink_sdt, uplink_phy_id, name, attr, value);
    return DPP_OK;
}

/*
 * The caller's vport entry names the port, then the port's entry names the
 * caller's PF.  The port is checked first: the vport field is four bits
 * wide and would silently take a port beyond 15 as another one.
 */
DPP_STATUS dpp_uplink_phy_bond_vport(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(uplink_phy_id, 0, DPP_UPLINK_PHY_PORT_MAX)) {
        return rc;
    }
    // The vport entry is written first. If the uplink write then fails, the vport still names the
    // port while the port's pf_vqm_vfid word is unchanged.
    if (DPP_STATUS rc = dpp_vport_attr_set(pf_info, k_vport_attr_uplink_phy_port_id, uplink_phy_id)) {
        return VEXA_ERR_CALLEE(rc, "dpp_vport_attr_set");
    }
    // The PF's vqm vfid is derived from the caller's vport number and stored in the port's
    // pf_vqm_vfid word.
    return dpp_uplink_attr_set_one(pf_info, uplink_phy_id, DPP_UPLINK_ATTR_PF_VQM_VFID,
                                   dpp_vport_pf_vqm_vfid(pf_info->vport), DPP_API_HERE);
}

DPP_STATUS dpp_uplink_phy_hardware_bond_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint32_t enable)
{
    // Only the low eight bits are kept: enable 0x101 is stored as 1 and 0x100 as 0. The port's
    // range is checked inside dpp_uplink_phy_attr_set.
    return dpp_uplink_attr_set_one(pf_info, uplink_phy_id, DPP_UPLINK_ATTR_HW_BOND_ENABLE, enable & 0xFFu,
                                   DPP_API_HERE);
}

DPP_STATUS dpp_uplink_phy_lacp_pf_vqm_vfid_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint16_t vqm_vfid)
{
    // The 16-bit id is widened to a full 32-bit word before it is stored.
    return dpp_uplink_attr_set_one(pf_info, uplink_phy_id, DPP_UPLINK_ATTR_LACP_PF_VQM_VFID, vqm_vfid, DPP_API_HERE);
}

DPP_STATUS dpp_uplink_phy_lacp_pf_memport_qid_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint16_t qid)
{
    return dpp_uplink_attr_set_one(pf_info, uplink_phy_id, DPP_UPLINK_ATTR_LACP_PF_MEMPORT_QID, qid, DPP_API_HERE);
}

DPP_STATUS dpp_ptp_port_vfid_set(DPP_PF_INFO_T *pf_info, uint32_t ptp_port_vfid)
{
    // Unlike the setters above, the PTP setters take no port. It comes from the caller's vport
    // entry through dpp_ptp_attr_set.
    return dpp_ptp_attr_set(pf_info, DPP_UPLINK_ATTR_PTP_PORT_VFID, ptp_port_vfid, DPP_API_HERE);
}

DPP_STATUS dpp_ptp_tc_enable_set(DPP_PF_INFO_T *pf_info, uint32_t ptp_tc_enable)
{
    return dpp_ptp_attr_set(pf_info, DPP_UPLINK_ATTR_PTP_TC_ENABLE, ptp_tc_enable, DPP_API_HERE);
}

} // extern "C"
