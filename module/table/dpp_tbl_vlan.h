/*
 * VLAN filter (SDT 4) and VLAN offload (SDT 16) tables.
 *
 * The filter keeps 120 VLANs of one function per entry: VLAN v is group
 * v / 120 at index (v / 120) << 11 | vqm_vfid, bit 7 - r % 8 of bitmap
 * byte r / 8 with r = v % 120.  The offload table holds one entry per
 * function index.
 *
 * A VF's function index carries its endpoint and VF number but not its PF
 * number, so the VFs of the PFs of one endpoint share rows of both tables.
 * Their read-modify-writes are therefore serialised per slot: every
 * operation on table 4 or 16 holds the slot's lock of that table (which
 * takes the place of the PF's own lock of it).  The slot's locks exist
 * from the slot's flow set-up to its teardown (dpp_tbl_slot_lock.h).
 */
#ifndef DPP_TBL_VLAN_H
#define DPP_TBL_VLAN_H

#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"
#include "dpp_np_api.h"
#include "dpp_tbl_vport.h"

#define DPP_VLAN_ID_MAX 4095u
#define DPP_VLAN_GROUP_VLANS 120u
#define DPP_VLAN_GROUP_NUM 35u                 /* VLANs 0..4199 */
#define DPP_VLAN_GROUP_SHIFT 11u
#define DPP_VQM_VFID_VLAN_ATTR_NUM 8u
#define DPP_VQM_VFID_VLAN_ATTR_MAX 7u

static_assert(DPP_VLAN_GROUP_NUM * DPP_VLAN_GROUP_VLANS > DPP_VLAN_ID_MAX);
static_assert(DPP_VLAN_GROUP_VLANS == CRVX_VLAN_FILTER_BITMAP_BYTES * 8);

constexpr uint32_t dpp_vlan_filter_index(uint32_t group, uint32_t vqm_vfid)
{
    return group << DPP_VLAN_GROUP_SHIFT | vqm_vfid;
}
static_assert(dpp_vlan_filter_index(4095 / DPP_VLAN_GROUP_VLANS, 0x7FF) == 34 * 2048 + 0x7FF);

extern "C" {
/* Printable name of VLAN offload attribute attr (its field index); null above 7. */
extern const char *const g_vqm_vfid_vlan_attr_name[DPP_VQM_VFID_VLAN_ATTR_NUM];
const char *dpp_vqm_vfid_vlan_attr_name_get(uint32_t attr);

/* ---- the slot's locks of tables 4 and 16 ---- */
/* The lock of table sdt_no (4 or 16) of the slot; 0x1201 while the slot has none. */
[[nodiscard]] DPP_STATUS dpp_vlan_slot_lock_get(DPP_DEV_T *dev, uint32_t sdt_no, VEXA_MUTEX_T **pp_lock);
}

/*
 * One operation on table 4 or 16 for a caller whose device handle the
 * export has looked up: the PF's DTB queue, the slot's lock of the table,
 * then op(queue) holding it.  The lock is let go on every way out; a
 * successful op's result is the unlock's status.
 */
template <typename Op>
[[nodiscard]] static DPP_STATUS dpp_vlan_table_op(DPP_DEV_T *dev, uint32_t sdt_no, const DppApiSite &at, Op op)
{
    uint32_t dev_id = dev->device_id;
    uint32_t queue = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_id_get(dev, &queue)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_dtb_queue_id_get");
    }
    VEXA_MUTEX_T *p_lock = nullptr;
    if (DPP_STATUS rc = dpp_vlan_slot_lock_get(dev, sdt_no, &p_lock)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, at.file, at.line, at.func, "dpp_vlan_slot_lock_get");
    }
    VexaMutexGuard lock(p_lock, at.file, at.func, static_cast<uint32_t>(at.line));
    if (lock.status() != DPP_OK) {
        return vexa_check::callee(dev_id, true, "VEXA", lock.status(), at.file, at.line, at.func,
                                  "vexa_comm_mutex_lock");
    }
    if (DPP_STATUS rc = op(queue)) {
        return rc;
    }
    return lock.unlock();
}

#endif /* DPP_TBL_VLAN_H */
