// Down elements: what one issue puts into DMA memory and the kick
// registers, completion handling (success, NP error status, time-out with
// one re-issue), element selection under load, and the switches.
#include <cstdio>

#include "dtb_test_util.h"

namespace {

using namespace dtb_test;
using np_emu::DtbJob;
using np_emu::DtbTiming;
using Mode = np_emu::DtbTiming::Mode;

TEST_F(DtbQueue, IssuePublishesPayloadMarkThenKick)
{
    // Each case takes the next element (0, 1, 2). Hold mode keeps the mark in place until the test
    // lets the completion go.
    struct Case {
        const char *desc;
        uint32_t commands;   // eRAM 64-bit commands of 16 bytes
        uint32_t element;    // element the issue takes
    } cases[] = {
        {"one unit", 1, 0},
        {"two units", 2, 1},
        {"a full element: 1023 units", 1023, 2},
    };
    for (const auto &c : cases) {
        auto blk = eram64_block(c.commands, 0x1000 * c.element);
        bed().clear_events();
        bed().clear_dtb_jobs(0);
        bed().set_dtb_queue_timing(0, queue(), 0, {Mode::hold, 0});
        uint32_t e = 99;
        ASSERT_EQ(issue(blk, &e), DPP_OK) << c.desc;
        EXPECT_EQ(e, c.element) << c.desc;

        // the kick: high half, low half, then type and length
        uint64_t bus = down_elem_bus(e);
        // writes() must hold exactly these three register writes, in this order: the high half,
        // the low half, then the length register with the command count.
        std::vector<std::pair<uint64_t, uint32_t>> want = {
            {reg_off(queue(), 0), static_cast<uint32_t>(bus >> 36)},
            {reg_off(queue(), 1), static_cast<uint32_t>(bus >> 4)},
            {reg_off(queue(), 2), c.commands},
        };
        std::vector<std::pair<uint64_t, uint32_t>> got;
        for (const auto &w : writes()) {
            got.emplace_back(w.addr, w.value);
        }
        EXPECT_EQ(got, want) << c.desc;

        // what the NP found at the kick: the mark, then the block unchanged
        auto jobs = bed().dtb_jobs(0);
        ASSERT_EQ(jobs.size(), 1u) << c.desc;
        const DtbJob &j = jobs[0];
        EXPECT_FALSE(j.up) << c.desc;
        EXPECT_EQ(j.element, bus) << c.desc;
        EXPECT_EQ(j.units, c.commands) << c.desc;
        EXPECT_EQ(j.ack_at_kick, kAckBusy) << c.desc;
        // The snapshot holds the element's 16 bytes of ack words followed by the block, exactly as
        // the host wrote it.
        ASSERT_EQ(j.element_at_kick.size(), 16 + blk.size()) << c.desc;
        EXPECT_EQ(std::vector<uint8_t>(j.element_at_kick.begin(), j.element_at_kick.begin() + 4),
                  std::vector<uint8_t>({0x11, 0x11, 0x11, 0x00}))
            << c.desc << ": ack word 0 is big-endian";
        EXPECT_EQ(std::vector<uint8_t>(j.element_at_kick.begin() + 16, j.element_at_kick.end()), blk) << c.desc;
        EXPECT_EQ(down_ack(e), kAckBusy) << c.desc;

        // completion: the NP's word, then the host frees the element
        bed().dtb_release(0, queue(), 1);
        EXPECT_EQ(down_ack(e), kDownOk) << c.desc;
        ASSERT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), e), DPP_OK) << c.desc;
        EXPECT_EQ(down_ack(e), 0u) << c.desc;
    }
}

// Length and pointer checks must all fail before an element is taken or a kick is written.
TEST_F(DtbQueue, DownLengthChecks)
{
    uint32_t e = 0;
    std::vector<uint32_t> words(4096, 0);
    struct Case {
        const char *desc;
        uint32_t words;
        uint32_t int_flag;
        DPP_STATUS want;
    } cases[] = {
        {"4096 words", 4096, 0, VEXA_RC_VALUE_INVALID},
        {"3 words", 3, 0, VEXA_RC_VALUE_INVALID},
        {"6 words: not whole units", 6, 0, DPP_RC_DTB_DATA_LEN},
        {"interrupt flag 2", 4, 2, VEXA_RC_VALUE_INVALID},
    };
    for (const auto &c : cases) {
        // The payload goes in units of 4 words (16 bytes). 4096 words is over the limit and 3
        // words is under it, so both give VEXA_RC_VALUE_INVALID. 6 words is 1.5 units, so it gives
        // DPP_RC_DTB_DATA_LEN. An interrupt flag of 2 is out of range.
        EXPECT_EQ(dpp_dtb_tab_down_info_set(&dev(), queue(), c.int_flag, c.words, words.data(), &e), c.want) << c.desc;
    }
    EXPECT_EQ(dpp_dtb_tab_down_info_set(&dev(), queue(), 0, 4, nullptr, &e), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dtb_tab_down_info_set(&dev(), queue(), 0, 4, words.data(), nullptr), VEXA_RC_POINT_NULL);
    for (const auto &w : writes()) {
        EXPECT_NE(w.addr, reg_off(queue(), 2)) << "no kick";
    }
    EXPECT_TRUE(bed().dtb_jobs(0).empty());
    // the checks left every element free
    for (uint32_t i = 0; i < 32; i++) {
        // A refused call must not leave any of the ring's 32 elements marked.
        EXPECT_EQ(down_ack(i), 0u) << i;
    }

    // 4092 words is the largest block
    auto blk = eram64_block(1023);
    // The largest accepted block is 1023 units of 4 words each.
    ASSERT_EQ(write_block(blk, &e), DPP_OK);
}

// The completion word decides the result: success, or the NP's error
// status as a non-zero code (status 0x00 included); no re-issue for either.
TEST_F(DtbQueue, CompletionStatusReachesTheWriter)
{
    // The forced status byte becomes the low byte of the returned code. For example, status 0xFE
    // gives 0x5A5A5AFE, and status 0x00 gives 0x5A5A5A00, which is still non-zero.
    struct Case {
        const char *desc;
        int status;          // forced status byte, -1: none
        DPP_STATUS want;
    } cases[] = {
        {"success", -1, DPP_OK},
        {"status 0x00", 0x00, 0x5A5A5A00u},
        {"status 0x01", 0x01, 0x5A5A5A01u},
        {"status 0xFE", 0xFE, 0x5A5A5AFEu},
    };
    for (const auto &c : cases) {
        bed().clear_dtb_jobs(0);
        if (c.status >= 0) {
            bed().force_dtb_status(0, queue(), 0, static_cast<uint8_t>(c.status));
        }
        uint32_t e = 99;
        EXPECT_EQ(write_block(eram64_block(2), &e), c.want) << c.desc;
        EXPECT_LT(e, 32u) << c.desc;
        EXPECT_EQ(down_ack(e), 0u) << c.desc << ": the element is free again";
        // An error status frees the element and is not retried, so only one job is recorded.
        EXPECT_EQ(bed().dtb_jobs(0).size(), 1u) << c.desc << ": no re-issue";
    }
}

TEST_F(DtbQueue, WaitCountsOneMicrosecondWaits)
{
    // Every poll of the completion costs one virtual microsecond. A latency of N completes after
    // exactly N of them. The default limit allows 2001 reads, so latency 2001 still succeeds, and
    // a job that never completes returns a time-out after 2001 µs.
    struct Case {
        const char *desc;
        DtbTiming timing;
        DPP_STATUS want;
        uint64_t elapsed;   // virtual microseconds spent in the wait
    } cases[] = {
        {"immediate", {Mode::immediate, 0}, DPP_OK, 0},
        {"latency 3", {Mode::latency, 3}, DPP_OK, 3},
        {"latency 2000: still in time", {Mode::latency, 2000}, DPP_OK, 2000},
        {"latency 2001: the last read", {Mode::latency, 2001}, DPP_OK, 2001},
        {"never: 2001 waits", {Mode::never, 0}, DPP_RC_DTB_DOWN_TIMEOUT, 2001},
    };
    for (const auto &c : cases) {
        // The pushed timing applies to this queue's next job only.
        bed().push_dtb_timing(0, queue(), 0, c.timing);
        uint32_t e = 0;
        ASSERT_EQ(issue(eram64_block(1), &e), DPP_OK) << c.desc;
        uint64_t t0 = vxp_user_clock_now_us();
        EXPECT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), e), c.want) << c.desc;
        EXPECT_EQ(vxp_user_clock_now_us() - t0, c.elapsed) << c.desc;
    }
}

TEST_F(DtbQueue, TimeoutReissuesOnceOnANewElement)
{
    // The INFO print level makes the time-out dump of the element and registers appear in the log.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    bed().push_dtb_timing(0, queue(), 0, {Mode::never, 0});
    uint32_t e = 99;
    uint64_t t0 = vxp_user_clock_now_us();
    EXPECT_EQ(write_block(eram64_block(2), &e), DPP_OK);
    EXPECT_EQ(e, 1u) << "the second attempt took the next element";
    // The first attempt waits the full 2001 µs. The re-issue completes under the queue's usual
    // timing after another 3 µs.
    EXPECT_EQ(vxp_user_clock_now_us() - t0, 2001u + 3u);
    auto jobs = bed().dtb_jobs(0);
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].state, DtbJob::State::dropped);
    EXPECT_EQ(jobs[1].element, down_elem_bus(1));
    // The re-issued element must carry the same bytes, ack words included.
    EXPECT_EQ(jobs[1].element_at_kick, std::vector<uint8_t>(jobs[0].element_at_kick)) << "the same block again";

    const char *seq[] = {
        "Error!!! dpp dtb down slot [0] vport [0x0] queue [0] item [0] ack success is overtime!\n",
        "-------------------------------------------------------------------\n",
        "                     dtb down table info                           \n",
        "element_table_addr_l",
        "\n=====> [DOWN TAB] BD INFO:",
        "\n[ index : 0] : 0x11111100 0x00000000 0x00000000 0x00000000 \n",
        "\n=====> [DOWN TAB] BUFF INFO:",
        "                          dtb reg info                             \n",
        "DTB DOWN TABLE LAST INFO",
        "DTB CHANNEL STATE INFO",
        "DTB CHANNEL ERR STAT INFO",
        "DTB DOWN TABLE OVERTIME, DOWN TABLE AGAIN----1!\n",
        "down slot: 0, queue_id: 0, element id: 1\n",
    };
    long at = 0;
    // log_index searches from index at. Starting each search just past the previous match checks
    // that the lines appear in this order.
    for (const char *line : seq) {
        long i = log_index(line, at);
        EXPECT_GE(i, at) << line;
        at = i < 0 ? at : i + 1;
    }
    // the element given up stays out of use: the NP may still complete it
    EXPECT_EQ(down_ack(0), kAckBusy);
    EXPECT_EQ(down_ack(1), 0u);
}

TEST_F(DtbQueue, SecondTimeoutIsReported)
{
    // Unlike push_dtb_timing, this timing holds for every job, so the re-issue times out as well
    // and the whole call costs 2 × 2001 µs.
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::never, 0});
    uint32_t e = 99;
    uint64_t t0 = vxp_user_clock_now_us();
    EXPECT_EQ(write_block(eram64_block(1), &e), DPP_RC_DTB_DOWN_TIMEOUT);
    EXPECT_EQ(e, 1u);
    EXPECT_EQ(vxp_user_clock_now_us() - t0, 2u * 2001u);
    EXPECT_EQ(bed().dtb_jobs(0).size(), 2u) << "exactly one re-issue";
    EXPECT_EQ(log_count("DTB DOWN TABLE OVERTIME, DOWN TABLE AGAIN----1!\n"), 1u);
    EXPECT_EQ(log_count("ack success is overtime!"), 2u);
}

// A lost kick and a DMA fault on the element fetch both end in a
// time-out; the re-issue succeeds, and the fault shows in the error counter.
TEST_F(DtbQueue, LostKickAndFetchFaultAreRetried)
{
    // Both faults happen once: the first attempt times out and the re-issue succeeds. Only the
    // fetch fault raises the diagnostic error counter to 1.
    struct Case {
        const char *desc;
        bool drop_kick;
        uint32_t rd_table_err;   // response errors printed by the diagnostics
    } cases[] = {
        {"kick lost", true, 0},
        {"element fetch faults", false, 1},
    };
    for (const auto &c : cases) {
        vxp_user_log_clear();
        if (c.drop_kick) {
            bed().drop_dtb_kicks(0, queue(), 1);
        } else {
            bed().fail_dma_access(0, np_emu::DtbChannel::rd_table, 1);
        }
        uint32_t e = 99;
        EXPECT_EQ(write_block(eram64_block(1), &e), DPP_OK) << c.desc;
        char line[128];
        // The format matches the diagnostic print, a 50-column name and an 18-column value, so the
        // exact counter line can be counted.
        std::snprintf(line, sizeof(line), "%-50s  : %18s\n", "cnt_axi_rd_table_resp_err",
                      c.rd_table_err == 0 ? "0x00000000" : "0x00000001");
        EXPECT_EQ(log_count(line), 1u) << c.desc;
        if (!c.drop_kick) {
            // A failed DMA access also raises one violation in the bed, which is cleared for the
            // next case.
            EXPECT_EQ(bed().violations().size(), 1u) << c.desc;
            bed().clear_violations();
        }
    }
}

// A completion that arrives after the time-out lands on the element the
// host gave up; the probe takes that element back only then.
TEST_F(DtbQueue, LateCompletionIsNotTakenByTheNextUser)
{
    // In late mode the first job's completion arrives only after its wait has timed out, so the
    // write re-issues on element 1.
    bed().push_dtb_timing(0, queue(), 0, {Mode::late, 0});
    uint32_t e = 99;
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(e, 1u);
    EXPECT_EQ(down_ack(0), kDownOk) << "the late completion landed on the element given up";

    // elements 2..31, then the probe wraps to element 0 and takes it back
    for (uint32_t i = 2; i < 32; i++) {
        // The probe walks elements 2 to 31 and then wraps. It finds element 0 carrying kDownOk
        // from the late completion and takes it back.
        ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
        EXPECT_EQ(e, i);
    }
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(e, 0u);

    // an element that never completes stays out of use until the ring is set up again
    bed().push_dtb_timing(0, queue(), 0, {Mode::never, 0});
    // Starting after element 0, the probe takes element 1. That element never completes, so the
    // re-issue goes to element 2 and element 1 stays marked.
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(e, 2u) << "element 1 timed out and was skipped over";
    for (uint32_t i = 0; i < 31; i++) {
        ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
        EXPECT_NE(e, 1u);
    }
    // Setting up the down ring again restarts the probe at element 0, so the two writes take
    // elements 0 and 1.
    ASSERT_EQ(dpp_dtb_down_channel_addr_set(&dev(), queue(), block().dma_phy_addr, block().dma_vir_addr, 0), DPP_OK);
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(e, 1u) << "ring init forgets what was given up";
}

// A time-out whose element print cannot allocate returns the print's
// status, but the element is given up all the same: once the late
// completion lands the probe takes it back instead of leaving it busy.
TEST_F(DtbQueue, TimedOutElementIsGivenUpWhenItsPrintFails)
{
    // The element is issued by hand so that the status check can be called while a kmalloc failure
    // is armed.
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::hold, 0});
    uint32_t e = 99;
    auto words = as_words(eram64_block(1));
    ASSERT_EQ(dpp_dtb_tab_down_info_set(&dev(), queue(), 0, static_cast<uint32_t>(words.size()), words.data(), &e), DPP_OK);
    ASSERT_EQ(e, 0u);
    vxp_user_kmalloc_fail_nth(1);
    // The first kmalloc inside the wait, the buffer for the time-out print, fails. The check
    // returns the print's status instead of the time-out code.
    EXPECT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), e), 0xd0cu);
    vxp_user_kmalloc_fail_nth(0);
    EXPECT_EQ(log_count("Alloc dtb item buffer faild!!!"), 1u);
    EXPECT_EQ(down_ack(0), kAckBusy);

    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::immediate, 0});
    // Under immediate timing the released completion writes kDownOk into element 0, which the
    // probe can then take back.
    bed().dtb_release(0, queue(), 1);
    EXPECT_EQ(down_ack(0), kDownOk) << "the late completion landed";
    // elements 1..31, then the probe wraps and takes element 0 back
    for (uint32_t i = 1; i < 32; i++) {
        ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
        EXPECT_EQ(e, i);
    }
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(e, 0u);
}

// Held completions: the hardware's free count reaches 0 (0xd04); with a
// count left but every element marked the probe gives up (0xd05).
TEST_F(DtbQueue, QueueFullAndItemBusy)
{
    // All 32 elements are issued with their completions held, so the hardware's free count drops
    // to 0.
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::hold, 0});
    for (uint32_t i = 0; i < 32; i++) {
        uint32_t e = 99;
        ASSERT_EQ(issue(eram64_block(1), &e), DPP_OK) << i;
        EXPECT_EQ(e, i);
    }
    uint32_t n = 99;
    ASSERT_EQ(dpp_dtb_queue_unused_item_num_get(&dev(), queue(), &n), DPP_OK);
    EXPECT_EQ(n, 0u);
    bed().clear_events();
    uint32_t e = 99;
    // The free count is checked before any element is touched, so nothing is written to the
    // registers.
    EXPECT_EQ(issue(eram64_block(1), &e), DPP_RC_DTB_QUEUE_FULL);
    EXPECT_TRUE(writes().empty()) << "no kick";

    // one completion: the count is 1, but that element still holds its
    // completion word until its waiter takes it
    bed().dtb_release(0, queue(), 1);
    ASSERT_EQ(dpp_dtb_queue_unused_item_num_get(&dev(), queue(), &n), DPP_OK);
    EXPECT_EQ(n, 1u);
    // Element 0 now carries kDownOk instead of kAckBusy, but it is still marked. The probe finds
    // no element with a zero ack word and stops without a kick.
    EXPECT_EQ(issue(eram64_block(1), &e), DPP_RC_DTB_ITEM_BUSY);
    EXPECT_TRUE(writes().empty());
    // A free up element must still be available, since the up ring has its own elements.
    EXPECT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK) << "the up ring is another ring";
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), e), DPP_OK);

    // Element 0 is freed first. Then the other 31 completions are let go and each element is freed
    // by its own check.
    ASSERT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), 0), DPP_OK);
    bed().dtb_release(0, queue(), 31);
    for (uint32_t i = 1; i < 32; i++) {
        ASSERT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), i), DPP_OK) << i;
    }
    ASSERT_EQ(issue(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(e, 0u) << "the probe went on from where it stopped";
    bed().dtb_release(0, queue(), 1);
    ASSERT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), e), DPP_OK);
}

TEST_F(DtbQueue, DisabledAndUninitialisedQueues)
{
    // A disabled queue refuses the issue with a log line and writes no kick.
    ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), queue(), 0), DPP_OK);
    vxp_user_log_clear();
    bed().clear_events();
    uint32_t e = 0;
    EXPECT_EQ(issue(eram64_block(1), &e), DPP_RC_DTB_QUEUE_NOT_ENABLE);
    EXPECT_EQ(log_count("the slot 0 queue 0 is not enable!"), 1u);
    for (const auto &w : writes()) {
        EXPECT_NE(w.addr, reg_off(queue(), 2)) << "no kick";
    }
    ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), queue(), 1), DPP_OK);

    // an enabled queue the host never set up
    ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), 9, 1), DPP_OK);
    vxp_user_log_clear();
    auto words = as_words(eram64_block(1));
    EXPECT_EQ(dpp_dtb_tab_down_info_set(&dev(), 9, 0, 4, words.data(), &e), DPP_RC_DTB_QUEUE_NOT_INIT);
    EXPECT_EQ(log_count("dtb slot 0 queue 9 is not init.\n"), 1u);
    ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), 9, 0), DPP_OK);
    EXPECT_TRUE(bed().dtb_jobs(0).empty());
}

TEST_F(DtbQueue, PerformanceAndDebugSwitches)
{
    // Each switch cuts the path at a different point, and no case waits. Soft perf only prepares
    // the element and never kicks it. Hardware perf kicks and frees the element without waiting.
    // Debug kicks and leaves the completion word in place.
    struct Case {
        const char *desc;
        uint32_t soft, hard, debug;
        bool kicked;            // the NP saw the element
        uint32_t ack_after;     // ack word 0 after the wait
    } cases[] = {
        {"soft perf: prepared, never kicked", 1, 0, 0, false, 0},
        {"hardware perf: kicked, not waited for", 0, 1, 0, true, 0},
        {"debug: not waited for, left marked", 0, 0, 1, true, kDownOk},
    };
    // Immediate timing lets the kicked jobs complete at once, so the debug case finds kDownOk in
    // its element.
    bed().set_dtb_timing(0, {Mode::immediate, 0});
    for (const auto &c : cases) {
        ASSERT_EQ(dpp_dtb_soft_perf_test_set(c.soft), DPP_OK);
        ASSERT_EQ(dpp_dtb_hardware_perf_test_set(c.hard), DPP_OK);
        ASSERT_EQ(c.debug ? dpp_dtb_debug_fun_enable() : dpp_dtb_debug_fun_disable(), DPP_OK);
        EXPECT_EQ(dpp_dtb_soft_perf_test_get(), c.soft);
        EXPECT_EQ(dpp_dtb_hardware_perf_test_get(), c.hard);
        EXPECT_EQ(dpp_dtb_debug_fun_get(), c.debug);
        bed().clear_dtb_jobs(0);
        uint32_t e = 99;
        uint64_t t0 = vxp_user_clock_now_us();
        EXPECT_EQ(write_block(eram64_block(1), &e), DPP_OK) << c.desc;
        // The virtual clock must not move in any case, because none of them waits for the
        // completion.
        EXPECT_EQ(vxp_user_clock_now_us(), t0) << c.desc << ": no wait";
        EXPECT_EQ(bed().dtb_jobs(0).size(), c.kicked ? 1u : 0u) << c.desc;
        EXPECT_EQ(down_ack(e), c.ack_after) << c.desc;
    }
    restore_switches();
    // the element the debug switch left marked stays taken
    uint32_t e = 99;
    // After the three cases the probe has moved on, and the element still marked by the debug case
    // stays skipped, so this write gets element 3.
    ASSERT_EQ(write_block(eram64_block(1), &e), DPP_OK);
    EXPECT_EQ(e, 3u);
}

TEST_F(DtbQueue, TimeoutAndOtherSwitchGetters)
{
    // Braced initialisers run in order, so each getter reads the value that the setter just before
    // it in the same case has set.
    struct Case {
        const char *desc;
        DPP_STATUS set;
        uint32_t got, want;
    } cases[] = {
        {"down time-out", dpp_dtb_down_table_overtime_set(10), dpp_dtb_down_table_overtime_get(), 10},
        {"dump time-out", dpp_dtb_dump_table_overtime_set(20), dpp_dtb_dump_table_overtime_get(), 20},
        {"print on", dpp_dtb_prt_enable(), dpp_dtb_prt_get(), 1},
        {"print off", dpp_dtb_prt_disable(), dpp_dtb_prt_get(), 0},
        {"interrupt mode", dpp_dtb_interrupt_status_set(1), dpp_dtb_interrupt_status_get(), 1},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.set, DPP_OK) << c.desc;
        EXPECT_EQ(c.got, c.want) << c.desc;
    }
    restore_switches();
    EXPECT_STREQ(g_dpp_dtb_name[0], "DOWN TAB");
    EXPECT_STREQ(g_dpp_dtb_name[1], "UP TAB");

    // a shorter time-out takes effect at the next wait
    ASSERT_EQ(dpp_dtb_down_table_overtime_set(10), DPP_OK);
    // With a limit of 10, the wait reads 11 times before giving up, one more than the limit, just
    // as 2000 gave 2001.
    bed().push_dtb_timing(0, queue(), 0, {Mode::never, 0});
    uint32_t e = 0;
    ASSERT_EQ(issue(eram64_block(1), &e), DPP_OK);
    uint64_t t0 = vxp_user_clock_now_us();
    EXPECT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), e), DPP_RC_DTB_DOWN_TIMEOUT);
    EXPECT_EQ(vxp_user_clock_now_us() - t0, 11u);
}

TEST_F(DtbQueue, PrintSwitchShowsTheElement)
{
    ASSERT_EQ(dpp_dtb_prt_enable(), DPP_OK);
    uint32_t e = 0;
    ASSERT_EQ(write_block(eram64_block(2, 0x01020304), &e), DPP_OK);
    uint64_t bus = down_elem_bus(e);
    char hddr[64], laddr[64];
    std::snprintf(hddr, sizeof(hddr), "data_hddr  : 0x%08x\n", static_cast<uint32_t>(bus >> 36));
    std::snprintf(laddr, sizeof(laddr), "data_laddr : 0x%08x\n", static_cast<uint32_t>(bus >> 4));
    // words as they lie in memory: the block's bytes read as host words
    auto blk = eram64_block(2, 0x01020304);
    // Rows are printed from memory as host words, four to a row. row_1 shows words 4 to 7 of the
    // block.
    char row1[96];
    auto w = as_words(blk);
    std::snprintf(row1, sizeof(row1), "0x%08x 0x%08x 0x%08x 0x%08x ", w[4], w[5], w[6], w[7]);
    // The ack line shows kAckBusy read as a host word. It is stored big-endian, so it prints as
    // 0x00111111.
    const std::string seq[] = {
        "dpp_dtb_info_print: slot 0 queue: 0, element:0,  down table info is:\n",
        "cmd_vld    : 1\n",
        "cmd_type   : down\n",
        "int_en     : 0\n",
        "data_len   : 2\n",
        hddr,
        laddr,
        "dtb data:\n",
        "ack info: 0x00111111 0x00000000 0x00000000 0x00000000 \n",
        "row_0:",
        "row_1:",
        row1,
        "dpp dtb info print end.\n",
    };
    long at = 0;
    for (const auto &line : seq) {
        long i = log_index(line, at);
        EXPECT_GE(i, at) << line;
        at = i < 0 ? at : i + 1;
    }
}

TEST_F(DtbQueue, InterruptModeClearsTheFinishEvent)
{
    // The agent register starts at 0, so the test can see the NP set bit queue() in it and the
    // status check clear it again.
    ASSERT_EQ(dpp_dtb_interrupt_status_set(1), DPP_OK);
    bed().set_agent_reg(0, 4140, 0x3000000, {0});
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::hold, 0});
    uint32_t e = 0;
    auto words = as_words(eram64_block(1));
    ASSERT_EQ(dpp_dtb_tab_down_info_set(&dev(), queue(), dpp_dtb_interrupt_status_get(), 4, words.data(), &e), DPP_OK);
    auto w = writes();
    ASSERT_FALSE(w.empty());
    // The kick's last write is the length, 1, combined with the int_en bit. The two-unit write
    // below shows the same bit with length 2.
    EXPECT_EQ(w.back().value, 0x20000001u) << "int_en with the kick";
    bed().dtb_release(0, queue(), 1);
    EXPECT_EQ(bed().agent_reg(0, 4140, 0x3000000), std::vector<uint32_t>{1u << queue()}) << "the NP flagged the queue";
    ASSERT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), e), DPP_OK);
    EXPECT_EQ(bed().agent_reg(0, 4140, 0x3000000), std::vector<uint32_t>{0}) << "cleared after the completion";

    // the down write issues in the same mode
    bed().set_dtb_queue_timing(0, queue(), 0, {Mode::latency, 3});
    bed().clear_events();
    // The down write, too, must kick with int_en and clear the queue's bit after it completes.
    ASSERT_EQ(write_block(eram64_block(2), &e), DPP_OK);
    bool kicked = false;
    for (const auto &ev : writes()) {
        kicked = kicked || (ev.addr == reg_off(queue(), 2) && ev.value == 0x20000002u);
    }
    EXPECT_TRUE(kicked);
    EXPECT_EQ(bed().agent_reg(0, 4140, 0x3000000), std::vector<uint32_t>{0});
}

TEST_F(DtbQueue, ElementPrints)
{
    const uint32_t words[6] = {0x11223344, 0x55667788, 0x99AABBCC, 0xDDEEFF00, 0x01020304, 0x05060708};
    // Six payload words go to element 2 of ring 0, the ring named "DOWN TAB", and ack word 1 is
    // set to a known value.
    ASSERT_EQ(dpp_dtb_item_buff_wr(&dev(), queue(), 0, 2, 0, 6, words), DPP_OK);
    ASSERT_EQ(dpp_dtb_item_ack_wr(&dev(), queue(), 0, 2, 1, 0xCAFE0001), DPP_OK);
    EXPECT_EQ(__builtin_bswap32(down_elem(2)[1]), 0xCAFE0001u) << "ack words are big-endian";
    // The payload is stored without conversion, while ack words are byte-swapped on the way in.
    EXPECT_EQ(down_elem(2)[4], 0x11223344u) << "payload is copied as given";
    ASSERT_EQ(dpp_dtb_item_ack_prt(&dev(), queue(), 0, 2), DPP_OK);
    ASSERT_EQ(dpp_dtb_item_buff_prt(&dev(), queue(), 0, 2, 6), DPP_OK);
    // the payload read back converts each word
    const char *seq[] = {
        "\n=====> [DOWN TAB] BD INFO:",
        "\n[ index : 2] : 0x00000000 0xcafe0001 0x00000000 0x00000000 \n",
        "\n=====> [DOWN TAB] BUFF INFO:",
        "\n0x44332211 ",
        "0x88776655 ",
        "0xccbbaa99 ",
        "0x00ffeedd ",
        "\n0x04030201 ",
        "0x08070605 ",
        "\n",
    };
    // The buffer print converts each word as it reads it back, so 0x11223344 prints as 0x44332211.
    // The six words fill one row of four and a second row of two.
    long at = 0;
    for (const char *line : seq) {
        long i = log_index(line, at);
        EXPECT_GE(i, at) << line;
        at = i < 0 ? at : i + 1;
    }
    // When the print's buffer allocation fails, the call returns DPP_RC_DTB_MEM_ALLOC and the
    // allocation counter is unchanged, so nothing is left allocated.
    uint32_t before = g_vexa_malloc_num;
    vxp_user_kmalloc_fail_nth(1);
    EXPECT_EQ(dpp_dtb_item_buff_prt(&dev(), queue(), 0, 2, 6), DPP_RC_DTB_MEM_ALLOC);
    EXPECT_EQ(log_count("Alloc dtb item buffer faild!!!\n"), 1u);
    EXPECT_EQ(g_vexa_malloc_num, before);
    EXPECT_EQ(dpp_dtb_item_buff_prt(&dev(), queue(), 0, 2, 4097), VEXA_RC_VALUE_INVALID) << "never past the payload";
    // Ack word 1 of element 2 is set back to 0, so the element does not look taken.
    ASSERT_EQ(dpp_dtb_item_ack_wr(&dev(), queue(), 0, 2, 1, 0), DPP_OK);
}

} // namespace
