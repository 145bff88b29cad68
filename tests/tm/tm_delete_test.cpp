// Link deletion: the delete commands that reach the credit scheduler, the
// in-scheduler wait, the delete-command handshake and the preconditions of
// a range delete.
#include <functional>

#include "dpp_tm.h"
#include "tm_test_util.h"

namespace tm_test {
namespace {

// Delete ids run flows' C entries 0..9215, their E entries 9216..18431 (flow + 9216), then SEs
// from 18432. SE 0x10 is therefore delete id 18432 + 16 = 0x4810, and SE 25599 is 44031.
constexpr uint32_t kSeDel = 18432;   // delete-command id of SE 0

// flow_del_cmd image: flow_del_busy 19, flow_alt_cmd 18, flow_alt_ind 15..0
constexpr uint32_t del_cmd(uint32_t id) { return 1u << 18 | id; }

// Adds two helpers to TmTest: linking a flow in a known state, and listing the delete commands
// written in order.
class DeleteTest : public TmTest {
protected:
    // a flow linked in both modes, as a caller would have left it
    void link_flow(uint32_t flow)
    {
        // Mode 1 writes both entries: C at flow with (0x4440, 3, 1), and E at flow + 9216 with
        // (0x4441, 4, 2). Tests compare against these values to show which entry a delete left
        // alone.
        ASSERT_EQ(dpp_crdt_flow_link_set(&pf_info(), flow, 0x4440, 3, 1, 1, 0x4441, 4, 2), DPP_OK);
    }

    // Operation 0 selects writes. The first word of each write is the command image, so the result
    // shows which ids were commanded and in what order.
    std::vector<uint32_t> del_cmds_written() const
    {
        std::vector<uint32_t> out;
        for (const auto &r : reg_ops(bed(), kFlowDelCmd, 0)) {
            out.push_back(r.val.at(0));
        }
        return out;
    }
};

// Deleting flow 7 commands its C id 7 and its E id 9223 (7 + 9216). The neighbouring flow 8,
// linked the same way, must keep its entry.
TEST_F(DeleteTest, FlowDeleteTakesTheCAndTheELink)
{
    link_flow(7);
    link_flow(8);
    fresh();
    ASSERT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), 7, 7), DPP_OK);
    // C comes before E.
    EXPECT_EQ(bed().crdt_deletes(kSlot), (std::vector<uint32_t>{7, 9223}));
    EXPECT_EQ(del_cmds_written(), (std::vector<uint32_t>{del_cmd(7), del_cmd(9223)}));
    EXPECT_EQ(reg(kFlowqueParaTbl, 7), kFlowReset);
    EXPECT_EQ(reg(kFlowqueParaTbl, 9223), kFlowReset);
    EXPECT_EQ(reg(kFlowqueParaTbl, 8), flow_entry(0x4440, 3, 1));
    // threshold check, in-scheduler poll, then two idle polls of 5 ms
    EXPECT_EQ(reg_ops(bed(), kFlowTdTh, 1).size(), 1u);
    // One in-scheduler read per command, in command order. With both flags at 0 after linking, no
    // waiting round follows.
    auto ins = reg_ops(bed(), kFlowqueInsTbl, 1);
    ASSERT_EQ(ins.size(), 2u);
    EXPECT_EQ(ins[0].addr, at(kFlowqueInsTbl, 7));
    EXPECT_EQ(ins[1].addr, at(kFlowqueInsTbl, 9223));
    // One idle poll per command.
    EXPECT_EQ(reg_ops(bed(), kFlowDelCmd, 1).size(), 2u);
    // The two idle polls of 5 ms give 10000 µs. The in-scheduler check adds nothing when the flags
    // are already clear.
    EXPECT_EQ(elapsed_us(), 10000u);
    EXPECT_TRUE(bed().violations().empty()) << bed().violations().front();
}

// The whole range is deleted in ascending flow order, each flow's C id then its E id: 3, 3 + 9216
// = 9219, 4, 9220, 5, 9221.
TEST_F(DeleteTest, RangeDeletesAscending)
{
    for (uint32_t f = 3; f <= 5; f++) {
        link_flow(f);
    }
    fresh();
    ASSERT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), 3, 5), DPP_OK);
    EXPECT_EQ(bed().crdt_deletes(kSlot), (std::vector<uint32_t>{3, 9219, 4, 9220, 5, 9221}));
    // every threshold is checked before the first delete
    auto regs = reg_accesses(bed());
    // first_del starts at regs.size() as the "no delete seen" mark, so only the first
    // delete-command access is recorded.
    size_t last_td = 0, first_del = regs.size();
    for (size_t i = 0; i < regs.size(); i++) {
        if (regs[i].reg_no == kFlowTdTh.reg_no) {
            last_td = i;
        }
        if (regs[i].reg_no == kFlowDelCmd.reg_no && first_del == regs.size()) {
            first_del = i;
        }
    }
    EXPECT_LT(last_td, first_del);
    // One threshold read per flow in 3..5.
    EXPECT_EQ(reg_ops(bed(), kFlowTdTh, 1).size(), 3u);
}

// An E link index alone: one command, and no in-scheduler read beyond the
// table for a pair it does not have.
TEST_F(DeleteTest, ELinkIndexAloneIsOneCommand)
{
    // dpp_tm_crdt_del_link_set takes a delete id directly. 9223 is flow 7's E entry, so only E is
    // removed and flow 7's C entry stays linked.
    link_flow(7);
    fresh();
    ASSERT_EQ(dpp_tm_crdt_del_link_set(&dev(), 9223), DPP_OK);
    EXPECT_EQ(bed().crdt_deletes(kSlot), std::vector<uint32_t>{9223});
    auto ins = reg_ops(bed(), kFlowqueInsTbl, 1);
    ASSERT_EQ(ins.size(), 1u);
    EXPECT_EQ(ins[0].addr, at(kFlowqueInsTbl, 9223));
    EXPECT_EQ(reg(kFlowqueParaTbl, 7), flow_entry(0x4440, 3, 1));
    EXPECT_EQ(reg(kFlowqueParaTbl, 9223), kFlowReset);
    // A single command means a single 5 ms idle poll.
    EXPECT_EQ(elapsed_us(), 5000u);
    EXPECT_TRUE(bed().violations().empty()) << bed().violations().front();

    // the range delete reads each id's queue threshold, which exists for
    // flows 0..9215 only: an E index alone is refused there
    fresh();
    // 18431 = 9215 + 9216 is the last E id. It is refused with 0x1205 before any delete command is
    // written.
    EXPECT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), 18431, 18431), 0x1205u);
    EXPECT_TRUE(reg_ops(bed(), kFlowDelCmd, 0).empty());
}

TEST_F(DeleteTest, SeDeleteResetsEntryAndInsFlag)
{
    // Three SEs are linked so that 0x12, just past the deleted range, proves the range end is
    // honoured.
    ASSERT_EQ(dpp_crdt_se_link_set(&pf_info(), 0x10, 0x4440, 2, 2), DPP_OK);
    ASSERT_EQ(dpp_crdt_se_link_set(&pf_info(), 0x11, 0x4440, 2, 2), DPP_OK);
    ASSERT_EQ(dpp_crdt_se_link_set(&pf_info(), 0x12, 0x4440, 2, 2), DPP_OK);
    fresh();
    ASSERT_EQ(dpp_crdt_del_se_link_set(&pf_info(), 0x10, 0x11), DPP_OK);
    EXPECT_EQ(bed().crdt_deletes(kSlot), (std::vector<uint32_t>{kSeDel + 0x10, kSeDel + 0x11}));
    // The command carries the delete id, not the SE id: 0x4810 = 18432 + 0x10.
    EXPECT_EQ(del_cmds_written(), (std::vector<uint32_t>{del_cmd(0x4810), del_cmd(0x4811)}));
    EXPECT_EQ(reg(kSeParaTbl, 0x10), kSeReset);
    EXPECT_EQ(reg(kSeParaTbl, 0x11), kSeReset);
    EXPECT_EQ(reg(kSeParaTbl, 0x12), se_entry(0x4440, 2, 2));
    auto ins = reg_ops(bed(), kSeInsTbl, 1);
    ASSERT_EQ(ins.size(), 2u);
    // The second in-scheduler read addresses SE 0x11's INS entry. Each SE has one entry, unlike a
    // flow's C and E pair.
    EXPECT_EQ(ins[1].addr, at(kSeInsTbl, 0x11));
    // Two commands, two idle polls of 5 ms.
    EXPECT_EQ(elapsed_us(), 10000u);

    // the last SE id is delete id 44031
    fresh();
    ASSERT_EQ(dpp_crdt_del_se_link_set(&pf_info(), 25599, 25599), DPP_OK);
    EXPECT_EQ(bed().crdt_deletes(kSlot).back(), 44031u);
    // 44032 is one past the last delete id and is refused with 0x1205.
    EXPECT_EQ(dpp_tm_crdt_del_link_set(&dev(), 44032), 0x1205u);
}

TEST_F(DeleteTest, ReversedRangeTouchesNothing)
{
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> call;
        const char *trace;
    };
    // The two functions log slightly different text, and log_count matches the exact string, so
    // each case carries its own trace.
    const Case cases[] = {
        {"flows 5..3", [&] { return dpp_crdt_del_flow_link_set(&pf_info(), 5, 3); }, "Bad parameters!  id_s > id_e !\n"},
        {"SEs 5..3", [&] { return dpp_crdt_del_se_link_set(&pf_info(), 5, 3); }, "Bad parameters!  id_s > id_e!\n"},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(c.call(), DPP_ERR) << c.desc;
        EXPECT_EQ(log_count(c.trace), 1u) << c.desc;
        expect_untouched(c.desc);
    }
}

TEST_F(DeleteTest, RangeEdges)
{
    struct Case {
        const char *desc;
        DPP_STATUS rc;
        std::function<DPP_STATUS()> call;
    };
    // Flow range ids reach 18432 before the range bound refuses them; SE ids stop at 25600. A null
    // pf_info gives 0x1201 instead of 0x1205.
    const Case cases[] = {
        {"flow id_s 18432", 0x1205, [&] { return dpp_crdt_del_flow_link_set(&pf_info(), 18432, 18432); }},
        {"flow id_e 18432", 0x1205, [&] { return dpp_crdt_del_flow_link_set(&pf_info(), 0, 18432); }},
        {"se id_s 25600", 0x1205, [&] { return dpp_crdt_del_se_link_set(&pf_info(), 25600, 25600); }},
        {"se id_e 25600", 0x1205, [&] { return dpp_crdt_del_se_link_set(&pf_info(), 0, 25600); }},
        {"flow null pf_info", 0x1201, [&] { return dpp_crdt_del_flow_link_set(nullptr, 0, 0); }},
        {"se null pf_info", 0x1201, [&] { return dpp_crdt_del_se_link_set(nullptr, 0, 0); }},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(c.call(), c.rc) << c.desc;
        expect_untouched(c.desc);
    }
    fresh();
    // 9215 is the last flow that owns a threshold. Its delete takes C 9215 and E 18431.
    EXPECT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), 9215, 9215), DPP_OK);
    EXPECT_EQ(bed().crdt_deletes(kSlot), (std::vector<uint32_t>{9215, 18431}));
}

// A flow is deleted only after its threshold went to 0.
TEST_F(DeleteTest, ThresholdKeepsTheWholeRange)
{
    for (uint32_t f = 3; f <= 5; f++) {
        link_flow(f);
    }
    // Only flow 4 gets a non-zero threshold.
    ASSERT_EQ(dpp_flow_td_th_set(&pf_info(), 4, 1), DPP_OK);
    fresh();
    // Every threshold is read before the first command, so flow 4 stops the whole range and flow 3
    // is not deleted either.
    EXPECT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), 3, 5), DPP_ERR);
    EXPECT_EQ(log_count("queue TD_TH is not equal 0 !  q_td_th != 0 !\n"), 1u);
    EXPECT_TRUE(bed().crdt_deletes(kSlot).empty());
    EXPECT_TRUE(reg_ops(bed(), kFlowDelCmd, 0).empty());
    EXPECT_EQ(reg(kFlowqueParaTbl, 3), flow_entry(0x4440, 3, 1));

    ASSERT_EQ(dpp_flow_td_th_set(&pf_info(), 4, 0), DPP_OK);
    ASSERT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), 3, 5), DPP_OK);
    // Three flows, each with a C and an E command, give 6 deletes.
    EXPECT_EQ(bed().crdt_deletes(kSlot).size(), 6u);
}

// Delete-command idle: up to 30 polls of 5 ms before each command.
TEST_F(DeleteTest, DeleteCommandHandshake)
{
    struct Case {
        const char *desc;
        int busy_now;         // busy reads before the first command
        int busy_after_cmd;   // busy reads each command leaves
        DPP_STATUS rc;
        std::vector<uint32_t> deletes;
        size_t polls;
        uint64_t us;
    };
    // Each poll costs 5 ms. "busy for 3 reads first": 3 busy polls plus 1 idle before C, then 1
    // before E, giving 5 polls and 25000 µs. "each command busy for 2 reads": 1 poll before C,
    // then 2 busy plus 1 idle before E, giving 4 polls. "E command times out": 1 poll, C is sent,
    // then 30 busy polls give 31 polls, 155000 µs, and C stays deleted.
    const Case cases[] = {
        {"idle", 0, 0, DPP_OK, {7, 9223}, 2, 10000},
        {"busy for 3 reads first", 3, 0, DPP_OK, {7, 9223}, 5, 25000},
        {"each command busy for 2 reads", 0, 2, DPP_OK, {7, 9223}, 4, 20000},
        {"busy for 29 reads: the 30th poll sees idle", 29, 0, DPP_OK, {7, 9223}, 31, 155000},
        {"busy for 30 reads: time-out", 30, 0, DPP_ERR, {}, 30, 150000},
        {"E command times out: C stays deleted", 0, 30, DPP_ERR, {7}, 31, 155000},
        {"stuck", -1, 0, DPP_ERR, {}, 30, 150000},
    };
    for (const Case &c : cases) {
        // Relinks every round, because an earlier case may have deleted flow 7.
        link_flow(7);
        fresh();
        bed().set_flow_del_busy(kSlot, c.busy_now);
        bed().set_flow_del_busy_after_cmd(kSlot, c.busy_after_cmd);
        // Only the deletes recorded from this count on belong to this case.
        size_t before = bed().crdt_deletes(kSlot).size();
        EXPECT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), 7, 7), c.rc) << c.desc;
        // Clears the busy settings so the register reads below and the next case see an idle
        // command.
        bed().set_flow_del_busy(kSlot, 0);
        bed().set_flow_del_busy_after_cmd(kSlot, 0);
        auto all = bed().crdt_deletes(kSlot);
        EXPECT_EQ(std::vector<uint32_t>(all.begin() + static_cast<long>(before), all.end()), c.deletes) << c.desc;
        EXPECT_EQ(reg_ops(bed(), kFlowDelCmd, 1).size(), c.polls) << c.desc;
        EXPECT_EQ(elapsed_us(), c.us) << c.desc;
        EXPECT_EQ(log_count("CRDT Del command busy!\n"), c.rc == DPP_OK ? 0u : 1u) << c.desc;
        // Any issued command resets entry 7, which happens even in the E time-out case where only
        // C went out.
        EXPECT_EQ(reg(kFlowqueParaTbl, 7), c.deletes.empty() ? flow_entry(0x4440, 3, 1) : kFlowReset) << c.desc;
    }
    EXPECT_TRUE(bed().violations().empty()) << bed().violations().front();
}

// A link that stays in its scheduler is waited for 300 rounds of 1 ms and
// then deleted anyway.
TEST_F(DeleteTest, InSchedulerWait)
{
    struct Case {
        const char *desc;
        bool se;
        uint32_t flag_entry;   // INS entry set to 1 (SE: se_ins_flag)
        int drain_after;       // INS reads before the flags clear; -1 never
        size_t ins_reads;
        uint64_t us;
        bool trace;
    };
    // Each 1 ms round of a flow reads both its C and E entries. "drains after 10 reads" clears on
    // the 11th read, in round 6: 12 reads, 5 ms of waiting plus two 5 ms idle polls, 15000 µs.
    // Stuck flows run 300 rounds × 2 reads = 600 reads and 300 + 10 ms. An SE reads one entry per
    // round and sends one command: 300 + 5 ms.
    const Case cases[] = {
        {"C link in use, drains after 10 reads", false, 7, 10, 12, 15000, false},
        {"C link stuck", false, 7, -1, 600, 310000, true},
        {"E link stuck", false, 9223, -1, 600, 310000, true},
        {"SE stuck", true, 0x20, -1, 300, 305000, true},
        {"SE drains after 1 read", true, 0x20, 1, 2, 6000, false},
    };
    for (const Case &c : cases) {
        if (c.se) {
            ASSERT_EQ(dpp_crdt_se_link_set(&pf_info(), 0x20, 0x4440, 1, 1), DPP_OK);
            set_reg(kSeInsTbl, c.flag_entry, {0x8 | 0x5});   // se_ins_flag 1, priority 5
        } else {
            link_flow(7);
            set_reg(kFlowqueInsTbl, c.flag_entry, {1});
        }
        bed().set_ins_drain_after(kSlot, c.drain_after);
        fresh();
        size_t before = bed().crdt_deletes(kSlot).size();
        DPP_STATUS rc = c.se ? dpp_crdt_del_se_link_set(&pf_info(), 0x20, 0x20) : dpp_crdt_del_flow_link_set(&pf_info(), 7, 7);
        // Restores the setting so later reads of the INS entries are not held at 1.
        bed().set_ins_drain_after(kSlot, -1);
        // A link still in its scheduler after 300 rounds only logs a trace; the call still returns
        // DPP_OK.
        EXPECT_EQ(rc, DPP_OK) << c.desc;
        size_t ins_reads = reg_ops(bed(), c.se ? kSeInsTbl : kFlowqueInsTbl, 1).size();
        EXPECT_EQ(ins_reads, c.ins_reads) << c.desc;
        EXPECT_EQ(elapsed_us(), c.us) << c.desc;
        // The trace names the delete id. For a flow that is id 7 even when the stuck flag is on
        // the E entry; for SE 0x20 it is 18432 + 0x20.
        uint32_t id = c.se ? kSeDel + 0x20 : 7;
        char line[128];
        std::snprintf(line, sizeof(line), "id: 0x%08x ins_flag is always 1 (Maybe it's because cir equal zero) !!!\n",
                      id);
        EXPECT_EQ(log_count(line), c.trace ? 1u : 0u) << c.desc;
        auto all = bed().crdt_deletes(kSlot);
        std::vector<uint32_t> want = c.se ? std::vector<uint32_t>{id} : std::vector<uint32_t>{7, 9223};
        EXPECT_EQ(std::vector<uint32_t>(all.begin() + static_cast<long>(before), all.end()), want) << c.desc;
        // the delete takes the entry out of the scheduler
        EXPECT_EQ(reg(c.se ? kSeInsTbl : kFlowqueInsTbl, c.flag_entry), std::vector<uint32_t>{0}) << c.desc;
    }
}

TEST_F(DeleteTest, FailedReadStopsTheDelete)
{
    link_flow(7);
    fresh();
    // force_result with value 1 makes the first in-scheduler read report failure.
    np_emu::AgentFault f;
    f.type = 0;
    f.reg_no = static_cast<int>(kFlowqueInsTbl.reg_no);
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 1;
    bed().add_agent_fault(f);
    // The failed read ends the call before any command. Both the read and the delete log their
    // failure once, and the C entry keeps its link.
    EXPECT_EQ(dpp_crdt_del_flow_link_set(&pf_info(), 7, 7), DPP_ERR);
    EXPECT_TRUE(bed().crdt_deletes(kSlot).empty());
    EXPECT_EQ(log_count("Call dpp_tm_crdt_ins_get Fail!\n"), 1u);
    EXPECT_EQ(log_count("Call dpp_tm_crdt_del_link_set Fail!\n"), 1u);
    EXPECT_EQ(reg(kFlowqueParaTbl, 7), flow_entry(0x4440, 3, 1));
}

} // namespace
} // namespace tm_test
