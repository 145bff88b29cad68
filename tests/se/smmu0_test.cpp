// Single eRAM entries through the SMMU0 CPU indirect registers: what
// reaches the eRAM rows and the command register, what a read returns,
// what is refused before the device is touched, and the handshakes.
#include <string>
#include <vector>

#include "dpp_reg_api.h"
#include "se_test_util.h"

namespace se_test {
namespace {

// SeBed unchanged: each test drives the SMMU0 indirect write and read, then checks device 0's eRAM
// rows and SMMU0 registers.
class Smmu0 : public SeBed {};

TEST_F(Smmu0, WritesLandInTheAddressedEntry)
{
    // Write modes are width codes: 0 for 128 bits, 1 for 64 and 2 for 1 bit. A 128-bit entry is
    // row base + index, at bit address row * 128, so 0x1003 gives 0x80180.
    struct Case {
        const char *desc;
        uint32_t base, index, mode;
        std::vector<uint32_t> data;
        // The row is base + index / (128 / width). For example, 64-bit index 5 at base 0x100 is
        // row 0x102, and 1-bit index 133 at base 0x200 is row 0x201.
        uint32_t row;
        // The command address is base * 128 + index * width. For example, 0x100 * 128 + 5 * 64 =
        // 0x8140, and 0x200 * 128 + 133 = 0x10085.
        uint32_t addr;       // bit address of the command
        // Rows are big-endian bytes, so bit n of a row is bit n % 8 of byte 15 - n / 8. Setting
        // bit 5 of byte 15 turns 0x1F into 0x3F, clearing bit 2 gives 0x1B, and bit 127 turns byte
        // 0's 0x10 into 0x90.
        Bytes want;          // the row after the write; pattern(0x10) before
    } cases[] = {
        {"128 bits", 0x1000, 3, 0, {0xA0A1A2A3, 0xB0B1B2B3, 0xC0C1C2C3, 0xD0D1D2D3}, 0x1003, 0x80180,
         be_bytes({0xA0A1A2A3, 0xB0B1B2B3, 0xC0C1C2C3, 0xD0D1D2D3})},
        {"128 bits, last row", 0x7FFF0, 0xF, 0, {1, 2, 3, 4}, 0x7FFFF, 0x3FFFF80, be_bytes({1, 2, 3, 4})},
        {"64 bits at base 0x100 index 5: the odd entry is the row's high half", 0x100, 5, 1,
         {0x11223344, 0x55667788}, 0x102, 0x8140, splice(pattern(0x10), 0, be_bytes({0x11223344, 0x55667788}))},
        {"64 bits, index 4: the even entry is the low half", 0x100, 4, 1, {0x11223344, 0x55667788}, 0x102, 0x8100,
         splice(pattern(0x10), 8, be_bytes({0x11223344, 0x55667788}))},
        {"1 bit set: bit 5 of row 0x201", 0x200, 133, 2, {1}, 0x201, 0x10085, splice(pattern(0x10), 15, {0x3F})},
        {"1 bit cleared: bit 2, only bit 0 of the word counts", 0x200, 130, 2, {0xFFFFFFFE}, 0x201, 0x10082,
         splice(pattern(0x10), 15, {0x1B})},
        {"1 bit, the last bit of the eRAM (top of byte 0)", 0x7FFFF, 127, 2, {1}, 0x7FFFF, 0x3FFFFFF,
         splice(pattern(0x10), 0, {0x90})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Every row is preset to the pattern, so bytes outside the entry show whether they were
        // kept.
        set_row(c.row, pattern(0x10));
        bed().clear_agent_messages();
        ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), c.base, c.index, c.mode, c.data.data()), DPP_OK);
        EXPECT_EQ(row(c.row), c.want);
        // For a write, the command's req_mode field carries the width code and the address is the
        // entry's own bit address.
        EXPECT_EQ(cmd_reg(), cmd_word(0, 0, c.mode, c.addr));
        // one ready check, the data registers the width needs, the command
        size_t words = c.mode == 0 ? 4 : c.mode == 1 ? 2 : 1;
        EXPECT_EQ(accesses(kReady, np_test::kOperRd), 1u);
        EXPECT_EQ(reg_messages(), 1 + words + 1);
        // WDAT0 holds the entry's least significant word
        EXPECT_EQ(reg32(kWdat0, kWdatAddr0), c.data.back());
    }
}

TEST_F(Smmu0, ReadsThatKeepTheEntryFetchTheWholeRow)
{
    // Reads also accept mode 3 for 32-bit entries, which a write refuses.
    struct Case {
        const char *desc;
        uint32_t base, index, mode;
        uint32_t row;         // preset with pattern(0x40)
        uint32_t addr;        // row-aligned bit address of the command
        // A 32-bit index i covers bits 32 * (i % 4) + 31 down to 32 * (i % 4), which are bytes 12
        // - 4 * (i % 4) onward. Index 6 is bytes 4..7, 0x44454647.
        std::vector<uint32_t> want;
    } cases[] = {
        {"128 bits", 0x2000, 1, 0, 0x2001, 0x100080, {0x40414243, 0x44454647, 0x48494A4B, 0x4C4D4E4F}},
        {"64 bits, even index: the low half", 0x2000, 2, 1, 0x2001, 0x100080, {0x48494A4B, 0x4C4D4E4F}},
        {"64 bits, odd index: the high half", 0x2000, 3, 1, 0x2001, 0x100080, {0x40414243, 0x44454647}},
        {"32 bits, index 6: result word 1", 0x300, 6, 3, 0x301, 0x18080, {0x44454647}},
        {"32 bits, index 7: result word 0", 0x300, 7, 3, 0x301, 0x18080, {0x40414243}},
        {"32 bits, index 4: result word 3", 0x300, 4, 3, 0x301, 0x18080, {0x4C4D4E4F}},
        {"1 bit, a clear bit (bit 5 of byte 0x4F)", 0x200, 133, 2, 0x201, 0x10080, {0}},
        {"1 bit, a set bit (bit 3 of byte 0x4F)", 0x200, 131, 2, 0x201, 0x10080, {1}},
        {"1 bit, bit 127 (top of byte 0x40)", 0x200, 255, 2, 0x201, 0x10080, {0}},
        {"1 bit, bit 102 (bit 6 of byte 0x43)", 0x200, 230, 2, 0x201, 0x10080, {1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        set_row(c.row, pattern(0x40));
        bed().clear_agent_messages();
        std::vector<uint32_t> got(4, 0xEEEEEEEEu);
        // A read that keeps the entry sends one command for the whole row, req_mode 0, and the
        // entry is cut from the result. Bit 102 is bit 6 of byte 15 - 12 = 3 (0x43), hence 1.
        ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), c.base, c.index, c.mode, RD_MODE_HOLD, got.data()), DPP_OK);
        std::vector<uint32_t> want = c.want;
        want.resize(4, 0xEEEEEEEEu);   // nothing written beyond the entry
        EXPECT_EQ(got, want);
        EXPECT_EQ(cmd_reg(), cmd_word(1, 0, 0, c.addr));
        EXPECT_EQ(row(c.row), pattern(0x40)) << "a read that keeps the entry";
        // ready, command, completion, the four result registers
        EXPECT_EQ(reg_messages(), 1u + 1u + 1u + 4u);
    }
}

TEST_F(Smmu0, ReadAndClearZerosOnlyTheEntry)
{
    // Read-and-clear sends the entry's width in req_mode, coded 0 for 128 bits, 2 for 64 and 1 for
    // 32, with the entry's bit address. The row shows only that entry zeroed.
    struct Case {
        const char *desc;
        uint32_t base, index, mode;
        uint32_t row;
        // 64-bit index 0x10 at base 0x4000 is row 0x4008, at bit address 0x4000 * 128 + 0x10 * 64
        // = 0x200400. The index is even, so bytes 8..15 are zeroed.
        uint32_t req_mode, addr;
        std::vector<uint32_t> want;
        Bytes after;          // the row after the read; pattern(0x60) before
    } cases[] = {
        {"128 bits", 0x4000, 0, 0, 0x4000, 0, 0x200000, {0x60616263, 0x64656667, 0x68696A6B, 0x6C6D6E6F}, Bytes(16, 0)},
        {"64 bits, odd index", 0x4000, 1, 1, 0x4000, 2, 0x200040, {0x60616263, 0x64656667},
         splice(pattern(0x60), 0, Bytes(8, 0))},
        {"64 bits, even index", 0x4000, 0x10, 1, 0x4008, 2, 0x200400, {0x68696A6B, 0x6C6D6E6F},
         splice(pattern(0x60), 8, Bytes(8, 0))},
        {"32 bits, index 2: bits 95..64", 0x4000, 2, 3, 0x4000, 1, 0x200040, {0x64656667},
         splice(pattern(0x60), 4, Bytes(4, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        set_row(c.row, pattern(0x60));
        std::vector<uint32_t> got(4, 0xEEEEEEEEu);
        ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), c.base, c.index, c.mode, RD_MODE_CLEAR, got.data()), DPP_OK);
        std::vector<uint32_t> want = c.want;
        want.resize(4, 0xEEEEEEEEu);
        EXPECT_EQ(got, want);
        EXPECT_EQ(cmd_reg(), cmd_word(1, 1, c.req_mode, c.addr));
        EXPECT_EQ(row(c.row), c.after);
        // the entry reads 0 the second time
        std::vector<uint32_t> again(4, 0xEEEEEEEEu);
        ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), c.base, c.index, c.mode, RD_MODE_CLEAR, again.data()), DPP_OK);
        // Zeros are expected only in the entry's words. The rest of the buffer keeps its 0xEE
        // fill.
        std::vector<uint32_t> zero(c.want.size(), 0);
        zero.resize(4, 0xEEEEEEEEu);
        EXPECT_EQ(again, zero);
    }
}

TEST_F(Smmu0, WhatIsWrittenReadsBack)
{
    // every width through the module both ways, on rows nobody preset
    const uint32_t w128[4] = {0xDEADBEEF, 0x01234567, 0x89ABCDEF, 0xFEDCBA98};
    ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), 0x5000, 7, 0, w128), DPP_OK);
    const uint32_t w64[2] = {0xCAFEF00D, 0x0BADF00D};
    ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), 0x5000, 17, 1, w64), DPP_OK);   // row 0x5008, high half
    const uint32_t one[1] = {1};
    // Bit 77 of row 0x5000 + 9 = 0x5009. The three writes hit rows 0x5007, 0x5008 and 0x5009, so
    // none overlaps another.
    ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), 0x5000, 9 * 128 + 77, 2, one), DPP_OK);

    uint32_t r128[4] = {};
    ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x5000, 7, 0, RD_MODE_HOLD, r128), DPP_OK);
    EXPECT_EQ(std::vector<uint32_t>(r128, r128 + 4), std::vector<uint32_t>(w128, w128 + 4));
    uint32_t r64[2] = {};
    ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x5000, 17, 1, RD_MODE_HOLD, r64), DPP_OK);
    EXPECT_EQ(r64[0], w64[0]);
    EXPECT_EQ(r64[1], w64[1]);
    // the same row through 32-bit entries 34 and 35 (words 1 and 0 of row 0x5008)
    uint32_t r32 = 0;
    ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x5000, 35, 3, RD_MODE_HOLD, &r32), DPP_OK);
    EXPECT_EQ(r32, w64[0]);
    ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x5000, 34, 3, RD_MODE_HOLD, &r32), DPP_OK);
    EXPECT_EQ(r32, w64[1]);
    // Preset to 7, so the reads must overwrite it. The neighbouring bit 76 was never written and
    // must read 0.
    uint32_t bit = 7;
    ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x5000, 9 * 128 + 77, 2, RD_MODE_HOLD, &bit), DPP_OK);
    EXPECT_EQ(bit, 1u);
    ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x5000, 9 * 128 + 76, 2, RD_MODE_HOLD, &bit), DPP_OK);
    EXPECT_EQ(bit, 0u);
    // bit 77 of row 0x5009 is bit 5 of byte 15 - 9 = 6
    EXPECT_EQ(row(0x5009), splice(Bytes(16, 0), 6, {0x20}));
}

// Refused before the device is touched: no register message at all, the
// line of the refusal, and the next access goes through.
TEST_F(Smmu0, OutOfRangeIsRefusedAtTheDoor)
{
    const uint32_t data[4] = {1, 2, 3, 4};
    uint32_t out[4] = {};
    // A range refusal returns 1 with this line. The mode and base checks return
    // VEXA_RC_VALUE_INVALID with their own lines, and a base + index that wraps past 32 bits is
    // reported with both values.
    const std::string range_line = "dpp_se_smmu0_ind_write : index out of range !\n";
    // Example: base 0x7FFFF with 1-bit index 128 is row 0x7FFFF + 128 / 128 = 0x80000, one past
    // the last row.
    struct Case {
        const char *desc;
        bool write;
        uint32_t base, index, mode, clr;
        DPP_STATUS rc;
        std::string line;
    } cases[] = {
        {"1 bit reaching row 0x80000", true, 0x7FFFF, 128, 2, 0, 1, range_line},
        {"1 bit, base 0x7FF00, index 0x8000", true, 0x7FF00, 0x8000, 2, 0, 1, range_line},
        {"1 bit, index 0xFFFFFFFF", true, 0, 0xFFFFFFFF, 2, 0, 1, range_line},
        {"128 bits reaching row 0x80000", true, 1, 0x7FFFF, 0, 0, 1, range_line},
        {"128 bits, base + index wraps to row 0", true, 1, 0xFFFFFFFF, 0, 0, VEXA_RC_VALUE_INVALID,
         "[Error:VALUE[val0=0x1] INVALID] [val1=0xffffffff]"},
        {"64 bits reaching row 0x80000", true, 0x7FFFF, 2, 1, 0, 1, range_line},
        {"64 bits, index 0xFFFFFFFF (index << 6 would wrap)", true, 0, 0xFFFFFFFF, 1, 0, 1, range_line},
        {"write mode 3", true, 0, 0, 3, 0, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x3] INVALID] [min=0x0,max=0x2] ! FUNCTION :dpp_se_smmu0_ind_write !"},
        {"base 0x80000", true, 0x80000, 0, 0, 0, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x80000] INVALID] [min=0x0,max=0x7ffff] ! FUNCTION :dpp_se_smmu0_ind_write !"},
        {"read, 32 bits reaching row 0x80000", false, 0x7FFFF, 4, 3, 0, 1, range_line},
        {"read, 128 bits, base + index wraps", false, 0x10, 0xFFFFFFF0, 0, 1, VEXA_RC_VALUE_INVALID,
         "[Error:VALUE[val0=0x10] INVALID] [val1=0xfffffff0]"},
        {"read-and-clear of one bit", false, 0x200, 0, 2, 1, 1, "Param Error! rd_clr_mode[1] or rd_mode[2] error!\n "},
        {"read mode 4", false, 0, 0, 4, 0, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x4] INVALID] [min=0x0,max=0x3] ! FUNCTION :dpp_se_smmu0_ind_read !"},
        {"read-clear mode 2", false, 0, 0, 0, 2, VEXA_RC_VALUE_INVALID, "[Error:VALUE[0x2] INVALID] [min=0x0,max=0x1] ! FUNCTION :dpp_se_smmu0_ind_read !"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        bed().clear_agent_messages();
        vxp_user_log_clear();
        DPP_STATUS rc = c.write ? dpp_se_smmu0_ind_write(&dev(), c.base, c.index, c.mode, data)
                                : dpp_se_smmu0_ind_read(&dev(), c.base, c.index, c.mode, c.clr, out);
        EXPECT_EQ(rc, c.rc);
        EXPECT_EQ(reg_messages(), 0u);
        EXPECT_EQ(log_count(c.line), 1u) << np_test::log_messages();
        // the next access goes through
        ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), 0x10, 0, 0, data), DPP_OK);
    }
    // Every pass of the loop rewrote row 0x10 with the same data, so it holds 1..4 big-endian.
    EXPECT_EQ(row(0x10), be_bytes({1, 2, 3, 4}));
}

TEST_F(Smmu0, ArgumentsWithoutATarget)
{
    uint32_t out[4] = {};
    const uint32_t data[4] = {};
    DPP_DEV_T other = dev();
    other.device_id = 2;
    // Each call runs while cases is initialised. The check that none of them reached a register
    // follows the loop.
    struct Case {
        const char *desc;
        DPP_STATUS got, want;
    } cases[] = {
        {"write, no device", dpp_se_smmu0_ind_write(nullptr, 0, 0, 0, data), VEXA_RC_POINT_NULL},
        {"write, no data", dpp_se_smmu0_ind_write(&dev(), 0, 0, 0, nullptr), VEXA_RC_POINT_NULL},
        {"write, device 2", dpp_se_smmu0_ind_write(&other, 0, 0, 0, data), VEXA_RC_VALUE_INVALID},
        {"read, no device", dpp_se_smmu0_ind_read(nullptr, 0, 0, 0, 0, out), VEXA_RC_POINT_NULL},
        {"read, no buffer", dpp_se_smmu0_ind_read(&dev(), 0, 0, 0, 0, nullptr), VEXA_RC_POINT_NULL},
        {"read, device 2", dpp_se_smmu0_ind_read(&other, 0, 0, 0, 0, out), VEXA_RC_VALUE_INVALID},
        {"done check, device 2", dpp_se_done_status_check(&other, kReady, 0), VEXA_RC_VALUE_INVALID},
        {"done check, bit 32", dpp_se_done_status_check(&dev(), kReady, 32), VEXA_RC_VALUE_INVALID},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.desc;
    }
    EXPECT_EQ(reg_messages(), 0u);
}

// A handshake that never completes: 10002 reads of the bit, the overtime
// line, 1; nothing after it reaches the engine, no time passes, and the
// next access (handshake healthy again) goes through.
TEST_F(Smmu0, StuckHandshakesGiveUpAfterTheirReads)
{
    const uint32_t data[4] = {9, 8, 7, 6};
    uint32_t out[4] = {};
    set_row(0x20, pattern(0x30));

    struct Case {
        const char *desc;
        bool ready_stuck;     // else: the read never completes
        bool write;
        uint32_t polled;      // the register read 10002 times
        // A stuck write-ready stops before the command, so no command is sent. A read whose
        // completion never comes has already sent its command.
        size_t commands;      // commands that reached the engine
    } cases[] = {
        {"write, write-ready stuck at 0", true, true, kReady, 0},
        {"read, write-ready stuck at 0", true, false, kReady, 0},
        {"read, read-done never set", false, false, kRdDone, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        if (c.ready_stuck) {
            // After -1 the bit never comes. The calls with 0 below make it immediate again.
            bed().set_smmu0_ready_after(0, -1);
        } else {
            bed().set_smmu0_done_after(0, -1);
        }
        fresh();
        // The command count is taken before the call, so the difference below is this call's.
        uint32_t cmds = bed().smmu0_commands(0);
        DPP_STATUS rc = c.write ? dpp_se_smmu0_ind_write(&dev(), 0x20, 0, 0, data)
                                : dpp_se_smmu0_ind_read(&dev(), 0x20, 0, 0, RD_MODE_CLEAR, out);
        // A handshake that gives up returns 1.
        EXPECT_EQ(rc, 1u);
        EXPECT_EQ(accesses(c.polled, np_test::kOperRd), 10002u);
        EXPECT_EQ(bed().smmu0_commands(0) - cmds, c.commands);
        EXPECT_EQ(accesses(kRdat0), 0u) << "no result is taken";
        EXPECT_EQ(log_count("Error!!! dpp se rd reg_no [" + std::to_string(c.polled) + "] is overtime!\n"), 1u);
        EXPECT_EQ(elapsed_us(), 0u) << "the handshake counts reads, it does not wait";

        bed().set_smmu0_ready_after(0, 0);
        bed().set_smmu0_done_after(0, 0);
        ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), 0x21, 0, 0, data), DPP_OK) << "the mutex was let go";
    }
    // a read-and-clear that gave up after its command cleared the row all the same
    EXPECT_EQ(row(0x20), Bytes(16, 0));
    // Row 0x21 receives each pass's write once the handshake is healthy again.
    EXPECT_EQ(row(0x21), be_bytes({9, 8, 7, 6}));
}

TEST_F(Smmu0, SlowHandshakesAreWaitedFor)
{
    // 64-bit index 1 at base 0x30 is the odd entry of row 0x30, bytes 0..7.
    const uint32_t data[2] = {0xAAAA5555, 0x5555AAAA};
    bed().set_smmu0_ready_after(0, 5);
    fresh();
    ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), 0x30, 1, 1, data), DPP_OK);
    // With ready after 5, five reads find the bit clear and the sixth finds it set.
    EXPECT_EQ(accesses(kReady, np_test::kOperRd), 6u);
    EXPECT_EQ(row(0x30), splice(Bytes(16, 0), 0, be_bytes({0xAAAA5555, 0x5555AAAA})));

    bed().set_smmu0_done_after(0, 3);
    fresh();
    uint32_t out[2] = {};
    ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x30, 1, 1, RD_MODE_HOLD, out), DPP_OK);
    // With done after 3, the completion bit is read 3 + 1 = 4 times.
    EXPECT_EQ(accesses(kRdDone, np_test::kOperRd), 4u);
    EXPECT_EQ(out[0], 0xAAAA5555u);
    EXPECT_EQ(out[1], 0x5555AAAAu);
}

// A register access that fails inside the locked sequence is traced and
// returned, and the mutex is let go: the next access goes through.
TEST_F(Smmu0, FailedRegisterAccessReleasesTheMutex)
{
    const uint32_t data[4] = {1, 1, 1, 1};
    uint32_t out[4] = {};
    // Each case makes one register of the sequence fail: the ready read, the third data register,
    // the command, the completion read or RDAT3. The line is the one the failing call logs.
    struct Case {
        const char *desc;
        int reg_no;
        bool write;
        const char *line;
    } cases[] = {
        {"ready read refused", static_cast<int>(kReady), true, "!-- dpp_reg_read32 Fail!\n"},
        {"data write refused", static_cast<int>(kWdat0 + 2), true, "Call dpp_reg_write Fail!"},
        {"command write refused", static_cast<int>(kCmd), false, "Call dpp_reg_write Fail!"},
        {"completion read refused", static_cast<int>(kRdDone), false, "!-- dpp_reg_read32 Fail!\n"},
        {"result read refused", static_cast<int>(kRdat0 + 3), false, "Call dpp_reg_read Fail!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        np_emu::AgentFault f;
        f.type = np_test::kMsgReg;
        f.reg_no = c.reg_no;
        f.effect = np_emu::AgentFault::Effect::force_result;
        f.value = 1;
        bed().add_agent_fault(f);
        vxp_user_log_clear();
        DPP_STATUS rc = c.write ? dpp_se_smmu0_ind_write(&dev(), 0x40, 0, 0, data)
                                : dpp_se_smmu0_ind_read(&dev(), 0x40, 0, 0, RD_MODE_HOLD, out);
        EXPECT_NE(rc, DPP_OK);
        EXPECT_EQ(log_count(c.line), 1u) << np_test::log_messages();
        // With the fault removed, a full write and read of row 0x41 must round-trip the data,
        // showing the failed call let the mutex go.
        bed().clear_faults();
        ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), 0x41, 0, 0, data), DPP_OK);
        ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x41, 0, 0, RD_MODE_HOLD, out), DPP_OK);
        EXPECT_EQ(std::vector<uint32_t>(out, out + 4), std::vector<uint32_t>(data, data + 4));
    }
}

// The engine's registers: what the hardware drives refuses bus writes, and
// the result registers hold the last read.
TEST_F(Smmu0, ResultRegistersHoldTheLastRead)
{
    set_row(0x50, pattern(0x70));
    uint32_t out[4] = {};
    ASSERT_EQ(dpp_se_smmu0_ind_read(&dev(), 0x50, 0, 0, RD_MODE_HOLD, out), DPP_OK);
    // RDAT3 holds bits 127..96, RDAT0 bits 31..0
    EXPECT_EQ(reg32(kRdat0 + 3, 0x300050), 0x70717273u);
    EXPECT_EQ(reg32(kRdat0, 0x300044), 0x7C7D7E7Fu);
    // After the read, the completion bit and the ready bit both read 1.
    EXPECT_EQ(reg32(kRdDone, 0x300040), 1u);
    EXPECT_EQ(reg32(kReady, kReadyAddr), 1u);
    // a write command clears the completion bit
    const uint32_t data[1] = {1};
    // Sets bit 0 of row 0x50 with a 1-bit write command.
    ASSERT_EQ(dpp_se_smmu0_ind_write(&dev(), 0x50, 0, 2, data), DPP_OK);
    EXPECT_EQ(reg32(kRdDone, 0x300040), 0u);
    // the bits the engine drives are not the bus's to write
    for (uint32_t r : {kReady, kRdDone, kRdat0 + 3}) {
        SCOPED_TRACE(r);
        // Reads each register from its own address: ready at kReadyAddr, completion at 0x300040,
        // RDAT3 at 0x300050.
        uint32_t before = reg32(r, r == kReady ? kReadyAddr : r == kRdDone ? 0x300040u : 0x300050u);
        // Every bit is inverted, so a write that changed any bit would show.
        uint32_t value = ~before;
        // The bus write is refused, and the next line checks the register kept its value.
        EXPECT_NE(dpp_reg_write(&dev(), r, 0, 0, &value), DPP_OK);
        EXPECT_EQ(reg32(r, r == kReady ? kReadyAddr : r == kRdDone ? 0x300040u : 0x300050u), before);
    }
}

} // namespace
} // namespace se_test
