/*
 * Module load and unload.
 *
 * Load brings up device 0's software state and the user-facing channels;
 * no hardware is touched until a vport registers.  Unload and a failed
 * load tear down through one undo that takes the step the load reached:
 * unload undoes the last step and everything before it, a failed load
 * what it had done.  A failed load reports a negative errno: the module
 * loader treats any positive value as success.
 */
#include "dpp_np_init.h"

#include "dpp_acl.h"
#include "dpp_agent_channel.h"
#include "dpp_apt_se.h"
#include "dpp_cmd_init.h"
#include "dpp_dev.h"
#include "dpp_drv_init.h"
#include "dpp_dtb.h"
#include "dpp_hash.h"
#include "dpp_init.h"
#include "dpp_netlink.h"
#include "dpp_sdt_mgr.h"

static_assert(DPP_NP_RC_OK == DPP_OK);
static_assert(DPP_NP_RC_ERR == DPP_ERR);
static_assert(DPP_NP_RC_DEV_INFO_GET_FAIL == DPP_RC_DEV_INFO_GET_FAIL);
static_assert(DPP_NP_RC_PCIE_CHANNEL_FAIL == DPP_RC_PCIE_CHANNEL_FAIL);
static_assert(DPP_NP_RC_POINT_NULL == VEXA_RC_POINT_NULL);
static_assert(DPP_NP_RC_VALUE_INVALID == VEXA_RC_VALUE_INVALID);
static_assert(DPP_NP_RC_RANGE_INVALID == VEXA_RC_RANGE_INVALID);
static_assert(sizeof(DPP_PF_INFO_T) == 4 && offsetof(DPP_PF_INFO_T, vport) == 2);

namespace {

constexpr uint32_t k_np_dev_id = 0;
constexpr int k_errno_enomem = 12;
constexpr int k_errno_eio = 5;

/*
 * During load an absent object (0x1201) can only come from an allocation
 * that failed; everything else is an I/O-style failure.
 */
int dpp_np_load_errno(DPP_STATUS rc)
{
    return rc == VEXA_RC_POINT_NULL ? -k_errno_enomem : -k_errno_eio;
}

/* Load steps in order.  The undo of a step releases what the step set up. */
enum class NpLoadStep : uint32_t {
    none,
    dev,        /* dpp_init(0): device record, SDT manager, PPU cluster map, flow flags */
    agent,      /* dpp_agent_channel_init() */
    netlink,    /* dpp_netlink_init() */
    cmd,        /* dpp_cmd_init(): its handler is unreachable once the socket is gone */
};

/*
 * Undo the load from the step reached back to the first, last first.  Every
 * step runs whatever an earlier one returned; a failure is logged naming
 * func, the load or unload this undo runs for.
 */
void dpp_np_undo(NpLoadStep reached, const char *func)
{
    switch (reached) {
    case NpLoadStep::cmd:
    case NpLoadStep::netlink:
        /* first, so that no command runs during teardown */
        dpp_netlink_exit();
        [[fallthrough]];
    case NpLoadStep::agent:
        if (DPP_STATUS rc = dpp_agent_channel_exit()) {
            (void)vexa_check::callee(0, false, "VEXA", rc, __FILE__, __LINE__, func, "dpp_agent_channel_exit");
        }
        [[fallthrough]];
    case NpLoadStep::dev:
        /* also after a partial dpp_init: what exists is released */
        (void)dpp_np_online_uninstall();
        dpp_flow_init_status_init();
        /* the manager itself goes with the module */
        dpp_dev_uninit();
        [[fallthrough]];
    case NpLoadStep::none:
        break;
    }
}

/* A load step failed: undo what the load reached and map the status. */
int dpp_np_load_undo(NpLoadStep reached, DPP_STATUS rc)
{
    dpp_np_undo(reached, __func__);
    return dpp_np_load_errno(rc);
}

} // namespace

extern "C" {

int dpp_np_init(void)
{
    VEXA_COMM_PRINT("[%s] start.\n", __func__);

    /* dpp_init does not undo its own completed steps: its failure is undone here */
    if (DPP_STATUS rc = dpp_init(k_np_dev_id)) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_init");
        return dpp_np_load_undo(NpLoadStep::dev, rc);
    }
    /* the later steps leave nothing behind when they fail */
    if (DPP_STATUS rc = dpp_agent_channel_init()) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_agent_channel_init");
        return dpp_np_load_undo(NpLoadStep::dev, rc);
    }
    if (DPP_STATUS rc = dpp_netlink_init()) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_netlink_init");
        return dpp_np_load_undo(NpLoadStep::agent, rc);
    }
    if (DPP_STATUS rc = dpp_cmd_init()) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_cmd_init");
        return dpp_np_load_undo(NpLoadStep::netlink, rc);
    }

    VEXA_COMM_PRINT("[%s] success.\n", __func__);
    return 0;
}

void dpp_np_exit(void)
{
    VEXA_COMM_PRINT("[%s] start.\n", __func__);
    dpp_np_undo(NpLoadStep::cmd, __func__);
    VEXA_COMM_PRINT("[%s] success.\n", __func__);
}

DPP_STATUS dpp_np_online_uninstall(void)
{
    if (DPP_STATUS rc = dpp_hash_tbl_clr(k_np_dev_id)) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_hash_tbl_clr");
    }
    /* an unload that never set up an ACL configuration has none to release */
    if (dpp_acl_cfg_exist() != 0) {
        if (DPP_STATUS rc = dpp_acl_res_destroy(k_np_dev_id)) {
            (void)VEXA_ERR_CALLEE(rc, "dpp_acl_res_destroy");
        }
    }
    /* the table adapter's records go with the tables: a later load starts
     * from none, as a fresh module would */
    dpp_apt_acl_cfg_reset();
    if (DPP_STATUS rc = dpp_apt_se_callback_init(k_np_dev_id)) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_apt_se_callback_init");
    }
    if (DPP_STATUS rc = dpp_dtb_mgr_destory_all()) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_dtb_mgr_destory_all");
    }
    if (DPP_STATUS rc = dpp_sdt_mgr_destroy(k_np_dev_id)) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_sdt_mgr_destroy");
    }
    if (DPP_STATUS rc = dpp_dev_del(k_np_dev_id)) {
        (void)VEXA_ERR_CALLEE(rc, "dpp_dev_del");
    }
    return DPP_OK;
}

} // extern "C"
