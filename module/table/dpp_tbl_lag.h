/*
 * Link-aggregation groups (SDT 5): eight 64-bit entries, one per group,
 * shared by every PF of the adapter and changed under the slot's lock of
 * the shared tables (dpp_tbl_uplink.h).
 *
 * member_bitmap bit 15 - p stands for uplink port p (port 0 the most
 * significant bit), member_num counts the set bits (a 3-bit field: seven
 * members at most), bond_mode is 1 or 2 (2 when the group is created),
 * hash_factor eight bits.  An operation on a group that was never created
 * writes a valid entry holding only what it changes.
 */
#ifndef DPP_TBL_LAG_H
#define DPP_TBL_LAG_H

#include "dpp_tbl_uplink.h"

#define DPP_LAG_GROUP_NUM 8u           /* groups 0..7: the table's depth */
#define DPP_LAG_GROUP_MAX 7u
#define DPP_LAG_BOND_MODE_MIN 1u
#define DPP_LAG_BOND_MODE_MAX 2u
#define DPP_LAG_BOND_MODE_CREATE 2u
#define DPP_LAG_MEMBER_NUM_MAX 7u      /* what the entry's member count holds */

extern "C" {
/* ---- exported (declared in dpp_np_api.h) ---- */
[[nodiscard]] DPP_STATUS dpp_lag_group_create(DPP_PF_INFO_T *pf_info, uint32_t lag_id);
[[nodiscard]] DPP_STATUS dpp_lag_group_delete(DPP_PF_INFO_T *pf_info, uint32_t lag_id);
[[nodiscard]] DPP_STATUS dpp_lag_mode_set(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t mode);
[[nodiscard]] DPP_STATUS dpp_lag_group_hash_factor_set(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t factor);
[[nodiscard]] DPP_STATUS dpp_lag_group_member_add(DPP_PF_INFO_T *pf_info, uint32_t lag_id,
                                                  uint32_t uplink_phy_port_id);
[[nodiscard]] DPP_STATUS dpp_lag_group_member_del(DPP_PF_INFO_T *pf_info, uint32_t lag_id,
                                                  uint32_t uplink_phy_port_id);
}

/* The member bit of uplink port p (0..15). */
constexpr uint32_t dpp_lag_member_mask(uint32_t port)
{
    return 1u << (DPP_UPLINK_PHY_PORT_MAX - port);
}
static_assert(dpp_lag_member_mask(0) == 0x8000 && dpp_lag_member_mask(15) == 1);

#endif /* DPP_TBL_LAG_H */
