/*
 * Flow lifecycle: per-slot set-up flags and the slot's flow resources from
 * the table plan.
 */
#include "dpp_drv_init.h"

#include "dpp_apt_se.h"
#include "dpp_drv_plan.h"
#include "dpp_hash.h"
#include "dpp_tbl_slot_lock.h"
#include "vexa_comm_libc.h"

namespace {

/*
 * The slot's flow resources go and its flag drops: the hash mirror (a slot
 * whose configuration never came has none), the search-engine
 * configuration and hash mutexes, the locks of the shared tables.  func is
 * the caller, which the failure lines name.
 */
[[nodiscard]] DPP_STATUS dpp_flow_slot_teardown(DPP_DEV_T *dev, uint32_t slot, const char *func)
{
    uint32_t dev_id = dev->device_id;
    if (dpp_apt_get_se_cfg(dev) != nullptr) {
        if (DPP_STATUS rc = dpp_hash_soft_uninstall(dev)) {
            return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_hash_soft_uninstall");
        }
    }
    if (DPP_STATUS rc = dpp_apt_hash_global_res_uninit(dev)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func,
                                  "dpp_apt_hash_global_res_uninit");
    }
    if (DPP_STATUS rc = dpp_slot_lock_destroy(dev)) {
        return vexa_check::callee(dev_id, true, "VEXA", rc, __FILE__, __LINE__, func, "dpp_slot_lock_destroy");
    }
    dpp_flow_init_status[slot] = 0;
    return DPP_OK;
}

} // namespace

extern "C" {

uint32_t dpp_flow_init_status[DPP_DEV_SLOT_MAX] = {};

void dpp_flow_init_status_init(void)
{
    memset(dpp_flow_init_status, 0, sizeof(dpp_flow_init_status));
}

DPP_STATUS dpp_flow_init_status_set(DPP_DEV_T *dev, uint32_t status)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, status, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, slot, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    dpp_flow_init_status[slot] = status;
    return DPP_OK;
}

/*
 * The hash mirror, the search-engine configuration, the hash mutexes and
 * the locks of the shared tables of the slot, and its flag.  Descriptors,
 * callback records and the ACL configuration are the same for every slot
 * and stay.
 */
DPP_STATUS dpp_flow_res_release(DPP_DEV_T *dev)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, slot, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    return dpp_flow_slot_teardown(dev, slot, __func__);
}

DPP_STATUS dpp_flow_init(DPP_DEV_T *dev)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    if (slot < DPP_DEV_SLOT_MAX && dpp_flow_init_status[slot] == 1) {
        return DPP_OK;
    }
    VEXA_COMM_PRINT("[%s] slot:%d start.\n", __func__, slot);

    /* what this call built goes again, so that the flag's 0 means "nothing here" */
    const char *const fn = __func__;
    auto undo = [&](DPP_STATUS rc) {
        if (DPP_STATUS rel = dpp_flow_res_release(dev)) {
            (void)vexa_check::callee(dev_id, true, "VEXA", rel, __FILE__, __LINE__, fn, "dpp_flow_res_release");
        }
        return rc;
    };

    if (DPP_STATUS rc = dpp_apt_hash_global_res_init(dev)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_hash_global_res_init"));
    }
    if (DPP_STATUS rc = dpp_apt_hash_func_res_init(dev, g_hashTable.func_num, g_hashTable.func)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_hash_func_res_init"));
    }
    if (DPP_STATUS rc = dpp_apt_hash_bulk_res_init(dev, g_hashTable.bulk_num, g_hashTable.bulk)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_hash_bulk_res_init"));
    }
    if (DPP_STATUS rc = dpp_apt_hash_tbl_res_init(dev, g_hashTable.ser_num, g_hashTable.ser)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_hash_tbl_res_init"));
    }
    if (DPP_STATUS rc = dpp_apt_eram_res_init(dev, g_eRamTable.tbl_num, g_eRamTable.eram)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_eram_res_init"));
    }
    if (DPP_STATUS rc = dpp_apt_acl_res_init(dev, g_aclTable.tbl_num, g_aclTable.acl)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_acl_res_init"));
    }
    if (DPP_STATUS rc = dpp_slot_lock_create(dev)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_slot_lock_create"));
    }
    if (DPP_STATUS rc = dpp_flow_init_status_set(dev, 1)) {
        return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_flow_init_status_set"));
    }
    VEXA_COMM_PRINT("[%s] success.\n", __func__);
    return DPP_OK;
}

DPP_STATUS dpp_flow_uninit(DPP_DEV_T *dev)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    uint32_t last_flag = 0;
    if (DPP_STATUS rc = dpp_dev_last_check(dev, &last_flag)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_last_check");
    }
    uint32_t slot = dev->pcie_channel.slot;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, slot, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    VEXA_COMM_PRINT("[%s] slot[%d] last_flag[%d] start.\n", __func__, slot, last_flag);
    if (last_flag == 1) {
        if (DPP_STATUS rc = dpp_flow_slot_teardown(dev, slot, __func__)) {
            return rc;
        }
    }
    VEXA_COMM_PRINT("[%s] slot[%d] success.\n", __func__, slot);
    return DPP_OK;
}

} // extern "C"
