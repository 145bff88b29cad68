/*
 * Table adapter: the ACL tables of the plan and their entries.
 *
 * The ACL configuration is the engine's one record for the module.  Every
 * slot runs the same plan, so the first flow initialisation builds it and
 * later ones (other slots, or the same slot again) only write their SDT
 * descriptors and callback records: rebuilding it would zero a live
 * configuration and lose what its tables own.  It is torn down at unload.
 */
#include "dpp_apt_se.h"

#include "dpp_acl.h"

extern "C" {
DPP_ACL_CFG_EX_T g_apt_acl_cfg = {};
}

namespace {

/* 1 once g_apt_acl_cfg holds the plan's tables (flow init, unload: no lock) */
uint32_t g_apt_acl_ready = 0;

} // namespace

extern "C" {

uint32_t dpp_apt_acl_res_ready(void)
{
    return g_apt_acl_ready;
}

void dpp_apt_acl_cfg_reset(void)
{
    __builtin_memset(&g_apt_acl_cfg, 0, sizeof(g_apt_acl_cfg));
    g_apt_acl_ready = 0;
}

DPP_STATUS dpp_apt_acl_res_release(uint32_t dev_id)
{
    if (g_apt_acl_ready == 0) {
        return DPP_OK;
    }
    DPP_STATUS rc = dpp_acl_res_destroy(dev_id);
    dpp_apt_acl_cfg_reset();
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_res_destroy");
    }
    return DPP_OK;
}

DPP_STATUS dpp_apt_acl_res_init(DPP_DEV_T *dev, uint32_t tbl_num, const DPP_APT_ACL_TABLE_T *pAclTblRes)
{
    if (dev == nullptr || pAclTblRes == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_APT_DEV_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, tbl_num, DPP_APT_ACL_TBL_NUM_MAX)) {
        return rc;
    }

    bool build = g_apt_acl_ready == 0;
    /* a configuration built half way goes again, so that a later run starts clean */
    const char *const fn = __func__;
    auto undo = [&](DPP_STATUS rc) {
        if (build) {
            if (DPP_STATUS d = dpp_acl_res_destroy(dev_id)) {
                (void)vexa_check::callee(dev_id, true, "VEXA", d, __FILE__, __LINE__, fn, "dpp_acl_res_destroy");
            }
            dpp_apt_acl_cfg_reset();
        }
        return rc;
    };

    if (build) {
        if (DPP_STATUS rc = dpp_acl_cfg_init_ex(dev, &g_apt_acl_cfg, reinterpret_cast<void *>(uintptr_t{dev_id}), 1,
                                                nullptr)) {
            return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_cfg_init_ex"));
        }
    }
    for (uint32_t i = 0; i < tbl_num; i++) {
        const DPP_APT_ACL_TABLE_T &t = pAclTblRes[i];
        if (DPP_STATUS rc = dpp_sdt_tbl_write(dev, t.sdtNo, t.aclSdt.table_type, &t.aclSdt, DPP_SDT_OPER_ADD)) {
            return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_sdt_tbl_write"));
        }
        if (build) {
            uint32_t blocks[DPP_APT_ACL_BLOCK_NUM] = {};
            for (uint32_t b = 0; b < DPP_APT_ACL_BLOCK_NUM; b++) {
                blocks[b] = t.aclRes.block_index[b];
            }
            if (DPP_STATUS rc = dpp_acl_tbl_init_ex(&g_apt_acl_cfg, t.aclSdt.etcam_table_id, t.aclSdt.as_en,
                                                    t.aclRes.entry_num, t.aclRes.pri_mode, t.aclSdt.etcam_key_mode,
                                                    t.aclSdt.as_rsp_mode, t.aclSdt.as_eram_baddr, t.aclRes.block_num,
                                                    blocks)) {
                return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_acl_tbl_init_ex"));
            }
        }
        if (DPP_STATUS rc = dpp_apt_set_callback(dev_id, t.sdtNo, t.aclSdt.table_type, &t)) {
            return undo(VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_apt_set_callback"));
        }
    }
    g_apt_acl_ready = 1;
    return DPP_OK;
}

DPP_STATUS dpp_apt_dtb_acl_entry_insert(DPP_DEV_T *dev, uint32_t queue_id, uint32_t sdt_no, void *pData)
{
    if (dev == nullptr || pData == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_APT_DEV_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, sdt_no, 0, DPP_APT_SDT_NUM - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, queue_id, 0, DPP_DEV_DTB_QUEUE_MAX - 1)) {
        return rc;
    }
    DPP_SDTTBL_ETCAM_T sdt = {};
    if (DPP_STATUS rc = dpp_soft_sdt_tbl_get(dev_id, sdt_no, DPP_SDT_TBLT_eTCAM, &sdt)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_soft_sdt_tbl_get");
    }
    SE_APT_CALLBACK_T *p_cb = dpp_apt_get_func(dev_id, sdt_no);
    if (p_cb == nullptr || p_cb->table_type != DPP_SDT_TBLT_eTCAM || p_cb->se_func_info.aclFunc.acl_set_func == nullptr) {
        /* a table with no packing function (SDT 130) takes no entries */
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }

    uint8_t key_data[DPP_APT_ACL_KEY_BUFF_SIZE] = {};
    uint8_t key_mask[DPP_APT_ACL_KEY_BUFF_SIZE] = {};
    uint8_t as_rslt[DPP_APT_ACL_AS_BUFF_SIZE] = {};
    DPP_ACL_ENTRY_EX_T entry = {};
    entry.key_data = key_data;
    entry.key_mask = key_mask;
    entry.p_as_rslt = as_rslt;
    if (DPP_STATUS rc = p_cb->se_func_info.aclFunc.acl_set_func(pData, &entry)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "acl_entry_func");
    }
    DPP_DTB_ACL_ENTRY_INFO_T info = {};
    info.handle = entry.pri;
    info.key_data = key_data;
    info.key_mask = key_mask;
    info.p_as_rslt = as_rslt;
    uint32_t element_id = 0;
    if (DPP_STATUS rc = dpp_dtb_acl_dma_insert(dev, queue_id, sdt_no, 1, &info, &element_id)) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_acl_dma_insert");
    }
    return DPP_OK;
}

} // extern "C"

