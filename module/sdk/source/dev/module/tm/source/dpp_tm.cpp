/*
 * Traffic manager (ETM) credit, threshold and PFC registers.
 *
 * Every credit-table sequence here is a series of single register accesses
 * through the firmware; the hardware's own handshakes (CFG_STATE, the
 * delete command's busy bit, the in-scheduler flags) are polled with busy
 * waits.  Nothing is locked except the PFC mask read-modify-write: two
 * callers setting bits of one mask word would otherwise lose one update.
 */
#include "dpp_tm.h"

#include "dpp_reg_api.h"

namespace {

// Bounds both hardware polls: 30 reads with a 5 ms delay after each, about 150 ms, before
// dpp_tm_crdt_idle_check or dpp_tm_crdt_del_cmd_idle gives up with DPP_ERR.
constexpr uint32_t k_tm_crdt_idle_rounds = 30;     /* CFG_STATE and delete-command polls */
constexpr uint32_t k_tm_crdt_idle_wait_ms = 5;
// Up to 300 in-scheduler checks 1 ms apart, about 300 ms, before dpp_tm_crdt_del_link_set issues
// the delete regardless.
constexpr uint32_t k_tm_del_ins_rounds = 300;      /* waiting for a link to leave its scheduler */
constexpr uint32_t k_tm_del_ins_wait_ms = 1;
// Waited after each port weight or priority write before the value is read back.
constexpr uint32_t k_tm_pp_para_wait_ms = 10;      /* port weight/priority settle time */
// Applied after the C link write and again after the optional E link write, so every flow link
// write costs at least 10 ms.
constexpr uint32_t k_tm_flow_link_wait_ms = 5;

// Threshold registers count in units of 8 SE ids: a threshold of 16 marks id 128.
constexpr uint32_t k_tm_th_unit = 8;               /* SE ids per threshold unit */
// Fixed split of the SE id space: FQ bands lie below 0x4000, and SP and WFQ bands start at 0x4000
// plus their thresholds.
constexpr uint32_t k_tm_sp_start = 0x4000;         /* first SP id; FQ types lie below */
// Port p sits in the mask register chosen by p / 32, at bit p % 32.
constexpr uint32_t k_tm_pfc_mask_ports = 32;       /* ports per PFC mask register */

constexpr uint32_t k_tm_blk_size_256 = 256;
constexpr uint32_t k_tm_blk_size_512 = 512;
constexpr uint32_t k_tm_blk_size_1024 = 1024;

/* The link that must also leave the scheduler before a flow link index
 * goes: a C link's E link.  An E link index has none inside the table. */
constexpr bool dpp_tm_flow_link_has_pair(uint32_t id)
{
    // C links are 0..9215 and pair with id + 9216; E links 9216..18431 return false. SE delete ids
    // never reach this test because dpp_tm_crdt_ins_get branches off earlier.
    return id < DPP_TM_FLOW_NUM;
}

/* 1 in *p_in_use while the link (or, for a C link, its E link too) is
 * still in a scheduler. */
[[nodiscard]] DPP_STATUS dpp_tm_crdt_ins_get(DPP_DEV_T *dev, uint32_t id, uint32_t *p_in_use)
{
    // dev is dereferenced unchecked; callers pass a device and an id already bounded by
    // dpp_tm_crdt_del_link_set.
    uint32_t dev_id = dev->device_id;
    // Delete ids from 18432 up name SEs: id 18500 reads the SE in-scheduler entry of SE 68.
    if (id >= DPP_TM_SE_DEL_ID_BASE) {
        DPP_ETM_CRDT_SE_INS_TBL_T se_ins = {};
        DPP_STATUS rc = dpp_reg_read(dev, ETM_CRDT_SE_INS_TBLr, 0, id - DPP_TM_SE_DEL_ID_BASE, &se_ins);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
        }
        *p_in_use = se_ins.se_ins_flag;
        return DPP_OK;
    }

    DPP_ETM_CRDT_FLOWQUE_INS_TBL_T ins = {};
    DPP_STATUS rc = dpp_reg_read(dev, ETM_CRDT_FLOWQUE_INS_TBLr, 0, id, &ins);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    DPP_ETM_CRDT_FLOWQUE_INS_TBL_T pair_ins = {};
    // For a C link such as id 100, entry 9316 is read as well. For an E link pair_ins stays zero,
    // so only the link's own flag counts.
    if (dpp_tm_flow_link_has_pair(id)) {
        rc = dpp_reg_read(dev, ETM_CRDT_FLOWQUE_INS_TBLr, 0, id + DPP_TM_FLOW_NUM, &pair_ins);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
        }
    }
    *p_in_use = (ins.flowque_ins != 0 || pair_ins.flowque_ins != 0) ? 1 : 0;
    return DPP_OK;
}

// Issues one delete command once the command register is free. The link id is not range-checked
// here.
[[nodiscard]] DPP_STATUS dpp_tm_crdt_del_cmd_issue(DPP_DEV_T *dev, uint32_t id)
{
    uint32_t dev_id = dev->device_id;
    // The register holds one command at a time, so the previous one must finish first. The new
    // command is not awaited here; the next issue or dpp_tm_crdt_del_cmd_idle sees it.
    DPP_STATUS rc = dpp_tm_crdt_del_cmd_idle(dev);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_del_cmd_idle");
    }
    // Written with busy 0 and flow_alt_cmd 1, naming the link by its delete id.
    const DPP_ETM_CRDT_FLOW_DEL_CMD_T cmd = {
        .flow_del_busy = 0,
        .flow_alt_cmd = 1,
        .flow_alt_ind = id,
    };
    rc = dpp_reg_write(dev, ETM_CRDT_FLOW_DEL_CMDr, 0, 0, &cmd);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

} // namespace

extern "C" {

DPP_STATUS dpp_tm_crdt_wfqsp_get(DPP_DEV_T *dev, DPP_TM_CRDT_SPWFQ_START_NUM_T *p_start)
{
    if (dev == nullptr || p_start == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;

    // Four threshold registers carry the band bounds, a pair in each except SP; all nine starts
    // are derived from them without further reads.
    DPP_ETM_CRDT_TH_SP_T th_sp = {};
    DPP_ETM_CRDT_TH_WFQ_FQ_T th_wfq_fq = {};
    DPP_ETM_CRDT_TH_WFQ2_FQ2_T th_wfq2_fq2 = {};
    DPP_ETM_CRDT_TH_WFQ4_FQ4_T th_wfq4_fq4 = {};
    DPP_STATUS rc = dpp_reg_read(dev, ETM_CRDT_TH_SPr, 0, 0, &th_sp);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    rc = dpp_reg_read(dev, ETM_CRDT_TH_WFQ_FQr, 0, 0, &th_wfq_fq);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    rc = dpp_reg_read(dev, ETM_CRDT_TH_WFQ2_FQ2r, 0, 0, &th_wfq2_fq2);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    rc = dpp_reg_read(dev, ETM_CRDT_TH_WFQ4_FQ4r, 0, 0, &th_wfq4_fq4);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }

    /* fields are at most 16 bits: the products fit */
    p_start->start_num_fq = 0;
    // FQ bands count from 0 and WFQ bands from 0x4000. For example, th_fq 16 gives start_num_fq2
    // 128, and th_sp 10 gives start_num_wfq 80 + 0x4000 = 16464.
    p_start->start_num_fq2 = th_wfq_fq.th_fq * k_tm_th_unit;
    p_start->start_num_fq4 = th_wfq2_fq2.th_fq2 * k_tm_th_unit;
    p_start->start_num_fq8 = th_wfq4_fq4.th_fq4 * k_tm_th_unit;
    p_start->start_num_sp = k_tm_sp_start;
    p_start->start_num_wfq = th_sp.th_sp * k_tm_th_unit + k_tm_sp_start;
    p_start->start_num_wfq2 = th_wfq_fq.th_wfq * k_tm_th_unit + k_tm_sp_start;
    p_start->start_num_wfq4 = th_wfq2_fq2.th_wfq2 * k_tm_th_unit + k_tm_sp_start;
    p_start->start_num_wfq8 = th_wfq4_fq4.th_wfq4 * k_tm_th_unit + k_tm_sp_start;
    return DPP_OK;
}

/* The first bound above se_id decides its type and member count. */
DPP_STATUS dpp_tm_crdt_sch_type_get(DPP_DEV_T *dev, uint32_t se_id, uint32_t *p_num, uint32_t *p_type)
{
    if (dev == nullptr || p_num == nullptr || p_type == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(se_id, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    // The thresholds are read from hardware on every call, so the answer follows the current
    // register values.
    DPP_TM_CRDT_SPWFQ_START_NUM_T start = {};
    DPP_STATUS rc = dpp_tm_crdt_wfqsp_get(dev, &start);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_tm_crdt_wfqsp_get");
    }

    struct bound {
        uint32_t below;
        uint32_t num;
        uint32_t type;
    };
    // Bands are listed in ascending id order and the first bound above se_id wins. With th_fq 16,
    // se_id 100 is FQ with 1 member; with start_num_wfq 16464, se_id 0x4000 is SP. The result
    // assumes the thresholds keep this order.
    const bound order[] = {
        {start.start_num_fq2, 1, DPP_TM_CRDT_SCH_FQ},   {start.start_num_fq4, 2, DPP_TM_CRDT_SCH_FQ2},
        {start.start_num_fq8, 4, DPP_TM_CRDT_SCH_FQ4},  {k_tm_sp_start, 8, DPP_TM_CRDT_SCH_FQ8},
        {start.start_num_wfq, 1, DPP_TM_CRDT_SCH_SP},   {start.start_num_wfq2, 1, DPP_TM_CRDT_SCH_WFQ},
        {start.start_num_wfq4, 2, DPP_TM_CRDT_SCH_WFQ2}, {start.start_num_wfq8, 4, DPP_TM_CRDT_SCH_WFQ4},
    };
    // Ids at or above start_num_wfq8 pass every bound and fall through to WFQ8 with 8 members.
    for (const bound &b : order) {
        if (se_id < b.below) {
            *p_num = b.num;
            *p_type = b.type;
            return DPP_OK;
        }
    }
    *p_num = 8;
    *p_type = DPP_TM_CRDT_SCH_WFQ8;
    return DPP_OK;
}

DPP_STATUS dpp_tm_crdt_idle_check(DPP_DEV_T *dev)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // cfg_state 1 means busy; any other value counts as idle.
    for (uint32_t i = 0; i < k_tm_crdt_idle_rounds; i++) {
        DPP_ETM_CRDT_CFG_STATE_T state = {};
        DPP_STATUS rc = dpp_reg_read(dev, ETM_CRDT_CFG_STATEr, 0, 0, &state);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
        }
        // The delay follows every read, even the one that finds the tables idle, so each call
        // costs at least 5 ms.
        vexa_comm_delay(k_tm_crdt_idle_wait_ms);
        if (state.cfg_state != 1) {
            return DPP_OK;
        }
    }
    VEXA_COMM_TRACE_ERROR("crdt rw time out\n");
    return DPP_ERR;
}

/*
 * Every member entry of a multi-entry SE gets the same parent, weight and
 * priority.  The last members of an SE near the end of the id space lie
 * beyond the table: the register access refuses those and the members
 * already written stay.
 */
DPP_STATUS dpp_tm_crdt_se_link_wr(DPP_DEV_T *dev, uint32_t se_id, DPP_TM_SCH_SE_PARA_T *para)
{
    if (dev == nullptr || para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // All checks run before any register access, so a rejected call writes nothing.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->se_weight, 0, DPP_TM_SCH_WEIGHT_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->se_sp, 0, DPP_TM_SCH_SP_8)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(se_id, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    // A parent above 25600 must be a PP link id 32640..32703; 25600 and below must be an SE id
    // 0..25599, which 25600 itself fails.
    if (para->se_linkid > DPP_TM_SE_ID_MAX + 1) {
        if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->se_linkid, DPP_TM_PP_LINKID_PORT0, DPP_TM_PP_LINKID_PORT63)) {
            return rc;
        }
    } else if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->se_linkid, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }

    uint32_t num = 0;
    uint32_t type = 0;
    // The member count decides how many consecutive entries are written: an SE in a WFQ4 band gets
    // entries se_id..se_id+3.
    DPP_STATUS rc = dpp_tm_crdt_sch_type_get(dev, se_id, &num, &type);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_sch_type_get");
    }

    // se_insw is cleared and cp_token_en is forced to 1, whatever para carries.
    const DPP_ETM_CRDT_SE_PARA_TBL_T entry = {
        .se_insw = 0,
        .se_link = para->se_linkid,
        .cp_token_en = 1,
        .se_w = para->se_weight,
        .se_pri = para->se_sp,
    };
    for (uint32_t i = 0; i < num; i++) {
        rc = dpp_reg_write(dev, ETM_CRDT_SE_PARA_TBLr, 0, se_id + i, &entry);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_crdt_se_link_set(DPP_DEV_T *dev, uint32_t se_id, uint32_t se_linkid, uint32_t se_weight,
                                   uint32_t se_sp)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // cp_token_en is set here only to fill the struct; dpp_tm_crdt_se_link_wr writes 1 regardless.
    DPP_TM_SCH_SE_PARA_T para = {
        .se_linkid = se_linkid,
        .cp_token_en = 0,
        .se_weight = se_weight,
        .se_sp = se_sp,
    };
    DPP_STATUS rc = dpp_tm_crdt_se_link_wr(dev, se_id, &para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_tm_crdt_se_link_wr");
    }
    return DPP_OK;
}

/*
 * The port's weight and priority registers are written once the credit
 * tables are idle and read back after they settle; the weight field is 7
 * bits, so a larger weight shows up here as a mismatch.
 */
DPP_STATUS dpp_tm_crdt_pp_para_set(DPP_DEV_T *dev, uint32_t pp_id, uint32_t weight, uint32_t sp)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp_id, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }

    // Each register write first waits for the credit tables to be idle; the second idle check
    // covers the priority write.
    DPP_STATUS rc = dpp_tm_crdt_idle_check(dev);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_idle_check");
    }
    // The weight is written as passed; pp_id is the only argument range-checked here.
    const DPP_ETM_CRDT_PP_WEIGHT_T wt_weight = {.pp_weight = weight};
    rc = dpp_reg_write(dev, ETM_CRDT_PP_WEIGHTr, 0, pp_id, &wt_weight);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    vexa_comm_delay(k_tm_pp_para_wait_ms);
    DPP_ETM_CRDT_PP_WEIGHT_T rd_weight = {};
    rc = dpp_reg_read(dev, ETM_CRDT_PP_WEIGHTr, 0, pp_id, &rd_weight);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // A mismatch returns DPP_ERR before the priority register is touched.
    if (rd_weight.pp_weight != weight) {
        VEXA_COMM_TRACE_ERROR("dpp_tm_crdt_pp_para_set pp[0x%x] wt_pp_weight[0x%x] rd_pp_weight[0x%x]\n", pp_id,
                              weight, rd_weight.pp_weight);
        return DPP_ERR;
    }

    rc = dpp_tm_crdt_idle_check(dev);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_idle_check");
    }
    const DPP_ETM_CRDT_PP_CFG_T wt_cfg = {.pp_cfg = sp};
    rc = dpp_reg_write(dev, ETM_CRDT_PP_CFGr, 0, pp_id, &wt_cfg);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    vexa_comm_delay(k_tm_pp_para_wait_ms);
    DPP_ETM_CRDT_PP_CFG_T rd_cfg = {};
    rc = dpp_reg_read(dev, ETM_CRDT_PP_CFGr, 0, pp_id, &rd_cfg);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // The priority read-back must match exactly, or the call returns DPP_ERR.
    if (rd_cfg.pp_cfg != sp) {
        VEXA_COMM_TRACE_ERROR("dpp_tm_crdt_pp_para_set pp[0x%x] wt_pp_cfg[0x%x] rd_pp_cfg[0x%x]\n", pp_id, sp,
                              rd_cfg.pp_cfg);
        return DPP_ERR;
    }
    return DPP_OK;
}

/* The SE's own entry names the port with weight and priority 0: the
 * port keeps its weight and priority in its own registers. */
DPP_STATUS dpp_tm_crdt_se_pp_link_set(DPP_DEV_T *dev, uint32_t se_id, uint32_t pp_id, uint32_t weight, uint32_t sp)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(se_id, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp_id, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(weight, 0, DPP_TM_SCH_WEIGHT_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(sp, 0, DPP_TM_SCH_SP_8)) {
        return rc;
    }

    // The SE entry is written first, then the port's registers; if the port step fails, the SE
    // stays linked to the port.
    DPP_STATUS rc = dpp_tm_crdt_se_link_set(dev, se_id, DPP_TM_PP_LINKID_PORT0 + pp_id, 0, 0);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_se_link_set");
    }
    rc = dpp_tm_crdt_pp_para_set(dev, pp_id, weight, sp);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_pp_para_set");
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_crdt_flow_link_wr(DPP_DEV_T *dev, uint32_t flow_id, DPP_TM_SCH_FLOW_PARA_T *para)
{
    if (dev == nullptr || para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // E parameters are validated even when mode 0 leaves them unused. Both link ids must be SE
    // ids, so a flow cannot link straight to a port.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->c_weight, 0, DPP_TM_SCH_WEIGHT_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->e_weight, 0, DPP_TM_SCH_WEIGHT_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->c_sp, 0, DPP_TM_SCH_SP_8)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->e_sp, 0, DPP_TM_SCH_SP_8)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->mode, 0, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flow_id, 0, DPP_TM_FLOW_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->c_linkid, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(para->e_linkid, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }

    const DPP_ETM_CRDT_FLOWQUE_PARA_TBL_T c_link = {
        .flowque_link = para->c_linkid,
        .flowque_w = para->c_weight,
        .flowque_pri = para->c_sp,
    };
    // The C link entry sits at the flow id itself.
    DPP_STATUS rc = dpp_reg_write(dev, ETM_CRDT_FLOWQUE_PARA_TBLr, 0, flow_id, &c_link);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    vexa_comm_delay(k_tm_flow_link_wait_ms);

    if (para->mode == 1) {
        const DPP_ETM_CRDT_FLOWQUE_PARA_TBL_T e_link = {
            .flowque_link = para->e_linkid,
            .flowque_w = para->e_weight,
            .flowque_pri = para->e_sp,
        };
        // The E link lives 9216 entries further on: flow 10 uses entry 9226.
        rc = dpp_reg_write(dev, ETM_CRDT_FLOWQUE_PARA_TBLr, 0, flow_id + DPP_TM_FLOW_NUM, &e_link);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
        }
    }
    /* either way the flow gets the second settle time */
    vexa_comm_delay(k_tm_flow_link_wait_ms);
    return DPP_OK;
}

DPP_STATUS dpp_tm_crdt_flow_link_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t c_linkid, uint32_t c_weight,
                                     uint32_t c_sp, uint32_t mode, uint32_t e_linkid, uint32_t e_weight,
                                     uint32_t e_sp)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_TM_SCH_FLOW_PARA_T para = {
        .c_linkid = c_linkid,
        .c_weight = c_weight,
        .c_sp = c_sp,
        .mode = mode,
        .e_linkid = e_linkid,
        .e_weight = e_weight,
        .e_sp = e_sp,
    };
    DPP_STATUS rc = dpp_tm_crdt_flow_link_wr(dev, flow_id, &para);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_tm_crdt_flow_link_wr");
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_crdt_del_cmd_idle(DPP_DEV_T *dev)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Same 30-round, 5 ms polling as dpp_tm_crdt_idle_check, but on the delete command's busy bit,
    // with a delay after each read.
    for (uint32_t i = 0; i < k_tm_crdt_idle_rounds; i++) {
        DPP_ETM_CRDT_FLOW_DEL_CMD_T cmd = {};
        DPP_STATUS rc = dpp_reg_read(dev, ETM_CRDT_FLOW_DEL_CMDr, 0, 0, &cmd);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
        }
        vexa_comm_delay(k_tm_crdt_idle_wait_ms);
        if (cmd.flow_del_busy == 0) {
            return DPP_OK;
        }
    }
    VEXA_COMM_TRACE_ERROR("CRDT Del command busy!\n");
    return DPP_ERR;
}

/*
 * Delete one link: id is a flow link index (0..18431) or an SE id plus
 * 18432.  The link should first leave its scheduler; one that never does
 * (a flow shaped to rate 0 keeps its flag) is deleted anyway.  A flow's C
 * link takes its E link with it.
 */
DPP_STATUS dpp_tm_crdt_del_link_set(DPP_DEV_T *dev, uint32_t id)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // 44031 is the last SE delete id, 18432 + 25599.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id, 0, DPP_TM_DEL_ID_MAX)) {
        return rc;
    }

    // in_use starts at 1, so the trace below fires unless some check reports 0.
    uint32_t in_use = 1;
    for (uint32_t i = 0; i < k_tm_del_ins_rounds; i++) {
        DPP_STATUS rc = dpp_tm_crdt_ins_get(dev, id, &in_use);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_ins_get");
        }
        if (in_use == 0) {
            break;
        }
        vexa_comm_delay(k_tm_del_ins_wait_ms);
    }
    if (in_use != 0) {
        // Only a trace; the deletion goes ahead.
        VEXA_COMM_TRACE_ERROR("id: 0x%08x ins_flag is always 1 (Maybe it's because cir equal zero) !!!\n", id);
    }

    // The link itself goes first and its E link second, each command waiting for the register to
    // be free.
    DPP_STATUS rc = dpp_tm_crdt_del_cmd_issue(dev, id);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_del_cmd_issue");
    }
    // C link id 5 also deletes E link 9221; an E link id such as 9300 deletes only itself.
    if (id <= DPP_TM_FLOW_ID_MAX) {
        rc = dpp_tm_crdt_del_cmd_issue(dev, id + DPP_TM_FLOW_NUM);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_del_cmd_issue");
        }
    }
    return DPP_OK;
}

/*
 * A flow is deleted only once its tail-drop threshold is 0 (the caller
 * drains it first with dpp_flow_td_th_set); one queue of the range with a
 * threshold keeps the whole range.
 */
DPP_STATUS dpp_tm_crdt_del_flow_link_set(DPP_DEV_T *dev, uint32_t id_s, uint32_t id_e)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    // The range spans C and E link indices together.
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id_s, 0, DPP_TM_FLOW_LINK_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id_e, 0, DPP_TM_FLOW_LINK_ID_MAX)) {
        return rc;
    }
    // A single link is a valid range with id_s equal to id_e.
    if (id_e < id_s) {
        VEXA_COMM_TRACE_ERROR("Bad parameters!  id_s > id_e !\n");
        return DPP_ERR;
    }

    // All thresholds are checked before any deletion, so one non-zero threshold deletes nothing.
    for (uint32_t id = id_s; id <= id_e; id++) {
        uint32_t q_td_th = 0;
        DPP_STATUS rc = dpp_tm_cgavd_td_th_get(dev, QUEUE_LEVEL, id, &q_td_th);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_cgavd_td_th_get");
        }
        if (q_td_th != 0) {
            VEXA_COMM_TRACE_ERROR("queue TD_TH is not equal 0 !  q_td_th != 0 !\n");
            return DPP_ERR;
        }
    }
    // A failure partway through leaves the earlier links of the range deleted.
    for (uint32_t id = id_s; id <= id_e; id++) {
        DPP_STATUS rc = dpp_tm_crdt_del_link_set(dev, id);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_del_link_set");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_crdt_del_se_link_set(DPP_DEV_T *dev, uint32_t id_s, uint32_t id_e)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id_s, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(id_e, 0, DPP_TM_SE_ID_MAX)) {
        return rc;
    }
    if (id_e < id_s) {
        VEXA_COMM_TRACE_ERROR("Bad parameters!  id_s > id_e!\n");
        return DPP_ERR;
    }
    for (uint32_t id = id_s; id <= id_e; id++) {
        // SE 100 becomes delete id 18532.
        DPP_STATUS rc = dpp_tm_crdt_del_link_set(dev, id + DPP_TM_SE_DEL_ID_BASE);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_crdt_del_link_set");
        }
    }
    return DPP_OK;
}

/*
 * The firmware stores the port's committed rate as a credit weight and its
 * burst in credits; turn both back into the caller's units.
 */
DPP_STATUS dpp_tm_shape_pp_para_get(DPP_DEV_T *dev, uint32_t pp, DPP_TM_SHAPE_PP_PARA_T *p_para)
{
    if (dev == nullptr || p_para == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }

    // The credit value is one global register; the weight and the burst entries come from the
    // port's own table rows.
    DPP_ETM_QMU_QCFG_QSCH_CREDIT_VALUE_T credit = {};
    DPP_ETM_CRDT_PP_WEIGHT_RAM_T weight = {};
    DPP_ETM_CRDT_PP_CBS_SHAPE_EN_RAM_T cbs_en = {};
    DPP_STATUS rc = dpp_reg_read(dev, ETM_QMU_QCFG_QSCH_CREDIT_VALUEr, 0, 0, &credit);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    rc = dpp_reg_read(dev, ETM_CRDT_PP_WEIGHT_RAMr, 0, pp, &weight);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    rc = dpp_reg_read(dev, ETM_CRDT_PP_CBS_SHAPE_EN_RAMr, 0, pp, &cbs_en);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }

    // The weight is multiplied in 64 bits, then divided by 125: weight 1000 gives 745000 / 125 =
    // 5960.
    p_para->cir = static_cast<uint32_t>(static_cast<uint64_t>(weight.pp_c_weight) * 745 / 125);
    // Burst credits times the credit value, shifted down by 10: pp_cbs 64 with credit value 2048
    // gives 131072 >> 10 = 128.
    p_para->cbs = (cbs_en.pp_cbs * credit.qcfg_qsch_credit_value) >> 10;
    p_para->c_en = cbs_en.pp_c_shap_en;
    return DPP_OK;
}

DPP_STATUS dpp_tm_cgavd_td_byte_block_th_get(DPP_DEV_T *dev, uint32_t level, uint32_t id, uint32_t *p_raw)
{
    if (dev == nullptr || p_raw == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(level, QUEUE_LEVEL, SYS_LEVEL)) {
        return rc;
    }
    /* the three registers are one 29-bit field each: one word is the record */
    uint32_t raw = 0;
    DPP_STATUS rc = DPP_OK;
    // id is passed through unchecked here; the system level ignores it and reads entry 0.
    switch (level) {
    case QUEUE_LEVEL:
        rc = dpp_reg_read(dev, ETM_CGAVD_FLOW_TD_THr, 0, id, &raw);
        break;
    case PP_LEVEL:
        rc = dpp_reg_read(dev, ETM_CGAVD_PP_TD_THr, 0, id, &raw);
        break;
    default:
        rc = dpp_reg_read(dev, ETM_CGAVD_SYS_TD_THr, 0, 0, &raw);
        break;
    }
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
    }
    *p_raw = raw;
    return DPP_OK;
}

/*
 * In block mode the raw threshold counts blocks: raw is 29 bits and a
 * block up to 1024 bytes, so the product needs 64 bits before the shift
 * back to units of 1024 bytes.
 */
DPP_STATUS dpp_tm_cgavd_td_th_get(DPP_DEV_T *dev, uint32_t level, uint32_t id, uint32_t *p_th)
{
    if (dev == nullptr || p_th == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // p_th is zeroed right after this, so every later failure leaves 0 in it.
    uint32_t dev_id = dev->device_id;
    *p_th = 0;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(level, QUEUE_LEVEL, SYS_LEVEL)) {
        return rc;
    }
    if (level == QUEUE_LEVEL) {
        if (DPP_STATUS rc = VEXA_CHECK_INDEX(id, 0, DPP_TM_FLOW_ID_MAX)) {
            return rc;
        }
    } else if (level == PP_LEVEL) {
        if (DPP_STATUS rc = VEXA_CHECK_INDEX(id, 0, DPP_TM_PP_ID_MAX)) {
            return rc;
        }
    } else {
        VEXA_COMM_PRINT("sys:id is not to be checked!!\n");
        // The system level has a single threshold, so id is forced to 0 whatever was passed.
        id = 0;
    }

    uint32_t raw = 0;
    // raw is in the unit the mode register names: bytes in byte mode, blocks otherwise.
    DPP_STATUS rc = dpp_tm_cgavd_td_byte_block_th_get(dev, level, id, &raw);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_cgavd_td_byte_block_th_get");
    }
    DPP_ETM_CGAVD_CFGMT_BYTE_MODE_T mode = {};
    rc = dpp_reg_read(dev, ETM_CGAVD_CFGMT_BYTE_MODEr, 0, 0, &mode);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }

    // Byte mode: raw counts bytes, so 1048576 gives 1024.
    if (mode.cfgmt_byte_mode == 1) {
        *p_th = raw >> 10;
    } else if (mode.cfgmt_byte_mode == 0) {
        uint32_t blk_size = 0;
        // Block mode: 1000 blocks of 512 bytes give 512000 >> 10 = 500.
        rc = dpp_tm_cfgmt_blk_size_get(dev, &blk_size);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_tm_cfgmt_blk_size_get");
        }
        *p_th = static_cast<uint32_t>((static_cast<uint64_t>(raw) * blk_size) >> 10);
    } else {
        // Any mode value other than 0 or 1 returns DPP_ERR with *p_th left 0.
        VEXA_COMM_TRACE_ERROR("dpp_tm_cgavd_td_th_get err!!\n");
        return DPP_ERR;
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_cfgmt_blk_size_set(DPP_DEV_T *dev, uint32_t size)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_ETM_CFGMT_CFGMT_BLKSIZE_T blk = {};
    // Only 256, 512 and 1024 are accepted; any other size, 128 included, writes nothing and
    // returns DPP_ERR.
    switch (size) {
    case k_tm_blk_size_256:
        blk.cfgmt_blksize = DPP_ETM_BLK_SIZE_256_B;
        break;
    case k_tm_blk_size_512:
        blk.cfgmt_blksize = DPP_ETM_BLK_SIZE_512_B;
        break;
    case k_tm_blk_size_1024:
        blk.cfgmt_blksize = DPP_ETM_BLK_SIZE_1024_B;
        break;
    default:
        VEXA_COMM_TRACE_ERROR("dpp_tm_cfgmt_blk_size_set:TM set block size error!\n");
        return DPP_ERR;
    }
    DPP_STATUS rc = dpp_reg_write(dev, ETM_CFGMT_CFGMT_BLKSIZEr, 0, 0, &blk);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_cfgmt_blk_size_get(DPP_DEV_T *dev, uint32_t *p_size)
{
    if (dev == nullptr || p_size == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_ETM_CFGMT_CFGMT_BLKSIZE_T blk = {};
    DPP_STATUS rc = dpp_reg_read(dev, ETM_CFGMT_CFGMT_BLKSIZEr, 0, 0, &blk);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
    }
    // Every code other than the 512 and 1024 codes, the 128-byte code included, reads back as 256.
    switch (blk.cfgmt_blksize) {
    case DPP_ETM_BLK_SIZE_512_B:
        *p_size = k_tm_blk_size_512;
        break;
    case DPP_ETM_BLK_SIZE_1024_B:
        *p_size = k_tm_blk_size_1024;
        break;
    default:
        *p_size = k_tm_blk_size_256;
        break;
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_cgavd_q_map_pp_set(DPP_DEV_T *dev, uint32_t flow_id, uint32_t pp)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flow_id, 0, DPP_TM_FLOW_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pp, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    const DPP_ETM_CGAVD_PP_NUM_T pp_num = {.pp_num = pp};
    // One entry per flow holds the port that flow counts against; it is not read back.
    DPP_STATUS rc = dpp_reg_write(dev, ETM_CGAVD_PP_NUMr, 0, flow_id, &pp_num);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_cgavd_q_map_pp_get(DPP_DEV_T *dev, uint32_t flow_id, uint32_t *p_pp)
{
    if (dev == nullptr || p_pp == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(flow_id, 0, DPP_TM_FLOW_ID_MAX)) {
        return rc;
    }
    DPP_ETM_CGAVD_PP_NUM_T pp_num = {};
    DPP_STATUS rc = dpp_reg_read(dev, ETM_CGAVD_PP_NUMr, 0, flow_id, &pp_num);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
    }
    *p_pp = pp_num.pp_num;
    return DPP_OK;
}

DPP_STATUS dpp_tm_qmu_pfc_en_set(DPP_DEV_T *dev, uint32_t pfc_en)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(pfc_en, 0, 1)) {
        return rc;
    }
    const DPP_ETM_QMU_CFGMT_QMU_PFC_EN_T en = {.cfgmt_qmu_pfc_en = pfc_en};
    DPP_STATUS rc = dpp_reg_write(dev, ETM_QMU_CFGMT_QMU_PFC_ENr, 0, 0, &en);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_qmu_pfc_en_get(DPP_DEV_T *dev, uint32_t *p_pfc_en)
{
    if (dev == nullptr || p_pfc_en == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    DPP_ETM_QMU_CFGMT_QMU_PFC_EN_T en = {};
    DPP_STATUS rc = dpp_reg_read(dev, ETM_QMU_CFGMT_QMU_PFC_ENr, 0, 0, &en);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
    }
    *p_pfc_en = en.cfgmt_qmu_pfc_en;
    return DPP_OK;
}

/* Both mask registers are one 32-bit field, so one word is the record of
 * either; ports 0..31 sit in mask 1, 32..63 in mask 2. */
DPP_STATUS dpp_tm_qmu_port_pfc_set(DPP_DEV_T *dev, uint32_t port_id, uint32_t port_en)
{
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_en, 0, 1)) {
        return rc;
    }
    // Port 37 selects mask 2 with bit 1 << 5 = 0x20.
    uint32_t reg_no = port_id < k_tm_pfc_mask_ports ? ETM_QMU_CFGMT_QMU_PFC_MASK_1r : ETM_QMU_CFGMT_QMU_PFC_MASK_2r;
    uint32_t bit = 1u << (port_id % k_tm_pfc_mask_ports);

    VEXA_MUTEX_T *p_mutex = nullptr;
    DPP_STATUS rc = dpp_dev_opr_mutex_get(dev, DPP_DEV_MUTEX_T_ETM, &p_mutex);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dev_opr_mutex_get");
    }
    // The guard holds the ETM mutex until return, covering the read, the bit change and the write;
    // a lock failure returns before any register access.
    VexaMutexGuard guard(p_mutex);
    if (guard.status() != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, guard.status(), "vexa_comm_mutex_lock");
    }
    uint32_t mask = 0;
    rc = dpp_reg_read(dev, reg_no, 0, 0, &mask);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_read");
    }
    // Only this port's bit changes; the other 31 bits are written back as read.
    mask = port_en != 0 ? (mask | bit) : (mask & ~bit);
    rc = dpp_reg_write(dev, reg_no, 0, 0, &mask);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_reg_write");
    }
    return DPP_OK;
}

DPP_STATUS dpp_tm_qmu_port_pfc_get(DPP_DEV_T *dev, uint32_t port_id, uint32_t *p_port_en)
{
    if (dev == nullptr || p_port_en == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(port_id, 0, DPP_TM_PP_ID_MAX)) {
        return rc;
    }
    // The get takes no lock; it reads the word once and extracts bit port_id % 32.
    uint32_t reg_no = port_id < k_tm_pfc_mask_ports ? ETM_QMU_CFGMT_QMU_PFC_MASK_1r : ETM_QMU_CFGMT_QMU_PFC_MASK_2r;
    uint32_t mask = 0;
    DPP_STATUS rc = dpp_reg_read(dev, reg_no, 0, 0, &mask);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_reg_read");
    }
    *p_port_en = (mask >> (port_id % k_tm_pfc_mask_ports)) & 1u;
    return DPP_OK;
}

} /* extern "C" */
