// Scheduler element ids: what the firmware is asked for, what the caller
// gets back, and the refusals that must leave the caller's id alone.
#include <functional>

#include "dpp_tm.h"
#include "tm_test_util.h"

namespace tm_test {
namespace {

// Operation codes passed first to tm_body, so an expected body says whether the message asks for
// ids, gives them back, or reads a port's base node.
constexpr uint8_t kSeidRequest = 0;
constexpr uint8_t kSeidRelease = 1;
constexpr uint8_t kSeidQuery = 2;

using SeidTest = TmTest;

// Each row starts from fresh() and ends by deleting its grant, so the message count applies to
// that row alone and the grant list must be empty once the loop ends.
TEST_F(SeidTest, RequestCarriesTheCallersArgumentsAndReturnsTheGrantedId)
{
    // In every row members equals crdt_num: the group the firmware reserves is the group the
    // credit scheduler reports for the returned id.
    struct Case {
        const char *desc;
        uint16_t vport;
        uint32_t pp_port, numq, level, flags;
        uint8_t num;             // the count the message carries
        uint32_t members;        // ids the firmware reserves
        uint32_t crdt_num;       // what the credit scheduler makes of the id
        uint32_t crdt_type;
    };
    // The first row passes numq 5 yet expects a count of 1 in the message, because only the flow
    // type (flags 9) sends numq, as the next test shows. The VF row uses vport 0x0805 on the same
    // slot and still gets an id.
    const Case cases[] = {
        {"FQ, numq ignored", 0x0000, 0, 5, 1, 0 /* FQ_SCHE */, 1, 1, 1, DPP_TM_CRDT_SCH_FQ},
        {"FQ2 on port 63", 0x0000, 63, 1, 7, 1 /* FQ2_SCHE */, 1, 2, 2, DPP_TM_CRDT_SCH_FQ2},
        {"FQ4", 0x0000, 3, 1, 2, 2, 1, 4, 4, DPP_TM_CRDT_SCH_FQ4},
        {"FQ8", 0x0000, 3, 1, 2, 3, 1, 8, 8, DPP_TM_CRDT_SCH_FQ8},
        {"SP", 0x0000, 3, 1, 2, 4, 1, 1, 1, DPP_TM_CRDT_SCH_SP},
        {"WFQ avoids the base nodes", 0x0000, 3, 1, 2, 5, 1, 1, 1, DPP_TM_CRDT_SCH_WFQ},
        {"WFQ2", 0x0000, 3, 1, 2, 6, 1, 2, 2, DPP_TM_CRDT_SCH_WFQ2},
        {"WFQ4", 0x0000, 3, 1, 2, 7, 1, 4, 4, DPP_TM_CRDT_SCH_WFQ4},
        {"WFQ8 from a VF of the PF", 0x0805, 3, 1, 2, 8, 1, 8, 8, DPP_TM_CRDT_SCH_WFQ8},
    };
    for (const Case &c : cases) {
        // Clears the recorded messages so the size checks below see only this row's traffic;
        // grants survive it, as the deletes after fresh() in the flow test show.
        fresh();
        DPP_PF_INFO_T info{kSlot, c.vport};
        uint64_t id = 0;
        ASSERT_EQ(dpp_cosq_gsch_id_add(&info, c.pp_port, c.numq, c.level, c.flags, &id), DPP_OK) << c.desc;
        auto tm = bodies_of(bed(), kMsgTm);
        ASSERT_EQ(tm.size(), 1u) << c.desc;
        // Request fields in order: oper, count, pp_port, vport, level, flags, then 0xFFFF where a
        // release carries the SE being freed.
        EXPECT_EQ(tm[0], tm_body(kSeidRequest, c.num, c.pp_port, c.vport, c.level, c.flags, 0xFFFF)) << c.desc;

        // The id packs level into bits 31..28, flags into 27..24 and the SE into 15..0, with
        // nothing above bit 31; level 7, flags 1 and SE 0x80 would give 0x71000080.
        EXPECT_EQ(id >> 32, 0u) << c.desc;
        EXPECT_EQ((id >> 28) & 0xF, c.level) << c.desc;
        EXPECT_EQ((id >> 24) & 0xF, c.flags) << c.desc;
        uint32_t se = static_cast<uint32_t>(id & 0xFFFF);
        // Groups start on a multiple of their size: an FQ8 SE is a multiple of 8 and an FQ2 SE is
        // even.
        EXPECT_EQ(se % c.members, 0u) << c.desc;
        uint32_t num = 0, type = 0;
        // Cross-checks the id against the credit scheduler's own view of that SE, not only against
        // the firmware's reply.
        ASSERT_EQ(dpp_tm_crdt_sch_type_get(&dev(), se, &num, &type), DPP_OK) << c.desc;
        EXPECT_EQ(num, c.crdt_num) << c.desc;
        EXPECT_EQ(type, c.crdt_type) << c.desc;
        // The bed must hold this exact grant: it starts at the returned SE, has size members and
        // is not a flow grant.
        bool granted = false;
        for (const auto &g : bed().se_grants(kSlot)) {
            granted = granted || (g.id == se && g.count == c.members && !g.flow);
        }
        EXPECT_TRUE(granted) << c.desc;
        EXPECT_EQ(dpp_cosq_gsch_id_delete(&info, c.pp_port, id), DPP_OK) << c.desc;
    }
    EXPECT_TRUE(bed().se_grants(kSlot).empty());
    // gtest evaluates the streamed front() only when the check fails, that is, only when the list
    // has an entry.
    EXPECT_TRUE(bed().violations().empty()) << bed().violations().front();
}

// With flags 9 the count in the message is numq, and consecutive grants follow one another from SE
// 0.
TEST_F(SeidTest, FlowSchedulerAsksForNumqIds)
{
    uint64_t a = 0, b = 0;
    ASSERT_EQ(dpp_cosq_gsch_id_add(&pf_info(), 2, 8, 0, 9 /* FLOW_SCHE */, &a), DPP_OK);
    ASSERT_EQ(dpp_cosq_gsch_id_add(&pf_info(), 2, 4, 0, 9, &b), DPP_OK);
    auto tm = bodies_of(bed(), kMsgTm);
    ASSERT_EQ(tm.size(), 2u);
    EXPECT_EQ(tm[0], tm_body(kSeidRequest, 8, 2, 0, 0, 9, 0xFFFF));
    EXPECT_EQ(tm[1], tm_body(kSeidRequest, 4, 2, 0, 0, 9, 0xFFFF));
    // Level 0, flags 9 in bits 27..24, SE 0; b starts at 8 because a took eight ids.
    EXPECT_EQ(a, 0x09000000u);   // flows 0..7
    EXPECT_EQ(b, 0x09000008u);   // flows 8..11

    // the delete passes a count of 1 whatever was allocated
    fresh();
    ASSERT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), 2, a), DPP_OK);
    tm = bodies_of(bed(), kMsgTm);
    ASSERT_EQ(tm.size(), 1u);
    // The last field is 0 because a's SE is 0.
    EXPECT_EQ(tm[0], tm_body(kSeidRelease, 1, 2, 0, 0, 9, 0));
    // The list empties only after both deletes, so the release of a dropped its whole 8-id grant
    // despite carrying count 1.
    ASSERT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), 2, b), DPP_OK);
    EXPECT_TRUE(bed().se_grants(kSlot).empty());
}

// The firmware hands out ids of the type the credit scheduler will see,
// whatever the thresholds are.
TEST_F(SeidTest, GrantedIdsFollowTheThresholds)
{
    set_reg(kThWfqFq, 0, {0x00100100});   // th_fq 0x10: FQ2 starts at 0x80
    set_reg(kThSp, 0, {0x1});              // th_sp 1: WFQ starts at 0x4008
    // Rows run in order against one bed, so the second FQ2 lands two past the first (0x80 + 2):
    // FQ2 reserves two ids.
    struct Case {
        const char *desc;
        uint32_t flags;
        uint32_t want_se;
    };
    const Case cases[] = {
        {"first FQ2", 1, 0x80},
        {"second FQ2", 1, 0x82},
        {"first SP", 4, 0x4000},
        {"first WFQ after the base nodes", 5, 0x4008},
    };
    std::vector<uint64_t> ids;
    for (const Case &c : cases) {
        bed().set_base_node(kSlot, 0, 0x4100);   // keep the WFQ start free
        uint64_t id = 0;
        // pp_port 0, numq 1 and level 0 in every row; only the type changes.
        ASSERT_EQ(dpp_cosq_gsch_id_add(&pf_info(), 0, 1, 0, c.flags, &id), DPP_OK) << c.desc;
        EXPECT_EQ(id & 0xFFFF, c.want_se) << c.desc;
        ids.push_back(id);
    }
    // Gives every grant back so the slot is left with none.
    for (uint64_t id : ids) {
        EXPECT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), 0, id), DPP_OK);
    }
}

TEST_F(SeidTest, DeletePassesOnlyTheLowWordFields)
{
    uint64_t id = 0;
    ASSERT_EQ(dpp_cosq_gsch_id_add(&pf_info(), 1, 1, 3, 5 /* WFQ */, &id), DPP_OK);
    uint32_t se = static_cast<uint32_t>(id & 0xFFFF);
    fresh();
    // bits 63..32 and 23..16 are not the firmware's business
    uint64_t noisy = id | 0x00AB12CD00000000ull | 0x00550000ull;
    ASSERT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), 1, noisy), DPP_OK);
    auto tm = bodies_of(bed(), kMsgTm);
    ASSERT_EQ(tm.size(), 1u);
    // pp_port comes from the argument, level 3 and flags 5 from bits 31..24 of the id, and the
    // last field is the SE from bits 15..0; vport is the caller's 0.
    EXPECT_EQ(tm[0], tm_body(kSeidRelease, 1, 1, 0, 3, 5, se));
    EXPECT_TRUE(bed().se_grants(kSlot).empty());

    // a second release is refused by the firmware: its byte comes back
    EXPECT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), 1, id), 2u);
}

// The reply id holds level 4, flags 5 and the firmware's SE for the port: by default port 63 gets
// 0x4400 + 0x3F, hence 0x4500443F.
TEST_F(SeidTest, BaseNodeIsTheFirmwaresWfqSeOfThePort)
{
    struct Case {
        const char *desc;
        uint32_t port;
        uint32_t override_se;   // 0: firmware default
        uint64_t want;
    };
    const Case cases[] = {
        {"port 0 default", 0, 0, 0x45004400u},
        {"port 63 default", 63, 0, 0x4500443Fu},
        {"port 7 moved by the firmware", 7, 0x4600, 0x45004600u},
    };
    for (const Case &c : cases) {
        fresh();
        // Zero means no override, so the bed's default SE for the port is used.
        if (c.override_se != 0) {
            bed().set_base_node(kSlot, c.port, c.override_se);
        }
        uint64_t id = 0;
        ASSERT_EQ(dpp_sch_base_node_get(&pf_info(), c.port, &id), DPP_OK) << c.desc;
        EXPECT_EQ(id, c.want) << c.desc;
        auto tm = bodies_of(bed(), kMsgTm);
        ASSERT_EQ(tm.size(), 1u) << c.desc;
        // A query carries count 1, level 4 and flags 5 whatever the port, and 0xFFFF in the last
        // field like a request.
        EXPECT_EQ(tm[0], tm_body(kSeidQuery, 1, c.port, 0, 4, 5, 0xFFFF)) << c.desc;
    }
}

// A reply with any of bits 63..56 set is a refusal: 1, the caller's id untouched.
TEST_F(SeidTest, RefusedIdLeavesTheOutputUnchanged)
{
    struct Case {
        const char *desc;
        bool base_node;
        bool exhaust;
        uint32_t forced;   // top byte the firmware sets, 0: none
        uint32_t flags;
    };
    // Type 10 passes the module's own check (11 is refused before the firmware in a later test)
    // and is refused by the firmware instead; the exhausted-pool row needs no forced byte.
    const Case cases[] = {
        {"top byte 0x01: reply 0x0100000000000000", false, false, 0x01, 5},
        {"top byte 0xFF", false, false, 0xFF, 5},
        {"SE pool exhausted", false, true, 0, 3},
        {"scheduler type 10 refused by the firmware", false, false, 0, 10},
        {"base node refused", true, false, 0x80, 5},
    };
    for (const Case &c : cases) {
        fresh();
        // Faults and exhaustion persist on the bed between rows, so both are reset before each row
        // sets its own.
        bed().clear_faults();
        bed().exhaust_se_ids(kSlot, c.exhaust);
        if (c.forced != 0) {
            np_emu::AgentFault f;
            f.type = kMsgTm;
            f.effect = np_emu::AgentFault::Effect::force_result;
            f.value = c.forced;
            bed().add_agent_fault(f);
        }
        // A sentinel with no zero byte shows any write to the output, even a partial one.
        uint64_t id = 0x1122334455667788ull;
        DPP_STATUS rc = c.base_node ? dpp_sch_base_node_get(&pf_info(), 4, &id)
                                    : dpp_cosq_gsch_id_add(&pf_info(), 4, 1, 1, c.flags, &id);
        EXPECT_EQ(rc, DPP_ERR) << c.desc;
        EXPECT_EQ(id, 0x1122334455667788ull) << c.desc;
        // Each row sends exactly one message, so the refusal comes from the reply and not from the
        // module's argument checks.
        EXPECT_EQ(bodies_of(bed(), kMsgTm).size(), 1u) << c.desc;
        EXPECT_TRUE(bed().se_grants(kSlot).empty()) << c.desc;
    }
    // Restores the bed so later code sees no fault and a pool that still has ids.
    bed().clear_faults();
    bed().exhaust_se_ids(kSlot, false);
}

TEST_F(SeidTest, TransportFailureIsOneAndReleaseRefusalIsPassedOn)
{
    np_emu::AgentFault f;
    f.type = kMsgTm;
    f.effect = np_emu::AgentFault::Effect::transport_error;
    f.value = 0xFFFFFF92u;
    bed().add_agent_fault(f);
    uint64_t id = 7;
    // A transport failure gives DPP_ERR and leaves id at 7.
    EXPECT_EQ(dpp_cosq_gsch_id_add(&pf_info(), 0, 1, 0, 0, &id), DPP_ERR);
    EXPECT_EQ(id, 7u);
    EXPECT_EQ(log_count("Call dpp_agent_channel_tm_seid_request Fail!"), 1u);

    // f keeps type kMsgTm from above; setting oper to release scopes this second fault to the
    // delete, which returns the forced byte 0x33 as its status unchanged.
    f.oper = kSeidRelease;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 0x33;
    bed().add_agent_fault(f);
    EXPECT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), 0, 0x05004400u), 0x33u);
}

TEST_F(SeidTest, ArgumentEdgesAreRefusedBeforeTheFirmware)
{
    uint64_t id = 0;
    DPP_PF_INFO_T bad_vport{kSlot, 0x8000};   // same PF channel, vport out of range
    struct Case {
        const char *desc;
        DPP_STATUS rc;
        bool reaches_fw;
        std::function<DPP_STATUS()> call;
    };
    // pp_port 63 is the last accepted value and the only row that reaches the firmware; 64, level
    // 8 and flags 11 give 0x1205, null pointers give 0x1201, and vport 0x8000 is refused even on
    // the same PF channel.
    const Case cases[] = {
        {"pp_port 63", DPP_OK, true, [&] { return dpp_cosq_gsch_id_add(&pf_info(), 63, 1, 0, 0, &id); }},
        {"pp_port 64", 0x1205, false, [&] { return dpp_cosq_gsch_id_add(&pf_info(), 64, 1, 0, 0, &id); }},
        {"level 8", 0x1205, false, [&] { return dpp_cosq_gsch_id_add(&pf_info(), 0, 1, 8, 0, &id); }},
        {"flags 11", 0x1205, false, [&] { return dpp_cosq_gsch_id_add(&pf_info(), 0, 1, 0, 11, &id); }},
        {"null id", 0x1201, false, [&] { return dpp_cosq_gsch_id_add(&pf_info(), 0, 1, 0, 0, nullptr); }},
        {"null pf_info", 0x1201, false, [&] { return dpp_cosq_gsch_id_add(nullptr, 0, 1, 0, 0, &id); }},
        {"vport 0x8000", 0x1205, false, [&] { return dpp_cosq_gsch_id_add(&bad_vport, 0, 1, 0, 0, &id); }},
        {"delete pp_port 64", 0x1205, false, [&] { return dpp_cosq_gsch_id_delete(&pf_info(), 64, 0); }},
        {"delete null pf_info", 0x1201, false, [&] { return dpp_cosq_gsch_id_delete(nullptr, 0, 0); }},
        {"base node pp_port 64", 0x1205, false, [&] { return dpp_sch_base_node_get(&pf_info(), 64, &id); }},
        {"base node null id", 0x1201, false, [&] { return dpp_sch_base_node_get(&pf_info(), 0, nullptr); }},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(c.call(), c.rc) << c.desc;
        // A refused row must send nothing; the accepted row sends one request.
        EXPECT_EQ(bodies_of(bed(), kMsgTm).size(), c.reaches_fw ? 1u : 0u) << c.desc;
    }
    // id still holds the grant from the pp_port 63 row, which is released here.
    EXPECT_EQ(dpp_cosq_gsch_id_delete(&pf_info(), 63, id), DPP_OK);
}

TEST_F(SeidTest, StartAndSuccessLinesNameTheCall)
{
    // Even at print level ERROR, the start and success lines are each expected once.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    uint64_t id = 0;
    ASSERT_EQ(dpp_sch_base_node_get(&pf_info(), 1, &id), DPP_OK);
    EXPECT_EQ(log_count("[dpp_sch_base_node_get] slot: 0 vport: 0x0000 start.\n"), 1u);
    EXPECT_EQ(log_count("[dpp_sch_base_node_get] slot: 0 vport: 0x0000 success.\n"), 1u);
    fresh();
    // Port 64 is refused after the start line: the log shows a range error naming 0x40 (the 64
    // passed) with bounds 0..0x3f, and no success line.
    EXPECT_EQ(dpp_sch_base_node_get(&pf_info(), 64, &id), 0x1205u);
    EXPECT_EQ(log_count("start.\n"), 1u);
    EXPECT_EQ(log_count("success.\n"), 0u);
    EXPECT_EQ(log_count("[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f] ! FUNCTION :dpp_sch_base_node_get !\n"), 1u);
}

} // namespace
} // namespace tm_test
