/*
 * DTB queue manager: the per-(slot, device) managers and the engine's
 * switches.  The rings and element access are in dpp_dtb_ring.cpp, the one
 * issue and wait path of both directions in dpp_dtb_issue.cpp, the down and
 * dump calls in dpp_dtb_down.cpp and dpp_dtb_dump.cpp, the prints in
 * dpp_dtb_prt.cpp, queue allocation and binding in dpp_dtb_queue.cpp and
 * the dump-address registry in dpp_dtb_registry.cpp.
 */
#include "dpp_dtb_internal.h"

extern "C" {
DPP_DTB_MGR_T *p_dpp_dtb_mgr[DPP_DEV_SLOT_MAX][DPP_DEV_CHANNEL_MAX] = {};

uint32_t g_dtb_down_overtime = 2000;
uint32_t g_dtb_dump_overtime = 5000000;
uint32_t g_dtb_print_en = 0;
uint32_t g_dtb_debug_fun_en = 0;
uint32_t g_dtb_soft_perf_test = 0;
uint32_t g_dtb_hardware_perf_test = 0;
const char *const g_dpp_dtb_name[DPP_DTB_DIR_TYPE_MAX] = {"DOWN TAB", "UP TAB"};
uint32_t g_dpp_dtb_int_enable = 0;

/* ---- manager ---------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_mgr_create(uint32_t slot_id, uint32_t dev_id)
{
    // The slot is range-checked before the device id, and both checks come before the table is
    // touched, so an out-of-range pair returns the check's status with nothing allocated.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot_id, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    // A second create for the same pair fails with DPP_RC_DTB_MGR_EXIST and leaves the existing
    // manager and its contents as they were.
    if (p_dpp_dtb_mgr[slot_id][dev_id] != nullptr) {
        VEXA_COMM_TRACE_ERROR("slot %d dev %d ErrorCode[0x%x]: dtb manager is already exist!!!\n", slot_id, dev_id,
                              DPP_RC_DTB_MGR_EXIST);
        return DPP_RC_DTB_MGR_EXIST;
    }
    auto *p_mgr = static_cast<DPP_DTB_MGR_T *>(ic_comm_malloc_memory(sizeof(DPP_DTB_MGR_T)));
    if (p_mgr == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // The record is zeroed before its pointer is stored, so an entry found through dpp_dtb_mgr_get
    // always leads to a zeroed or since-updated manager, never to uninitialised memory.
    __builtin_memset(p_mgr, 0, sizeof(DPP_DTB_MGR_T));
    p_dpp_dtb_mgr[slot_id][dev_id] = p_mgr;
    VEXA_COMM_PRINT("dpp_dtb_mgr_create:slot %d dev %d done!!!", slot_id, dev_id);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_mgr_destory(uint32_t slot_id, uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot_id, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    // Destroying a pair with no manager is not an error: the entry is set to null anyway and the
    // queue registries are still swept, so the call can be repeated on the same pair.
    if (p_dpp_dtb_mgr[slot_id][dev_id] != nullptr) {
        vexa_comm_free(p_dpp_dtb_mgr[slot_id][dev_id]);
        VEXA_COMM_PRINT("dpp_dtb_mgr_destory:slot %d dev %d done!!!", slot_id, dev_id);
    }
    p_dpp_dtb_mgr[slot_id][dev_id] = nullptr;
    /* registries of queues never released go with their manager (unload) */
    for (uint32_t q = 0; q < DPP_DTB_QUEUE_NUM_MAX; q++) {
        // The sweep covers all DPP_DTB_QUEUE_NUM_MAX queues of the pair but drops only the
        // registries marked initialised; the others are left as they are.
        if (g_dtb_queue_dump_addr_rb[slot_id][dev_id][q].is_init != 0) {
            dpp_dtb_dump_addr_rb_drop(&g_dtb_queue_dump_addr_rb[slot_id][dev_id][q]);
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_mgr_destory_all(void)
{
    // Walks every slot and device pair in turn; a failing pair is reported and the walk goes on,
    // and the call returns DPP_OK whatever the pairs returned.
    for (uint32_t slot = 0; slot < DPP_DEV_SLOT_MAX; slot++) {
        for (uint32_t dev_id = 0; dev_id < DPP_DEV_CHANNEL_MAX; dev_id++) {
            if (DPP_STATUS rc = dpp_dtb_mgr_destory(slot, dev_id)) {
                (void)VEXA_ERR_CALLEE(rc, "dpp_dtb_mgr_destory");
            }
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_mgr_reset(uint32_t slot_id, uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(slot_id, 0, DPP_DEV_SLOT_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    DPP_DTB_MGR_T *p_mgr = p_dpp_dtb_mgr[slot_id][dev_id];
    // Reset works only on an existing manager; unlike dpp_dtb_init it never allocates one.
    if (p_mgr == nullptr) {
        VEXA_COMM_TRACE_ERROR("slot %d ErrorCode[0x%x]: dtb manager is not exist!!!\n", slot_id,
                              DPP_RC_DTB_MGR_NOT_EXIST);
        return DPP_RC_DTB_MGR_NOT_EXIST;
    }
    /* the change count goes on from where it was, so that no hint found
     * before the reset can match a later count */
    uint32_t gen = __atomic_load_n(&p_mgr->owner_gen, __ATOMIC_RELAXED);
    // The memset also clears owner_gen, so its value is saved just before and stored one higher
    // just after: a count of 7 becomes 0 during the clear and 8 afterwards. The release store
    // makes the cleared fields visible no later than the new count to any reader that loads the
    // count with acquire ordering.
    __builtin_memset(p_mgr, 0, sizeof(DPP_DTB_MGR_T));
    __atomic_store_n(&p_mgr->owner_gen, gen + 1u, __ATOMIC_RELEASE);
    return DPP_OK;
}

DPP_DTB_MGR_T *dpp_dtb_mgr_get(uint32_t slot_id, uint32_t dev_id)
{
    // Unlike create, destroy and reset, an out-of-range pair here gives null silently, with no
    // trace.
    if (slot_id >= DPP_DEV_SLOT_MAX || dev_id >= DPP_DEV_CHANNEL_MAX) {
        return nullptr;
    }
    return p_dpp_dtb_mgr[slot_id][dev_id];
}

DPP_STATUS dpp_dtb_init(DPP_DEV_T *dev)
{
    if (DPP_STATUS rc = DPP_DTB_DEV_CHECK(dev)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    uint32_t slot = dev->pcie_channel.slot;
    // The manager is keyed by the device's slot and device id; when one already exists, init
    // returns DPP_OK and changes nothing, so repeated calls are harmless.
    if (dpp_dtb_mgr_get(slot, dev_id) != nullptr) {
        return DPP_OK;
    }
    if (DPP_STATUS rc = dpp_dtb_mgr_create(slot, dev_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_mgr_create");
    }
    // The table is read again after a successful create, and a still-missing entry is reported as
    // DPP_RC_DTB_MGR_NOT_EXIST.
    if (dpp_dtb_mgr_get(slot, dev_id) == nullptr) {
        VEXA_COMM_TRACE_ERROR("slot %d ErrorCode[0x%x]: DTB Manager is not exist!!!\n", slot,
                              DPP_RC_DTB_MGR_NOT_EXIST);
        return DPP_RC_DTB_MGR_NOT_EXIST;
    }
    return DPP_OK;
}

/* ---- switches ------------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_down_table_overtime_set(uint32_t times_s)
{
    // The value is stored as given, with no range check; each setter below works the same way and
    // always returns DPP_OK.
    dpp_dtb_switch_set(g_dtb_down_overtime, times_s);
    return DPP_OK;
}

uint32_t dpp_dtb_down_table_overtime_get(void)
{
    return dpp_dtb_switch_get(g_dtb_down_overtime);
}

DPP_STATUS dpp_dtb_dump_table_overtime_set(uint32_t times_s)
{
    dpp_dtb_switch_set(g_dtb_dump_overtime, times_s);
    return DPP_OK;
}

uint32_t dpp_dtb_dump_table_overtime_get(void)
{
    return dpp_dtb_switch_get(g_dtb_dump_overtime);
}

DPP_STATUS dpp_dtb_prt_enable(void)
{
    dpp_dtb_switch_set(g_dtb_print_en, 1);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_prt_disable(void)
{
    dpp_dtb_switch_set(g_dtb_print_en, 0);
    return DPP_OK;
}

uint32_t dpp_dtb_prt_get(void)
{
    return dpp_dtb_switch_get(g_dtb_print_en);
}

DPP_STATUS dpp_dtb_debug_fun_enable(void)
{
    dpp_dtb_switch_set(g_dtb_debug_fun_en, 1);
    return DPP_OK;
}

DPP_STATUS dpp_dtb_debug_fun_disable(void)
{
    dpp_dtb_switch_set(g_dtb_debug_fun_en, 0);
    return DPP_OK;
}

uint32_t dpp_dtb_debug_fun_get(void)
{
    return dpp_dtb_switch_get(g_dtb_debug_fun_en);
}

DPP_STATUS dpp_dtb_soft_perf_test_set(uint32_t value)
{
    dpp_dtb_switch_set(g_dtb_soft_perf_test, value);
    return DPP_OK;
}

uint32_t dpp_dtb_soft_perf_test_get(void)
{
    return dpp_dtb_switch_get(g_dtb_soft_perf_test);
}

DPP_STATUS dpp_dtb_hardware_perf_test_set(uint32_t value)
{
    dpp_dtb_switch_set(g_dtb_hardware_perf_test, value);
    return DPP_OK;
}

uint32_t dpp_dtb_hardware_perf_test_get(void)
{
    return dpp_dtb_switch_get(g_dtb_hardware_perf_test);
}

DPP_STATUS dpp_dtb_interrupt_status_set(uint32_t int_enable)
{
    dpp_dtb_switch_set(g_dpp_dtb_int_enable, int_enable);
    return DPP_OK;
}

uint32_t dpp_dtb_interrupt_status_get(void)
{
    return dpp_dtb_switch_get(g_dpp_dtb_int_enable);
}

} // extern "C"
