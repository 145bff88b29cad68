// Command shell: number conversion, trimming, tokenising, command lookup,
// the argument count limits, the switch commands and the copy of the line
// out of the request.
#include "netlink_test_util.h"

#include "dpp_cmd_init.h"

using namespace nl_test;

namespace {

// The shell prints this line as the first and last log text around every command it runs. Most
// cases below compare only the texts between two copies of it.
const std::string kSep = "---------------------------------------------------\n";

// Each case pairs an input with the 32-bit result it must give. A "0x" or "0X" prefix selects hex,
// and anything else is decimal, even with a leading zero. Parsing stops at the first character
// that is not a digit of that base. A null or empty input gives 0. "4294967296" is 2^32, so its
// expected 0 is that value taken modulo 2^32.
TEST(CmdParse, Atoi)
{
    struct Case {
        const char *what;
        const char *in;
        uint32_t out;
    } cases[] = {
        {"null", nullptr, 0},
        {"empty token", "", 0},
        {"decimal", "1234", 1234},
        {"leading zero is still decimal", "010", 10},
        {"hex", "0x10", 16},
        {"hex with capital X and mixed digits", "0XaBf", 0xABF},
        {"largest value", "0xFFFFFFFF", 0xFFFFFFFF},
        {"decimal largest", "4294967295", 0xFFFFFFFF},
        {"decimal wraps past 32 bits", "4294967296", 0},
        {"stops at the first non-digit", "12ab", 12},
        {"hex stops at the first non-hex digit", "0x1g2", 1},
        {"prefix alone", "0x", 0},
        {"no leading digit", "ab", 0},
        {"no sign", "-5", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dpp_cmd_atoi(c.in), c.out);
    }
}

// dpp_cmd_trim strips blanks and tabs from both ends and returns a pointer into the buffer it was
// given. A newline is kept, and a null input returns null.
TEST(CmdParse, Trim)
{
    struct Case {
        const char *what;
        const char *in;
        const char *out;
    } cases[] = {
        {"blanks and tabs around", " \t dpp_cmd_help \t ", "dpp_cmd_help"},
        {"inner blanks stay", "a  b", "a  b"},
        {"all blank", " \t \t", ""},
        {"empty", "", ""},
        {"one character", "x", "x"},
        {"newline is not a blank", "x\n", "x\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Trim writes into its argument, so each case works on its own writable copy rather than
        // on the string literal.
        std::string buf(c.in);
        EXPECT_STREQ(dpp_cmd_trim(buf.data()), c.out);
    }
    EXPECT_EQ(dpp_cmd_trim(nullptr), nullptr);
}

// Blank, tab, '(', ')' and ';' all separate tokens, and each separator ends a token. So two
// separators in a row yield an empty token: "a(b);c" gives a, b, the empty token between ')' and
// ';', then c.
TEST(CmdParse, Strtok)
{
    struct Case {
        const char *what;
        const char *in;
        std::vector<std::string> tokens;
    } cases[] = {
        {"two numbers", "1 2", {"1", "2"}},
        {"two blanks give an empty token", "1  2", {"1", "", "2"}},
        {"nothing is one empty token", "", {""}},
        {"parentheses and semicolons separate", "a(b);c", {"a", "b", "", "c"}},
        {"tab separates", "1\t2", {"1", "2"}},
        {"trailing separator", "7;", {"7", ""}},
        {"at most 15 tokens", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
         {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string buf(c.in);
        char *argv[DPP_CMD_TOKEN_MAX];
        // Starts at 99 so the size check below proves the count is written rather than left as it
        // was.
        uint32_t n = 99;
        ASSERT_EQ(dpp_cmd_strtok(buf.data(), argv, &n), DPP_OK);
        ASSERT_EQ(n, c.tokens.size());
        // Every slot of the DPP_CMD_TOKEN_MAX array is checked, because slots past the count must
        // be null as well.
        for (uint32_t i = 0; i < DPP_CMD_TOKEN_MAX; i++) {
            if (i < n) {
                EXPECT_EQ(std::string(argv[i]), c.tokens[i]);
            } else {
                EXPECT_EQ(argv[i], nullptr);
            }
        }
    }
    char *argv[DPP_CMD_TOKEN_MAX];
    uint32_t n = 0;
    char s[] = "1";
    // Cleared so the count below sees only the three null-argument calls. Each of them logs the
    // same line once.
    vxp_user_log_clear();
    EXPECT_EQ(dpp_cmd_strtok(nullptr, argv, &n), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_cmd_strtok(s, nullptr, &n), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_cmd_strtok(s, argv, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_EQ(log_count("[Error:POINT NULL] ! FUNCTION : dpp_cmd_strtok!\n"), 3u);
}

// Spot-checks fixed rows by index. Then every command in the available list must appear in
// dpp_commands with a non-null function; rows outside that list may have a null one.
TEST(CmdTable, RowsAndAvailability)
{
    EXPECT_STREQ(dpp_commands[0].name, "dpp_cmd_help");
    EXPECT_STREQ(dpp_commands[127].name, "diag_dpp_glb_cfg_prt");
    EXPECT_STREQ(dpp_commands[127].doc, "slot vport");
    EXPECT_STREQ(dpp_commands[61].name, "dpp_dtb_prt_disable");
    EXPECT_STREQ(dpp_commands[68].name, "dpp_dtb_dump_table_overtime_set");
    EXPECT_STREQ(dpp_commands[68].doc, "times_s");
    const char *available[] = {"dpp_cmd_help", "vexa_comm_set_print_level", "vexa_comm_set_print_en",
                               "dpp_dtb_prt_disable", "dpp_dtb_prt_enable", "dpp_dtb_debug_fun_enable",
                               "dpp_dtb_debug_fun_disable", "dpp_dtb_soft_perf_test_set",
                               "dpp_dtb_hardware_perf_test_set", "dpp_dtb_down_table_overtime_set",
                               "dpp_dtb_dump_table_overtime_set", "diag_dpp_sdt_tbl_prt"};
    for (const char *name : available) {
        SCOPED_TRACE(name);
        bool found = false;
        for (const DPP_COMMAND &c : dpp_commands) {
            if (std::string(c.name) == name) {
                found = true;
                EXPECT_NE(c.func, nullptr);
            }
        }
        EXPECT_TRUE(found);
    }
}

// Runs on the Loaded fixture, which supplies shell(), the log helpers and the module globals
// checked here.
class Shell : public Loaded {};

// The line is wrapped in blanks and tabs to show it is trimmed before lookup. The 130 texts are
// one per table row plus the two separators, and row i lands at texts[1 + i].
TEST_F(Shell, HelpListsEveryRowBetweenSeparators)
{
    shell("  \tdpp_cmd_help \t ");
    auto texts = log_texts();
    ASSERT_EQ(texts.size(), 130u);
    EXPECT_EQ(texts.front(), kSep);
    EXPECT_EQ(texts.back(), kSep);
    EXPECT_EQ(texts[1], "dpp_cmd_help                             | none\n");
    EXPECT_EQ(texts[2], "vexa_comm_set_print_level                | debug_level\n");
    EXPECT_EQ(texts[128], "diag_dpp_glb_cfg_prt                     | slot vport\n");
    for (uint32_t i = 0; i < DPP_CMD_NUM; i++) {
        char want[256];
        // "%-40s" left-justifies the name in at least 40 columns; a longer name is printed whole.
        std::snprintf(want, sizeof(want), "%-40s | %s\n", dpp_commands[i].name, dpp_commands[i].doc);
        EXPECT_EQ(texts[1 + i], want);
    }
}

// A line that trims to nothing logs nothing at all, not even the separators.
TEST_F(Shell, BlankLineRunsNothing)
{
    shell(" \t  ");
    EXPECT_EQ(log_texts(), std::vector<std::string>{});
}

// Commands that set module switches, with the value each leaves behind.
TEST_F(Shell, SwitchCommands)
{
    // Each case points at the global its command should set, so one table covers switches held in
    // different variables.
    struct Case {
        const char *what;
        const char *line;
        const uint32_t *global;
        uint32_t want;
    } cases[] = {
        {"trace level", "vexa_comm_set_print_level 5", &g_vexa_print_level, 5},
        {"trace level in hex", "vexa_comm_set_print_level 0x2", &g_vexa_print_level, 2},
        {"DTB print on", "dpp_dtb_prt_enable", &g_dtb_print_en, 1},
        {"DTB print off", "dpp_dtb_prt_disable", &g_dtb_print_en, 0},
        {"DTB debug on", "dpp_dtb_debug_fun_enable", &g_dtb_debug_fun_en, 1},
        {"DTB debug off", "dpp_dtb_debug_fun_disable", &g_dtb_debug_fun_en, 0},
        {"soft perf test", "dpp_dtb_soft_perf_test_set 1", &g_dtb_soft_perf_test, 1},
        {"hardware perf test", "dpp_dtb_hardware_perf_test_set 0x1", &g_dtb_hardware_perf_test, 1},
        {"down time-out", "dpp_dtb_down_table_overtime_set 3000", &g_dtb_down_overtime, 3000},
        {"dump time-out", "dpp_dtb_dump_table_overtime_set 0X100", &g_dtb_dump_overtime, 256},
        {"a blank-free argument list in parentheses starts with an empty token",
         "dpp_dtb_soft_perf_test_set (5)", &g_dtb_soft_perf_test, 0},
        {"twelve arguments: the first is used", "dpp_dtb_down_table_overtime_set 9 2 3 4 5 6 7 8 9 10 11 12",
         &g_dtb_down_overtime, 9},
        {"the print switch", "vexa_comm_set_print_en 1", &g_vexa_print_en, 1},
    };
    // In the "(5)" case the tokens are the name, the empty token between the blank and '(', then
    // "5", then the empty token after ')'. The first argument is that empty token, so the switch
    // becomes 0.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        shell(c.line);
        EXPECT_EQ(*c.global, c.want);
        // A successful switch command prints nothing of its own between the two separators.
        EXPECT_EQ(log_texts(), (std::vector<std::string>{kSep, kSep}));
        // Puts the trace level back after each case, so raising it to 5 does not let extra traces
        // into the logs of the cases that follow.
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    }
}

// After level 5, both the ALL and the DEBUG trace reach the log. The log is cleared after the
// command so only the two probes remain.
TEST_F(Shell, PrintLevelFiveShowsEveryTrace)
{
    shell("vexa_comm_set_print_level 5");
    vxp_user_log_clear();
    VEXA_COMM_TRACE_ALL("probe all\n");
    VEXA_COMM_TRACE_DEBUG("probe debug\n");
    EXPECT_EQ(log_texts(), (std::vector<std::string>{"probe all\n", "probe debug\n"}));
}

// The opening separator is logged before the command turns printing off, so the closing one is
// lost. Printing is turned back on before the check so later logging works again.
TEST_F(Shell, PrintSwitchOffSilencesTheClosingSeparator)
{
    vxp_user_log_clear();
    shell("vexa_comm_set_print_en 0");
    EXPECT_EQ(g_vexa_print_en, 0u);
    vexa_comm_set_print_en(1);
    EXPECT_EQ(log_texts(), std::vector<std::string>{kSep});
}

// Every row is called with twelve values; those the line did not give are 0.
TEST_F(Shell, MissingArgumentsAreZero)
{
    // Set to 7 first, so a result of 0 can only come from the command being called with 0 for its
    // missing argument.
    g_dtb_down_overtime = 7;
    shell("dpp_dtb_down_table_overtime_set");
    EXPECT_EQ(g_dtb_down_overtime, 0u);
    g_dtb_dump_overtime = 7;
    // ";" after a blank gives two empty tokens. The first argument is therefore the empty string,
    // which converts to 0.
    shell("dpp_dtb_dump_table_overtime_set ;");
    EXPECT_EQ(g_dtb_dump_overtime, 0u);
}

TEST_F(Shell, LinesThatRunNothing)
{
    // a row whose command this build does not provide yet, if one is left
    std::string not_built = "bogus_row_without_function";
    // Uses the first row with a null function if the table has one, otherwise a name absent from
    // the table. Either way the shell must report it like an unknown command.
    for (const DPP_COMMAND &row : dpp_commands) {
        if (row.func == nullptr) {
            not_built = row.name;
            break;
        }
    }
    not_built += " 0 0";
    struct Case {
        const char *what;
        const char *line;
        std::vector<std::string> lines;   // between the separators
    } cases[] = {
        {"unknown command", "bogus 1 2", {"\n VEXA module/cmd/source/dpp_cmd_shell.cpp:"}},
        {"names are case-sensitive", "DPP_DTB_PRT_ENABLE", {"\n VEXA module/cmd/source/dpp_cmd_shell.cpp:"}},
        {"a parenthesis right after the name is part of the name", "dpp_dtb_down_table_overtime_set(0x10)",
         {"\n VEXA module/cmd/source/dpp_cmd_shell.cpp:"}},
        {"a row of this table whose command is not built (or an unknown name)", not_built.c_str(),
         {"\n VEXA module/cmd/source/dpp_cmd_shell.cpp:"}},
        {"thirteen arguments", "dpp_dtb_down_table_overtime_set 1 2 3 4 5 6 7 8 9 10 11 12 13",
         {"dpp_cmd_exec: err [arg_num:13] oversize.\n"}},
        {"more than fifteen tokens", "dpp_dtb_down_table_overtime_set 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17",
         {"dpp_cmd_exec: err [arg_num:15] oversize.\n"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        shell(c.line);
        auto texts = log_texts();
        // Every case expects exactly its error lines between the two separators.
        ASSERT_EQ(texts.size(), c.lines.size() + 2);
        EXPECT_EQ(texts.front(), kSep);
        EXPECT_EQ(texts.back(), kSep);
        for (size_t i = 0; i < c.lines.size(); i++) {
            // Matched as a prefix (rfind at position 0), since each logged line may continue past
            // the expected text.
            EXPECT_EQ(texts[1 + i].rfind(c.lines[i], 0), 0u) << texts[1 + i];
        }
        // These are the values the globals hold when each case starts. Unchanged values mean no
        // line ran a command, including the upper-case DPP_DTB_PRT_ENABLE.
        EXPECT_EQ(g_dtb_down_overtime, 2000u) << "nothing ran";
        EXPECT_EQ(g_dtb_print_en, 0u);
    }
    vxp_user_log_clear();
    // An unknown name makes dpp_cmd_exec log a null-pointer error, once per line.
    shell("bogus");
    EXPECT_EQ(log_count("[Error:POINT NULL] ! FUNCTION : dpp_cmd_exec!\n"), 1u);
}

// Calls dpp_cmd_exec directly rather than through a request. Null returns VEXA_RC_POINT_NULL. An
// empty line logs that its length is 0 and returns DPP_OK. An unknown name returns
// VEXA_RC_POINT_NULL, and a known command runs and returns DPP_OK. The two POINT NULL lines come
// from the null and unknown calls.
TEST_F(Shell, ExecDirectly)
{
    vxp_user_log_clear();
    EXPECT_EQ(dpp_cmd_exec(nullptr), VEXA_RC_POINT_NULL);
    char empty[] = "";
    EXPECT_EQ(dpp_cmd_exec(empty), DPP_OK);
    char unknown[] = "nope";
    EXPECT_EQ(dpp_cmd_exec(unknown), VEXA_RC_POINT_NULL);
    char ok[] = "dpp_dtb_down_table_overtime_set 12";
    EXPECT_EQ(dpp_cmd_exec(ok), DPP_OK);
    EXPECT_EQ(g_dtb_down_overtime, 12u);
    EXPECT_EQ(log_exact("dpp_cmd_exec: len is 0.\n"), 1u);
    EXPECT_EQ(log_count("[Error:POINT NULL] ! FUNCTION : dpp_cmd_exec!\n"), 2u);
    EXPECT_EQ(dpp_cmd_msg_proc(nullptr, 260, nullptr, nullptr), VEXA_RC_POINT_NULL);
}

// The line is copied out of the request: at most 255 characters, up to the
// first NUL or the end of the message, whichever comes first.
TEST_F(Shell, LineIsCopiedWithinTheMessage)
{
    const std::string name = "dpp_dtb_down_table_overtime_set";
    // Returns a line of exactly len characters: the name, blanks, then '7' as the last character.
    // For len 256 the '7' sits at index 255, past the 255 kept characters. The argument then
    // becomes an empty token between blanks, giving 0.
    auto padded = [&name](size_t len) {   // the argument 7 as character len - 1
        return name + std::string(len - name.size() - 1, ' ') + "7";
    };
    // The request holds only the text bytes with no terminating NUL, so the copy must stop at the
    // end of the message.
    auto text_request = [](const std::string &text) {   // exactly the text, no terminator
        return request(kShellId, std::vector<uint8_t>(text.begin(), text.end()));
    };
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        uint32_t want;
    } cases[] = {
        {"255 characters: the last one counts", text_request(padded(255)), 7},
        {"256 characters: the 256th is cut off", text_request(padded(256)), 0},
        {"300 characters, no terminator", text_request(padded(300)), 0},
        {"unterminated, message ends after the argument", text_request(name + " 0x33"), 0x33},
        {"a NUL ends the line", text_request(name + " 5" + std::string(1, '\0') + "9"), 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before each case so the value checked afterwards comes only from this message.
        g_dtb_down_overtime = 2000;
        auto replies = send(c.bytes);
        ASSERT_EQ(replies.size(), 1u);
        // The word at byte 16 of the single reply is 0 in every case, even where the argument was
        // cut off.
        EXPECT_EQ(get32(replies[0], 16), 0u);
        EXPECT_EQ(g_dtb_down_overtime, c.want);
    }
}

// The length check logs a minimum of 0x5. A request with only the id fails with result 1 and logs
// both lines. One character of text is enough: it gives result 0 and logs neither line.
TEST_F(Shell, TooShortForALine)
{
    struct Case {
        const char *what;
        std::vector<uint8_t> bytes;
        uint32_t result;
    } cases[] = {
        {"id only", request(kShellId), 1},
        {"id and one character", request(kShellId, {'x'}), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        vxp_user_log_clear();
        auto replies = send(c.bytes);
        ASSERT_EQ(replies.size(), 1u);
        EXPECT_EQ(get32(replies[0], 16), c.result);
        // The expected result doubles as the expected count of each log line: 1 on failure, 0 on
        // success.
        EXPECT_EQ(log_exact("dpp_netlink_dispach_msg: proc id 100 failed.\n"), c.result);
        EXPECT_EQ(log_count("INVALID] [min=0x5] ! FUNCTION :dpp_cmd_msg_proc !\n"), c.result);
    }
}

} // namespace
