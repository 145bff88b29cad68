// Queue requests at the firmware: the message, the grant, the registry set
// up for the granted queue, the firmware's refusals, and a granted id
// outside 0..127 given back.
#include "dtbq_test_util.h"

namespace {

using namespace dtbq_test;

// Each case adds its own PF and keeps its queue until the end, so every request goes out while all
// earlier grants are still held; the message carries only the low 16 bits of the vport, and the
// registry of the granted queue must come up initialised, dynamic, with 32-byte keys and no
// records.
TEST_F(Dtbq, RequestSendsPfNameAndVportAndSetsUpTheRegistry)
{
    struct Case {
        const char *desc;
        uint8_t epid, func;
        // Can carry bits above 15; for example 0x12300 is sent as 0x2300, as msg_vport says.
        uint32_t vport;       // as given to the request
        uint32_t msg_vport;   // what the firmware must see
    };
    const Case cases[] = {
        {"PF 0/0", 0, 0, 0x0000, 0x0000},
        {"PF 2/3, bits above 15 are not sent", 2, 3, 0x12300, 0x2300},
        {"VF 5 of PF 1/1", 1, 1, 0x1905, 0x1905},
        {"PF 4/7", 4, 7, 0x4700, 0x4700},
    };
    // Queues are given back only after the loop, so the four requests see queues 0, 1 and 2 still
    // held and are granted 0, 1, 2 and 3 in turn.
    std::vector<std::pair<Pf *, uint32_t>> granted;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        Pf &p = add_pf(0, c.epid, c.func);
        fresh();
        uint32_t q = 0xAAAA;
        ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, c.vport, &q), DPP_OK);
        EXPECT_EQ(q, granted.size()) << "the firmware grants the lowest free queue";

        auto msgs = dtb_messages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].body, dtb_body(kOperRequest, "pf", c.msg_vport, 0));
        EXPECT_EQ(msgs[0].fn, p.fn->index()) << "sent through the PF's own channel";

        auto grant = bed().dtb_queue(0, q);
        EXPECT_TRUE(grant.granted);
        EXPECT_EQ(grant.name, "pf");
        EXPECT_EQ(grant.vport, c.msg_vport);
        // Only bit 30 is set: the binding, vector and other fields of 821 stay zero until user
        // info is set.
        EXPECT_EQ(reg821(0, q), kQueueEn) << "the grant enables the queue, nothing else is written yet";

        // A reference into g_dtb_queue_dump_addr_rb at [slot][device][queue], so the reads below
        // see the live registry, not a copy.
        const VEXA_RB_CFG &rb = registry(p, q);
        EXPECT_EQ(rb.is_init, 1u);
        EXPECT_EQ(rb.is_dynamic, 1u);
        EXPECT_EQ(rb.key_size, 32u);
        EXPECT_EQ(rb.tn_list.used, 0u);
        // The getter must hand back that same table entry, which the address comparison checks.
        EXPECT_EQ(dpp_dtb_dump_addr_rb_get(&p.dev, q), &rb);

        char line[128];
        // The success line prints the vport as given, unmasked: 0x12300 in the second case, while
        // the firmware saw 0x2300.
        std::snprintf(line, sizeof(line), "dpp_dtb_queue_requst:slot 0 name pf vport 0x%x queue_id %u\n", c.vport,
                      q);
        EXPECT_TRUE(np_log_contains(line)) << line;
        granted.emplace_back(&p, q);
    }
    // Releasing through the full path must also destroy each registry this test set up.
    for (auto &[p, q] : granted) {
        EXPECT_EQ(dpp_dtb_queue_release(&p->dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
        EXPECT_EQ(registry(*p, q).is_init, 0u);
    }
}

// A refused request must leave q unwritten, no registry set up and no queue granted, whatever way
// the refusal arrives.
TEST_F(Dtbq, RequestRefusedByTheFirmwareLeavesNothingBehind)
{
    struct Case {
        const char *desc;
        bool exhaust;
        np_emu::AgentFault fault;
        DPP_STATUS rc;
    };
    using Effect = np_emu::AgentFault::Effect;
    // In the transport case the request returns 1, not the fault's 0xFFFFFF92 value, as the case's
    // own text says of the channel.
    const Case cases[] = {
        {"pool exhausted", true, {}, 0xD80},
        {"firmware result forced", false, {.type = kMsgDtb, .oper = kOperRequest, .effect = Effect::force_result,
                                          .value = 0x7}, 0x7},
        {"transport error (the channel answers 1)", false,
         {.type = kMsgDtb, .oper = kOperRequest, .effect = Effect::transport_error, .value = 0xFFFFFF92u}, 0x1},
    };
    Pf &p = add_pf(0, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        bed().clear_faults();
        // Set on every pass, so the pool exhausted by the first case is refilled for the ones
        // after it.
        bed().exhaust_dtb_queues(0, c.exhaust);
        if (!c.exhaust) {
            bed().add_agent_fault(c.fault);
        }
        fresh();
        uint32_t q = 0xAAAA;
        EXPECT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), c.rc);
        EXPECT_EQ(q, 0xAAAAu) << "no queue handed out";
        char line[160];
        std::snprintf(line, sizeof(line), "[ErrorCode:0x%x] !-- dpp_dtb_queue_requst Call "
                      "dpp_agent_channel_dtb_queue_request Fail!", c.rc);
        EXPECT_TRUE(np_log_contains(line)) << line;
        EXPECT_FALSE(np_log_contains("dpp_dtb_queue_requst:slot"));
        // Checks all DPP_DTB_QUEUE_NUM_MAX queues, so a registry or grant left on any id fails the
        // case.
        for (uint32_t i = 0; i < DPP_DTB_QUEUE_NUM_MAX; i++) {
            EXPECT_EQ(registry(p, i).is_init, 0u) << "queue " << i;
            EXPECT_FALSE(bed().dtb_queue(0, i).granted) << "queue " << i;
        }
    }
    // the device's dtb_mutex was given back on every path
    bed().clear_faults();
    bed().exhaust_dtb_queues(0, false);
    uint32_t q = 0xAAAA;
    ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), DPP_OK);
    EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
}

// A granted id indexes 128-entry tables: an id the firmware should never
// have given goes back to it and the request fails.
TEST_F(Dtbq, GrantedIdOutsideThePoolIsGivenBack)
{
    // Ids 0..127 index the per-queue tables; 128 and above fail with 0x1205 after the bad id is
    // released at the firmware.
    struct Case {
        const char *desc;
        uint32_t id;
        DPP_STATUS rc;
    };
    const Case cases[] = {
        {"127, the last queue", 127, DPP_OK},
        {"128, one past", 128, 0x1205},
        {"200", 200, 0x1205},
        {"all ones", 0xFFFFFFFFu, 0x1205},
    };
    Pf &p = add_pf(0, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // The emulated firmware's next grant is forced to this id, in or out of range.
        bed().set_dtb_next_grant(0, c.id);
        fresh();
        uint32_t q = 0xAAAA;
        ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), c.rc);
        auto msgs = dtb_messages();
        // The valid id is released at once so the next case starts with no queue held.
        if (c.rc == DPP_OK) {
            EXPECT_EQ(q, c.id);
            ASSERT_EQ(msgs.size(), 1u);
            EXPECT_EQ(registry(p, q).is_init, 1u);
            EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
            continue;
        }
        EXPECT_EQ(q, 0xAAAAu);
        // The request, then the release of the bad id; both carry vport 0.
        ASSERT_EQ(msgs.size(), 2u) << "the request, then the release of the bad id";
        EXPECT_EQ(msgs[0].body, dtb_body(kOperRequest, "pf", 0, 0));
        EXPECT_EQ(msgs[1].body, dtb_body(kOperRelease, "pf", 0, c.id));
        EXPECT_FALSE(bed().dtb_queue(0, c.id).granted) << "the firmware took it back";
        char line[96];
        // The range check's log line prints the rejected id with bounds 0 and 0x7f, the last valid
        // queue.
        std::snprintf(line, sizeof(line), "[Error:VALUE[0x%x] INVALID] [min=0x0,max=0x7f]", c.id);
        EXPECT_TRUE(np_log_contains(line)) << line;
        for (uint32_t i = 0; i < DPP_DTB_QUEUE_NUM_MAX; i++) {
            EXPECT_EQ(registry(p, i).is_init, 0u) << "queue " << i;
        }
    }
}

// When the firmware refuses to take back the bad id 200, the request still fails, the refusal is
// logged, and the queue stays granted there.
TEST_F(Dtbq, GivingBackABadIdThatTheFirmwareRefusesStillFails)
{
    Pf &p = add_pf(0, 0, 0);
    bed().set_dtb_next_grant(0, 200);
    bed().add_agent_fault({.type = kMsgDtb, .oper = kOperRelease, .effect = np_emu::AgentFault::Effect::force_result,
                         .value = 0x33});
    fresh();
    uint32_t q = 0xAAAA;
    // The caller sees the range error 0x1205, not the firmware's 0x33, which only shows up in the
    // log.
    EXPECT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), 0x1205u);
    EXPECT_EQ(q, 0xAAAAu);
    EXPECT_TRUE(np_log_contains(
        "[ErrorCode:0x33] !-- dpp_dtb_queue_requst Call dpp_agent_channel_dtb_queue_release Fail!"));
    EXPECT_TRUE(bed().dtb_queue(0, 200).granted) << "the firmware kept it";
    // the test's own clean-up at the firmware
    EXPECT_EQ(dpp_agent_channel_dtb_queue_release(&p.dev, "pf", 200), DPP_OK);
    // and the dtb_mutex is free again
    ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), DPP_OK);
    EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
}

// Argument checks fail before any message: missing pointers give 0x1201, device 2 and queue 128
// give 0x1205.
TEST_F(Dtbq, RequestAndReleaseArgumentChecksSendNothing)
{
    Pf &p = add_pf(0, 0, 0);
    // A copy of a working handle with only device_id changed, so just the device check can trip.
    DPP_DEV_T bad_dev = p.dev;
    bad_dev.device_id = 2;
    uint32_t q = 0;
    struct Case {
        const char *desc;
        DPP_STATUS got;
        DPP_STATUS want;
    };
    // The calls run while the cases array is built, so the log and messages are cleared before it.
    fresh();
    const Case cases[] = {
        {"request, no handle", dpp_dtb_queue_requst(nullptr, "pf", 0, &q), 0x1201},
        {"request, no name", dpp_dtb_queue_requst(&p.dev, nullptr, 0, &q), 0x1201},
        {"request, no output", dpp_dtb_queue_requst(&p.dev, "pf", 0, nullptr), 0x1201},
        {"request, device 2", dpp_dtb_queue_requst(&bad_dev, "pf", 0, &q), 0x1205},
        {"release, no name", dpp_dtb_queue_release(&p.dev, nullptr, 0), 0x1201},
        {"release, queue 128", dpp_dtb_queue_release(&p.dev, "pf", 128), 0x1205},
        {"release, device 2", dpp_dtb_queue_release(&bad_dev, "pf", 0), 0x1205},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.desc;
    }
    // None of the seven calls may have reached the firmware.
    EXPECT_TRUE(bed().agent_messages().empty());
}

// A queue given back at the firmware without its registry being destroyed
// and then granted again keeps the registrations it had.
TEST_F(Dtbq, RequestKeepsTheRegistrationsOfARegistryNeverDestroyed)
{
    Pf &p = add_pf(0, 0, 0);
    uint32_t q = 0;
    ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&p.dev, q, 7, 0x1000, 0x2000, 0x300), DPP_OK);
    // Only the firmware is told; the registry, with its record for SDT 7, is never destroyed.
    ASSERT_EQ(dpp_agent_channel_dtb_queue_release(&p.dev, "pf", q), DPP_OK);

    uint32_t q2 = 0xAAAA;
    // Cleared just before the second request, so the check below sees only that request's lines.
    vxp_user_log_clear();
    ASSERT_EQ(dpp_dtb_queue_requst(&p.dev, DPP_DTB_QUEUE_NAME, 0x0000, &q2), DPP_OK);
    // The same id comes back, since it is again the lowest free queue.
    ASSERT_EQ(q2, q);
    EXPECT_FALSE(np_log_contains("vexa_comm_rb_init already init!")) << "no error line for a kept registry";
    uint64_t phy = 0, vir = 0;
    uint32_t size = 0;
    // The record set before the firmware release is still found, with phy, vir and size unchanged.
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_get(&p.dev, q, 7, &phy, &vir, &size), DPP_OK);
    EXPECT_EQ(phy, 0x1000u);
    EXPECT_EQ(vir, 0x2000u);
    EXPECT_EQ(size, 0x300u);
    // The full release destroys the registry that the second request kept.
    EXPECT_EQ(dpp_dtb_queue_release(&p.dev, DPP_DTB_QUEUE_NAME, q), DPP_OK);
    EXPECT_EQ(registry(p, q).is_init, 0u);
}

} // namespace
