// Netlink channel: request checks, dispatch, the reply's bytes, the sender
// check, reply failures and the socket's place in load and unload.
#include "netlink_test_util.h"

#include <thread>

#include "dpp_cmd_init.h"

using namespace nl_test;

namespace {

// Handler that leaves the response pointer and length as the dispatcher set them and reports
// success, so the reply carries only the 4-byte status word 0 (20 bytes in all).
DPP_STATUS h_empty(const uint8_t *, uint32_t, uint8_t **, uint32_t *)
{
    return DPP_OK;
}

// Handler that returns 5 bytes, 0xF1 to 0xF5, from ic_comm_malloc_memory and hands them to the
// dispatcher. ReplyBytes shows the dispatcher copying them after the status word and padding them
// to 8: 16 + 4 + 8 = 28 bytes.
DPP_STATUS h_five(const uint8_t *, uint32_t, uint8_t **pp_rsp, uint32_t *p_len)
{
    auto *p = static_cast<uint8_t *>(ic_comm_malloc_memory(5));
    for (uint8_t i = 0; i < 5; i++) {
        p[i] = static_cast<uint8_t>(0xF1 + i);
    }
    *pp_rsp = p;
    *p_len = 5;
    return DPP_OK;
}

// Fails with a nonzero status and still hands back 8 allocated bytes.
// DispatchFailuresGetTheFailureWord checks that g_vexa_malloc_num does not change, so the
// dispatcher must free these bytes even when the handler fails.
DPP_STATUS h_fail_with_data(const uint8_t *, uint32_t, uint8_t **pp_rsp, uint32_t *p_len)
{
    *pp_rsp = static_cast<uint8_t *>(ic_comm_malloc_memory(8));
    *p_len = 8;
    return 0x1205;
}

// What the last call of h_record saw.
std::vector<uint8_t> g_seen;
// Records the payload it is given. The two expectations require the dispatcher to clear the
// response pointer and length before it calls a handler.
DPP_STATUS h_record(const uint8_t *p_msg, uint32_t len, uint8_t **pp_rsp, uint32_t *p_len)
{
    g_seen.assign(p_msg, p_msg + len);
    EXPECT_EQ(*pp_rsp, nullptr);
    EXPECT_EQ(*p_len, 0u);
    return DPP_OK;
}

// Runs each scenario with the module loaded and its replies tapped, as Loaded provides.
class Netlink : public Loaded {};

// Each malformed frame must produce no reply, exactly one log line, and no socket buffer left
// alive.
TEST_F(Netlink, MalformedRequestsAreDroppedWithoutReply)
{
    // nlmsg_len 16 claims the header alone, so there is no message id after it.
    std::vector<uint8_t> hdr_only = frame(16, 0x1, {});
    // The first 15 bytes of that frame, which is too short to hold even the 16-byte header.
    std::vector<uint8_t> short15(hdr_only.begin(), hdr_only.begin() + 15);
    // nlmsg_len 19 is the 16-byte header plus 3 bytes, one byte short of the 4-byte id.
    std::vector<uint8_t> id3 = frame(19, 0x1, {100, 0, 0});
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *line;
    } cases[] = {
        {"no data", {}, "dpp_netlink_recv_msg: skb format invalid.\n"},
        {"15 bytes, shorter than the header", short15, "dpp_netlink_recv_msg: skb format invalid.\n"},
        {"header only: no message id", hdr_only, "dpp_netlink_recv_msg: skb format invalid.\n"},
        {"payload of 3 bytes, shorter than the id", id3, "dpp_netlink_recv_msg: skb format invalid.\n"},
        {"nlmsg_len 15 below the header", frame(15, 0x1, {100, 0, 0, 0}),
         "dpp_netlink_recv_msg: skb format invalid.\n"},
        {"nlmsg_len 0", frame(0, 0x1, {100, 0, 0, 0}), "dpp_netlink_recv_msg: skb format invalid.\n"},
        {"nlmsg_len one beyond the buffer", frame(21, 0x1, {100, 0, 0, 0}),
         "dpp_netlink_recv_msg: skb format invalid.\n"},
        {"nlmsg_len far beyond the buffer", frame(0xFFFFFFFF, 0x1, {100, 0, 0, 0}),
         "dpp_netlink_recv_msg: skb format invalid.\n"},
        {"request flag clear", frame(20, 0x0, {100, 0, 0, 0}), "dpp_netlink_recv_msg: nlmsg_flags 0x0000 invalid.\n"},
        {"ack flag only", frame(20, 0x4, {100, 0, 0, 0}), "dpp_netlink_recv_msg: nlmsg_flags 0x0004 invalid.\n"},
        {"every flag but request", frame(20, 0xFFFE, {100, 0, 0, 0}),
         "dpp_netlink_recv_msg: nlmsg_flags 0xfffe invalid.\n"},
    };
    // The log is cleared per case so that each case's single expected line is compared on its own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        EXPECT_EQ(send(c.bytes).size(), 0u);
        EXPECT_EQ(log_texts(), std::vector<std::string>{c.line});
        // The receive path must release the incoming socket buffer even on the paths that drop the
        // request.
        EXPECT_EQ(vxp_user_netlink_skb_live(), 0);
    }
}

// Every dispatch failure is answered with the same 20-byte reply, whose status word is 1, and is
// logged twice.
TEST_F(Netlink, DispatchFailuresGetTheFailureWord)
{
    // Recording id 7 lets TearDown clear its table slot after the test.
    use_id(7);
    ASSERT_EQ(dpp_netlink_regist_msg_proc_fun(7, h_fail_with_data), DPP_OK);
    // Snapshot of the allocation counter. Each case must leave it unchanged, including the case
    // where the handler fails after allocating.
    uint32_t before = g_vexa_malloc_num;
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        const char *line;
    } cases[] = {
        {"id 2048, one past the table", request(2048), "dpp_netlink_dispach_msg: id 2048 invalid.\n"},
        {"id 0xFFFFFFFF", request(0xFFFFFFFF), "dpp_netlink_dispach_msg: id 4294967295 invalid.\n"},
        {"id 2047 without handler", request(2047), "dpp_netlink_dispach_msg: ptr invalid.\n"},
        {"id 0 without handler", request(0), "dpp_netlink_dispach_msg: ptr invalid.\n"},
        {"handler fails (its data is freed)", request(7, {1, 2, 3}), "dpp_netlink_dispach_msg: proc id 7 failed.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        auto replies = send(c.bytes);
        ASSERT_EQ(replies.size(), 1u);
        // Header bytes: nlmsg_len 20, type 0, the flags field 4, seq 0 and pid 0. The status word
        // 1 follows at offset 16.
        std::vector<uint8_t> want = {20, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
        EXPECT_EQ(replies[0], want);
        // The dispatcher logs the specific cause, then the receive path logs its own generic line.
        EXPECT_EQ(log_texts(), (std::vector<std::string>{c.line, "dpp_netlink_recv_msg: dpp_netlink_dispach_msg failed.\n"}));
        EXPECT_EQ(g_vexa_malloc_num, before);
    }
}

// Each case must draw exactly one reply with the bytes shown and no log line.
TEST_F(Netlink, ReplyBytes)
{
    // These ids are recorded so that TearDown clears them. 2047 is the last slot of the table.
    use_id(1000);
    use_id(1001);
    use_id(2047);
    ASSERT_EQ(dpp_netlink_regist_msg_proc_fun(1000, h_empty), DPP_OK);
    ASSERT_EQ(dpp_netlink_regist_msg_proc_fun(1001, h_five), DPP_OK);
    ASSERT_EQ(dpp_netlink_regist_msg_proc_fun(2047, h_empty), DPP_OK);
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        std::vector<uint8_t> reply;
    } cases[] = {
        {"no response: the word 0 alone", request(1000, {9, 9}),
         {20, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"last id of the table", request(2047), {20, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"5 response bytes padded to 8", request(1001),
         {28, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0, 0, 0}},
        {"bytes beyond nlmsg_len are not a reason to refuse",
         [] {
             // Seven bytes of 0xEE are appended while nlmsg_len still says 20. The header length
             // is what bounds the message, not the buffer length.
             auto b = request(1000);
             b.resize(b.size() + 7, 0xEE);
             return b;
         }(),
         {20, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        // On success the log stays empty.
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        auto replies = send(c.bytes);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(replies[0], c.reply);
        EXPECT_EQ(log_texts(), std::vector<std::string>{});
    }
}

// The handler receives the payload starting at the id word. It is sized by nlmsg_len, 20 + 3 - 16
// = 7 bytes, so the 5 trailing bytes are never seen.
TEST_F(Netlink, HandlerSeesThePayloadFromTheId)
{
    use_id(1002);
    ASSERT_EQ(dpp_netlink_regist_msg_proc_fun(1002, h_record), DPP_OK);
    auto b = request(1002, {0xAB, 0xCD, 0xEF});
    b.resize(b.size() + 5, 0x77);   // beyond nlmsg_len: not the handler's
    ASSERT_EQ(send(b).size(), 1u);
    // 1002 is 0x3EA, so on a little-endian host its id word reads EA 03 00 00, followed by the 3
    // body bytes.
    EXPECT_EQ(g_seen, (std::vector<uint8_t>{0xEA, 0x03, 0, 0, 0xAB, 0xCD, 0xEF}));
}

// Registration returns 1 and logs on a null handler or an id of 2048 or more. A later registration
// for the same id replaces the earlier handler.
TEST_F(Netlink, Registration)
{
    use_id(1003);
    struct Case {
        const char *what;
        uint32_t id;
        DPP_NETLINK_PROC_PTR ptr;
        DPP_STATUS rc;
        const char *line;
    } cases[] = {
        {"null handler", 5, nullptr, 1, "dpp_netlink_regist_msg_proc_fun: ptr invalid.\n"},
        {"null handler and bad id: the handler is checked first", 4096, nullptr, 1,
         "dpp_netlink_regist_msg_proc_fun: ptr invalid.\n"},
        {"id 2048", 2048, h_empty, 1, "dpp_netlink_regist_msg_proc_fun: id 2048 invalid.\n"},
        {"id 1003", 1003, h_five, 0, nullptr},
        {"id 1003 again replaces the handler", 1003, h_empty, 0, nullptr},
    };
    // Cases run in order, so the second 1003 case overwrites the handler set by the first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        EXPECT_EQ(dpp_netlink_regist_msg_proc_fun(c.id, c.ptr), c.rc);
        EXPECT_EQ(log_texts(), c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
    }
    // The failed registration for id 5 left its slot empty.
    EXPECT_EQ(dpp_netlink_proc_ptr[5], nullptr);
    // The shell's slot was filled by the load and is untouched by this test.
    EXPECT_EQ(dpp_netlink_proc_ptr[DPP_CMD_MSG_ID], &dpp_cmd_msg_proc);
    // A 20-byte reply means h_empty answered. h_five would have produced 28 bytes.
    auto replies = send(request(1003));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].size(), 20u) << "the later handler answers without data";
}

// Each entry point logs its own line on null input and returns. Dispatch returns 1, and nothing is
// multicast.
TEST_F(Netlink, DispatchAndSendTakeNull)
{
    vxp_user_log_clear();
    EXPECT_EQ(dpp_netlink_dispach_msg(nullptr), 1u);
    dpp_netlink_send_ack_msg(nullptr, 4);
    dpp_netlink_recv_msg(nullptr);
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"dpp_netlink_dispach_msg: nlh invalid.\n",
                                                     "dpp_netlink_send_ack_msg: data invalid.\n",
                                                     "dpp_netlink_recv_msg: skb format invalid.\n"}));
    EXPECT_EQ(tap_.take().size(), 0u);
}

// Without CAP_NET_ADMIN nothing runs and nothing is answered.
TEST_F(Netlink, SenderWithoutNetAdminIsRefused)
{
    // Every case, including a 3-byte malformed frame, is stopped by the capability check before
    // any format check, so all give the same single log line.
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a shell command", shell_request("vexa_comm_set_print_level 4")},
        {"an unregistered id", request(2047)},
        {"a malformed request", frame(3, 0, {})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        // The last argument of send marks the sender as lacking CAP_NET_ADMIN.
        EXPECT_EQ(send(c.bytes, false).size(), 0u);
        EXPECT_EQ(log_texts(),
                  std::vector<std::string>{"dpp_netlink_recv_msg: sender lacks CAP_NET_ADMIN, request dropped.\n"});
        // The print level is unchanged, which shows the shell command never ran.
        EXPECT_EQ(vexa_comm_get_print_level(), VEXA_TRACE_LEVEL_ERROR);
    }
    // the same command from a privileged sender runs
    shell("vexa_comm_set_print_level 4");
    // Run through the privileged shell helper, the same line does take effect.
    EXPECT_EQ(vexa_comm_get_print_level(), 4u);
}

// The reply cannot be built or nobody listens: logged, not reported further.
TEST_F(Netlink, ReplyFailures)
{
    // Each case breaks one step of building or sending the reply. The command still runs, no reply
    // is captured, and one log line is written.
    struct Case {
        const char *what;
        bool no_listener;
        vxp_nl_fail_point_t point;   // when there is a listener
        const char *line;
    } cases[] = {
        {"socket buffer allocation fails", false, VXP_NL_FAIL_ALLOC, "dpp_netlink_send_ack_msg: alloc_skb failed.\n"},
        {"header cannot be placed", false, VXP_NL_FAIL_PUT, "dpp_netlink_send_ack_msg: nlmsg_put failed.\n"},
        {"nobody listens on group 1", true, VXP_NL_FAIL_CREATE,
         "dpp_netlink_send_ack_msg: nlmsg_multicast failed, rtn -3.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // With the tap removed, the multicast on group 1 has no receiver.
        if (c.no_listener) {
            vxp_user_netlink_set_tap(nullptr, nullptr);
        } else {
            // Makes the first operation at the chosen point fail.
            vxp_user_netlink_fail_nth(c.point, 1);
        }
        vxp_user_log_clear();
        // No reply is captured in any case.
        EXPECT_EQ(send(shell_request("vexa_comm_set_print_level 3")).size(), 0u);
        EXPECT_EQ(vexa_comm_get_print_level(), 3u) << "the command ran";
        EXPECT_EQ(log_exact(c.line), 1u);
        // The reply's socket buffer is released on each failure path.
        EXPECT_EQ(vxp_user_netlink_skb_live(), 0);
        // Restores the print level and the tap so the next case starts as the first did.
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        vxp_user_netlink_set_tap(&Tap::on_msg, &tap_);
    }
}

// The reply payload cannot be allocated: the failure word goes instead.
TEST_F(Netlink, ReplyPayloadAllocationFails)
{
    vxp_user_log_clear();
    // The first kmalloc, which serves the reply payload, fails. Setting 0 afterwards turns the
    // injection off again.
    vxp_user_kmalloc_fail_nth(1);
    auto replies = send(shell_request("dpp_dtb_prt_enable"));
    vxp_user_kmalloc_fail_nth(0);
    ASSERT_EQ(replies.size(), 1u);
    // The failure word 1 goes out in place of the payload.
    EXPECT_EQ(get32(replies[0], 16), 1u);
    EXPECT_EQ(log_exact("dpp_netlink_dispach_msg: VEXA_COMM_MALLOC failed.\n"), 1u);
    EXPECT_EQ(log_exact("dpp_netlink_recv_msg: dpp_netlink_dispach_msg failed.\n"), 1u);
    // The command itself still ran before its reply could not be built.
    EXPECT_EQ(g_dtb_print_en, 1u);
}

// Requests from many senders run side by side; each gets one reply.
class NetlinkThreads : public Loaded {};

// Eight threads each inject 40 shell requests concurrently. The tap's mutex collects the replies,
// and exactly 320 success replies must arrive.
TEST_F(NetlinkThreads, ConcurrentSenders)
{
    constexpr int kThreads = 8;
    constexpr int kEach = 40;
    std::vector<std::thread> ts;
    auto req = shell_request("vexa_comm_set_print_en 1");
    for (int t = 0; t < kThreads; t++) {
        ts.emplace_back([&req] {
            for (int i = 0; i < kEach; i++) {
                // An ASSERT inside the lambda ends only that thread's loop, not the test. The
                // final argument 1 injects as a sender with CAP_NET_ADMIN.
                ASSERT_EQ(vxp_user_netlink_inject(kUnit, req.data(), static_cast<uint32_t>(req.size()), 1), 0);
            }
        });
    }
    for (auto &t : ts) {
        t.join();
    }
    auto replies = tap_.take();
    // Each reply is the 20-byte success form with status word 0 at offset 16.
    ASSERT_EQ(replies.size(), static_cast<size_t>(kThreads * kEach));
    for (const auto &r : replies) {
        EXPECT_EQ(r.size(), 20u);
        EXPECT_EQ(get32(r, 16), 0u);
    }
}

// A second kernel socket on the same unit is refused.
TEST_F(Netlink, SecondSocketOnTheUnitIsRefused)
{
    // A second dpp_netlink_init on the loaded unit returns 1 and logs two lines.
    vxp_user_log_clear();
    EXPECT_EQ(dpp_netlink_init(), 1u);
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"[dpp_netlink_init] start.\n",
                                                     "dpp_netlink_init: create socket failed.\n"}));
    // The shell helper asserts a single success reply, which proves the first socket is still in
    // service.
    shell("dpp_dtb_prt_enable");   // the open socket still works
}

// Nothing loaded: each scenario loads and unloads itself.
class NetlinkLifecycle : public np_test::Fixture {
protected:
    // Nothing is loaded, so each test calls dpp_np_init and dpp_np_exit itself.
    NetlinkLifecycle() : Fixture({.load = np_test::Load::none, .pfs = 0}) {}
};

// The socket cannot be created: the load fails with a negative errno and
// undoes the agent channel and device 0.
TEST_F(NetlinkLifecycle, LoadFailsWhenTheSocketCannotBeCreated)
{
    // The first socket creation fails, so the load fails with -5, undoes the agent channel and
    // device 0, and logs neither success line.
    vxp_user_netlink_fail_nth(VXP_NL_FAIL_CREATE, 1);
    EXPECT_EQ(dpp_np_init(), -5);
    EXPECT_EQ(log_exact("dpp_netlink_init: create socket failed.\n"), 1u);
    EXPECT_EQ(log_count("dpp_np_init Call dpp_netlink_init Fail!"), 1u);
    EXPECT_EQ(log_count("[dpp_np_init] success."), 0u);
    EXPECT_EQ(log_count("[dpp_netlink_init] success."), 0u);
    EXPECT_EQ(dpp_dev_mgr_get(), nullptr);
    auto req = shell_request("dpp_cmd_help");
    // Without an open socket, injection is refused with -111.
    EXPECT_EQ(vxp_user_netlink_inject(kUnit, req.data(), static_cast<uint32_t>(req.size()), 1), -111);

    // nothing is left that would stop the next load
    ASSERT_EQ(dpp_np_init(), 0);
    // The retried load succeeded, which shows nothing from the failed load blocks it, and it is
    // unloaded again here.
    dpp_np_exit();
}

// Load opens the socket after the agent channel and registers the shell
// last; unload closes the socket first.
TEST_F(NetlinkLifecycle, LoadAndUnloadOrder)
{
    // Netlink init logs its start and success lines between those of np_init.
    ASSERT_EQ(dpp_np_init(), 0);
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"[dpp_np_init] start.\n", "[dpp_netlink_init] start.\n",
                                                     "[dpp_netlink_init] success.\n", "[dpp_np_init] success.\n"}));
    EXPECT_NE(dpp_netlink_sk, nullptr);
    EXPECT_EQ(dpp_netlink_proc_ptr[DPP_CMD_MSG_ID], &dpp_cmd_msg_proc);

    vxp_user_log_clear();
    // Unload stops the netlink socket immediately after its own start line. Its last line is its
    // own success.
    dpp_np_exit();
    auto texts = log_texts();
    ASSERT_GE(texts.size(), 4u);
    EXPECT_EQ(texts[0], "[dpp_np_exit] start.\n");
    EXPECT_EQ(texts[1], "[dpp_netlink_exit] start.\n");
    EXPECT_EQ(texts[2], "[dpp_netlink_exit] success.\n");
    EXPECT_EQ(texts.back(), "[dpp_np_exit] success.\n");
    EXPECT_EQ(dpp_netlink_sk, nullptr);
    auto req = shell_request("dpp_cmd_help");
    // After unload, injection is refused with the same -111 as when no socket was ever opened.
    EXPECT_EQ(vxp_user_netlink_inject(kUnit, req.data(), static_cast<uint32_t>(req.size()), 1), -111);
}

} // namespace
