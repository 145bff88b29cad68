// The thash (RSS) key through the firmware, and the PPU debug mode.
#include "ppu_test_util.h"

using namespace ppu_test;

namespace {

// Ten key words; index 0 holds bits 319..288 and index 9 holds bits 31..0.
const std::vector<uint32_t> kKey = {0x6D5A56DA, 0x255B0EC2, 0x4167253D, 0x43A38FB0, 0xD0CA2BCB,
                                    0xAE7B30B4, 0x77CB2DA3, 0x8030F20C, 0x6A42B73B, 0xBEAC01FA};

// w must hold at least ten words. w[0] goes to rsk_319_288 and w[9] to rsk_031_000, the order
// ThashKeyGetInOrder checks.
DPP_PPU_PPU_COP_THASH_RSK_T key_record(const std::vector<uint32_t> &w)
{
    return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9]};
}

TEST_F(PpuTest, ThashKeySetAsTheFirmwareReceivesIt)
{
    DPP_PPU_PPU_COP_THASH_RSK_T k = key_record(kKey);
    ASSERT_EQ(dpp_ppu_ppu_cop_thash_rsk_set(&dev(), &k), DPP_OK);
    auto bodies = bodies_of(bed(), kMsgThash);
    ASSERT_EQ(bodies.size(), 1u);
    const auto &b = bodies[0];
    // 44 bytes: a 4-byte header, then ten 4-byte words.
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(b[0], 0);       // devId
    // Byte 2 holds the operation, where 1 means write. Byte 1 is not checked.
    EXPECT_EQ(b[2], 1);       // write
    EXPECT_EQ(b[3], 0);
    // rsk_319_288 first, each word little-endian: bytes 4..7 = DA 56 5A 6D
    EXPECT_EQ(b[4], 0xDA);
    EXPECT_EQ(b[7], 0x6D);
    // Each word i is read back little-endian at offset 4 + 4·i.
    for (size_t i = 0; i < 10; i++) {
        EXPECT_EQ(le32(b, 4 + 4 * i), kKey[i]) << "word " << i;
    }
    EXPECT_EQ(bed().rss_key(kSlot), kKey);
    EXPECT_EQ(log_count("dpp_ppu_ppu_cop_thash_rsk_set start\n"), 1u);
    EXPECT_EQ(log_count("dpp_ppu_ppu_cop_thash_rsk_set end\n"), 1u);
}

TEST_F(PpuTest, ThashKeyGetInOrder)
{
    bed().set_rss_key(kSlot, kKey);
    DPP_PPU_PPU_COP_THASH_RSK_T k{};
    ASSERT_EQ(dpp_ppu_ppu_cop_thash_rsk_get(&dev(), &k), DPP_OK);
    EXPECT_EQ(k.rsk_319_288, kKey[0]);
    EXPECT_EQ(k.rsk_287_256, kKey[1]);
    EXPECT_EQ(k.rsk_159_128, kKey[5]);
    EXPECT_EQ(k.rsk_031_000, kKey[9]);
    auto bodies = bodies_of(bed(), kMsgThash);
    ASSERT_EQ(bodies.size(), 1u);
    // A get sends a single message with operation byte 0.
    EXPECT_EQ(bodies[0][2], 0) << "read";
    EXPECT_EQ(log_count("dpp_ppu_ppu_cop_thash_rsk_get start\n"), 1u);
    EXPECT_EQ(log_count("dpp_ppu_ppu_cop_thash_rsk_get end\n"), 1u);
}

TEST_F(PpuTest, ThashKeyFailures)
{
    // the firmware's refusal is the result
    np_emu::AgentFault f;
    // The fault applies to thash writes (oper 1) and forces firmware result 7. The set returns 7
    // as is, logs no end line and leaves the bed's key all zero.
    f.type = kMsgThash;
    f.oper = 1;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 7;
    bed().add_agent_fault(f);
    DPP_PPU_PPU_COP_THASH_RSK_T k = key_record(kKey);
    EXPECT_EQ(dpp_ppu_ppu_cop_thash_rsk_set(&dev(), &k), 7u);
    EXPECT_EQ(log_count("[ErrorCode:0x7] !-- dpp_ppu_ppu_cop_thash_rsk_set Call dpp_agent_channel_ppu_thash_rsk Fail!\n"),
              1u);
    EXPECT_EQ(log_count("dpp_ppu_ppu_cop_thash_rsk_set end\n"), 0u);
    EXPECT_EQ(bed().rss_key(kSlot), std::vector<uint32_t>(10, 0));

    fresh();
    // The next fault hits the read (oper 0) as a transport error. The get then fails and leaves
    // the caller's record as it was.
    f.oper = 0;
    f.effect = np_emu::AgentFault::Effect::transport_error;
    f.value = 0xFFFFFF92u;
    bed().add_agent_fault(f);
    DPP_PPU_PPU_COP_THASH_RSK_T back = key_record(kKey);
    EXPECT_NE(dpp_ppu_ppu_cop_thash_rsk_get(&dev(), &back), DPP_OK);
    EXPECT_EQ(log_count("dpp_ppu_ppu_cop_thash_rsk_get Call dpp_agent_channel_ppu_thash_rsk Fail!\n"), 1u);
    EXPECT_EQ(back.rsk_319_288, kKey[0]) << "record untouched";

    fresh();
    EXPECT_EQ(dpp_ppu_ppu_cop_thash_rsk_set(nullptr, &k), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_ppu_ppu_cop_thash_rsk_set(&dev(), nullptr), VEXA_RC_POINT_NULL);
    // Only the null-record call, which has a device, logs the device line.
    EXPECT_EQ(log_count("Dev_id[0]_ERROR: \n VEXA "), 1u) << "device line for the record";
    EXPECT_EQ(dpp_ppu_ppu_cop_thash_rsk_get(&dev(), nullptr), VEXA_RC_POINT_NULL);
    EXPECT_TRUE(bed().agent_messages().empty());
}

// ---- debug mode --------------------------------------------------------------------------

// vld shows 0 for `after` reads once debug_en_r is 1; the module reads once,
// once more at once, then sleeps 5..10 us before each further read, 103
// reads in all.
TEST_F(PpuTest, SetDebugModeWaitsForValid)
{
    // after is how many reads of vld return 0. Take after = 2: read 1 is 0, read 2 (at once) is 0,
    // one 5 µs sleep, then read 3 is valid, for 3 reads and 5 µs. At 102, reads 3..103 each follow
    // a sleep: 101 × 5 = 505 µs. At 103, every read shows 0, status becomes 0 and the enable is
    // switched off again.
    struct Case {
        const char *what;
        int after;
        uint32_t status;
        size_t reads;
        uint64_t sleep_us;   // sleeps charged at their 5 us minimum
        bool still_on;
    } cases[] = {
        {"valid at once", 0, 1, 1, 0, true},
        {"valid on the immediate second read", 1, 1, 2, 0, true},
        {"valid after one sleep", 2, 1, 3, 5, true},
        {"valid on the last read", 102, 1, 103, 505, true},
        {"one read too late", 103, 0, 103, 505, false},
        {"never", -1, 0, 103, 505, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Closes first so each case starts with debug mode off.
        ASSERT_EQ(dpp_ppu_close_debug_mode(&pf_info()), DPP_OK);
        bed().set_ppu_debug_vld_after(kSlot, c.after);
        fresh();
        // 0xAA shows that status is written whenever the call returns DPP_OK.
        uint32_t status = 0xAA;
        ASSERT_EQ(dpp_ppu_set_debug_mode(&pf_info(), &status), DPP_OK);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(log_count("[dpp_ppu_set_debug_mode] slot: 0 vport: 0x0000 register start.\n"), 1u);
        auto acc = reg_accesses(bed());
        EXPECT_EQ(count_of(acc, kOperRd, kDebugVld), c.reads);
        EXPECT_EQ(elapsed_us(), c.sleep_us);
        EXPECT_EQ(bed().ppu_debug_en(kSlot), c.still_on);
        ASSERT_FALSE(acc.empty());
        EXPECT_EQ(acc.front(), wr(kDebugEn, kDebugEnAddr, 1));
        if (c.still_on) {
            EXPECT_EQ(log_count("debug start is fail!!!\n"), 0u);
            EXPECT_EQ(count_of(acc, kOperWr, kDebugEn), 1u);
        } else {
            EXPECT_EQ(log_count("debug start is fail!!!\n"), 1u);
            EXPECT_EQ(acc.back(), wr(kDebugEn, kDebugEnAddr, 0)) << "switched off again, last";
        }
        // The first vld read comes right after the enable write.
        EXPECT_EQ(acc[1], rd(kDebugVld, kDebugVldAddr));
    }
}

TEST_F(PpuTest, SetDebugModeFailures)
{
    // skip lets that many matching messages through before the fault hits.
    auto fault = [&](int reg_no, int oper, uint32_t skip) {
        bed().clear_faults();
        np_emu::AgentFault f;
        f.type = kMsgReg;
        f.reg_no = reg_no;
        f.oper = oper;
        f.skip = skip;
        f.effect = np_emu::AgentFault::Effect::force_result;
        f.value = 1;
        bed().add_agent_fault(f);
    };
    uint32_t status = 0xAA;

    // a read failure mid-wait: returned at once, debug mode left on, status untouched
    bed().set_ppu_debug_vld_after(kSlot, 5);
    // vld would turn valid at read 6, but the third read fails.
    fault(kDebugVld, kOperRd, 2);
    fresh();
    EXPECT_EQ(dpp_ppu_set_debug_mode(&pf_info(), &status), DPP_ERR);
    EXPECT_EQ(status, 0xAAu);
    EXPECT_TRUE(bed().ppu_debug_en(kSlot));
    EXPECT_EQ(count_of(reg_accesses(bed()), kOperRd, kDebugVld), 3u);
    EXPECT_EQ(log_count("!-- dpp_ppu_debug_valid_get Call dpp_reg_read Fail!\n"), 1u);
    EXPECT_EQ(log_count("!-- dpp_ppu_set_debug_mode Call dpp_ppu_debug_valid_get Fail!\n"), 1u);
    ASSERT_EQ(dpp_ppu_close_debug_mode(&pf_info()), DPP_OK);

    // the enable write fails: nothing read
    fault(kDebugEn, kOperWr, 0);
    fresh();
    EXPECT_EQ(dpp_ppu_set_debug_mode(&pf_info(), &status), DPP_ERR);
    EXPECT_EQ(log_count("!-- dpp_ppu_set_debug_mode Call dpp_ppu_debug_en_set Fail!\n"), 1u);
    EXPECT_EQ(count_of(reg_accesses(bed()), kOperRd, kDebugVld), 0u);
    EXPECT_EQ(status, 0xAAu);

    // never confirmed, and switching it off again fails: that code comes back
    bed().set_ppu_debug_vld_after(kSlot, -1);
    // skip 1 lets the enable-on write through and fails the switch-off write after 103 unconfirmed
    // reads. status is already 0 when DPP_ERR comes back, and debug mode stays on.
    fault(kDebugEn, kOperWr, 1);
    fresh();
    EXPECT_EQ(dpp_ppu_set_debug_mode(&pf_info(), &status), DPP_ERR);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(log_count("debug start is fail!!!\n"), 1u);
    EXPECT_EQ(log_count("!-- dpp_ppu_set_debug_mode Call dpp_ppu_debug_en_set Fail!\n"), 1u);
    EXPECT_TRUE(bed().ppu_debug_en(kSlot));
    bed().clear_faults();
    ASSERT_EQ(dpp_ppu_close_debug_mode(&pf_info()), DPP_OK);
}

TEST_F(PpuTest, SetDebugModeArguments)
{
    uint32_t status = 0xAA;
    EXPECT_EQ(dpp_ppu_set_debug_mode(nullptr, &status), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_ppu_set_debug_mode(&pf_info(), nullptr), VEXA_RC_POINT_NULL);
    // Both null checks come before the "register start" line is logged.
    EXPECT_EQ(log_count("[Error:POINT NULL] ! FUNCTION : dpp_ppu_set_debug_mode!\n"), 2u);
    EXPECT_EQ(log_count("register start."), 0u);

    // a vport without a channel
    DPP_PF_INFO_T other{kSlot, 0x0300};
    DPP_DEV_T probe{};
    DPP_STATUS lookup = dpp_dev_get(&other, &probe);
    ASSERT_NE(lookup, DPP_OK);
    fresh();
    EXPECT_EQ(dpp_ppu_set_debug_mode(&other, &status), lookup);
    EXPECT_EQ(log_count("!-- dpp_ppu_set_debug_mode Call dpp_dev_get Fail!\n"), 1u);
    EXPECT_EQ(log_count("Dev_id[0]_ERROR: \n VEXA  "), 0u) << "plain trace";
    EXPECT_EQ(status, 0xAAu);
    EXPECT_TRUE(bed().agent_messages().empty());

    DPP_DEV_T none{};
    uint32_t v = 3;
    EXPECT_EQ(dpp_ppu_debug_valid_get(&dev(), nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_ppu_debug_valid_get(nullptr, &v), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_ppu_debug_en_set(nullptr, 1), VEXA_RC_POINT_NULL);
    (void)none;
}

TEST_F(PpuTest, DebugEnableIsOneBit)
{
    // Only bit 0 of the value is written: 0xFFFFFFFE writes 0 and 3 writes 1.
    ASSERT_EQ(dpp_ppu_debug_en_set(&dev(), 0xFFFFFFFE), DPP_OK);
    ASSERT_EQ(dpp_ppu_debug_en_set(&dev(), 3), DPP_OK);
    std::vector<RegAccess> want = {wr(kDebugEn, kDebugEnAddr, 0), wr(kDebugEn, kDebugEnAddr, 1)};
    EXPECT_EQ(reg_accesses(bed()), want);
    uint32_t v = 0;
    // Reading vld right after enabling gives 1.
    ASSERT_EQ(dpp_ppu_debug_valid_get(&dev(), &v), DPP_OK);
    EXPECT_EQ(v, 1u);
    ASSERT_EQ(dpp_ppu_debug_en_set(&dev(), 0), DPP_OK);
    ASSERT_EQ(dpp_ppu_debug_valid_get(&dev(), &v), DPP_OK);
    EXPECT_EQ(v, 0u) << "valid follows the enable";
}

// Closing needs the PF's channel: without one nothing is written and the
// lookup's code comes back; a failed write still answers 0.
TEST_F(PpuTest, CloseDebugMode)
{
    uint32_t status = 0;
    ASSERT_EQ(dpp_ppu_set_debug_mode(&pf_info(), &status), DPP_OK);
    ASSERT_TRUE(bed().ppu_debug_en(kSlot));
    fresh();
    EXPECT_EQ(dpp_ppu_close_debug_mode(&pf_info()), DPP_OK);
    // With a channel, close sends only the enable write of 0.
    EXPECT_EQ(reg_accesses(bed()), std::vector<RegAccess>{wr(kDebugEn, kDebugEnAddr, 0)});
    EXPECT_EQ(log_count("[dpp_ppu_close_debug_mode] slot: 0 vport: 0x0000 debug mode disable\n"), 1u);
    EXPECT_FALSE(bed().ppu_debug_en(kSlot));

    struct Case {
        const char *what;
        DPP_PF_INFO_T pf;
    } lookups[] = {{"unregistered PF of this slot", {kSlot, 0x0200}}, {"slot without an adapter", {9, 0x0000}}};
    for (const Case &c : lookups) {
        SCOPED_TRACE(c.what);
        DPP_PF_INFO_T pf = c.pf;
        DPP_DEV_T probe{};
        DPP_STATUS lookup = dpp_dev_get(&pf, &probe);
        ASSERT_NE(lookup, DPP_OK);
        fresh();
        EXPECT_EQ(dpp_ppu_close_debug_mode(&pf), lookup);
        EXPECT_EQ(log_count("!-- dpp_ppu_close_debug_mode Call dpp_dev_get Fail!\n"), 1u);
        EXPECT_EQ(log_count("debug mode disable"), 0u);
        EXPECT_TRUE(bed().agent_messages().empty());
        // A failed lookup leaves no event at all.
        EXPECT_TRUE(bed().events().empty()) << "no MMIO, no message";
    }

    fresh();
    EXPECT_EQ(dpp_ppu_close_debug_mode(nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(log_count("[Error:POINT NULL] ! FUNCTION : dpp_ppu_close_debug_mode!\n"), 1u);

    // The enable write is forced to fail. Close logs the failure but still returns DPP_OK.
    np_emu::AgentFault f;
    f.type = kMsgReg;
    f.reg_no = static_cast<int>(kDebugEn);
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 1;
    bed().add_agent_fault(f);
    fresh();
    EXPECT_EQ(dpp_ppu_close_debug_mode(&pf_info()), DPP_OK);
    EXPECT_EQ(log_count("!-- dpp_ppu_close_debug_mode Call dpp_ppu_debug_en_set Fail!\n"), 1u);
}

} // namespace
