/*
 * Flow lifecycle: per-slot set-up flags.
 */
#include "dpp_drv_init.h"

#include "vexa_comm_libc.h"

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

} // extern "C"
