/*
 * Device bring-up at module load.  No hardware is touched here: PCI
 * functions arrive later, one per vport registration.
 */
#include "dpp_init.h"

#include "dpp_dev.h"
#include "dpp_drv_init.h"
#include "dpp_ppu.h"
#include "dpp_sdt.h"
#include "dpp_sdt_mgr.h"

namespace {
constexpr uint32_t k_dev_id_max = DPP_DEV_CHANNEL_MAX - 1;
}

extern "C" {

DPP_STATUS dpp_init(uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, k_dev_id_max)) {
        return rc;
    }

    if (DPP_STATUS rc = dpp_dev_init()) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_init");
    }
    /* no bus or DMA addresses; the default PCIe routines */
    if (DPP_STATUS rc = dpp_dev_add(dev_id, DPP_DEV_TYPE_CHIP, DPP_DEV_ACCESS_TYPE_PCIE, 0, 0, 0, 0, nullptr, nullptr,
                                    nullptr, nullptr)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_add");
    }

    if (DPP_STATUS rc = dpp_sdt_init(1, &dev_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_init");
    }
    /* six clusters, three instruction memories */
    if (DPP_STATUS rc = dpp_ppu_parse_cls_bitmap(dev_id, DPP_PPU_CLS_BITMAP_MAX)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_ppu_parse_cls_bitmap");
    }

    dpp_flow_init_status_init();
    return DPP_OK;
}

/*
 * Every step runs whatever an earlier one returned: a record left behind by
 * a failed step must not keep the manager's state alive.  Each failure is
 * logged; the first one is returned.
 */
DPP_STATUS dpp_uninit(uint32_t dev_id)
{
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dev_id, 0, k_dev_id_max)) {
        return rc;
    }
    DPP_STATUS first = DPP_OK;
    auto note = [&first](DPP_STATUS rc) {
        if (first == DPP_OK) {
            first = rc;
        }
    };

    if (DPP_STATUS rc = dpp_sdt_mgr_destroy(dev_id)) {
        note(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_mgr_destroy"));
    }
    /* without a manager there is no record to delete */
    if (dpp_dev_mgr_get() != nullptr) {
        if (DPP_STATUS rc = dpp_dev_del(dev_id)) {
            note(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_del"));
        }
    }
    dpp_flow_init_status_init();
    dpp_dev_uninit();
    return first;
}

} // extern "C"
