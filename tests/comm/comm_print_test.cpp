// Trace records: levels, record layout, device prefixes, truncation, the
// print switch and the counter print helpers.
#include <map>

#include "comm_test_util.h"

namespace {

// One enumerator per trace macro, so the tables below can name a macro as data.
enum class Tr { print, error, notice, info, debug, all, dev_error, dev_notice, dev_info, dev_debug, dev_all };

// One row of expectations per trace macro: its record name, kernel log level, lowest print level
// that shows it, and any device prefix.
struct TraceFn {
    Tr which;
    const char *name;
    int kern_level;
    uint32_t min_level;  // 0: ignores the level
    // A printf format taking the device id, or nullptr for traces without a device.
    const char *dev_prefix;
};

// Error traces log at kernel level 3, notice and info at 6, debug and all at 7. The DEV_ALL prefix
// has no blank after its colon, unlike the other device prefixes.
const TraceFn kTraceFns[] = {
    {Tr::print, "VEXA_COMM_PRINT", 6, 0, nullptr},
    {Tr::error, "VEXA_COMM_TRACE_ERROR", 3, 1, nullptr},
    {Tr::notice, "VEXA_COMM_TRACE_NOTICE", 6, 2, nullptr},
    {Tr::info, "VEXA_COMM_TRACE_INFO", 6, 3, nullptr},
    {Tr::debug, "VEXA_COMM_TRACE_DEBUG", 7, 4, nullptr},
    {Tr::all, "VEXA_COMM_TRACE_ALL", 7, 5, nullptr},
    {Tr::dev_error, "VEXA_COMM_TRACE_DEV_ERROR", 3, 1, "Dev_id[%u]_ERROR: "},
    {Tr::dev_notice, "VEXA_COMM_TRACE_DEV_NOTICE", 6, 2, "Dev_id[%u]_NOTICE: "},
    {Tr::dev_info, "VEXA_COMM_TRACE_DEV_INFO", 6, 3, "Dev_id[%u]_INFO: "},
    {Tr::dev_debug, "VEXA_COMM_TRACE_DEV_DEBUG", 7, 4, "Dev_id[%u]_DEBUG: "},
    {Tr::dev_all, "VEXA_COMM_TRACE_DEV_ALL", 7, 5, "Dev_id[%u]_ALL:"},
};

// The message travels as the argument of "%s", so any '%' in msg is printed as text and never read
// as a conversion.
void call_trace(Tr which, uint32_t dev_id, const char *msg)
{
    switch (which) {
    case Tr::print: VEXA_COMM_PRINT("%s", msg); break;
    case Tr::error: VEXA_COMM_TRACE_ERROR("%s", msg); break;
    case Tr::notice: VEXA_COMM_TRACE_NOTICE("%s", msg); break;
    case Tr::info: VEXA_COMM_TRACE_INFO("%s", msg); break;
    case Tr::debug: VEXA_COMM_TRACE_DEBUG("%s", msg); break;
    case Tr::all: VEXA_COMM_TRACE_ALL("%s", msg); break;
    case Tr::dev_error: VEXA_COMM_TRACE_DEV_ERROR(dev_id, "%s", msg); break;
    case Tr::dev_notice: VEXA_COMM_TRACE_DEV_NOTICE(dev_id, "%s", msg); break;
    case Tr::dev_info: VEXA_COMM_TRACE_DEV_INFO(dev_id, "%s", msg); break;
    case Tr::dev_debug: VEXA_COMM_TRACE_DEV_DEBUG(dev_id, "%s", msg); break;
    case Tr::dev_all: VEXA_COMM_TRACE_DEV_ALL(dev_id, "%s", msg); break;
    }
}

using PrintTest = CommTest;

TEST_F(PrintTest, EachTraceEmitsOnlyWithinItsLevels)
{
    // The loop goes one past level 5 so that level 6 shows every leveled trace falling silent.
    for (uint32_t level = 0; level <= 6; level++) {
        for (const auto &fn : kTraceFns) {
            SCOPED_TRACE(strf("%s at level %u", fn.name, level));
            g_vexa_print_level = level;
            vxp_user_log_clear();
            call_trace(fn.which, 3, "probe\n");
            // For example, DEBUG (min 4) emits at levels 4 and 5 but not at 3 or 6. PRINT, with
            // min 0, emits at every level.
            bool expect = fn.min_level == 0 || (level >= fn.min_level && level <= 5);
            auto recs = log_parsed();
            ASSERT_EQ(recs.size(), expect ? 1u : 0u);
            if (expect) {
                EXPECT_EQ(recs[0].fn, fn.name);
                EXPECT_EQ(recs[0].level, fn.kern_level);
            }
        }
    }
}

TEST_F(PrintTest, RecordIsTagFunctionLineAndMessage)
{
    // Level ALL lets every trace function emit.
    g_vexa_print_level = VEXA_TRACE_LEVEL_ALL;
    std::map<std::string, int> line_of;
    for (const auto &fn : kTraceFns) {
        SCOPED_TRACE(fn.name);
        // The second round checks that the recorded line number stays the same from call to call.
        for (int round = 0; round < 2; round++) {
            vxp_user_log_clear();
            call_trace(fn.which, 17, "port 4 down\n");
            auto recs = log_parsed();
            ASSERT_EQ(recs.size(), 1u);
            const LogRecord &r = recs[0];
            ASSERT_TRUE(r.parsed) << np_log_records()[0].text;
            EXPECT_EQ(r.tag, "crvx_np");
            EXPECT_EQ(r.fn, fn.name);
            EXPECT_GT(r.line, 0);
            // With device id 17, DEV_ERROR expects "Dev_id[17]_ERROR: port 4 down\n".
            std::string want = fn.dev_prefix ? strf(fn.dev_prefix, 17u) + "port 4 down\n" : "port 4 down\n";
            EXPECT_EQ(r.msg, want);
            // the line is that of the function's own print statement
            if (round == 0) {
                line_of[fn.name] = r.line;
            } else {
                EXPECT_EQ(r.line, line_of[fn.name]);
            }
            std::string whole = np_log_records()[0].text;
            // The full record is "[tag][function][line] " followed by the message with its prefix.
            EXPECT_EQ(whole, strf("[crvx_np][%s][%d] %s", fn.name, r.line, want.c_str()));
        }
    }
    // every trace function prints from a line of its own
    std::map<int, int> seen;
    // A line number seen twice fails, naming the second function that used it.
    for (const auto &kv : line_of) {
        EXPECT_EQ(seen[kv.second]++, 0) << kv.first;
    }
}

TEST_F(PrintTest, FormatsArgumentsAndAddsNoLineBreak)
{
    // Runs at the fixture's default level. The message ends without a newline and the record keeps
    // it that way.
    VEXA_COMM_TRACE_ERROR("a=%u b=0x%x s=%s", 7u, 0xbeefu, "q");
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].msg, "a=7 b=0xbeef s=q");
}

TEST_F(PrintTest, LongMessagesAreCut)
{
    g_vexa_print_level = VEXA_TRACE_LEVEL_ALL;
    // 700 characters, more than any record keeps.
    const std::string body(700, 'm');
    // Plain traces keep 511 characters. Device traces keep 479 characters of the message after the
    // prefix, however long the prefix is.
    struct Case {
        const char *desc;
        Tr which;
        uint32_t dev_id;
        std::string want;
    } cases[] = {
        {"plain trace keeps 511 characters", Tr::error, 0, body.substr(0, 511)},
        {"print keeps 511 characters", Tr::print, 0, body.substr(0, 511)},
        {"device trace keeps 479 message characters", Tr::dev_error, 5, "Dev_id[5]_ERROR: " + body.substr(0, 479)},
        {"device ALL prefix has no blank", Tr::dev_all, 12, "Dev_id[12]_ALL:" + body.substr(0, 479)},
        {"long device id still 479 of the message", Tr::dev_notice, 0xFFFFFFFFu,
         "Dev_id[4294967295]_NOTICE: " + body.substr(0, 479)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        call_trace(c.which, c.dev_id, body.c_str());
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].msg, c.want);
    }
}

TEST_F(PrintTest, DeviceMessageNeverPassesTheRecordLimit)
{
    // 479 message characters behind the prefix must still fit in 511
    g_vexa_print_level = VEXA_TRACE_LEVEL_ALL;
    // The longest prefix, "Dev_id[4294967295]_ERROR: ", is 26 characters. With 479 characters of
    // message that makes 505, within 511.
    const std::string body(479, 'z');
    VEXA_COMM_TRACE_DEV_ERROR(0xFFFFFFFFu, "%s", body.c_str());
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_LE(recs[0].msg.size(), 511u);
    // rfind(prefix, 0) == 0 checks that the message starts with the prefix.
    EXPECT_EQ(recs[0].msg.rfind("Dev_id[4294967295]_ERROR: ", 0), 0u);
}

TEST_F(PrintTest, PrintSwitchSilencesEverything)
{
    g_vexa_print_level = VEXA_TRACE_LEVEL_ALL;
    // With the switch at 0, every trace macro and the counter helper emit nothing, even at level
    // ALL.
    vexa_comm_set_print_en(0);
    EXPECT_EQ(vexa_comm_get_print_en(), 0u);
    for (const auto &fn : kTraceFns) {
        call_trace(fn.which, 1, "hidden\n");
    }
    VEXA_COMM_DBGCNT32_PRINT("cnt", 1);
    EXPECT_EQ(vxp_user_log_count(), 0u);

    vexa_comm_set_print_en(1);
    VEXA_COMM_TRACE_ERROR("shown\n");
    EXPECT_EQ(vxp_user_log_count(), 1u);
}

TEST_F(PrintTest, SettersStoreWithoutValidation)
{
    // 77 is stored as given. Being above every trace level, it silences the leveled traces while
    // PRINT, which ignores the level, still emits.
    vexa_comm_set_print_level(77);
    EXPECT_EQ(vexa_comm_get_print_level(), 77u);
    EXPECT_EQ(g_vexa_print_level, 77u);
    VEXA_COMM_TRACE_ERROR("level 77 is silent\n");
    VEXA_COMM_PRINT("print is not\n");
    ASSERT_EQ(vxp_user_log_count(), 1u);
    EXPECT_EQ(log_parsed()[0].fn, "VEXA_COMM_PRINT");

    // The print switch and channel maximum are also stored as given.
    vexa_comm_set_print_en(9);
    EXPECT_EQ(vexa_comm_get_print_en(), 9u);
    vexa_comm_set_channel_max(11);
    EXPECT_EQ(vexa_comm_get_channel_max(), 11u);
}

TEST_F(PrintTest, CounterLines)
{
    // Counter lines go out as PRINT records, so they appear even at level NONE.
    g_vexa_print_level = VEXA_TRACE_LEVEL_NONE;  // they print regardless of level
    // The name is padded to 50 columns, then "  : ", then the value as 0x-prefixed hex
    // right-aligned in 18. A longer name is cut to its first 49 characters.
    struct Case {
        const char *desc;
        void (*call)();
        std::string want;
    } cases[] = {
        {"32-bit", [] { VEXA_COMM_DBGCNT32_PRINT("rx_pkts", 0x1234); },
         strf("%-50s  : %18s\n", "rx_pkts", "0x00001234")},
        {"64-bit", [] { VEXA_COMM_DBGCNT64_PRINT("rx_bytes", 0x123456789abcULL); },
         strf("%-50s  : %18s\n", "rx_bytes", "0x0000123456789abc")},
        {"name with a parameter", [] { VEXA_COMM_DBGCNT32_PAR_PRINT("port%u_drop", 3, 0xffffffffu); },
         strf("%-50s  : %18s\n", "port3_drop", "0xffffffff")},
        {"long name is cut at 49", [] { VEXA_COMM_DBGCNT32_PAR_PRINT(
                                          "a_very_long_counter_name_that_goes_past_fifty_chars_%u", 1, 2); },
         strf("%-50s  : %18s\n",
              std::string("a_very_long_counter_name_that_goes_past_fifty_chars_1").substr(0, 49).c_str(),
              "0x00000002")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        c.call();
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].fn, "VEXA_COMM_PRINT");
        EXPECT_EQ(recs[0].msg, c.want);
    }
}

// The first argument becomes the high 32 bits and the second the low 32 bits.
static_assert(VEXA_COMM_COUNTER64_BUILD(0x12345678u, 0x9abcdef0u) == 0x123456789abcdef0ULL);
static_assert(VEXA_COMM_COUNTER64_BUILD(0, 0xffffffffu) == 0xffffffffULL);

// The fixture restores these globals after each test, so later tests still see the starting
// values.
TEST_F(PrintTest, GlobalDefaults)
{
    // the values the module starts with (the fixture restores any change)
    EXPECT_EQ(g_vexa_comm_channel_max, 4u);
    EXPECT_EQ(g_vexa_byte_swap_en, 1u);
}

}  // namespace
