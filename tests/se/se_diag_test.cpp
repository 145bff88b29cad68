// The shell's SMMU0 commands through the netlink channel: what they print,
// what reaches the eRAM, and what they refuse before any register access.
#include <string>
#include <vector>

#include "../netlink/netlink_test_util.h"
#include "se_test_util.h"

namespace se_test {
namespace {

// The shell logs this line before and after each command's output; shell() strips it.
const std::string kSep = "---------------------------------------------------\n";

// SeBed is extended with a netlink tap that captures the replies to injected shell requests.
class SeDiag : public SeBed {
protected:
    void SetUp() override
    {
        SeBed::SetUp();
        // If the bed failed to start, the tap is never installed.
        if (HasFatalFailure()) {
            return;
        }
        vxp_user_netlink_set_tap(&nl_test::Tap::on_msg, &tap_);
    }

    void TearDown() override
    {
        // The tap is removed before the bed tears down, so no reply reaches tap_ afterwards.
        vxp_user_netlink_set_tap(nullptr, nullptr);
        SeBed::TearDown();
    }

    // Runs one line through the socket; one success reply; the lines the
    // command logged between the shell's separators.
    std::vector<std::string> shell(const std::string &line)
    {
        // Logs, agent messages and earlier tap replies are cleared, so everything checked
        // afterwards comes from this line.
        vxp_user_log_clear();
        bed().clear_agent_messages();
        tap_.take();
        std::vector<uint8_t> req = nl_test::shell_request(line);
        EXPECT_EQ(vxp_user_netlink_inject(nl_test::kUnit, req.data(), static_cast<uint32_t>(req.size()), 1), 0);
        auto replies = tap_.take();
        EXPECT_EQ(replies.size(), 1u) << line;
        if (replies.size() == 1) {
            // A zero 32-bit word at byte 16 of the reply marks the command as having succeeded.
            EXPECT_EQ(nl_test::get32(replies[0], 16), 0u) << line;
        }
        std::vector<std::string> texts = np_test::log_texts();
        EXPECT_GE(texts.size(), 2u);
        if (texts.size() < 2) {
            return {};
        }
        EXPECT_EQ(texts.front(), kSep);
        EXPECT_EQ(texts.back(), kSep);
        // Returns only what the command itself logged, without the separators.
        return std::vector<std::string>(texts.begin() + 1, texts.end() - 1);
    }

    nl_test::Tap tap_;
};

TEST_F(SeDiag, WritesAndReadsThroughTheShell)
{
    struct Case {
        const char *line;
        std::vector<std::string> printed;
        uint32_t row;
        // 64-bit index i goes to row base + i/2, with odd indexes in bytes 0..7. For example,
        // 0x100 with index 5 gives row 0x102 and bytes 0..7, and index 4 reads bytes 8..15 of the
        // pattern.
        Bytes want;          // the row afterwards; pattern(0x20) before
    } cases[] = {
        {"diag_dpp_se_smmu0_wr64 0 0 0x100 5 0x11223344 0x55667788", {}, 0x102,
         splice(pattern(0x20), 0, be_bytes({0x11223344, 0x55667788}))},
        {"diag_dpp_se_smmu0_rd64 0 0 0x100 5", {"base_addr[0x00000100] index[0x00000005] value[0x11223344 0x55667788] \n"},
         0x102, splice(pattern(0x20), 0, be_bytes({0x11223344, 0x55667788}))},
        {"diag_dpp_se_smmu0_rd64 0 0x100 0x100 4", {"base_addr[0x00000100] index[0x00000004] value[0x28292a2b 0x2c2d2e2f] \n"},
         0x102, splice(pattern(0x20), 0, be_bytes({0x11223344, 0x55667788}))},
        {"diag_dpp_se_smmu0_wr128 0 0x100 0x7FFF0 15 0xA 0xB 0xC 4294967295", {}, 0x7FFFF,
         be_bytes({0xA, 0xB, 0xC, 0xFFFFFFFF})},
        {"diag_dpp_se_smmu0_rd128 0 0 0x7FFF0 15",
         {"base_addr[0x0007fff0] index[0x0000000f] value[0x0000000a 0x0000000b 0x0000000c 0xffffffff] \n"}, 0x7FFFF,
         be_bytes({0xA, 0xB, 0xC, 0xFFFFFFFF})},
        {"diag_dpp_se_smmu0_rd128 0 0 0x3000 0",
         {"base_addr[0x00003000] index[0x00000000] value[0x20212223 0x24252627 0x28292a2b 0x2c2d2e2f] \n"}, 0x3000,
         pattern(0x20)},
    };
    // The rows are prefilled with a pattern so that bytes left untouched by a write stay visible.
    set_row(0x102, pattern(0x20));
    set_row(0x7FFFF, pattern(0x20));
    set_row(0x3000, pattern(0x20));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(shell(c.line), c.printed);
        EXPECT_EQ(row(c.row), c.want);
        // Every accepted command reached the registers.
        EXPECT_GT(reg_messages(), 0u);
    }
}

TEST_F(SeDiag, RefusedBeforeAnyRegisterAccess)
{
    struct Case {
        const char *line;
        // Checks refuse these commands before any register access: 0x7FFFF+1 exceeds the last row
        // 0x7FFFF, 0x10+0xFFFFFFF0 would wrap, base 0x80000 is past the end, wr64 index 2 lands on
        // row 0x80000 inside dpp_se_smmu0_ind_write, and PF 0x700 fails at the device lookup.
        std::string first;   // start of the first logged line
    } cases[] = {
        {"diag_dpp_se_smmu0_wr128 0 0 0x7FFFF 1 1 2 3 4", "\n module/table/source/dpp_tbl_diag_se.cpp:"},
        {"diag_dpp_se_smmu0_rd128 0 0 0x10 0xFFFFFFF0", "\n module/table/source/dpp_tbl_diag_se.cpp:"},
        {"diag_dpp_se_smmu0_rd64 0 0 0x80000 0", "\n module/table/source/dpp_tbl_diag_se.cpp:"},
        {"diag_dpp_se_smmu0_wr64 0 0 0x7FFFF 2 1 1", "dpp_se_smmu0_ind_write : index out of range !\n"},
        {"diag_dpp_se_smmu0_rd64 0 0x700 0 0", "Dev_id[0]_ERROR: \n VEXA module/sdk/source/dev/chip/source/dpp_dev.cpp:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> lines = shell(c.line);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0].rfind(c.first, 0), 0u) << lines[0];
        EXPECT_EQ(reg_messages(), 0u);
    }
    // the 128-bit forms check the entry's row, the sum for a wrap first
    shell("diag_dpp_se_smmu0_rd128 0 0 0x10 0xFFFFFFF0");
    // The wrap check runs before the row range check and reports both addends.
    EXPECT_EQ(log_count("[Error:VALUE[val0=0x10] INVALID] [val1=0xfffffff0] ! FUNCTION :diag_dpp_se_smmu0_rd128 !"),
              1u);
    shell("diag_dpp_se_smmu0_wr128 0 0 0x7FFFF 1 1 2 3 4");
    EXPECT_EQ(log_count("[Error:VALUE[0x80000] INVALID] [min=0x0,max=0x7ffff] ! FUNCTION :diag_dpp_se_smmu0_wr128 !"),
              1u);
    // an unregistered PF fails at the device lookup, named in the callee line
    shell("diag_dpp_se_smmu0_rd64 0 0x700 0 0");
    EXPECT_EQ(log_count("[ErrorCode:0x1201] !-- diag_dpp_se_smmu0_rd64 Call dpp_dev_get Fail!"), 1u);
}

TEST_F(SeDiag, AFailedReadPrintsNothing)
{
    // The read is kept from ever completing, so it times out; the next line restores the bed.
    bed().set_smmu0_done_after(0, -1);
    std::vector<std::string> lines = shell("diag_dpp_se_smmu0_rd128 0 0 0x3000 0");
    bed().set_smmu0_done_after(0, 0);
    for (const std::string &l : lines) {
        // When the read fails, no value line is printed.
        EXPECT_EQ(l.find("value["), std::string::npos) << l;
    }
    EXPECT_EQ(log_count("Error!!! dpp se rd reg_no [670] is overtime!\n"), 1u);
    EXPECT_EQ(log_count("!-- diag_dpp_se_smmu0_rd128 Call dpp_se_smmu0_ind_read Fail!"), 1u);
}

} // namespace
} // namespace se_test
