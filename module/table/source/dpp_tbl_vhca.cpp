/*
 * The vhca map (SDT 50): one entry write or clear through the table
 * adapter under the caller's PF lock of the table.
 */
#include "dpp_tbl_vhca.h"

#include "dpp_apt_se.h"
#include "dpp_drv_eram.h"
#include "dpp_drv_plan.h"
#include "dpp_tbl_vport.h"

namespace {

// Table number used both for the lock taken through dpp_vport_table_op and for each adapter write
// or clear.
constexpr uint32_t k_vhca_sdt = DPP_SDT_VHCA;
/* the lines are the table's own; bit 15 of the vport takes no part */
constexpr DppApiEntry k_vhca_entry = {nullptr, false};

enum class VhcaOp { add, del };

// Add writes the entry at index vhca_id, holding the caller's own vqm_vfid with valid set; del
// clears that index. The start line is printed before dpp_api_enter fills dev, and the success
// line only when the body returned DPP_OK.
DPP_STATUS dpp_vhca_op(DPP_PF_INFO_T *pf_info, uint32_t vhca_id, VhcaOp op, const DppApiSite &at)
{
    DPP_DEV_T dev = {};
    if (pf_info == nullptr) {
        // No device is known yet, so the failure is logged with device id 0.
        return vexa_check::point_null(0, false, "VEXA", at.file, at.line, at.func);
    }
    dpp_api_print(pf_info, at.func, "sdt_no: %u vhca_id: %u start.", k_vhca_sdt, vhca_id);
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_vhca_entry)) {
        return rc;
    }
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_vhca_sdt, at, [&](uint32_t queue) -> DPP_STATUS {
        if (op == VhcaOp::add) {
            crvx_vhca_t entry = {};
            entry.vqm_vfid = dpp_vport_vqm_vfid(pf_info->vport);
            entry.valid = 1;
            if (DPP_STATUS r = dpp_apt_dtb_eram_insert(&dev, queue, k_vhca_sdt, vhca_id, &entry)) {
                // The adapter's code is logged with the callee's name, and what vexa_check::callee
                // gives back is returned.
                return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file, at.line, at.func,
                                          "dpp_apt_dtb_eram_insert");
            }
        } else if (DPP_STATUS r = dpp_apt_dtb_eram_clear(&dev, queue, k_vhca_sdt, vhca_id)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file, at.line, at.func,
                                      "dpp_apt_dtb_eram_clear");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    dpp_api_print(pf_info, at.func, "sdt_no: %u vhca_id: %u success.", k_vhca_sdt, vhca_id);
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_vport_vhca_id_add(DPP_PF_INFO_T *pf_info, uint32_t vhca_id)
{
    // DPP_API_HERE records this public function's site, so log lines name it rather than the
    // helper.
    return dpp_vhca_op(pf_info, vhca_id, VhcaOp::add, DPP_API_HERE);
}

DPP_STATUS dpp_vport_vhca_id_del(DPP_PF_INFO_T *pf_info, uint32_t vhca_id)
{
    return dpp_vhca_op(pf_info, vhca_id, VhcaOp::del, DPP_API_HERE);
}

} // extern "C"
