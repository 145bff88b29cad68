// Credit links: SE types from the thresholds, the exact credit-table
// entries of flow -> SE, SE -> SE and SE -> port links, the port's weight
// read-back and the credit idle handshake.
#include <functional>

#include "dpp_tm.h"
#include "tm_test_util.h"

namespace tm_test {
namespace {

using LinkTest = TmTest;

// The cases show a block size of 8 ids per threshold unit. The power-up FQ field 0x100 ends FQ at
// 0x100 × 8 − 1 = 0x7FF, and 0x10 ends it at 0x7F. SP starts at 0x4000 and ends at 0x4000 + 0x80 ×
// 8 − 1 = 0x43FF at power-up, or at 0x4007 with th_sp 1.
TEST_F(LinkTest, SeTypeFollowsTheThresholds)
{
    struct Case {
        const char *desc;
        uint32_t th_wfq_fq;   // 0: power-up value
        uint32_t th_sp;       // 0: power-up value; else written
        uint32_t se_id;
        uint32_t num, type;
    };
    const Case cases[] = {
        {"power-up: last FQ", 0, 0, 0x7FF, 1, DPP_TM_CRDT_SCH_FQ},
        {"power-up: first FQ2", 0, 0, 0x800, 2, DPP_TM_CRDT_SCH_FQ2},
        {"power-up: last FQ2", 0, 0, 0xFFF, 2, DPP_TM_CRDT_SCH_FQ2},
        {"power-up: first FQ4", 0, 0, 0x1000, 4, DPP_TM_CRDT_SCH_FQ4},
        {"power-up: first FQ8", 0, 0, 0x2000, 8, DPP_TM_CRDT_SCH_FQ8},
        {"power-up: last FQ8", 0, 0, 0x3FFF, 8, DPP_TM_CRDT_SCH_FQ8},
        {"power-up: first SP", 0, 0, 0x4000, 1, DPP_TM_CRDT_SCH_SP},
        {"power-up: last SP", 0, 0, 0x43FF, 1, DPP_TM_CRDT_SCH_SP},
        {"power-up: first WFQ", 0, 0, 0x4400, 1, DPP_TM_CRDT_SCH_WFQ},
        {"power-up: first WFQ2", 0, 0, 0x4800, 2, DPP_TM_CRDT_SCH_WFQ2},
        {"power-up: first WFQ4", 0, 0, 0x5000, 4, DPP_TM_CRDT_SCH_WFQ4},
        {"power-up: last WFQ4", 0, 0, 0x57FF, 4, DPP_TM_CRDT_SCH_WFQ4},
        {"power-up: first WFQ8", 0, 0, 0x5800, 8, DPP_TM_CRDT_SCH_WFQ8},
        {"power-up: last id", 0, 0, 25599, 8, DPP_TM_CRDT_SCH_WFQ8},
        {"th_fq 0x10: 0x7F is an FQ", 0x00100100, 0, 0x7F, 1, DPP_TM_CRDT_SCH_FQ},
        {"th_fq 0x10: 0x80 is an FQ2", 0x00100100, 0, 0x80, 2, DPP_TM_CRDT_SCH_FQ2},
        {"th_sp 1: 0x4007 is SP", 0, 1, 0x4007, 1, DPP_TM_CRDT_SCH_SP},
        {"th_sp 1: 0x4008 is WFQ", 0, 1, 0x4008, 1, DPP_TM_CRDT_SCH_WFQ},
    };
    for (const Case &c : cases) {
        // No fresh() runs inside this loop, so a value written by one case would carry over. A
        // zero therefore writes the power-up value back explicitly.
        set_reg(kThWfqFq, 0, {c.th_wfq_fq != 0 ? c.th_wfq_fq : 0x01000100u});
        set_reg(kThSp, 0, {c.th_sp != 0 ? c.th_sp : 0x80u});
        // num is the member count of the type: 1 for FQ, SP and WFQ, and 2, 4 or 8 for the
        // numbered types.
        uint32_t num = 0, type = 0;
        ASSERT_EQ(dpp_tm_crdt_sch_type_get(&dev(), c.se_id, &num, &type), DPP_OK) << c.desc;
        EXPECT_EQ(num, c.num) << c.desc;
        EXPECT_EQ(type, c.type) << c.desc;
    }
    uint32_t num = 0, type = 0;
    // 25600 is one past the last SE id.
    EXPECT_EQ(dpp_tm_crdt_sch_type_get(&dev(), 25600, &num, &type), 0x1205u);
}

TEST_F(LinkTest, SeLinkWritesEveryMemberEntryAlike)
{
    struct Case {
        const char *desc;
        uint32_t se, parent, weight, sp, members;
    };
    // The members start at the given id without alignment. 0x2013 writes 0x2013..0x201A, and
    // 0x63F8 = 25592 writes exactly up to 25599.
    const Case cases[] = {
        {"FQ", 0x10, 0x4440, 100, 3, 1},
        {"FQ2", 0x802, 0x5000, 511, 8, 2},
        {"FQ4", 0x1004, 0x5800, 7, 0, 4},
        {"FQ8", 0x2008, 0x4441, 1, 1, 8},
        {"FQ8 from an unaligned id", 0x2013, 0x4442, 2, 2, 8},
        {"WFQ8 at the end of the table", 0x63F8, 0, 0, 0, 8},
        {"parent 25599", 0x20, 25599, 9, 4, 1},
    };
    for (const Case &c : cases) {
        fresh();
        ASSERT_EQ(dpp_crdt_se_link_set(&pf_info(), c.se, c.parent, c.weight, c.sp), DPP_OK) << c.desc;
        for (uint32_t i = 0; i < c.members; i++) {
            EXPECT_EQ(reg(kSeParaTbl, c.se + i), se_entry(c.parent, c.weight, c.sp)) << c.desc << " member " << i;
        }
        // The entries just outside the member run must stay at their reset value.
        EXPECT_EQ(reg(kSeParaTbl, c.se - 1), kSeReset) << c.desc;
        // For 0x63F8 the next entry would be 25600, outside the table, so it is not read.
        if (c.se + c.members <= 25599) {
            EXPECT_EQ(reg(kSeParaTbl, c.se + c.members), kSeReset) << c.desc;
        }
        auto writes = reg_ops(bed(), kSeParaTbl, 0);
        // Exactly one write per member, each with subtype 1 and the same entry value.
        ASSERT_EQ(writes.size(), c.members) << c.desc;
        for (uint32_t i = 0; i < c.members; i++) {
            EXPECT_EQ(writes[i].subtype, 1) << c.desc;
            EXPECT_EQ(writes[i].addr, at(kSeParaTbl, c.se + i)) << c.desc;
            EXPECT_EQ(writes[i].val, se_entry(c.parent, c.weight, c.sp)) << c.desc;
        }
        // An SE-to-SE link needs no credit idle polling and no delay, unlike the port link.
        EXPECT_EQ(reg_ops(bed(), kCfgState, 1).size(), 0u) << c.desc;
        EXPECT_EQ(elapsed_us(), 0u) << c.desc;
    }
    EXPECT_TRUE(bed().violations().empty());
}

// An 8-member SE whose last members lie beyond the table: the members that
// fit are written, the first one beyond is refused before it reaches the
// firmware.
TEST_F(LinkTest, MembersBeyondTheTableAreRefused)
{
    struct Case {
        const char *desc;
        uint32_t se, written;
    };
    // 25599 and 25596 both fall in the 8-member WFQ8 range. From 25599 only 25599 itself fits;
    // from 25596, 25596..25599 fit. The write to 25600 is then refused by the register's range
    // check.
    const Case cases[] = {
        {"25599: one member fits", 25599, 1},
        {"25596: four members fit", 25596, 4},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(dpp_crdt_se_link_set(&pf_info(), c.se, 0x10, 3, 2), 0x1205u) << c.desc;
        EXPECT_EQ(reg_ops(bed(), kSeParaTbl, 0).size(), c.written) << c.desc;
        for (uint32_t i = 0; i < c.written; i++) {
            EXPECT_EQ(reg(kSeParaTbl, c.se + i), se_entry(0x10, 3, 2)) << c.desc;
        }
        // The range check logs once per case, because the first out-of-table member ends the call.
        EXPECT_EQ(log_count("reg n_offset is out of range, reg_no:21, n:25600, size:25600\n"), 1u) << c.desc;
    }
    EXPECT_TRUE(bed().violations().empty());
}

TEST_F(LinkTest, SeToPortLinksThePortAndSetsItsWeightAndPriority)
{
    ASSERT_EQ(dpp_crdt_se_pp_link_set(&pf_info(), 0x4440, 5, 100, 6), DPP_OK);
    // The port's weight and priority go to its own registers, not to the SE entry, which keeps 0
    // for both.
    EXPECT_EQ(reg(kSeParaTbl, 0x4440), se_entry(kPpLink0 + 5, 0, 0));
    EXPECT_EQ(reg(kPpWeight, 5), std::vector<uint32_t>{100});
    EXPECT_EQ(reg(kPpCfg, 5), std::vector<uint32_t>{6});
    EXPECT_EQ(reg(kPpWeight, 4), std::vector<uint32_t>{1});   // power-up weight of the others

    // idle wait, write, 10 ms, read back; twice
    std::vector<std::pair<uint32_t, uint8_t>> seq;
    for (const auto &r : reg_accesses(bed())) {
        // Drops reads of the threshold registers used for the type lookup, so only the link's own
        // accesses remain in the sequence.
        if (r.reg_no < kThSp.reg_no || r.reg_no > kThWfq4Fq4.reg_no) {
            seq.emplace_back(r.reg_no, r.oper);
        }
    }
    const std::vector<std::pair<uint32_t, uint8_t>> want = {
        {21, 0}, {11, 1}, {17, 0}, {17, 1}, {11, 1}, {18, 0}, {18, 1},
    };
    EXPECT_EQ(seq, want);
    // The weight write addresses port 5.
    EXPECT_EQ(reg_ops(bed(), kPpWeight, 0).at(0).addr, at(kPpWeight, 5));
    EXPECT_EQ(elapsed_us(), 30000u);   // 5 + 10 + 5 + 10 ms
    EXPECT_TRUE(bed().violations().empty());
}

// The weight register holds 7 bits: a larger weight passes the range check
// and fails its read-back; the SE link written before stays.
TEST_F(LinkTest, PortWeightReadBack)
{
    struct Case {
        const char *desc;
        uint32_t weight;
        DPP_STATUS rc;
        uint32_t read_back;
    };
    // Only the low 7 bits survive the write: 128 is 0x80 and reads 0, 200 is 0xC8 and reads 0x48,
    // 511 reads 0x7F.
    const Case cases[] = {
        {"127 fits", 127, DPP_OK, 127},
        {"128 reads 0", 128, DPP_ERR, 0},
        {"200 reads 0x48", 200, DPP_ERR, 0x48},
        {"511 reads 0x7f", 511, DPP_ERR, 0x7F},
    };
    for (const Case &c : cases) {
        fresh();
        // Sets the port's priority register to 0 so that a skipped priority write leaves a known
        // value.
        set_reg(kPpCfg, 3, {0});
        EXPECT_EQ(dpp_crdt_se_pp_link_set(&pf_info(), 0x4450, 3, c.weight, 2), c.rc) << c.desc;
        // The SE entry is written first and is not undone when the weight fails.
        EXPECT_EQ(reg(kSeParaTbl, 0x4450), se_entry(kPpLink0 + 3, 0, 0)) << c.desc;
        EXPECT_EQ(reg(kPpWeight, 3), std::vector<uint32_t>{c.read_back}) << c.desc;
        if (c.rc == DPP_OK) {
            EXPECT_EQ(reg(kPpCfg, 3), std::vector<uint32_t>{2}) << c.desc;
            continue;
        }
        char line[128];
        std::snprintf(line, sizeof(line), "dpp_tm_crdt_pp_para_set pp[0x3] wt_pp_weight[0x%x] rd_pp_weight[0x%x]\n",
                      c.weight, c.read_back);
        EXPECT_EQ(log_count(line), 1u) << c.desc;
        // The priority register is never written after a failed weight read-back.
        EXPECT_TRUE(reg_ops(bed(), kPpCfg, 0).empty()) << c.desc;
        // One 5 ms idle poll plus the 10 ms wait before the read-back. The second register's
        // handshake never starts.
        EXPECT_EQ(elapsed_us(), 15000u) << c.desc;
    }
}

// Credit idle: up to 30 polls of CFG_STATE, 5 ms each.
TEST_F(LinkTest, CreditIdleHandshake)
{
    struct Case {
        const char *desc;
        int busy_reads;
        DPP_STATUS rc;
        size_t polls;
        uint64_t us;
    };
    // Times include the two 10 ms read-back waits on success. "busy for 3 reads" takes 3 busy
    // polls plus 1 idle for the first register and 1 for the second: 5 polls, 25 + 20 ms. A
    // time-out stops at the first register after 30 polls, with no read-back wait.
    const Case cases[] = {
        {"idle", 0, DPP_OK, 2, 30000},
        {"busy for 3 reads", 3, DPP_OK, 5, 45000},
        {"busy for 29 reads: the 30th poll sees idle", 29, DPP_OK, 31, 175000},
        {"busy for 30 reads: time-out", 30, DPP_ERR, 30, 150000},
        {"stuck", -1, DPP_ERR, 30, 150000},
    };
    for (const Case &c : cases) {
        fresh();
        bed().set_crdt_cfg_busy(kSlot, c.busy_reads);
        EXPECT_EQ(dpp_crdt_se_pp_link_set(&pf_info(), 0x4460, 9, 10, 1), c.rc) << c.desc;
        // Clears the busy count so the next case starts idle.
        bed().set_crdt_cfg_busy(kSlot, 0);
        EXPECT_EQ(reg_ops(bed(), kCfgState, 1).size(), c.polls) << c.desc;
        EXPECT_EQ(elapsed_us(), c.us) << c.desc;
        EXPECT_EQ(log_count("crdt rw time out\n"), c.rc == DPP_OK ? 0u : 1u) << c.desc;
        EXPECT_EQ(reg_ops(bed(), kPpWeight, 0).size(), c.rc == DPP_OK ? 1u : 0u) << c.desc;
        // The SE entry precedes the handshake, so it stays written even on a time-out.
        EXPECT_EQ(reg(kSeParaTbl, 0x4460), se_entry(kPpLink0 + 9, 0, 0)) << c.desc;
    }
    EXPECT_TRUE(bed().violations().empty()) << bed().violations().front();
}

TEST_F(LinkTest, FlowLinkWritesCAndOnlyInModeOneE)
{
    struct Case {
        const char *desc;
        uint32_t flow, c_link, c_w, c_sp, mode, e_link, e_w, e_sp;
    };
    const Case cases[] = {
        {"mode 0 keeps E", 10, 0x4440, 5, 1, 0, 0x4441, 6, 2},
        {"mode 1 writes E", 11, 0x4440, 511, 8, 1, 0x4441, 0, 0},
        {"last flow", 9215, 25599, 1, 0, 1, 0, 511, 8},
    };
    for (const Case &c : cases) {
        fresh();
        // A marker preset in the E entry shows whether the call touched it.
        const std::vector<uint32_t> old_e{0x12345678};
        set_reg(kFlowqueParaTbl, c.flow + 9216, old_e);
        ASSERT_EQ(dpp_crdt_flow_link_set(&pf_info(), c.flow, c.c_link, c.c_w, c.c_sp, c.mode, c.e_link, c.e_w, c.e_sp),
                  DPP_OK)
            << c.desc;
        EXPECT_EQ(reg(kFlowqueParaTbl, c.flow), flow_entry(c.c_link, c.c_w, c.c_sp)) << c.desc;
        auto writes = reg_ops(bed(), kFlowqueParaTbl, 0);
        if (c.mode == 1) {
            EXPECT_EQ(reg(kFlowqueParaTbl, c.flow + 9216), flow_entry(c.e_link, c.e_w, c.e_sp)) << c.desc;
            ASSERT_EQ(writes.size(), 2u) << c.desc;
            EXPECT_EQ(writes[1].addr, at(kFlowqueParaTbl, c.flow + 9216)) << c.desc;
        } else {
            // In mode 0 the E entry keeps the marker, so its previous link survives.
            EXPECT_EQ(reg(kFlowqueParaTbl, c.flow + 9216), old_e) << c.desc;
            EXPECT_EQ(writes.size(), 1u) << c.desc;
        }
        EXPECT_EQ(writes.at(0).subtype, 1) << c.desc;
        EXPECT_EQ(writes.at(0).addr, at(kFlowqueParaTbl, c.flow)) << c.desc;
        // Both modes take 10000 µs, so the delay does not depend on whether E was written.
        EXPECT_EQ(elapsed_us(), 10000u) << c.desc;
    }
}

TEST_F(LinkTest, ArgumentEdges)
{
    struct Case {
        const char *desc;
        DPP_STATUS rc;
        std::function<DPP_STATUS()> call;
    };
    DPP_PF_INFO_T bad_vport{kSlot, 0x8000};   // PF 0's channel, vport beyond 0x7FFF
    // Limits shown by the cases: ids and link ids below 25600, weights up to 511, priorities up to
    // 8, ports up to 63, flows below 9216, and mode 0 or 1.
    const Case cases[] = {
        {"se link: all at their maximum", DPP_OK, [&] { return dpp_crdt_se_link_set(&pf_info(), 0x12, 25599, 511, 8); }},
        {"se link: se_id 25600", 0x1205, [&] { return dpp_crdt_se_link_set(&pf_info(), 25600, 0, 0, 0); }},
        {"se link: se_linkid 25600", 0x1205, [&] { return dpp_crdt_se_link_set(&pf_info(), 0x12, 25600, 0, 0); }},
        {"se link: weight 512", 0x1205, [&] { return dpp_crdt_se_link_set(&pf_info(), 0x12, 0, 512, 0); }},
        {"se link: sp 9", 0x1205, [&] { return dpp_crdt_se_link_set(&pf_info(), 0x12, 0, 0, 9); }},
        {"se link: null pf_info", 0x1201, [&] { return dpp_crdt_se_link_set(nullptr, 0x12, 0, 0, 0); }},
        {"se link: vport 0x8000", 0x1205, [&] { return dpp_crdt_se_link_set(&bad_vport, 0x12, 0, 0, 0); }},
        {"port link: se_id 25600", 0x1205, [&] { return dpp_crdt_se_pp_link_set(&pf_info(), 25600, 0, 0, 0); }},
        {"port link: pp_id 64", 0x1205, [&] { return dpp_crdt_se_pp_link_set(&pf_info(), 0x12, 64, 0, 0); }},
        {"port link: weight 512", 0x1205, [&] { return dpp_crdt_se_pp_link_set(&pf_info(), 0x12, 0, 512, 0); }},
        {"port link: sp 9", 0x1205, [&] { return dpp_crdt_se_pp_link_set(&pf_info(), 0x12, 0, 0, 9); }},
        {"port link: pp_id 63", DPP_OK, [&] { return dpp_crdt_se_pp_link_set(&pf_info(), 0x12, 63, 0, 8); }},
        {"flow: c_weight 512", 0x1205, [&] { return dpp_crdt_flow_link_set(&pf_info(), 0, 0, 512, 0, 0, 0, 0, 0); }},
        {"flow: e_weight 512", 0x1205, [&] { return dpp_crdt_flow_link_set(&pf_info(), 0, 0, 0, 0, 0, 0, 512, 0); }},
        {"flow: c_sp 9", 0x1205, [&] { return dpp_crdt_flow_link_set(&pf_info(), 0, 0, 0, 9, 0, 0, 0, 0); }},
        {"flow: e_sp 9", 0x1205, [&] { return dpp_crdt_flow_link_set(&pf_info(), 0, 0, 0, 0, 0, 0, 0, 9); }},
        {"flow: mode 2", 0x1205, [&] { return dpp_crdt_flow_link_set(&pf_info(), 0, 0, 0, 0, 2, 0, 0, 0); }},
        {"flow: flow_id 9216", 0x1205, [&] { return dpp_crdt_flow_link_set(&pf_info(), 9216, 0, 0, 0, 0, 0, 0, 0); }},
        {"flow: c_linkid 25600", 0x1205, [&] { return dpp_crdt_flow_link_set(&pf_info(), 0, 25600, 0, 0, 0, 0, 0, 0); }},
        {"flow: e_linkid 25600 even in mode 0", 0x1205,
         [&] { return dpp_crdt_flow_link_set(&pf_info(), 0, 0, 0, 0, 0, 25600, 0, 0); }},
        {"flow: null pf_info", 0x1201, [&] { return dpp_crdt_flow_link_set(nullptr, 0, 0, 0, 0, 0, 0, 0, 0); }},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(c.call(), c.rc) << c.desc;
        // A refused call writes to none of the three tables.
        if (c.rc != DPP_OK) {
            EXPECT_TRUE(reg_ops(bed(), kSeParaTbl, 0).empty()) << c.desc;
            EXPECT_TRUE(reg_ops(bed(), kFlowqueParaTbl, 0).empty()) << c.desc;
            EXPECT_TRUE(reg_ops(bed(), kPpWeight, 0).empty()) << c.desc;
        }
    }
}

// The flow link checks its arguments in a fixed order: the first bad one is named.
TEST_F(LinkTest, FlowLinkNamesTheFirstBadArgument)
{
    // Every argument is out of range. The trace names the value 0x200 against max 0x1ff, so a
    // weight is checked before the flow id and link ids.
    EXPECT_EQ(dpp_crdt_flow_link_set(&pf_info(), 9216, 25600, 512, 9, 2, 25600, 512, 9), 0x1205u);
    EXPECT_EQ(log_count("[Error:VALUE[0x200] INVALID] [min=0x0,max=0x1ff] ! FUNCTION :dpp_tm_crdt_flow_link_wr !\n"),
              1u);
    EXPECT_EQ(log_count("Call dpp_tm_crdt_flow_link_wr Fail!\n"), 1u);
    EXPECT_EQ(log_count("Call dpp_tm_crdt_flow_link_set Fail!\n"), 1u);
    expect_untouched("bad flow link");
}

// A parent above 25600 must be a PP port link id.
TEST_F(LinkTest, SeParentIsAnSeOrAPort)
{
    struct Case {
        const char *desc;
        uint32_t link;
        DPP_STATUS rc;
    };
    // 32640..32703 covers ports 0..63. Ids between 25600 and 32639, and from 32704 on, are
    // refused.
    const Case cases[] = {
        {"port 0", 32640, DPP_OK},  {"port 63", 32703, DPP_OK},     {"invalid port link", 32704, 0x1205},
        {"below port 0", 32639, 0x1205}, {"25600", 25600, 0x1205},   {"25601", 25601, 0x1205},
        {"SE 25599", 25599, DPP_OK},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(dpp_tm_crdt_se_link_set(&dev(), 0x13, c.link, 4, 4), c.rc) << c.desc;
        if (c.rc == DPP_OK) {
            EXPECT_EQ(reg(kSeParaTbl, 0x13), se_entry(c.link, 4, 4)) << c.desc;
        } else {
            // A refused parent never sends a message to the agent.
            EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
        }
    }
}

TEST_F(LinkTest, FirmwareRefusalOfACreditWriteIsReturned)
{
    np_emu::AgentFault f;
    f.type = 0;
    f.reg_no = static_cast<int>(kSeParaTbl.reg_no);
    // skip 1 lets the first matching write pass, so the fault hits the second.
    f.skip = 1;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 1;
    bed().add_agent_fault(f);
    // 0x2000 is an FQ8, so 8 members would be written.
    EXPECT_EQ(dpp_crdt_se_link_set(&pf_info(), 0x2000, 0x4440, 1, 1), DPP_ERR);   // second member refused
    EXPECT_EQ(reg(kSeParaTbl, 0x2000), se_entry(0x4440, 1, 1));
    EXPECT_EQ(reg(kSeParaTbl, 0x2001), kSeReset);
    // The refused write is still recorded; nothing follows it.
    EXPECT_EQ(reg_ops(bed(), kSeParaTbl, 0).size(), 2u);
}

} // namespace
} // namespace tm_test
