/*
 * Exported flow-control API.  Each call identifies the caller, resolves its
 * device and checks its arguments, then hands over to the PBU driver.  The
 * slot and vport select the device only: the thresholds belong to the NP
 * port and are shared by every vport.
 */
#include "dpp_drv_fc.h"

#include "dpp_dev.h"
#include "dpp_pbu.h"

namespace {

constexpr uint32_t k_fc_vport_max = 0x7FFF;

/* The common start of every export: its start line, its device and its
 * vport.  The check lines name the export. */
[[nodiscard]] DPP_STATUS dpp_fc_enter(DPP_PF_INFO_T *pf_info, DPP_DEV_T *dev, const char *file, int line,
                                      const char *func)
{
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x start.\n", func, static_cast<unsigned>(pf_info->slot),
                    static_cast<unsigned>(pf_info->vport));
    DPP_STATUS rc = dpp_dev_get(pf_info, dev);
    if (rc != DPP_OK) {
        return vexa_check::callee(0, false, "VEXA", rc, file, line, func, "dpp_dev_get");
    }
    return vexa_check::index(0, false, pf_info->vport, 0, k_fc_vport_max, file, line, func);
}

DPP_STATUS dpp_fc_done(const DPP_PF_INFO_T *pf_info, const char *func)
{
    VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x success.\n", func, static_cast<unsigned>(pf_info->slot),
                    static_cast<unsigned>(pf_info->vport));
    return DPP_OK;
}

} // namespace

#define DPP_FC_ENTER(pf_info, dev) dpp_fc_enter((pf_info), (dev), __FILE__, __LINE__, __func__)

extern "C" {

DPP_STATUS dpp_port_th_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = DPP_FC_ENTER(pf_info, &dev)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_DRV_FC_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_pbu_port_th_set(&dev, port_id, p_para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_pbu_port_th_set");
    }
    return dpp_fc_done(pf_info, __func__);
}

DPP_STATUS dpp_port_th_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = DPP_FC_ENTER(pf_info, &dev)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_DRV_FC_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_pbu_port_th_get(&dev, port_id, p_para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_pbu_port_th_get");
    }
    return dpp_fc_done(pf_info, __func__);
}

DPP_STATUS dpp_port_cos_th_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_COS_TH_PARA_T *p_para)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = DPP_FC_ENTER(pf_info, &dev)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_DRV_FC_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_pbu_port_cos_th_set(&dev, port_id, p_para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_pbu_port_cos_th_set");
    }
    return dpp_fc_done(pf_info, __func__);
}

/* Ports 56..63 have no MAC-side entry: 0, and the record is left as given. */
DPP_STATUS dpp_port_cos_th_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_COS_TH_PARA_T *p_para)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = DPP_FC_ENTER(pf_info, &dev)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_DRV_FC_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_pbu_port_cos_th_get(&dev, port_id, p_para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_pbu_port_cos_th_get");
    }
    return dpp_fc_done(pf_info, __func__);
}

DPP_STATUS dpp_pfc_delay_time_set(DPP_PF_INFO_T *pf_info, uint64_t delayTime)
{
    if (pf_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = DPP_FC_ENTER(pf_info, &dev)) {
        return rc;
    }
    DPP_STATUS rc = dpp_pbu_pfc_delay_time_set(&dev, delayTime);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_pbu_pfc_delay_time_set");
    }
    return dpp_fc_done(pf_info, __func__);
}

DPP_STATUS dpp_pfc_delay_time_get(DPP_PF_INFO_T *pf_info, uint64_t *delayTime)
{
    if (pf_info == nullptr || delayTime == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = DPP_FC_ENTER(pf_info, &dev)) {
        return rc;
    }
    DPP_STATUS rc = dpp_pbu_pfc_delay_time_get(&dev, delayTime);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_pbu_pfc_delay_time_get");
    }
    return dpp_fc_done(pf_info, __func__);
}

} /* extern "C" */
