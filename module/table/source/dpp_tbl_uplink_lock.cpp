/*
 * The lock of the tables all PFs of a slot share (uplink ports, LAG
 * groups): one mutex per slot, living while any PF of the slot is
 * registered.
 *
 * The shares change only while a PF registers or unregisters, one PF at a
 * time; the operations that lock read whether the slot's mutex exists with
 * an acquire load, so a PF that registers while another PF of the slot is
 * busy on a shared table is no hazard (the mutex is created before any
 * share is visible, and destroyed only with the last one).
 */
#include "dpp_tbl_uplink.h"

#include "dpp_tbl_vport.h"

namespace {

struct DppUplinkSlotLock {
    VEXA_MUTEX_T mutex;                            /* the slot's uplink and LAG entries, for every PF */
    uint32_t ready;                                /* mutex created (atomic: read by the operations) */
    uint32_t shares;                               /* PFs holding a share */
    uint8_t held[DPP_VPORT_CHANNEL_NUM];           /* which PFs (by PF index) hold one */
};

DppUplinkSlotLock g_uplink_slot_lock[DPP_UPLINK_SLOT_NUM] = {};

/* The slot's record and the PF's index in it; slot and PF index 0..63. */
[[nodiscard]] DPP_STATUS dpp_uplink_slot_find(const DPP_PF_INFO_T *pf_info, DppUplinkSlotLock **pp_slot,
                                              uint32_t *p_channel, const char *func)
{
    uint32_t slot = pf_info->slot;
    uint32_t channel = dpp_vport_channel_id(pf_info->vport);
    if (DPP_STATUS rc =
            vexa_check::index_fast(0, false, slot, 0, DPP_UPLINK_SLOT_NUM - 1, __FILE__, __LINE__, func)) {
        return rc;
    }
    if (DPP_STATUS rc =
            vexa_check::index_fast(0, false, channel, 0, DPP_VPORT_CHANNEL_NUM - 1, __FILE__, __LINE__, func)) {
        return rc;
    }
    *pp_slot = &g_uplink_slot_lock[slot];
    *p_channel = channel;
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_uplink_slot_lock_init(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DppUplinkSlotLock *p_slot = nullptr;
    uint32_t channel = 0;
    if (DPP_STATUS rc = dpp_uplink_slot_find(pf_info, &p_slot, &channel, __func__)) {
        return rc;
    }
    if (p_slot->held[channel] != 0) {
        return DPP_OK;
    }
    if (p_slot->shares == 0) {
        if (DPP_STATUS rc = vexa_comm_mutex_create(&p_slot->mutex)) {
            return VEXA_ERR_CALLEE(rc, "vexa_comm_mutex_create");
        }
        __atomic_store_n(&p_slot->ready, 1u, __ATOMIC_RELEASE);
    }
    p_slot->shares++;
    p_slot->held[channel] = 1;
    return DPP_OK;
}

DPP_STATUS dpp_uplink_slot_lock_uninit(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DppUplinkSlotLock *p_slot = nullptr;
    uint32_t channel = 0;
    if (DPP_STATUS rc = dpp_uplink_slot_find(pf_info, &p_slot, &channel, __func__)) {
        return rc;
    }
    if (p_slot->held[channel] == 0) {
        return DPP_OK;
    }
    p_slot->held[channel] = 0;
    if (--p_slot->shares != 0) {
        return DPP_OK;
    }
    __atomic_store_n(&p_slot->ready, 0u, __ATOMIC_RELEASE);
    if (DPP_STATUS rc = vexa_comm_mutex_destroy(&p_slot->mutex)) {
        return VEXA_ERR_CALLEE(rc, "vexa_comm_mutex_destroy");
    }
    return DPP_OK;
}

DPP_STATUS dpp_uplink_slot_lock_get(DPP_PF_INFO_T *pf_info, VEXA_MUTEX_T **pp_lock)
{
    if (pf_info == nullptr || pp_lock == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    *pp_lock = nullptr;
    DppUplinkSlotLock *p_slot = nullptr;
    uint32_t channel = 0;
    if (DPP_STATUS rc = dpp_uplink_slot_find(pf_info, &p_slot, &channel, __func__)) {
        return rc;
    }
    /* no PF of the slot registered: nothing to lock */
    if (__atomic_load_n(&p_slot->ready, __ATOMIC_ACQUIRE) == 0) {
        return VEXA_ERR_POINT_NULL();
    }
    *pp_lock = &p_slot->mutex;
    return DPP_OK;
}

} // extern "C"
