/*
 * The locks of the tables that the functions of a slot share.
 *
 * The uplink and LAG group tables (SDT 2 and 5) hold entries for the whole
 * adapter, and the VLAN filter and offload tables (SDT 4 and 16) hold rows
 * that the VFs of several PFs share.  Their read-modify-writes are
 * serialised per slot, one mutex per family, in place of the PFs' own
 * table locks:
 *   uplink        the uplink ports and the LAG groups (tables 2 and 5)
 *   vlan_filter   the VLAN filter rows (table 4)
 *   vlan_offload  the VLAN offload entries (table 16)
 *
 * A slot's locks are made with its flow resources (the first PF's
 * registration sets them up) and go with them (the last PF's
 * unregistration, or the undo of a registration that set them up).  The
 * operations look a lock up with an acquire load of the slot's flag, so a
 * lock is never seen before it exists; an operation holds one of them for
 * its whole read-modify-write, never together with another table lock.
 */
#ifndef DPP_TBL_SLOT_LOCK_H
#define DPP_TBL_SLOT_LOCK_H

#include "dpp_dev.h"

enum class DppSlotLock : uint32_t {
    uplink,
    vlan_filter,
    vlan_offload,
};
constexpr uint32_t k_dpp_slot_lock_num = 3;

extern "C" {
/* Every lock of dev's slot; a slot that has them keeps them as they are. */
[[nodiscard]] DPP_STATUS dpp_slot_lock_create(DPP_DEV_T *dev);
/* Every lock of dev's slot gone; a slot without them is left as it is. */
[[nodiscard]] DPP_STATUS dpp_slot_lock_destroy(DPP_DEV_T *dev);
}

/* The lock of one family of slot (not locked); null while the slot has none
 * or for a slot above 63.  The caller checks and traces. */
VEXA_MUTEX_T *dpp_slot_lock_find(uint32_t slot, DppSlotLock which);

#endif /* DPP_TBL_SLOT_LOCK_H */
