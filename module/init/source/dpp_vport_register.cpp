/*
 * Vport registration: the first and the last call the main driver makes
 * for each physical function.
 *
 * Registration runs its steps in a fixed order (channel, DTB manager, the
 * slot's flow resources, the vport's DTB queue, the PF's vport manager).
 * When a step fails, the steps already done are undone, last first, so
 * that the PF is left as it was before the call and can register again:
 * a half-registered PF would otherwise hold its channel (refusing every
 * later registration with 0x600), its firmware queue and its DMA block,
 * and would keep the slot's last PF from ever being seen.
 *
 * Unregistration releases in reverse and does not stop at the first
 * failure: whatever of the PF still exists is released (also what an undo
 * that stopped half way left behind), and the first failure is reported.
 */
#include "dpp_dev.h"
#include "dpp_drv_init.h"
#include "dpp_dtb.h"
#include "dpp_apt_se.h"
#include "dpp_kernel_init.h"
#include "dpp_np_api.h"
#include "dpp_tbl_vport.h"

namespace {

/* Registration steps in order; each names what its undo releases. */
enum class VportRegStep : uint32_t {
    none,
    channel,    /* the PF's PCIe access channel (BAR 0 mapped) */
    dev,        /* the device handle: nothing to release */
    dtb,        /* the slot's DTB manager: lives until unload */
    flow,       /* the slot's flow resources, if this call set them up */
    dtb_res,    /* the vport's firmware queue and its DMA block */
    mgr,        /* the PF's vport manager */
};

/*
 * Undo, last step first.  An undo step that fails ends the undo: what it
 * could not release, and the steps before it, stay with the PF (its channel
 * above all), so that an unregistration can find them and release them.
 */
void dpp_vport_register_undo(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, VportRegStep reached, bool flow_created,
                             bool acl_created)
{
    uint32_t dev_id = dev->device_id;
    switch (reached) {
    case VportRegStep::mgr:
        /* nothing: the manager step undoes itself when it fails */
        [[fallthrough]];
    case VportRegStep::dtb_res: {
        uint32_t queue_id = 0;
        if (DPP_STATUS rc = dpp_dtb_queue_id_get(dev, &queue_id)) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_id_get");
            return;
        }
        if (DPP_STATUS rc = dpp_dtb_queue_dma_mem_release(dev, queue_id)) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_dma_mem_release");
            return;
        }
        if (DPP_STATUS rc = dpp_dtb_queue_release(dev, DPP_DTB_QUEUE_NAME, queue_id)) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_release");
            return;
        }
        [[fallthrough]];
    }
    case VportRegStep::flow:
        if (flow_created) {
            if (DPP_STATUS rc = dpp_flow_res_release(dev)) {
                (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_flow_res_release");
                return;
            }
            /* the module's first flow set-up also built the ACL configuration */
            if (acl_created) {
                if (DPP_STATUS rc = dpp_apt_acl_res_release(dev_id)) {
                    (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_acl_res_release");
                    return;
                }
            }
        }
        [[fallthrough]];
    case VportRegStep::dtb:
    case VportRegStep::dev:
    case VportRegStep::channel:
        if (DPP_STATUS rc = dpp_dev_pcie_channel_del(pf_info)) {
            (void)VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_pcie_channel_del");
        }
        [[fallthrough]];
    case VportRegStep::none:
        break;
    }
}

} // namespace

extern "C" {

DPP_STATUS dpp_vport_register(DPP_PF_INFO_T *pf_info, struct vxp_pci_dev *p_dev)
{
    if (pf_info == nullptr || p_dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    /* a VF is programmed through its parent PF's channel and queue */
    if ((pf_info->vport & DPP_VPORT_VF_FLAG) != 0) {
        return DPP_OK;
    }
    uint32_t slot = pf_info->slot;
    uint32_t vport = pf_info->vport;
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x register start.\n", __func__, slot, vport);

    DPP_DEV_T dev = {};
    VportRegStep done = VportRegStep::none;
    bool flow_created = false;
    bool acl_created = false;
    auto fail = [&](DPP_STATUS rc) {
        dpp_vport_register_undo(pf_info, &dev, done, flow_created, acl_created);
        return rc;
    };

    if (DPP_STATUS rc = dpp_dev_pcie_channel_add(pf_info, p_dev)) {
        return fail(VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_dev_pcie_channel_add"));
    }
    done = VportRegStep::channel;
    if (DPP_STATUS rc = dpp_dev_get(pf_info, &dev)) {
        return fail(VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_dev_get"));
    }
    done = VportRegStep::dev;
    if (DPP_STATUS rc = dpp_dtb_init(&dev)) {
        return fail(VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_dtb_init"));
    }
    done = VportRegStep::dtb;
    flow_created = slot < DPP_DEV_SLOT_MAX && dpp_flow_init_status[slot] == 0;
    acl_created = dpp_apt_acl_res_ready() == 0;
    if (DPP_STATUS rc = dpp_flow_init(&dev)) {
        /* a failing flow set-up has taken down what it built */
        flow_created = false;
        acl_created = false;
        return fail(VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_flow_init"));
    }
    done = VportRegStep::flow;
    if (DPP_STATUS rc = dpp_apt_dtb_res_init(&dev)) {
        /* a failing queue set-up has given back what it took */
        return fail(VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_apt_dtb_res_init"));
    }
    done = VportRegStep::dtb_res;
    if (DPP_STATUS rc = dpp_vport_mgr_init(pf_info)) {
        return fail(VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_vport_mgr_init"));
    }
    done = VportRegStep::mgr;

    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x register success.\n", __func__, slot, vport);
    return DPP_OK;
}

DPP_STATUS dpp_vport_unregister(DPP_PF_INFO_T *pf_info)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if ((pf_info->vport & DPP_VPORT_VF_FLAG) != 0) {
        return DPP_OK;
    }
    uint32_t slot = pf_info->slot;
    uint32_t vport = pf_info->vport;
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x unregister start.\n", __func__, slot, vport);

    DPP_STATUS first = DPP_OK;
    auto note = [&first](DPP_STATUS rc) {
        if (first == DPP_OK) {
            first = rc;
        }
    };

    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_dev_get(pf_info, &dev)) {
        note(VEXA_ERR_CALLEE(rc, "dpp_dev_get"));
        /* no channel: only a manager can be left */
        if (DPP_STATUS mgr_rc = dpp_vport_mgr_release(pf_info)) {
            (void)VEXA_ERR_CALLEE(mgr_rc, "dpp_vport_mgr_release");
        }
        return first;
    }
    uint32_t dev_id = dev.device_id;

    uint32_t queue_id = 0;
    if (DPP_STATUS rc = dpp_dtb_queue_id_get(&dev, &queue_id)) {
        note(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_id_get"));
    } else if (DPP_STATUS rc = dpp_dtb_queue_release(&dev, DPP_DTB_QUEUE_NAME, queue_id)) {
        /* the NP may still own the queue: its DMA block stays */
        note(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_release"));
    } else if (dpp_dtb_queue_dma_flag_get(slot, queue_id) != 0) {
        /* (a registration whose undo stopped half way may have freed it already) */
        if (DPP_STATUS rc = dpp_dtb_queue_dma_mem_release(&dev, queue_id)) {
            note(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_queue_dma_mem_release"));
        }
    }
    /* while the PF's channel is still counted as in use */
    if (DPP_STATUS rc = dpp_flow_uninit(&dev)) {
        note(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_flow_uninit"));
    }
    if (DPP_STATUS rc = dpp_dev_pcie_channel_del(pf_info)) {
        note(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_pcie_channel_del"));
    }
    if (DPP_STATUS rc = dpp_vport_mgr_release(pf_info)) {
        note(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_vport_mgr_release"));
    }
    if (first != DPP_OK) {
        return first;
    }
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x unregister success.\n", __func__, slot, vport);
    return DPP_OK;
}

} // extern "C"
