/*
 * PBU flow-control thresholds.  The caller's records are the registers'
 * own records (one word per field, catalogue order), so each port
 * operation is one register access after all checks.
 */
#include "dpp_pbu.h"

#include "dpp_reg_api.h"

namespace {

/* DPP_PBU_PORT_TH_PARA_T is register 517's record ... */
using IdmaRec = DPP_NPPU_PBU_CFG_MEMID_0_PBU_FC_IDMATH_RAM_T;
// These checks let both port-threshold functions hand the caller's record straight to
// dpp_reg_write and dpp_reg_read; if a field is added, dropped or moved in either record, the
// build stops instead of writing the wrong words.
static_assert(sizeof(DPP_PBU_PORT_TH_PARA_T) == sizeof(IdmaRec));
static_assert(offsetof(DPP_PBU_PORT_TH_PARA_T, lif_th) == offsetof(IdmaRec, lif_th_15));
static_assert(offsetof(DPP_PBU_PORT_TH_PARA_T, lif_prv) == offsetof(IdmaRec, lif_prv_15));
static_assert(offsetof(DPP_PBU_PORT_TH_PARA_T, idma_prv) == offsetof(IdmaRec, idma_prv_15));
static_assert(offsetof(DPP_PBU_PORT_TH_PARA_T, idma_th_cos0) == offsetof(IdmaRec, idma_th_cos0_15));
static_assert(offsetof(DPP_PBU_PORT_TH_PARA_T, idma_th_cos7) == offsetof(IdmaRec, idma_th_cos7_15));

/* ... and DPP_PBU_PORT_COS_TH_PARA_T register 518's, by position:
 * cos_th[0] lands in the field named cos7_th. */
using MacRec = DPP_NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAM_T;
static_assert(sizeof(DPP_PBU_PORT_COS_TH_PARA_T) == sizeof(MacRec));
// So the register takes the array reversed: cos_th[0] goes to cos7_th at byte 0 and cos_th[7] to
// cos0_th at byte 28, and the rising array required by the set below becomes cos7_th <= ... <=
// cos0_th in the register, the opposite direction from the IDMA classes.
static_assert(offsetof(MacRec, cos7_th) == 0 && offsetof(MacRec, cos0_th) == 7 * 4);

/* MAC-side entry of a port; false for the ports that have none */
bool dpp_pbu_mac_entry(uint32_t port_id, uint32_t *p_entry)
{
    // Ports 0..55 map one to one, so port 20 uses entry 20.
    if (port_id <= DPP_PBU_MAC_TH_PORT_MAX) {
        *p_entry = port_id;
        return true;
    }
    // Port 113 alone fills entry 56; ports 56..112 and 114..118 fall through to false and leave
    // *p_entry unchanged.
    if (port_id == DPP_PBU_MAC_TH_EXTRA_PORT) {
        *p_entry = DPP_PBU_MAC_TH_EXTRA_ENTRY;
        return true;
    }
    return false;
}

} // namespace

extern "C" {

/*
 * The three port values are capped; the IDMA class thresholds must not
 * fall from class 0 to class 7, so each is checked against the next
 * higher class, from the top.
 */
DPP_STATUS dpp_pbu_port_th_set(DPP_DEV_T *dev, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // The port is checked before p_para, so a bad port is reported even when the record pointer is
    // also null.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, port_id, 0, DPP_PBU_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    const DPP_PBU_PORT_TH_PARA_T &p = *p_para;
    // Each row is {value, upper bound}, checked in table order with 0 as lower bound; class 7 is
    // capped first, so every later bound has itself passed: cos7 = 1000 with cos6 = 1200 fails on
    // the cos6 row, while 1000, 900, 900, ... passes, giving cos0 <= cos1 <= ... <= cos7 <= 16380.
    const uint32_t limits[][2] = {
        {p.lif_th, DPP_PBU_TH_MAX},           {p.lif_prv, DPP_PBU_TH_MAX},          {p.idma_prv, DPP_PBU_TH_MAX},
        {p.idma_th_cos7, DPP_PBU_TH_MAX},     {p.idma_th_cos6, p.idma_th_cos7},     {p.idma_th_cos5, p.idma_th_cos6},
        {p.idma_th_cos4, p.idma_th_cos5},     {p.idma_th_cos3, p.idma_th_cos4},     {p.idma_th_cos2, p.idma_th_cos3},
        {p.idma_th_cos1, p.idma_th_cos2},     {p.idma_th_cos0, p.idma_th_cos1},
    };
    for (const auto &l : limits) {
        // The first failing row returns its status, and nothing has been written by then.
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, l[0], 0, l[1])) {
            return rc;
        }
    }
    // One write of the whole record at entry port_id; no field is converted or reordered on the
    // way.
    DPP_STATUS rc = dpp_reg_write(dev, NPPU_PBU_CFG_MEMID_0_PBU_FC_IDMATH_RAMr, 0, port_id, p_para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_pbu_port_th_get(DPP_DEV_T *dev, uint32_t port_id, DPP_PBU_PORT_TH_PARA_T *p_para)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, port_id, 0, DPP_PBU_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // The whole record of entry port_id is read straight into *p_para.
    DPP_STATUS rc = dpp_reg_read(dev, NPPU_PBU_CFG_MEMID_0_PBU_FC_IDMATH_RAMr, 0, port_id, p_para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    return DPP_OK;
}

/* The class thresholds must not fall with the array index. */
DPP_STATUS dpp_pbu_port_cos_th_set(DPP_DEV_T *dev, uint32_t port_id, DPP_PBU_PORT_COS_TH_PARA_T *p_para)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, port_id, 0, DPP_PBU_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t entry = 0;
    // A port without a MAC-side entry is only logged; the status stays DPP_OK, so the return alone
    // does not tell a skipped port from a written one.
    if (!dpp_pbu_mac_entry(port_id, &entry)) {
        VEXA_COMM_TRACE_DEV_ERROR(dev_id, "dpp_pbu_port_cos_th_set: please check input port:%d !!!!!!\n",
                                  static_cast<int>(port_id));
        return DPP_OK;
    }
    // cos_th[0] is only capped; each later element must lie between its predecessor and 16380, so
    // {100, 200, 200, ...} passes and {300, 200, ...} fails at j = 1.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_para->cos_th[0], 0, DPP_PBU_TH_MAX)) {
        return rc;
    }
    for (uint32_t j = 1; j < 8; j++) {
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, p_para->cos_th[j], p_para->cos_th[j - 1], DPP_PBU_TH_MAX)) {
            return rc;
        }
    }
    // The mapped entry is used, not port_id: port 113 writes entry 56.
    DPP_STATUS rc = dpp_reg_write(dev, NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAMr, 0, entry, p_para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_pbu_port_cos_th_get(DPP_DEV_T *dev, uint32_t port_id, DPP_PBU_PORT_COS_TH_PARA_T *p_para)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, port_id, 0, DPP_PBU_PORT_ID_MAX)) {
        return rc;
    }
    if (p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t entry = 0;
    if (!dpp_pbu_mac_entry(port_id, &entry)) {
        // The caller's record is left exactly as passed in, and nothing is logged.
        return DPP_OK;
    }
    DPP_STATUS rc = dpp_reg_read(dev, NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAMr, 0, entry, p_para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    return DPP_OK;
}

DPP_STATUS dpp_pbu_pfc_delay_time_set(DPP_DEV_T *dev, uint64_t delayTime)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // The value is split into halves: 0x100000002 gives high 1 and low 2, and the high half is
    // written first.
    DPP_NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIME_T high = {static_cast<uint32_t>(delayTime >> 32)};
    DPP_NPPU_PBU_CFG_CFG_PFC_RDY_LOW_TIME_T low = {static_cast<uint32_t>(delayTime)};
    DPP_STATUS rc = dpp_reg_write(dev, NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIMEr, 0, 0, &high);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    rc = dpp_reg_write(dev, NPPU_PBU_CFG_CFG_PFC_RDY_LOW_TIMEr, 0, 0, &low);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_pbu_pfc_delay_time_get(DPP_DEV_T *dev, uint64_t *delayTime)
{
    if (dev == nullptr || delayTime == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    DPP_NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIME_T high = {};
    DPP_NPPU_PBU_CFG_CFG_PFC_RDY_LOW_TIME_T low = {};
    // Each half has its own access, high first; VEXA_COMM_COUNTER64_BUILD joins them into
    // *delayTime only after both reads succeed, so on a failure *delayTime is untouched.
    DPP_STATUS rc = dpp_reg_read(dev, NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIMEr, 0, 0, &high);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    rc = dpp_reg_read(dev, NPPU_PBU_CFG_CFG_PFC_RDY_LOW_TIMEr, 0, 0, &low);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    *delayTime = VEXA_COMM_COUNTER64_BUILD(high.cfg_pfc_rdy_high_time, low.cfg_pfc_rdy_low_time);
    return DPP_OK;
}

} /* extern "C" */
