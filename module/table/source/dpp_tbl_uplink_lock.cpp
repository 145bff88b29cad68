/*
 * The lock of the tables all PFs of a slot share (uplink ports, LAG
 * groups): the slot's lock of that family, which lives with the slot's
 * flow resources (see dpp_tbl_slot_lock.h).
 */
#include "dpp_tbl_uplink.h"

#include "dpp_tbl_slot_lock.h"
#include "dpp_tbl_vport.h"

extern "C" {

DPP_STATUS dpp_uplink_slot_lock_get(DPP_PF_INFO_T *pf_info, VEXA_MUTEX_T **pp_lock)
{
    if (pf_info == nullptr || pp_lock == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    *pp_lock = nullptr;
    uint32_t slot = pf_info->slot;
    uint32_t channel = dpp_vport_channel_id(pf_info->vport);
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot, 0, DPP_UPLINK_SLOT_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(channel, 0, DPP_VPORT_CHANNEL_NUM - 1)) {
        return rc;
    }
    /* the slot's flow resources are not set up: nothing to lock */
    VEXA_MUTEX_T *p_lock = dpp_slot_lock_find(slot, DppSlotLock::uplink);
    if (p_lock == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    *pp_lock = p_lock;
    return DPP_OK;
}

} // extern "C"
