/*
 * The locks of the tables the functions of a slot share: one record per
 * slot, its mutexes made and destroyed together with the slot's flow
 * resources.
 *
 * Set-up and teardown run while a PF registers or unregisters, which the
 * main driver does one PF at a time; the operations read the slot's flag
 * with an acquire load, and the flag is raised only after every mutex of
 * the slot exists and dropped before any goes.
 */
#include "dpp_tbl_slot_lock.h"

namespace {

struct DppSlotLocks {
    VEXA_MUTEX_T mutex[k_dpp_slot_lock_num];   /* the slot's entries of one table family each (see the header) */
    uint32_t ready;                            /* every mutex exists (atomic: read by the operations) */
};

constinit DppSlotLocks g_dpp_slot_lock[DPP_DEV_SLOT_MAX] = {};

/* The slot of dev (0..63), checked for its caller. */
[[nodiscard]] DPP_STATUS dpp_slot_lock_of(const DPP_DEV_T *dev, DppSlotLocks **pp_locks, const char *func)
{
    if (dev == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", __FILE__, __LINE__, func);
    }
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc =
            vexa_check::index_fast(dev->device_id, true, slot, 0, DPP_DEV_SLOT_MAX - 1, __FILE__, __LINE__, func)) {
        return rc;
    }
    *pp_locks = &g_dpp_slot_lock[slot];
    return DPP_OK;
}

} // namespace

VEXA_MUTEX_T *dpp_slot_lock_find(uint32_t slot, DppSlotLock which)
{
    uint32_t k = static_cast<uint32_t>(which);
    if (slot >= DPP_DEV_SLOT_MAX || k >= k_dpp_slot_lock_num) {
        return nullptr;
    }
    DppSlotLocks &locks = g_dpp_slot_lock[slot];
    if (__atomic_load_n(&locks.ready, __ATOMIC_ACQUIRE) == 0) {
        return nullptr;
    }
    return &locks.mutex[k];
}

extern "C" {

DPP_STATUS dpp_slot_lock_create(DPP_DEV_T *dev)
{
    DppSlotLocks *p_locks = nullptr;
    if (DPP_STATUS rc = dpp_slot_lock_of(dev, &p_locks, __func__)) {
        return rc;
    }
    if (__atomic_load_n(&p_locks->ready, __ATOMIC_ACQUIRE) != 0) {
        return DPP_OK;
    }
    for (uint32_t k = 0; k < k_dpp_slot_lock_num; k++) {
        if (DPP_STATUS rc = vexa_comm_mutex_create(&p_locks->mutex[k])) {
            /* the ones made so far go again: a slot has all its locks or none */
            while (k-- > 0) {
                (void)vexa_comm_mutex_destroy(&p_locks->mutex[k]);
            }
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "vexa_comm_mutex_create");
        }
    }
    __atomic_store_n(&p_locks->ready, 1u, __ATOMIC_RELEASE);
    return DPP_OK;
}

DPP_STATUS dpp_slot_lock_destroy(DPP_DEV_T *dev)
{
    DppSlotLocks *p_locks = nullptr;
    if (DPP_STATUS rc = dpp_slot_lock_of(dev, &p_locks, __func__)) {
        return rc;
    }
    if (__atomic_load_n(&p_locks->ready, __ATOMIC_ACQUIRE) == 0) {
        return DPP_OK;
    }
    __atomic_store_n(&p_locks->ready, 0u, __ATOMIC_RELEASE);
    /* every one goes; the first failure is the one reported */
    DPP_STATUS first = DPP_OK;
    for (VEXA_MUTEX_T &m : p_locks->mutex) {
        DPP_STATUS rc = vexa_comm_mutex_destroy(&m);
        if (first == DPP_OK) {
            first = rc;
        }
    }
    if (first != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, first, "vexa_comm_mutex_destroy");
    }
    return DPP_OK;
}

} // extern "C"
