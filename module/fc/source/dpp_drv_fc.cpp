/*
 * Exported flow-control API.  Each call identifies the caller, resolves its
 * device and checks its arguments, then hands over to the PBU driver.  The
 * slot and vport select the device only: the thresholds belong to the NP
 * port and are shared by every vport.  The getters hand the caller's
 * record to the PBU routines, which fill it themselves.
 */
#include "dpp_drv_fc.h"

#include "dpp_api.h"
#include "dpp_pbu.h"

extern "C" {

DPP_STATUS dpp_port_th_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_DRV_FC_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_pbu_port_th_set(&dev, port_id, p_para);
    return dpp_api_done(pf_info, &dev, rc, "dpp_pbu_port_th_set", DPP_API_HERE);
}

DPP_STATUS dpp_port_th_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_DRV_FC_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_pbu_port_th_get(&dev, port_id, p_para);
    return dpp_api_done(pf_info, &dev, rc, "dpp_pbu_port_th_get", DPP_API_HERE);
}

DPP_STATUS dpp_port_cos_th_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_COS_TH_PARA_T *p_para)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_DRV_FC_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_pbu_port_cos_th_set(&dev, port_id, p_para);
    return dpp_api_done(pf_info, &dev, rc, "dpp_pbu_port_cos_th_set", DPP_API_HERE);
}

/* Ports 56..63 have no MAC-side entry: 0, and the record is left as given. */
DPP_STATUS dpp_port_cos_th_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, DPP_PBU_PORT_COS_TH_PARA_T *p_para)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_DRV_FC_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_pbu_port_cos_th_get(&dev, port_id, p_para);
    return dpp_api_done(pf_info, &dev, rc, "dpp_pbu_port_cos_th_get", DPP_API_HERE);
}

DPP_STATUS dpp_pfc_delay_time_set(DPP_PF_INFO_T *pf_info, uint64_t delayTime)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    DPP_STATUS rc = dpp_pbu_pfc_delay_time_set(&dev, delayTime);
    return dpp_api_done(pf_info, &dev, rc, "dpp_pbu_pfc_delay_time_set", DPP_API_HERE);
}

DPP_STATUS dpp_pfc_delay_time_get(DPP_PF_INFO_T *pf_info, uint64_t *delayTime)
{
    /* a null destination is refused before the start line */
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE, k_dpp_api_entry, delayTime)) {
        return rc;
    }
    DPP_STATUS rc = dpp_pbu_pfc_delay_time_get(&dev, delayTime);
    return dpp_api_done(pf_info, &dev, rc, "dpp_pbu_pfc_delay_time_get", DPP_API_HERE);
}

} /* extern "C" */
