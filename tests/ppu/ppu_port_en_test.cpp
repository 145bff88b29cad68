// Input-port enables of the packet receiver: the mask names the bit, the
// enable word carries it.
#include "ppu_test_util.h"

#include <thread>

using namespace ppu_test;

namespace {

// Bits 25 and 26 of port_en_3. Every write to that register must carry them back as read.
constexpr uint32_t kChangeEn = (1u << 26) | (1u << 25);   // cfg_port_change_en_0 / _1 of port_en_3

// k runs 0..3. For example, k = 1 gives 0x834 and k = 3 gives 0x83C, the same as kPortEn3Addr.
uint32_t port_en_addr(uint32_t k) { return kPortEn0Addr + 4 * k; }

TEST_F(PpuTest, PortEnableWritesMaskThenWord)
{
    // Port p uses word p / 32 and bit p % 32. The mask gets 1 << bit and the word gets flag <<
    // bit; for example, port 118 gives word 3, bit 22, 0x400000. Words 0–2 are written without a
    // read; word 3 is read first.
    struct Case {
        const char *what;
        uint32_t port, flag;
        std::vector<RegAccess> want;
    } cases[] = {
        {"port 0 on", 0, 1, {wr(kMask, kMaskAddr, 0x1), wr(kPortEn0, port_en_addr(0), 0x1)}},
        {"port 31 on", 31, 1, {wr(kMask, kMaskAddr, 0x80000000), wr(kPortEn0, port_en_addr(0), 0x80000000)}},
        {"port 32 on", 32, 1, {wr(kMask, kMaskAddr, 0x1), wr(kPortEn0 + 1, port_en_addr(1), 0x1)}},
        {"port 37 on", 37, 1, {wr(kMask, kMaskAddr, 0x20), wr(kPortEn0 + 1, port_en_addr(1), 0x20)}},
        {"port 37 off", 37, 0, {wr(kMask, kMaskAddr, 0x20), wr(kPortEn0 + 1, port_en_addr(1), 0x0)}},
        {"port 95 on", 95, 1, {wr(kMask, kMaskAddr, 0x80000000), wr(kPortEn0 + 2, port_en_addr(2), 0x80000000)}},
        {"port 96 on", 96, 1, {wr(kMask, kMaskAddr, 0x1), rd(kPortEn3, kPortEn3Addr), wr(kPortEn3, kPortEn3Addr, 0x1)}},
        {"port 118 on", 118, 1,
         {wr(kMask, kMaskAddr, 0x400000), rd(kPortEn3, kPortEn3Addr), wr(kPortEn3, kPortEn3Addr, 0x400000)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        ASSERT_EQ(dpp_pktrx_port_en_set(&dev(), c.port, c.flag), DPP_OK);
        EXPECT_EQ(reg_accesses(bed()), c.want);
        EXPECT_EQ(bed().port_enabled(kSlot, c.port), c.flag == 1);
    }
    EXPECT_TRUE(bed().violations().empty());
}

// Each write names one port; the others of its word keep their state in
// the hardware although the written word carries 0 for them.
TEST_F(PpuTest, PortEnablesAccumulateUnderTheMask)
{
    // These ports span word 0 (5), word 1 (32, 37, 63) and word 3 (100 is bit 4, 118 is bit 22).
    for (uint32_t p : {32u, 37u, 63u, 5u, 100u, 118u}) {
        ASSERT_EQ(dpp_pktrx_port_en_set(&dev(), p, 1), DPP_OK) << p;
    }
    std::vector<uint32_t> want = {1u << 5, (1u << 0) | (1u << 5) | (1u << 31), 0, (1u << 4) | (1u << 22)};
    EXPECT_EQ(bed().port_enables(kSlot), want);

    ASSERT_EQ(dpp_pktrx_port_en_set(&dev(), 37, 0), DPP_OK);
    want[1] &= ~(1u << 5);
    EXPECT_EQ(bed().port_enables(kSlot), want);
    // Ports 32 and 63 stay enabled, yet the raw register holds only the last image written. That
    // image is 0, because the mask limited the write to bit 5.
    EXPECT_EQ(reg(kPortEn0 + 1, port_en_addr(1)), 0u) << "raw word: the last one written";
    EXPECT_TRUE(bed().violations().empty());
}

// Port 100 off: mask 0x10, the field written 0, the change-enable bits
// written back as read; ports 97 and 118 stay on.
TEST_F(PpuTest, PortEnableThreeKeepsTheChangeEnableBits)
{
    // The register starts with the change-enable bits plus 0x12 (bits 1 and 4). Port 100 is bit 4
    // and port 97 is bit 1 of word 3.
    bed().set_agent_reg(kSlot, kPortEn3, kPortEn3Addr, {kChangeEn | 0x12});
    bed().set_port_enables(kSlot, {0, 0, 0, (1u << 1) | (1u << 4) | (1u << 22)});
    ASSERT_EQ(dpp_pktrx_port_en_set(&dev(), 100, 0), DPP_OK);
    std::vector<RegAccess> want = {wr(kMask, kMaskAddr, 0x10), rd(kPortEn3, kPortEn3Addr),
                                   wr(kPortEn3, kPortEn3Addr, kChangeEn)};
    EXPECT_EQ(reg_accesses(bed()), want);
    // The written image keeps the change-enable bits and zeroes every field bit, bit 1 included,
    // yet port 97 stays on because the mask named only bit 4.
    EXPECT_EQ(reg(kPortEn3, kPortEn3Addr), kChangeEn);
    EXPECT_EQ(bed().port_enables(kSlot)[3], (1u << 1) | (1u << 22));
    EXPECT_FALSE(bed().port_enabled(kSlot, 100));
    EXPECT_TRUE(bed().port_enabled(kSlot, 97));
}

TEST_F(PpuTest, PortEnableArguments)
{
    struct Case {
        const char *what;
        uint32_t port, flag;
        const char *line;
    } cases[] = {
        {"port 119", 119, 1, "[Error:VALUE[0x77] INVALID] [min=0x0,max=0x76] ! FUNCTION :dpp_pktrx_port_en_set !\n"},
        {"flag 2", 5, 2, "[Error:VALUE[0x2] INVALID] [min=0x0,max=0x1] ! FUNCTION :dpp_pktrx_port_en_set !\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        EXPECT_EQ(dpp_pktrx_port_en_set(&dev(), c.port, c.flag), VEXA_RC_VALUE_INVALID);
        EXPECT_EQ(log_count(c.line), 1u);
    }
    EXPECT_EQ(dpp_pktrx_port_en_set(nullptr, 1, 1), VEXA_RC_POINT_NULL);
    EXPECT_TRUE(bed().agent_messages().empty());
}

TEST_F(PpuTest, PortEnableFailures)
{
    struct Case {
        const char *what;
        uint32_t reg_no;
        // Port 40 lands in word 1, written without a read. Port 110 lands in word 3, so a read
        // comes between the mask and the write. sent counts the failing message too.
        uint8_t oper;
        uint32_t port;
        size_t sent;
        const char *callee;
    } cases[] = {
        {"mask write", kMask, kOperWr, 40, 1, "dpp_reg_write"},
        {"enable write", kPortEn0 + 1, kOperWr, 40, 2, "dpp_reg_write"},
        {"port_en_3 read", kPortEn3, kOperRd, 110, 2, "dpp_reg_read"},
        {"port_en_3 write", kPortEn3, kOperWr, 110, 3, "dpp_reg_write"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bed().clear_faults();
        np_emu::AgentFault f;
        f.type = kMsgReg;
        f.reg_no = static_cast<int>(c.reg_no);
        f.oper = c.oper;
        f.effect = np_emu::AgentFault::Effect::force_result;
        f.value = 1;
        bed().add_agent_fault(f);
        fresh();
        // The call returns DPP_ERR, not the forced result 1.
        EXPECT_EQ(dpp_pktrx_port_en_set(&dev(), c.port, 1), DPP_ERR);
        EXPECT_EQ(log_count(std::string("!-- dpp_pktrx_port_en_set Call ") + c.callee + " Fail!\n"), 1u);
        EXPECT_EQ(reg_accesses(bed()).size(), c.sent);
        EXPECT_FALSE(bed().port_enabled(kSlot, c.port));
    }
    // the mask keeps the value of the failed call
    EXPECT_EQ(reg(kMask, kMaskAddr), 1u << (110 % 32));
}

// Two callers on ports of one word: every (mask, word) pair stays whole,
// so no enable is lost or cleared by the other's mask.
// Runs several threads: under ThreadSanitizer in CI.
using PpuThreads = PpuTest;

// Both threads work on word 2: ports 64..71 are bits 0..7 and ports 80..87 are bits 16..23. Each
// thread toggles its eight ports for 64 rounds, then sets them all to 1, so the final word must be
// 0x00FF00FF.
TEST_F(PpuThreads, ConcurrentPortEnablesOfOneWord)
{
    auto worker = [this](uint32_t first) {
        // Each thread uses its own copy of the device record.
        DPP_DEV_T dev = this->dev();
        for (int round = 0; round < 64; round++) {
            for (uint32_t p = first; p < first + 8; p++) {
                // An ASSERT failure here returns only from the lambda, not from the test.
                ASSERT_EQ(dpp_pktrx_port_en_set(&dev, p, round % 2 == 0 ? 1u : 0u), DPP_OK);
            }
        }
        for (uint32_t p = first; p < first + 8; p++) {
            ASSERT_EQ(dpp_pktrx_port_en_set(&dev, p, 1), DPP_OK);
        }
    };
    std::thread a(worker, 64);
    std::thread b(worker, 80);
    a.join();
    b.join();
    EXPECT_EQ(bed().port_enables(kSlot)[2], 0x00FF00FFu);   // ports 64..71 and 80..87
    EXPECT_TRUE(bed().violations().empty());
}

} // namespace
