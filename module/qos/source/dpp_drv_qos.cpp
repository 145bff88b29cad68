/*
 * Exported QoS API.  Each call resolves the caller's device, checks its
 * arguments and hands over to the firmware (SE ids, shaping, tail-drop
 * thresholds) or to the ETM register routines (credit links, read-backs).
 * The slot and vport select the device only: the scheduler tree is shared
 * by every function of the adapter.
 */
#include "dpp_drv_qos.h"

#include "dpp_agent_channel.h"
#include "dpp_api.h"
#include "dpp_stat_car.h"
#include "dpp_tm.h"

namespace {

// Bound passed to VEXA_CHECK_INDEX for the level of an SE id request. The packed id keeps the
// level in a 4-bit field (see dpp_gsch_level), so this check is narrower than the field.
constexpr uint32_t k_qos_level_max = 7;
// Bound for the scheduler type carried in flags. FLOW_SCHE is the one type whose request carries
// numq.
constexpr uint32_t k_qos_flags_max = SCHE_TYPE;

/* gsch_id fields as the firmware packs them */
constexpr uint32_t dpp_gsch_level(uint64_t gsch_id) { return static_cast<uint32_t>(gsch_id >> 28) & 0xFu; }
// Worked example: gsch_id 0x35000012 gives level 3 (bits 28..31) and type 5 (bits 24..27). These
// are the values the delete call hands back to the firmware.
constexpr uint32_t dpp_gsch_type(uint64_t gsch_id) { return static_cast<uint32_t>(gsch_id >> 24) & 0xFu; }
// Same example: the SE id is 0x0012. Bits 16..23 and 32..55 are never read, and bits 56..63 are
// what dpp_gsch_refused tests.
constexpr uint32_t dpp_gsch_se_id(uint64_t gsch_id) { return static_cast<uint32_t>(gsch_id) & 0xFFFFu; }
/* a refusal carries its code in the top byte */
constexpr bool dpp_gsch_refused(uint64_t gsch_id) { return (gsch_id >> 56) != 0; }

} // namespace

extern "C" {

// Runs the common entry, which looks up the device, then checks port, level and flags and asks the
// firmware for SE ids. The output is written only after both the channel call and the refusal test
// pass, so any failure leaves the caller's variable untouched.
DPP_STATUS dpp_cosq_gsch_id_add(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint32_t numq, uint32_t level,
                                uint32_t flags, uint64_t *p_gsch_id)
{
    DPP_DEV_T dev = {};
    // A failing entry returns its status unchanged before any argument is examined, so a bad
    // pf_info is reported ahead of a bad index.
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp_port, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(level, 0, k_qos_level_max)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flags, 0, k_qos_flags_max)) {
        return rc;
    }
    // Checked after the indexes, so a call with both a bad index and a null output reports the
    // index.
    if (p_gsch_id == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }

    /* only a flow scheduler asks for several ids */
    uint64_t gsch_id = 0;
    // Example: flags FLOW_SCHE with numq 8 asks for 8 ids, while any other type with numq 8 asks
    // for 1. The vport from pf_info goes with the request.
    DPP_STATUS rc = dpp_agent_channel_tm_seid_request(&dev, pp_port, pf_info->vport, level, flags,
                                                      flags == FLOW_SCHE ? numq : 1, &gsch_id);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_agent_channel_tm_seid_request");
    }
    // A refusal still arrives with DPP_OK from the channel; only the top byte marks it, e.g. 0x01
    // in 0x0100000000000000. The code is logged, and the caller sees plain DPP_ERR.
    if (dpp_gsch_refused(gsch_id)) {
        VEXA_COMM_TRACE_ERROR("[%s] slot: %u vport: 0x%04x gsch_id: 0x%016llx refused.\n", __func__,
                              static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport),
                              static_cast<unsigned long long>(gsch_id));
        return DPP_ERR;
    }
    *p_gsch_id = gsch_id;
    // Success is reported through dpp_api_success under this function's name.
    return dpp_api_success(pf_info, __func__);
}

/* The firmware frees the whole block allocated at the id; the count
 * passed is always 1. */
DPP_STATUS dpp_cosq_gsch_id_delete(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint64_t gsch_id)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp_port, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    // The packed id is not validated here. Level, type and SE id are cut from it as shown above
    // and sent with a count of 1 and the vport from pf_info.
    DPP_STATUS rc = dpp_agent_channel_tm_seid_release(&dev, pp_port, pf_info->vport, dpp_gsch_level(gsch_id),
                                                      dpp_gsch_type(gsch_id), 1, dpp_gsch_se_id(gsch_id));
    // The firmware status and callee name go to dpp_api_done, whose return becomes the call's
    // result.
    return dpp_api_done(pf_info, &dev, rc, "dpp_agent_channel_tm_seid_release", DPP_API_HERE);
}

// Same shape as the add: checks, one firmware query for the port's base node, the top-byte refusal
// test, then the output written only on success.
DPP_STATUS dpp_sch_base_node_get(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint64_t *p_gsch_id)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp_port, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    if (p_gsch_id == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint64_t gsch_id = 0;
    DPP_STATUS rc = dpp_agent_channel_tm_base_node_get(&dev, pp_port, pf_info->vport, &gsch_id);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_agent_channel_tm_base_node_get");
    }
    if (dpp_gsch_refused(gsch_id)) {
        VEXA_COMM_TRACE_ERROR("[%s] slot: %u vport: 0x%04x gsch_id: 0x%016llx refused.\n", __func__,
                              static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport),
                              static_cast<unsigned long long>(gsch_id));
        return DPP_ERR;
    }
    *p_gsch_id = gsch_id;
    return dpp_api_success(pf_info, __func__);
}

// Four range checks run in order and the first failure is returned. Nothing reaches the ETM unless
// all four pass.
DPP_STATUS dpp_crdt_se_pp_link_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t pp_id, uint32_t weight,
                                   uint32_t sp_mapping)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(se_id, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp_id, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(weight, 0, DPP_TM_SCH_WEIGHT_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(sp_mapping, 0, DPP_TM_SCH_SP_8)) {
        return rc;
    }
    // Unlike the SE id calls, links are written by the ETM register routine rather than through
    // the firmware channel.
    DPP_STATUS rc = dpp_tm_crdt_se_pp_link_set(&dev, se_id, pp_id, weight, sp_mapping);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_crdt_se_pp_link_set", DPP_API_HERE);
}

// As dpp_crdt_se_pp_link_set, but the link target is another SE, so se_linkid is checked against
// the SE id range instead of the port range.
DPP_STATUS dpp_crdt_se_link_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t se_linkid, uint32_t se_weight,
                                uint32_t se_sp)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(se_id, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(se_linkid, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(se_weight, 0, DPP_TM_SCH_WEIGHT_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(se_sp, 0, DPP_TM_SCH_SP_8)) {
        return rc;
    }
    DPP_STATUS rc = dpp_tm_crdt_se_link_set(&dev, se_id, se_linkid, se_weight, se_sp);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_crdt_se_link_set", DPP_API_HERE);
}

/* The link write checks its own arguments. */
DPP_STATUS dpp_crdt_flow_link_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t c_linkid, uint32_t c_weight,
                                  uint32_t c_sp, uint32_t mode, uint32_t e_linkid, uint32_t e_weight, uint32_t e_sp)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // Every argument goes through unchecked here, including mode and both links' ids, weights and
    // SPs.
    DPP_STATUS rc =
        dpp_tm_crdt_flow_link_set(&dev, flow_id, c_linkid, c_weight, c_sp, mode, e_linkid, e_weight, e_sp);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_crdt_flow_link_set", DPP_API_HERE);
}

// Each end of the range is checked on its own. How id_s relates to id_e is left to the register
// routine.
DPP_STATUS dpp_crdt_del_flow_link_set(DPP_PF_INFO_T *pf_info, uint32_t id_s, uint32_t id_e)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id_s, 0, DPP_TM_FLOW_LINK_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id_e, 0, DPP_TM_FLOW_LINK_ID_MAX)) {
        return rc;
    }
    DPP_STATUS rc = dpp_tm_crdt_del_flow_link_set(&dev, id_s, id_e);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_crdt_del_flow_link_set", DPP_API_HERE);
}

// The SE link variant: the same two checks, but against the SE id range.
DPP_STATUS dpp_crdt_del_se_link_set(DPP_PF_INFO_T *pf_info, uint32_t id_s, uint32_t id_e)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id_s, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id_e, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    DPP_STATUS rc = dpp_tm_crdt_del_se_link_set(&dev, id_s, id_e);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_crdt_del_se_link_set", DPP_API_HERE);
}

// Port shaping goes to the firmware. Only c_en is limited, to 0 or 1; cir and cbs are not
// range-checked.
DPP_STATUS dpp_port_shape_set(DPP_PF_INFO_T *pf_info, uint32_t pp_port, uint32_t cir, uint32_t cbs, uint32_t c_en)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp_port, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(c_en, 0, 1)) {
        return rc;
    }
    DPP_STATUS rc = dpp_agent_channel_tm_port_shape(&dev, pp_port, cir, cbs, c_en);
    return dpp_api_done(pf_info, &dev, rc, "dpp_agent_channel_tm_port_shape", DPP_API_HERE);
}

// Read-back through dpp_api_get. The lambda captures dev and pp_port by reference and reads the
// port's shaping into the record dpp_api_get passes it, so it must run within this call.
DPP_STATUS dpp_port_shape_get(DPP_PF_INFO_T *pf_info, uint32_t pp_port, DPP_TM_SHAPE_PP_PARA_T *p_para)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp_port, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    return dpp_api_get(pf_info, &dev, p_para, DPP_API_HERE, "dpp_tm_shape_pp_para_get",
                       [&](DPP_TM_SHAPE_PP_PARA_T *para) { return dpp_tm_shape_pp_para_get(&dev, pp_port, para); });
}

// No checks here: SE id, rates, bursts and db_en reach the firmware as given.
DPP_STATUS dpp_se_shape_set(DPP_PF_INFO_T *pf_info, uint32_t se_id, uint32_t pir, uint32_t pbs, uint32_t db_en,
                            uint32_t cir, uint32_t cbs)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    DPP_STATUS rc = dpp_agent_channel_tm_se_shape(&dev, se_id, pir, pbs, db_en, cir, cbs);
    return dpp_api_done(pf_info, &dev, rc, "dpp_agent_channel_tm_se_shape", DPP_API_HERE);
}

// Flow shaping is likewise unchecked here; cir/cbs and eir/ebs go to the firmware together with
// db_en.
DPP_STATUS dpp_flow_shape_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t cir, uint32_t cbs, uint32_t db_en,
                              uint32_t eir, uint32_t ebs)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    DPP_STATUS rc = dpp_agent_channel_tm_flow_shape(&dev, flow_id, cir, cbs, db_en, eir, ebs);
    return dpp_api_done(pf_info, &dev, rc, "dpp_agent_channel_tm_flow_shape", DPP_API_HERE);
}

// Flow and port are both range-checked before the congestion-avoidance queue-to-port map is
// written.
DPP_STATUS dpp_flow_map_port_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t port)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flow_id, 0, DPP_TM_FLOW_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    DPP_STATUS rc = dpp_tm_cgavd_q_map_pp_set(&dev, flow_id, port);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_cgavd_q_map_pp_set", DPP_API_HERE);
}

// Only flow_id is checked; the port comes back through dpp_api_get.
DPP_STATUS dpp_flow_map_port_get(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t *p_port)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flow_id, 0, DPP_TM_FLOW_ID_MAX)) {
        return rc;
    }
    return dpp_api_get(pf_info, &dev, p_port, DPP_API_HERE, "dpp_tm_cgavd_q_map_pp_get",
                       [&](uint32_t *port) { return dpp_tm_cgavd_q_map_pp_get(&dev, flow_id, port); });
}

/* A threshold of 0 drains the flow: the precondition of deleting its links. */
DPP_STATUS dpp_flow_td_th_set(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t td_th)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // The threshold is set through the firmware at QUEUE_LEVEL. Neither flow_id nor td_th is
    // range-checked here.
    DPP_STATUS rc = dpp_agent_channel_tm_td_set(&dev, QUEUE_LEVEL, flow_id, td_th);
    return dpp_api_done(pf_info, &dev, rc, "dpp_agent_channel_tm_td_set", DPP_API_HERE);
}

DPP_STATUS dpp_flow_td_th_get(DPP_PF_INFO_T *pf_info, uint32_t flow_id, uint32_t *p_td_th)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // Unlike the set, the read-back range-checks flow_id.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flow_id, 0, DPP_TM_FLOW_ID_MAX)) {
        return rc;
    }
    // Reads at QUEUE_LEVEL, the same level dpp_flow_td_th_set passes to the firmware.
    return dpp_api_get(pf_info, &dev, p_td_th, DPP_API_HERE, "dpp_tm_cgavd_td_th_get",
                       [&](uint32_t *td_th) { return dpp_tm_cgavd_td_th_get(&dev, QUEUE_LEVEL, flow_id, td_th); });
}

DPP_STATUS dpp_blk_size_set(DPP_PF_INFO_T *pf_info, uint32_t size)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // size goes to the register routine unchecked.
    DPP_STATUS rc = dpp_tm_cfgmt_blk_size_set(&dev, size);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_cfgmt_blk_size_set", DPP_API_HERE);
}

DPP_STATUS dpp_qmu_pfc_en_set(DPP_PF_INFO_T *pf_info, uint32_t pfc_en)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // Global PFC enable: only 0 or 1 pass the check.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pfc_en, 0, 1)) {
        return rc;
    }
    DPP_STATUS rc = dpp_tm_qmu_pfc_en_set(&dev, pfc_en);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_qmu_pfc_en_set", DPP_API_HERE);
}

DPP_STATUS dpp_qmu_pfc_en_get(DPP_PF_INFO_T *pf_info, uint32_t *p_pfc_en)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // Reads the global enable into *p_pfc_en through dpp_api_get; no other argument needs
    // checking.
    return dpp_api_get(pf_info, &dev, p_pfc_en, DPP_API_HERE, "dpp_tm_qmu_pfc_en_get",
                       [&](uint32_t *pfc_en) { return dpp_tm_qmu_pfc_en_get(&dev, pfc_en); });
}

// Per-port PFC: the port is checked against DPP_TM_PP_ID_MAX and the enable against 0..1 before
// the register write.
DPP_STATUS dpp_qmu_port_pfc_set(DPP_PF_INFO_T *pf_info, uint32_t port_id, uint32_t port_en)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_en, 0, 1)) {
        return rc;
    }
    DPP_STATUS rc = dpp_tm_qmu_port_pfc_set(&dev, port_id, port_en);
    return dpp_api_done(pf_info, &dev, rc, "dpp_tm_qmu_port_pfc_set", DPP_API_HERE);
}

DPP_STATUS dpp_qmu_port_pfc_get(DPP_PF_INFO_T *pf_info, uint32_t port_id, uint32_t *p_port_en)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    // The port's enable is read back through dpp_api_get after the same port check.
    return dpp_api_get(pf_info, &dev, p_port_en, DPP_API_HERE, "dpp_tm_qmu_port_pfc_get",
                       [&](uint32_t *port_en) { return dpp_tm_qmu_port_pfc_get(&dev, port_id, port_en); });
}

/* ---- CAR policers ------------------------------------------------------------------ */

/* car type passed to the firmware with a profile id */
constexpr uint32_t k_car_flags_max = 4;

/*
 * The firmware answers a profile id request with two words, the first
 * being the id's high half; a refusal carries its code in the top byte.
 */
DPP_STATUS dpp_car_profile_id_add(DPP_PF_INFO_T *pf_info, uint32_t flags, uint64_t *p_profile_id)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // flags is the CAR type, bound by k_car_flags_max, and is sent to the firmware with the
    // request.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flags, 0, k_car_flags_max)) {
        return rc;
    }
    if (p_profile_id == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint64_t reply = 0;
    DPP_STATUS rc = dpp_agent_channel_plcr_profileid_request(&dev, pf_info->vport, flags, &reply);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev.device_id, rc, "dpp_agent_channel_plcr_profileid_request");
    }
    /* the 8 reply bytes as they came: word 0 in the low half of reply */
    uint32_t first = static_cast<uint32_t>(reply);
    // The second reply word is the high 32 bits of reply.
    uint32_t second = static_cast<uint32_t>(reply >> 32);
    // Rebuilt from the two words so that, as stated above, the first word is the id's high half.
    // Example: words 0x00000001 and 0x00000005 pass, because the first word's top byte is 0.
    uint64_t profile_id = VEXA_COMM_COUNTER64_BUILD(first, second);
    // The refusal test reads the first word's top byte. For example, a first word of 0x02000000 is
    // refused, and *p_profile_id is left unchanged.
    if ((first >> 24) != 0) {
        VEXA_COMM_TRACE_ERROR("[%s] slot: %u vport: 0x%04x profile_id: 0x%016llx refused.\n", __func__,
                              static_cast<unsigned>(pf_info->slot), static_cast<unsigned>(pf_info->vport),
                              static_cast<unsigned long long>(profile_id));
        return DPP_ERR;
    }
    *p_profile_id = profile_id;
    return dpp_api_success(pf_info, __func__);
}

/* The firmware knows the id by its low 16 bits. */
DPP_STATUS dpp_car_profile_id_delete(DPP_PF_INFO_T *pf_info, uint32_t flags, uint64_t profile_id)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flags, 0, k_car_flags_max)) {
        return rc;
    }
    // Example: profile_id 0x0000000100000005 is released as 5. The upper 48 bits never reach the
    // firmware.
    DPP_STATUS rc = dpp_agent_channel_plcr_profileid_release(&dev, pf_info->vport, flags,
                                                             static_cast<uint32_t>(profile_id & 0xFFFFu));
    return dpp_api_done(pf_info, &dev, rc, "dpp_agent_channel_plcr_profileid_release", DPP_API_HERE);
}

/* The firmware writes the profile; the record travels unchanged and the
 * firmware judges its values. */
DPP_STATUS dpp_car_profile_cfg_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t pkt_sign, uint32_t profile_id,
                                   void *p_car_profile_cfg)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // The record's size and contents are not known here, so this null test is the only check
    // before the firmware call.
    if (p_car_profile_cfg == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_STATUS rc = dpp_agent_channel_plcr_car_rate(&dev, car_type, pkt_sign, profile_id, p_car_profile_cfg);
    return dpp_api_done(pf_info, &dev, rc, "dpp_agent_channel_plcr_car_rate", DPP_API_HERE);
}

DPP_STATUS dpp_car_profile_cfg_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t pkt_sign, uint32_t profile_id,
                                   void *p_car_profile_cfg)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // Read through the CAR statistics routine; this wrapper does not null-check p_car_profile_cfg.
    DPP_STATUS rc = dpp_stat_car_profile_cfg_get(&dev, car_type, pkt_sign, profile_id, p_car_profile_cfg);
    return dpp_api_done(pf_info, &dev, rc, "dpp_stat_car_profile_cfg_get", DPP_API_HERE);
}

DPP_STATUS dpp_car_queue_cfg_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id, uint32_t drop_flag,
                                 uint32_t plcr_en, uint32_t profile_id)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // Queue policing configuration goes to the CAR statistics routine with no checks added here.
    DPP_STATUS rc = dpp_stat_car_queue_cfg_set(&dev, car_type, flow_id, drop_flag, plcr_en, profile_id);
    return dpp_api_done(pf_info, &dev, rc, "dpp_stat_car_queue_cfg_set", DPP_API_HERE);
}

DPP_STATUS dpp_car_queue_cfg_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id, uint32_t *p_drop_flag,
                                 uint32_t *p_plcr_en, uint32_t *p_profile_id)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // The three outputs are passed straight to the CAR statistics routine, which fills them.
    DPP_STATUS rc = dpp_stat_car_queue_cfg_get(&dev, car_type, flow_id, p_drop_flag, p_plcr_en, p_profile_id);
    return dpp_api_done(pf_info, &dev, rc, "dpp_stat_car_queue_cfg_get", DPP_API_HERE);
}

DPP_STATUS dpp_car_queue_map_set(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id, uint32_t map_flow_id,
                                 uint32_t map_sp)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // The queue map write adds no checks; car_type, both flow ids and map_sp go through as given.
    DPP_STATUS rc = dpp_stat_car_queue_map_set(&dev, car_type, flow_id, map_flow_id, map_sp);
    return dpp_api_done(pf_info, &dev, rc, "dpp_stat_car_queue_map_set", DPP_API_HERE);
}

DPP_STATUS dpp_car_queue_map_get(DPP_PF_INFO_T *pf_info, uint32_t car_type, uint32_t flow_id,
                                 uint32_t *p_map_flow_id, uint32_t *p_map_sp)
{
    DPP_DEV_T dev = {};
    if (DPP_STATUS rc = dpp_api_enter(pf_info, &dev, DPP_API_HERE)) {
        return rc;
    }
    // Map read-back: both output pointers go straight to the CAR statistics routine.
    DPP_STATUS rc = dpp_stat_car_queue_map_get(&dev, car_type, flow_id, p_map_flow_id, p_map_sp);
    return dpp_api_done(pf_info, &dev, rc, "dpp_stat_car_queue_map_get", DPP_API_HERE);
}

} /* extern "C" */
