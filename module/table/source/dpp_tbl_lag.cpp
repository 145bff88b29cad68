/*
 * Link-aggregation groups (SDT 5).  Every change is one write of the
 * group's entry, after a read where the change keeps the rest of it, all
 * under the slot's lock of the shared tables.
 */
#include "dpp_tbl_lag.h"

#include "dpp_apt_se.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"

namespace {

constexpr uint32_t k_lag_sdt = DPP_SDT_LAG;
constexpr DppApiEntry k_lag_entry = {nullptr, false};   /* bit 15 of the vport takes no part */

/* What an operation does to the group's entry. */
enum class LagWrite {
    fresh,    /* write what modify makes of a zero entry */
    clear,    /* clear the entry */
    update,   /* read it, let modify change it, write it back */
};

/*
 * One operation on group lag_id (checked by the caller): its start line
 * (with " what: value" after the group when what is given), the device,
 * the slot's lock, the entry written, the success line.  modify traces its
 * own refusals.
 */
template <typename Modify>
DPP_STATUS dpp_lag_op(DPP_PF_INFO_T *pf_info, uint32_t lag_id, const char *what, uint32_t value, LagWrite kind,
                      const DppApiSite &at, Modify modify)
{
    char tail[48] = "";
    if (what != nullptr) {
        (void)snprintf(tail, sizeof(tail), " %s: %u", what, value);
    }
    dpp_api_print(pf_info, at.func, "sdt_no: %u lag_id: %u%s start.", k_lag_sdt, lag_id, tail);
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_lag_entry)) {
        return rc;
    }
    DPP_STATUS rc = dpp_uplink_shared_table_op(pf_info, &dev, at, [&](uint32_t queue) -> DPP_STATUS {
        uint32_t dev_id = dev.device_id;
        if (kind == LagWrite::clear) {
            if (DPP_STATUS r = dpp_apt_dtb_eram_clear(&dev, queue, k_lag_sdt, lag_id)) {
                return vexa_check::callee(dev_id, true, "VEXA", r, __FILE__, __LINE__, at.func,
                                          "dpp_apt_dtb_eram_clear");
            }
            return DPP_OK;
        }
        crvx_lag_t entry = {};
        if (kind == LagWrite::update) {
            if (DPP_STATUS r = dpp_apt_dtb_eram_get(&dev, queue, k_lag_sdt, lag_id, &entry)) {
                return vexa_check::callee(dev_id, true, "VEXA", r, __FILE__, __LINE__, at.func,
                                          "dpp_apt_dtb_eram_get");
            }
        }
        if (DPP_STATUS r = modify(&entry)) {
            return r;
        }
        entry.hit_flag = 1;
        if (DPP_STATUS r = dpp_apt_dtb_eram_insert(&dev, queue, k_lag_sdt, lag_id, &entry)) {
            return vexa_check::callee(dev_id, true, "VEXA", r, __FILE__, __LINE__, at.func,
                                      "dpp_apt_dtb_eram_insert");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    dpp_api_print(pf_info, at.func, "sdt_no: %u lag_id: %u%s success.", k_lag_sdt, lag_id, tail);
    return DPP_OK;
}

/*
 * The arguments every operation has: the caller and the group.  The group
 * is the table index, so a group beyond the table's eight is refused rather
 * than cut to its low bits.
 */
DPP_STATUS dpp_lag_check(const DPP_PF_INFO_T *pf_info, uint32_t lag_id, const DppApiSite &at)
{
    if (pf_info == nullptr) {
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    return vexa_check::index_fast(0, false, lag_id, 0, DPP_LAG_GROUP_MAX, at.file, at.line, at.func);
}

DPP_STATUS dpp_lag_port_check(uint32_t uplink_phy_port_id, const DppApiSite &at)
{
    return vexa_check::index_fast(0, false, uplink_phy_port_id, 0, DPP_UPLINK_PHY_PORT_MAX, at.file, at.line,
                                  at.func);
}

} // namespace

extern "C" {

DPP_STATUS dpp_lag_group_create(DPP_PF_INFO_T *pf_info, uint32_t lag_id)
{
    if (DPP_STATUS rc = dpp_lag_check(pf_info, lag_id, DPP_API_HERE)) {
        return rc;
    }
    return dpp_lag_op(pf_info, lag_id, nullptr, 0, LagWrite::fresh, DPP_API_HERE, [](crvx_lag_t *p_entry) {
        p_entry->bond_mode = DPP_LAG_BOND_MODE_CREATE;
        return DPP_OK;
    });
}

DPP_STATUS dpp_lag_group_delete(DPP_PF_INFO_T *pf_info, uint32_t lag_id)
{
    if (DPP_STATUS rc = dpp_lag_check(pf_info, lag_id, DPP_API_HERE)) {
        return rc;
    }
    return dpp_lag_op(pf_info, lag_id, nullptr, 0, LagWrite::clear, DPP_API_HERE,
                      [](crvx_lag_t *) { return DPP_OK; });
}

DPP_STATUS dpp_lag_mode_set(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t mode)
{
    if (DPP_STATUS rc = dpp_lag_check(pf_info, lag_id, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(mode, DPP_LAG_BOND_MODE_MIN, DPP_LAG_BOND_MODE_MAX)) {
        return rc;
    }
    return dpp_lag_op(pf_info, lag_id, "mode", mode, LagWrite::update, DPP_API_HERE, [&](crvx_lag_t *p_entry) {
        p_entry->bond_mode = mode;
        return DPP_OK;
    });
}

DPP_STATUS dpp_lag_group_hash_factor_set(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t factor)
{
    if (DPP_STATUS rc = dpp_lag_check(pf_info, lag_id, DPP_API_HERE)) {
        return rc;
    }
    return dpp_lag_op(pf_info, lag_id, "factor", factor, LagWrite::update, DPP_API_HERE, [&](crvx_lag_t *p_entry) {
        p_entry->hash_factor = factor & 0xFFu;
        return DPP_OK;
    });
}

/*
 * Adding a present member rewrites the entry unchanged.  The count field
 * holds seven members: an eighth is refused rather than written as a count
 * that has wrapped to 0.
 */
DPP_STATUS dpp_lag_group_member_add(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t uplink_phy_port_id)
{
    if (DPP_STATUS rc = dpp_lag_check(pf_info, lag_id, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_lag_port_check(uplink_phy_port_id, DPP_API_HERE)) {
        return rc;
    }
    const char *const fn = __func__;
    return dpp_lag_op(pf_info, lag_id, "uplink_phy_port_id", uplink_phy_port_id, LagWrite::update, DPP_API_HERE,
                      [&](crvx_lag_t *p_entry) -> DPP_STATUS {
                          uint32_t mask = dpp_lag_member_mask(uplink_phy_port_id);
                          if ((p_entry->member_bitmap & mask) == 0) {
                              if (DPP_STATUS r = vexa_check::index_fast(0, false, p_entry->member_num + 1, 0,
                                                                        DPP_LAG_MEMBER_NUM_MAX, __FILE__, __LINE__,
                                                                        fn)) {
                                  return r;
                              }
                              p_entry->member_bitmap |= mask;
                              p_entry->member_num++;
                          }
                          return DPP_OK;
                      });
}

/* Deleting an absent member rewrites the entry unchanged; a present one
 * with a count already 0 is refused and nothing is written. */
DPP_STATUS dpp_lag_group_member_del(DPP_PF_INFO_T *pf_info, uint32_t lag_id, uint32_t uplink_phy_port_id)
{
    if (DPP_STATUS rc = dpp_lag_check(pf_info, lag_id, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_lag_port_check(uplink_phy_port_id, DPP_API_HERE)) {
        return rc;
    }
    const char *const fn = __func__;
    return dpp_lag_op(pf_info, lag_id, "uplink_phy_port_id", uplink_phy_port_id, LagWrite::update, DPP_API_HERE,
                      [&](crvx_lag_t *p_entry) -> DPP_STATUS {
                          uint32_t mask = dpp_lag_member_mask(uplink_phy_port_id);
                          if ((p_entry->member_bitmap & mask) != 0) {
                              p_entry->member_bitmap &= ~mask;
                              if (p_entry->member_num == 0) {
                                  return vexa_check::lower(0, false, p_entry->member_num, 1, __FILE__, __LINE__, fn);
                              }
                              p_entry->member_num--;
                          }
                          return DPP_OK;
                      });
}

} // extern "C"
