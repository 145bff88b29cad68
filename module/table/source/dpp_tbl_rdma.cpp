/*
 * MAC to RDMA vhca translation (hash table SDT 90): one hash insert or
 * delete through the table adapter under the caller's PF lock of the
 * table; the hash engine serialises the slot's functions on its own mutex.
 */
#include "dpp_tbl_rdma.h"

#include "dpp_apt_se.h"
#include "dpp_drv_hash.h"
#include "dpp_drv_plan.h"
#include "dpp_tbl_vport.h"

namespace {

constexpr uint32_t k_rdma_sdt = DPP_SDT_RDMA_TRANS;
/* the start line; bit 15 of the vport takes no part, as for every table */
constexpr DppApiEntry k_rdma_entry = {"start.", false};

static_assert(sizeof(crvx_rdma_trans_key::mac_addr) == 6);

enum class RdmaOp { insert, remove };

DPP_STATUS dpp_rdma_trans_op(DPP_PF_INFO_T *pf_info, const uint8_t *mac, uint32_t vhca_id, RdmaOp op,
                             const DppApiSite &at)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, at, k_rdma_entry, mac)) {
        return rc;
    }
    crvx_rdma_trans_t item = {};
    __builtin_memcpy(item.key.mac_addr, mac, sizeof(item.key.mac_addr));
    item.entry.rdma_vhca_id = vhca_id & DPP_RDMA_VHCA_ID_MASK;
    DPP_STATUS rc = dpp_vport_table_op(pf_info, &dev, k_rdma_sdt, at, [&](uint32_t queue) -> DPP_STATUS {
        if (op == RdmaOp::insert) {
            if (DPP_STATUS r = dpp_apt_dtb_hash_insert(&dev, queue, k_rdma_sdt, &item)) {
                return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file, at.line, at.func,
                                          "dpp_apt_dtb_hash_insert");
            }
        } else if (DPP_STATUS r = dpp_apt_dtb_hash_delete(&dev, queue, k_rdma_sdt, &item)) {
            return vexa_check::callee(dev.device_id, true, "VEXA", r, at.file, at.line, at.func,
                                      "dpp_apt_dtb_hash_delete");
        }
        return DPP_OK;
    });
    if (rc != DPP_OK) {
        return rc;
    }
    const uint8_t *m = item.key.mac_addr;
    dpp_api_print(pf_info, at.func, "sdt_no: %u rdma_vhca_id: %u mac: %02x:%02x:%02x:%02x:%02x:%02x success.",
                  k_rdma_sdt, item.entry.rdma_vhca_id, m[0], m[1], m[2], m[3], m[4], m[5]);
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_add_rdma_trans_item(DPP_PF_INFO_T *pf_info, const uint8_t *mac, uint16_t vhcaId)
{
    return dpp_rdma_trans_op(pf_info, mac, vhcaId, RdmaOp::insert, DPP_API_HERE);
}

DPP_STATUS dpp_del_rdma_trans_item(DPP_PF_INFO_T *pf_info, const uint8_t *mac)
{
    return dpp_rdma_trans_op(pf_info, mac, 0, RdmaOp::remove, DPP_API_HERE);
}

} // extern "C"
