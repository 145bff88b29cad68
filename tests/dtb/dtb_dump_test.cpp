// Dump (up) elements: reservation, the descriptor and its kick, the wait,
// the copy-out with its word conversion, user destinations, and the
// time-out.
#include <cstdio>

#include "dtb_test_util.h"

namespace {

using namespace dtb_test;
using np_emu::DtbJob;
using Mode = np_emu::DtbTiming::Mode;

// the rows a test has the NP write: byte i is i + seed
std::vector<uint8_t> rows(size_t n, uint8_t seed)
{
    // The cast keeps only the low 8 bits, so bytes wrap past 0xFF; rows(32, 0x10) gives 0x10
    // through 0x2F, and a seed of 0xF0 would run 0xF0..0xFF and then 0x00..0x0F.
    std::vector<uint8_t> r(n);
    for (size_t i = 0; i < n; i++) {
        r[i] = static_cast<uint8_t>(i + seed);
    }
    return r;
}

// Fixture for the dump tests; issue_dump bundles the reserve, address, describe and kick sequence
// that most cases repeat on the fixture's dev() and queue().
class DtbDump : public DtbQueue {
protected:
    // reserve, describe an eRAM dump of `depth` rows to the element's
    // destination, kick; returns the element
    uint32_t issue_dump(uint32_t depth, uint32_t *desc_dst = nullptr)
    {
        // 99 lies outside the element range 0..31 used by these tests, so a reservation that
        // reports success without writing e would show up.
        uint32_t e = 99;
        EXPECT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
        uint32_t h = 0, l = 0;
        // With no user destination set, this returns the element's own payload address, its bus
        // address plus 16, as the tests below check.
        EXPECT_EQ(dpp_dtb_tab_up_item_addr_get(&dev(), queue(), e, &h, &l), DPP_OK);
        if (desc_dst != nullptr) {
            desc_dst[0] = h;
            desc_dst[1] = l;
        }
        auto desc = as_words(eram_dump_cmd(0x100, depth, (uint64_t{h} << 32) | l));
        // The data length is counted in 4-byte words, four per 16-byte row, so depth 2 records 8;
        // the descriptor is 4 words, and this call also writes the kick registers.
        EXPECT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), e, 0, depth * 4, 4, desc.data()), DPP_OK);
        return e;
    }
};

TEST_F(DtbDump, DumpIssueWaitAndCopyOut)
{
    // Two 16-byte rows, bytes 0x10..0x2F, queued for the NP to write; hold keeps the job pending
    // until dtb_release below, so the kick can be inspected before completion.
    auto data = rows(2 * 16, 0x10);
    bed().push_dtb_dump_data(0, queue(), data);
    bed().set_dtb_queue_timing(0, queue(), 1, {Mode::hold, 0});

    uint32_t dst[2] = {};
    uint32_t e = issue_dump(2, dst);
    EXPECT_EQ(e, 0u);
    // The destination falls on the same element, 16 bytes past its start, where the descriptor
    // itself was written.
    EXPECT_EQ((uint64_t{dst[0]} << 32) | dst[1], up_elem_bus(e) + 16) << "the element's own payload";

    // the kick: up, one unit
    auto w = writes();
    // The last three register writes are the kick: the address in 16-byte units split into a high
    // word (bus >> 36) and a low word (bus >> 4), then the control word on register offset 2.
    ASSERT_GE(w.size(), 3u);
    EXPECT_EQ(w[w.size() - 3].addr, reg_off(queue(), 0));
    EXPECT_EQ(w[w.size() - 3].value, static_cast<uint32_t>(up_elem_bus(e) >> 36));
    EXPECT_EQ(w[w.size() - 2].value, static_cast<uint32_t>(up_elem_bus(e) >> 4));
    EXPECT_EQ(w.back().addr, reg_off(queue(), 2));
    EXPECT_EQ(w.back().value, 0x40000001u);
    auto jobs = bed().dtb_jobs(0);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_TRUE(jobs[0].up);
    // The element already reads busy when the NP sees the kick, because reservation marks it
    // before info_set runs.
    EXPECT_EQ(jobs[0].ack_at_kick, kAckBusy);
    auto cmd = eram_dump_cmd(0x100, 2, up_elem_bus(e) + 16);
    EXPECT_EQ(std::vector<uint8_t>(jobs[0].element_at_kick.begin() + 16, jobs[0].element_at_kick.end()), cmd)
        << "the descriptor as written";
    // The recorded length is what data_get later checks a copy against: 2 rows times 4 words gives
    // 8.
    EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[queue()].tab_up.data_len[e], 8u);

    bed().dtb_release(0, queue(), 1);
    EXPECT_EQ(up_ack(e), kUpOk);
    ASSERT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), DPP_OK);
    EXPECT_EQ(up_ack(e), kUpOk) << "left for the copy";
    // Pre-filling with 0xEEEEEEEE makes any word the copy skipped stand out.
    std::vector<uint32_t> out(8, 0xEEEEEEEE);
    ASSERT_EQ(dpp_dtb_tab_up_data_get(&dev(), queue(), e, 8, out.data()), DPP_OK);
    // The copy turns each group of four bytes into a big-endian word, so the first word is
    // 0x10111213.
    EXPECT_EQ(out, be_words(data));
    EXPECT_EQ(up_ack(e), 0u) << "free after the copy";
}

TEST_F(DtbDump, UserDestinationIsReadOnceAndForgotten)
{
    uint64_t phy = 0, vir = 0;
    // A 0x1000-byte DMA buffer serves as the caller's destination; its physical address goes to
    // the NP and the pair is handed back to dtb_sdt_dump_dma_release at the end.
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&dev(), 0x1000, &phy, &vir), DPP_OK);
    auto data = rows(4 * 16, 0x40);
    bed().push_dtb_dump_data(0, queue(), data);

    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
    // Once set, the user address replaces the element's payload as the destination that addr_get
    // and offset_addr_get report; the offset form adds its byte offset, so 0x30 gives phy + 0x30.
    ASSERT_EQ(dpp_dtb_tab_up_item_user_addr_set(&dev(), queue(), e, phy, vir), DPP_OK);
    uint32_t h = 0, l = 0;
    ASSERT_EQ(dpp_dtb_tab_up_item_addr_get(&dev(), queue(), e, &h, &l), DPP_OK);
    EXPECT_EQ((uint64_t{h} << 32) | l, phy);
    ASSERT_EQ(dpp_dtb_tab_up_item_offset_addr_get(&dev(), queue(), e, 0x30, &h, &l), DPP_OK);
    EXPECT_EQ((uint64_t{h} << 32) | l, phy + 0x30);
    uint32_t eh = 0, el = 0, dh = 0, dl = 0, th = 0, tl = 0;
    // Three addresses come back: the element, its own payload at bus plus 16, and the active
    // destination, here the user buffer.
    ASSERT_EQ(dpp_dtb_dump_table_elemet_addr_get(&dev(), queue(), e, &eh, &el, &dh, &dl, &th, &tl), DPP_OK);
    EXPECT_EQ((uint64_t{eh} << 32) | el, up_elem_bus(e));
    EXPECT_EQ((uint64_t{dh} << 32) | dl, up_elem_bus(e) + 16);
    EXPECT_EQ((uint64_t{th} << 32) | tl, phy);

    // Four rows into phy, so the data length is 4 × 4 = 16 words.
    auto desc = as_words(eram_dump_cmd(0, 4, phy));
    ASSERT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), e, 0, 16, 4, desc.data()), DPP_OK);
    ASSERT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), DPP_OK);
    EXPECT_EQ(bed().dma_peek(0, phy, data.size()), data) << "the NP wrote the caller's buffer";

    // one read from the buffer; the next read is the element's own payload
    std::vector<uint32_t> first(16), second(4);
    // The first read takes its words from the user buffer; the second, with the same arguments,
    // reads the element itself, showing the user destination served only one read.
    ASSERT_EQ(dpp_dtb_item_buff_rd(&dev(), queue(), 1, e, 0, 16, first.data()), DPP_OK);
    EXPECT_EQ(first, be_words(data));
    ASSERT_EQ(dpp_dtb_item_buff_rd(&dev(), queue(), 1, e, 0, 4, second.data()), DPP_OK);
    // The expected second read is the element's memory from up_elem(e) + 4, taken four bytes at a
    // time as big-endian words.
    std::vector<uint8_t> raw(16);
    std::memcpy(raw.data(), up_elem(e) + 4, 16);
    std::vector<uint32_t> want_second;   // the element still holds the descriptor
    for (size_t i = 0; i < 16; i += 4) {
        want_second.push_back(be32(raw, i));
    }
    EXPECT_EQ(second, want_second);

    // The destination is cleared before release, and the buffer is freed only after the element no
    // longer refers to it.
    ASSERT_EQ(dpp_dtb_tab_up_item_user_addr_clr(&dev(), queue(), e), DPP_OK);
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), e), DPP_OK);
    EXPECT_EQ(up_ack(e), 0u);
    ASSERT_EQ(dtb_sdt_dump_dma_release(&dev(), 0x1000, phy, vir), DPP_OK);
}

// A destination left on an element never steers the next dump on it.
TEST_F(DtbDump, ReservationClearsAnOldDestination)
{
    // A destination is placed on element 0 while it is free; reserving it must wipe the flag and
    // both addresses.
    ASSERT_EQ(dpp_dtb_tab_up_item_user_addr_set(&dev(), queue(), 0, 0xA5DEAD0000ull, 0x1234), DPP_OK);
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
    EXPECT_EQ(e, 0u);
    EXPECT_EQ(up_ack(e), kAckBusy) << "reserved";
    const auto &user = dpp_dtb_mgr_get(0, 0)->queue_info[queue()].tab_up.user_addr[e];
    EXPECT_EQ(user.user_flag, 0u);
    EXPECT_EQ(user.phy_addr, 0u);
    EXPECT_EQ(user.vir_addr, 0u);
    uint32_t h = 0, l = 0;
    ASSERT_EQ(dpp_dtb_tab_up_item_addr_get(&dev(), queue(), e, &h, &l), DPP_OK);
    // After the wipe the element's destination falls back to its own payload.
    EXPECT_EQ((uint64_t{h} << 32) | l, up_elem_bus(e) + 16);
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), e), DPP_OK);
}

// Only 0x555555FF completes a dump; the time-out returns 1 after the
// diagnostics and forgets the element's destination.
TEST_F(DtbDump, DumpTimeoutReturnsOne)
{
    // Info-level printing is needed for the diagnostic lines the log search below expects.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    // never means the NP never completes this job, so the wait can only end by time-out.
    bed().set_dtb_queue_timing(0, queue(), 1, {Mode::never, 0});
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
    ASSERT_EQ(dpp_dtb_tab_up_item_user_addr_set(&dev(), queue(), e, 0xA5000F0000ull, 0x77770000ull), DPP_OK);
    auto desc = as_words(eram_dump_cmd(0, 1, 0xA5000F0000ull));
    ASSERT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), e, 0, 4, 4, desc.data()), DPP_OK);
    uint64_t t0 = vxp_user_clock_now_us();
    EXPECT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), 1u);
    // The emulated clock advances exactly the overtime plus one microsecond: 5000001 here, and 51
    // after overtime_set(50) in the next test.
    EXPECT_EQ(vxp_user_clock_now_us() - t0, 5000001u);
    const char *seq[] = {
        "Error!!! dpp dtb dump slot [0] vport [0x0] queue [0] item [0] ack success is overtime!\n",
        "                     dtb dump table info                           \n",
        "element_table_info_addr_l",
        "\n=====> [UP TAB] BD INFO:",
        "\n=====> [UP TAB] BUFF INFO:",
        "                          dtb reg info                             \n",
        "DTB CHANNEL ERR STAT INFO",
    };
    // Each line must be found at or after the previous match; on a miss at stays put, so the later
    // lines are still checked in order.
    long at = 0;
    for (const char *line : seq) {
        long i = log_index(line, at);
        EXPECT_GE(i, at) << line;
        at = i < 0 ? at : i + 1;
    }
    char dest[128];
    // The destination's low word is 0xA5000F0000 & 0xFFFFFFFF = 0x000F0000, printed right-aligned
    // in 18 columns after a 50-column label.
    std::snprintf(dest, sizeof(dest), "%-50s  : %18s\n", "element_table_info_addr_l", "0x000f0000");
    EXPECT_EQ(log_count(dest), 1u) << "the print names the destination";
    EXPECT_EQ(up_ack(e), kAckBusy) << "the element is given up, not freed";
    EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[queue()].tab_up.user_addr[e].user_flag, 0u) << "destination forgotten";

    // the next reservation skips the element given up
    uint32_t next = 99;
    // Element 0 still reads busy, so reservation moves on to 1.
    ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &next), DPP_OK);
    EXPECT_EQ(next, 1u);
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), next), DPP_OK);
}

TEST_F(DtbDump, WrongCompletionWordWaitsToTheTimeout)
{
    // A short overtime keeps each wrong-status wait to 51 microseconds of emulated time.
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(50), DPP_OK);
    struct Case {
        const char *desc;
        uint8_t status;
    } cases[] = {{"status 0x01", 0x01}, {"status 0x00", 0x00}, {"status 0xFE", 0xFE}};
    for (const auto &c : cases) {
        bed().force_dtb_status(0, queue(), 1, c.status);
        uint32_t e = issue_dump(1);
        uint64_t t0 = vxp_user_clock_now_us();
        EXPECT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), 1u) << c.desc;
        EXPECT_EQ(vxp_user_clock_now_us() - t0, 51u) << c.desc;
        // The forced status lands in the low byte of the ack word, giving 0x55555501, 0x55555500
        // and 0x555555FE, none of which counts as complete.
        EXPECT_EQ(up_ack(e), 0x55555500u | c.status) << c.desc;
    }
    // the NP is done with those elements: the probe takes them back in turn
    for (uint32_t i = 3; i < 32; i++) {
        uint32_t e = issue_dump(1);
        ASSERT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), DPP_OK);
        std::vector<uint32_t> out(4);
        ASSERT_EQ(dpp_dtb_tab_up_data_get(&dev(), queue(), e, 4, out.data()), DPP_OK);
    }
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
    EXPECT_EQ(e, 0u);
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), e), DPP_OK);
}

TEST_F(DtbDump, UpIssueChecks)
{
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
    // 1028 zero words cover the longest descriptor case.
    std::vector<uint32_t> desc(1028, 0);
    bed().clear_events();
    struct Case {
        const char *desc;
        uint32_t desc_len, int_flag;
        DPP_STATUS want;
    } cases[] = {
        {"descriptor 1028 words", 1028, 0, VEXA_RC_VALUE_INVALID},
        {"descriptor 6 words", 6, 0, DPP_RC_DTB_DATA_LEN},
        {"interrupt flag 2", 4, 2, VEXA_RC_VALUE_INVALID},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), e, c.int_flag, 4, c.desc_len, desc.data()), c.want) << c.desc;
    }
    // 32 is one past the last element.
    EXPECT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), 32, 0, 4, 4, desc.data()), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), e, 0, 4, 4, nullptr), VEXA_RC_POINT_NULL);

    ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), queue(), 0), DPP_OK);
    vxp_user_log_clear();
    EXPECT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), e, 0, 4, 4, desc.data()), DPP_RC_DTB_QUEUE_NOT_ENABLE);
    // Both refusals are logged, the slot-and-queue line before the queue line.
    long a = log_index("the slot 0 queue 0 is not enable!");
    long b = log_index("the queue 0 is not enable!");
    EXPECT_GE(a, 0);
    EXPECT_GT(b, a);
    ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), queue(), 1), DPP_OK);
    // None of the writes recorded here is to register offset 2, so no refused call reached the
    // kick.
    for (const auto &w : writes()) {
        EXPECT_NE(w.addr, reg_off(queue(), 2)) << "no kick";
    }

    // a copy longer than the element's payload is refused
    std::vector<uint32_t> big(4097);
    // 4097 words exceeds the element's payload; the refusal leaves the element reserved.
    EXPECT_EQ(dpp_dtb_tab_up_data_get(&dev(), queue(), e, 4097, big.data()), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(up_ack(e), kAckBusy);
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), e), DPP_OK);
}

TEST_F(DtbDump, ReservationQueueFullAndBusy)
{
    struct Case {
        const char *desc;
        int free_count;    // forced 820
        DPP_STATUS want;
    } cases[] = {
        {"no free element in the hardware", 0, DPP_RC_DTB_QUEUE_FULL},
        {"free count, but every element marked", 5, DPP_RC_DTB_ITEM_BUSY},
    };
    // mark every up element as handed over
    for (uint32_t i = 0; i < 32; i++) {
        uint32_t e = 99;
        // Reservation hands out elements in order, so after this loop all 32 are marked.
        ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
        EXPECT_EQ(e, i);
    }
    // QUEUE_FULL comes from a zero free count, while ITEM_BUSY comes from a nonzero count with
    // every element still marked; in both cases e is left untouched.
    for (const auto &c : cases) {
        bed().force_dtb_free_count(0, queue(), c.free_count);
        uint32_t e = 99;
        EXPECT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), c.want) << c.desc;
        EXPECT_EQ(e, 99u) << c.desc;
    }
    bed().force_dtb_free_count(0, queue(), -1);
    for (uint32_t i = 0; i < 32; i++) {
        ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), i), DPP_OK);
    }
}

// A dump is waited for under either switch (the NP writes into memory the
// caller frees afterwards); the element is then left clear.
TEST_F(DtbDump, PerformanceSwitchesOnTheUpRing)
{
    // latency 40 delays completion, so the status check must really wait.
    bed().set_dtb_timing(0, {Mode::latency, 40});
    struct Case {
        const char *desc;
        uint32_t soft, hard;
        bool copied;
    } cases[] = {
        {"soft perf: kicked, waited for, copied", 1, 0, true},
        {"hardware perf: waited for, not copied", 0, 1, false},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(dpp_dtb_soft_perf_test_set(c.soft), DPP_OK);
        ASSERT_EQ(dpp_dtb_hardware_perf_test_set(c.hard), DPP_OK);
        bed().clear_dtb_jobs(0);
        auto data = rows(16, 0x80);
        bed().push_dtb_dump_data(0, queue(), data);
        uint32_t e = issue_dump(1);
        // One job per case proves the kick is issued under both switches.
        EXPECT_EQ(bed().dtb_jobs(0).size(), 1u) << c.desc << ": the soft switch does not skip this kick";
        ASSERT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), DPP_OK) << c.desc;
        EXPECT_EQ(bed().dtb_pending(0, queue()), 0u) << c.desc << ": the NP is done with the element";
        EXPECT_EQ(up_ack(e), 0u) << c.desc;
        std::vector<uint32_t> out(4, 0xEEEEEEEE);
        ASSERT_EQ(dpp_dtb_tab_up_data_get(&dev(), queue(), e, 4, out.data()), DPP_OK) << c.desc;
        // Under the hardware switch the copy returns DPP_OK but writes nothing, so out keeps its
        // 0xEEEEEEEE fill.
        EXPECT_EQ(out, c.copied ? be_words(data) : std::vector<uint32_t>(4, 0xEEEEEEEE)) << c.desc;
    }
    restore_switches();

    // the debug switch leaves a copied element marked
    ASSERT_EQ(dpp_dtb_debug_fun_enable(), DPP_OK);
    uint32_t e = issue_dump(1);
    ASSERT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), DPP_OK);
    std::vector<uint32_t> out(4);
    ASSERT_EQ(dpp_dtb_tab_up_data_get(&dev(), queue(), e, 4, out.data()), DPP_OK);
    EXPECT_EQ(up_ack(e), kUpOk);
    restore_switches();
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), e), DPP_OK);
}

// The byte-swap switch off: the copy-out hands the words over as they lie.
TEST_F(DtbDump, CopyOutFollowsTheSwapSwitch)
{
    bed().set_dtb_timing(0, {Mode::immediate, 0});
    auto data = rows(16, 0x21);
    bed().push_dtb_dump_data(0, queue(), data);
    uint32_t e = issue_dump(1);
    ASSERT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), DPP_OK);
    uint32_t saved = g_vexa_byte_swap_en;
    // The global is restored before the assertion so that a failing ASSERT, which returns early,
    // cannot leave swapping off for later tests.
    g_vexa_byte_swap_en = 0;
    std::vector<uint32_t> out(4);
    DPP_STATUS rc = dpp_dtb_tab_up_data_get(&dev(), queue(), e, 4, out.data());
    g_vexa_byte_swap_en = saved;
    ASSERT_EQ(rc, DPP_OK);
    // With swapping off, each word is the four bytes taken in memory order, as as_words gives
    // them, not big-endian.
    EXPECT_EQ(out, as_words(data));
}

} // namespace
