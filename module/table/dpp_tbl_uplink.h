/*
 * Uplink (physical port) attribute table (SDT 2, one 128-bit entry per
 * uplink port 0..15), the two PTP settings that live in it, and the lock
 * of the tables every PF of an adapter shares.
 *
 * The uplink table and the LAG group table (SDT 5) are not per function:
 * all PFs of a slot read-modify-write the same entries.  They are
 * therefore serialised by one mutex per slot, not by the PFs' own table
 * locks, so that two PFs changing the same entry cannot lose an update.
 * The slot's lock is made and destroyed with the slot's flow resources
 * (dpp_tbl_slot_lock.h): it exists while at least one PF of the slot is
 * registered.  An operation holds it for its whole read-modify-write and
 * never together with a PF's table lock.
 */
#ifndef DPP_TBL_UPLINK_H
#define DPP_TBL_UPLINK_H

#include "dpp_api.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"

#define DPP_UPLINK_PHY_PORT_NUM 16u       /* uplink ports 0..15: the table's depth */
#define DPP_UPLINK_PHY_PORT_MAX 15u
#define DPP_UPLINK_ATTR_NUM 21u           /* attribute ids 0..20 */
#define DPP_UPLINK_ATTR_MAX 20u
#define DPP_UPLINK_SLOT_NUM 64u

/* attribute ids the exported wrappers set */
#define DPP_UPLINK_ATTR_PF_VQM_VFID 1u
#define DPP_UPLINK_ATTR_LACP_PF_MEMPORT_QID 3u
#define DPP_UPLINK_ATTR_LACP_PF_VQM_VFID 5u
#define DPP_UPLINK_ATTR_HW_BOND_ENABLE 9u
#define DPP_UPLINK_ATTR_PTP_PORT_VFID 14u
#define DPP_UPLINK_ATTR_PTP_TC_ENABLE 18u

extern "C" {
/* Printable name of uplink attribute attr; null above 20. */
extern const char *const g_uplink_phy_port_table_attr_name[DPP_UPLINK_ATTR_NUM];
const char *dpp_uplink_phy_port_table_attr_name_get(uint32_t attr);

/* ---- the slot's lock of the shared tables ---- */
/* The caller's slot's lock (not locked); 0x1201 while the slot has no flow resources. */
[[nodiscard]] DPP_STATUS dpp_uplink_slot_lock_get(DPP_PF_INFO_T *pf_info, VEXA_MUTEX_T **pp_lock);

/* ---- exported (declared in dpp_np_api.h) ---- */
[[nodiscard]] DPP_STATUS dpp_uplink_phy_attr_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id, uint32_t attr,
                                                 uint32_t value);
[[nodiscard]] DPP_STATUS dpp_uplink_phy_bond_vport(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id);
[[nodiscard]] DPP_STATUS dpp_uplink_phy_hardware_bond_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id,
                                                          uint32_t enable);
[[nodiscard]] DPP_STATUS dpp_uplink_phy_lacp_pf_vqm_vfid_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id,
                                                             uint16_t vqm_vfid);
[[nodiscard]] DPP_STATUS dpp_uplink_phy_lacp_pf_memport_qid_set(DPP_PF_INFO_T *pf_info, uint32_t uplink_phy_id,
                                                                uint16_t qid);
[[nodiscard]] DPP_STATUS dpp_ptp_port_vfid_set(DPP_PF_INFO_T *pf_info, uint32_t ptp_port_vfid);
[[nodiscard]] DPP_STATUS dpp_ptp_tc_enable_set(DPP_PF_INFO_T *pf_info, uint32_t ptp_tc_enable);
}

/*
 * One operation on a table the slot's PFs share (uplink or LAG), for a
 * caller whose device handle the export has looked up: the PF's DTB queue,
 * the slot's lock, then op(queue) holding it.  op traces its own failure;
 * the lock is let go on every way out (a failing unlock traced with the
 * position that locked), and the unlock's status is the result of a
 * successful op.  Failures of the queue lookup and the lock are traced
 * naming them, at the export's site.
 */
template <typename Op>
[[nodiscard]] static DPP_STATUS dpp_uplink_shared_table_op(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev,
                                                           const DppApiSite &at, Op op)
{
    uint32_t dev_id = dev->device_id;
    uint32_t queue = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_id_get(dev, &queue)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_dtb_queue_id_get");
    }
    VEXA_MUTEX_T *p_lock = nullptr;
    if (DPP_STATUS rc = dpp_uplink_slot_lock_get(pf_info, &p_lock)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_uplink_slot_lock_get");
    }
    VexaMutexGuard guard(p_lock, at.file, at.func, static_cast<uint32_t>(at.line));
    if (DPP_STATUS rc = guard.status()) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "vexa_comm_mutex_lock");
    }
    if (DPP_STATUS rc = op(queue)) {
        return rc;
    }
    return guard.unlock();
}

#endif /* DPP_TBL_UPLINK_H */
