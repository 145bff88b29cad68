// The fixed-format print writes the very record VEXA_COMM_PRINT writes for
// the same format and arguments (head, level, text), takes the full path
// where its own could differ, and every trace function keeps the head its
// records have always carried.
#include <climits>
#include <functional>
#include <random>
#include <string>

#include "comm_test_util.h"
#include "vexa_comm_print_fixed.h"

namespace {

using PrintFixedTest = CommTest;

struct Written {
    int level = -1;
    std::string text;
};

// The records one call leaves in the log.
std::vector<Written> records_of(const std::function<void()> &call)
{
    vxp_user_log_clear();
    call();
    std::vector<Written> out;
    for (uint32_t i = 0; i < vxp_user_log_count(); i++) {
        vxp_log_record_t r{};
        EXPECT_EQ(vxp_user_log_get(i, &r), 0);
        out.push_back({r.level, r.text});
    }
    return out;
}

struct FixedCase {
    const char *desc;
    std::function<void()> fixed;   // VEXA_COMM_PRINT_FIXED of the case
    std::function<void()> full;    // VEXA_COMM_PRINT of the same
};

#define FIXED_CASE(fmt, ...)                                                       \
    FixedCase                                                                      \
    {                                                                              \
        fmt, [=] { VEXA_COMM_PRINT_FIXED(fmt __VA_OPT__(, ) __VA_ARGS__); },       \
            [=] { VEXA_COMM_PRINT(fmt __VA_OPT__(, ) __VA_ARGS__); }               \
    }

TEST_F(PrintFixedTest, RecordIsWhatThePrintGives)
{
    const uint8_t mac_a[6] = {0x02, 0xab, 0x00, 0xff, 0x10, 0x5a};
    const uint8_t mac_b[6] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    const std::string s400(400, 'q');
    const std::string s480(480, 'r');
    const char *long400 = s400.c_str();
    const char *long480 = s480.c_str();
    const char *empty = "";
    const int16_t minus_one = -1;
    const int8_t minus_128 = -128;
    const bool yes = true;
    const char letter = 'z';
    const FixedCase cases[] = {
        // the lines of the MAC add and delete, at their values' edges
        FIXED_CASE("[%s] slot: %u vport: 0x%04x mac: %02x:%02x:%02x:%02x:%02x:%02x start.\n", "dpp_add_mac", 0u,
                   0u, mac_a[0], mac_a[1], mac_a[2], mac_a[3], mac_a[4], mac_a[5]),
        FIXED_CASE("[%s] slot: %u vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: %02x:%02x:%02x:%02x:%02x:%02x "
                   "success.\n",
                   "dpp_del_mac", UINT_MAX, 0x7FFFu, 67u, 0x480u, mac_b[0], mac_b[1], mac_b[2], mac_b[3], mac_b[4],
                   mac_b[5]),
        FIXED_CASE("[%s] slot: %u vport: 0x%04x mac: %02x:%02x start.\n", "f", 9u, 0x12345u, 0x100, 0x1ff),
        FIXED_CASE("vport 0x%04x 0x%04x 0x%04x\n", 0u, 0xFu, 0xFFFFFFFFu),
        // numbers: flags, widths, signs, cases
        FIXED_CASE("%d %d %d %i %d\n", 0, -1, INT_MIN, INT_MAX, 7),
        FIXED_CASE("%5d|%-5d|%05d|%-6d|%1d|%012d\n", -42, -42, -42, 42, 12345, INT_MIN),
        FIXED_CASE("%u %x %X %08X %-8x| %1x %02X\n", UINT_MAX, 0xdeadbeefu, 0xdeadbeefu, 0xabcu, 0xabcu, 0u, 0xfu),
        FIXED_CASE("%10u|%-10u|%010u|%3u|%20x|%-20X|\n", 1u, 22u, 333u, 123456u, 0xabcdefu, 0xabcdefu),
        // zero-filled hex at, below and beyond its width
        FIXED_CASE("%08x %08X %08x %01x %01x %03X %03x %02x\n", 0xdeadbeefu, 0x80000000u, 0u, 0xfu, 0x10u, 0xfffu,
                   0x1000u, 0xffu),
        // the argument as the variadic call promotes it
        FIXED_CASE("%u %x %d %u %d %d\n", minus_one, minus_128, minus_128, yes, letter, mac_b[0]),
        // strings
        FIXED_CASE("%s|%10s|%-10s|%2s|%s|\n", "", "abc", "abc", "abcdef", empty),
        FIXED_CASE("100%% done %s %%%u%%\n", "ok", 5u),
        FIXED_CASE("no conversions at all\n"),
        FIXED_CASE("%s", "no line break"),
        // long texts: 510 and 511 characters taken straight, longer ones cut at 511 by the full path
        FIXED_CASE("%s%s%s\n", long480, "0123456789", "0123456789abcdefghi"),
        FIXED_CASE("%s%s%s\n", long480, "0123456789", "0123456789abcdefghij"),
        FIXED_CASE("%s%s%s\n", long480, "0123456789", "0123456789abcdefghijk"),
        FIXED_CASE("%s%s|%05d|%s\n", long400, long400, -3, long400),
        FIXED_CASE("%s %u %400s|\n", long400, 7u, "x"),
        FIXED_CASE("%470s %u %02x:%02x\n", "pad", 123456789u, 1, 2),
    };
    for (const FixedCase &c : cases) {
        SCOPED_TRACE(c.desc);
        std::vector<Written> want = records_of(c.full);
        std::vector<Written> got = records_of(c.fixed);
        ASSERT_EQ(want.size(), 1u);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].level, want[0].level);
        EXPECT_EQ(got[0].text, want[0].text);
        EXPECT_LE(got[0].text.size(), std::string("[crvx_np][VEXA_COMM_PRINT][369] ").size() + 511);
    }
}
#undef FIXED_CASE

// The add's and delete's lines with random values of every argument.
TEST_F(PrintFixedTest, RandomValuesGiveThePrintsRecord)
{
    std::mt19937 rng(77);
    static const char *const kFns[] = {"dpp_add_mac", "dpp_del_mac", "", "x"};
    for (int round = 0; round < 3000; round++) {
        const char *fn = kFns[rng() % 4];
        uint32_t slot = rng() % 3 == 0 ? static_cast<uint32_t>(rng()) : rng() % 4;
        uint32_t vport = rng() % 3 == 0 ? static_cast<uint32_t>(rng()) : rng() & 0xFFFF;
        uint32_t sdt = rng() % 256;
        uint32_t vfid = rng() % 2 == 0 ? static_cast<uint32_t>(rng()) : rng() & 0x7FF;
        uint8_t m[6];
        for (uint8_t &b : m) {
            b = static_cast<uint8_t>(rng());
        }
        SCOPED_TRACE(round);
        auto want = records_of([&] {
            VEXA_COMM_PRINT("[%s] slot: %u vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: %02x:%02x:%02x:%02x:%02x:%02x "
                            "success.\n",
                            fn, slot, vport, sdt, vfid, m[0], m[1], m[2], m[3], m[4], m[5]);
        });
        auto got = records_of([&] {
            VEXA_COMM_PRINT_FIXED("[%s] slot: %u vport: 0x%04x sdt_no: %u vqm_vfid: %u mac: %02x:%02x:%02x:%02x:%02x:%02x "
                                  "success.\n",
                                  fn, slot, vport, sdt, vfid, m[0], m[1], m[2], m[3], m[4], m[5]);
        });
        ASSERT_EQ(got.size(), 1u);
        ASSERT_EQ(want.size(), 1u);
        ASSERT_EQ(got[0].text, want[0].text);
        ASSERT_EQ(got[0].level, want[0].level);
    }
}

// A null string goes the full way (which names it as the C library does).
TEST_F(PrintFixedTest, NullStringTakesTheFullPath)
{
    const char *volatile none = nullptr;
    const char *arg = none;
    auto want = records_of([&] { VEXA_COMM_PRINT("[%s] slot: %u\n", arg, 3u); });
    auto got = records_of([&] { VEXA_COMM_PRINT_FIXED("[%s] slot: %u\n", arg, 3u); });
    ASSERT_EQ(got.size(), 1u);
    ASSERT_EQ(want.size(), 1u);
    EXPECT_EQ(got[0].text, want[0].text);
}

// The print switch silences the fixed lines as it silences the others;
// the trace level does not (VEXA_COMM_PRINT ignores it).
TEST_F(PrintFixedTest, FollowsThePrintSwitchNotTheLevel)
{
    auto line = [] { VEXA_COMM_PRINT_FIXED("[%s] slot: %u\n", "f", 1u); };
    vexa_comm_set_print_en(0);
    EXPECT_TRUE(records_of(line).empty());
    vexa_comm_set_print_en(1);
    for (uint32_t level = 0; level <= 6; level++) {
        SCOPED_TRACE(level);
        vexa_comm_set_print_level(level);
        auto recs = records_of(line);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].text, "[crvx_np][VEXA_COMM_PRINT][369] [f] slot: 1\n");
        EXPECT_EQ(recs[0].level, VXP_LOGLEVEL_INFO);
    }
}

// Each argument is evaluated once, on the straight path and on the full one.
TEST_F(PrintFixedTest, ArgumentsAreEvaluatedOnce)
{
    const std::string big(600, 'b');
    for (const char *s : {"short", big.c_str()}) {
        uint32_t n = 0;
        vxp_user_log_clear();
        VEXA_COMM_PRINT_FIXED("%u %s\n", ++n, s);
        EXPECT_EQ(n, 1u);
        EXPECT_EQ(vxp_user_log_count(), 1u);
    }
}

// The head of each trace function's records: the function and the line
// the log has always named.
TEST_F(PrintFixedTest, EveryTraceKeepsItsHead)
{
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ALL);
    const struct {
        std::function<void()> call;
        const char *head;
    } heads[] = {
        {[] { VEXA_COMM_PRINT("%s", "m"); }, "[crvx_np][VEXA_COMM_PRINT][369] m"},
        {[] { VEXA_COMM_TRACE_ERROR("%s", "m"); }, "[crvx_np][VEXA_COMM_TRACE_ERROR][375] m"},
        {[] { VEXA_COMM_TRACE_NOTICE("%s", "m"); }, "[crvx_np][VEXA_COMM_TRACE_NOTICE][380] m"},
        {[] { VEXA_COMM_TRACE_INFO("%s", "m"); }, "[crvx_np][VEXA_COMM_TRACE_INFO][385] m"},
        {[] { VEXA_COMM_TRACE_DEBUG("%s", "m"); }, "[crvx_np][VEXA_COMM_TRACE_DEBUG][390] m"},
        {[] { VEXA_COMM_TRACE_ALL("%s", "m"); }, "[crvx_np][VEXA_COMM_TRACE_ALL][395] m"},
        {[] { VEXA_COMM_TRACE_DEV_ERROR(2, "%s", "m"); }, "[crvx_np][VEXA_COMM_TRACE_DEV_ERROR][401] Dev_id[2]_ERROR: m"},
        {[] { VEXA_COMM_TRACE_DEV_NOTICE(2, "%s", "m"); },
         "[crvx_np][VEXA_COMM_TRACE_DEV_NOTICE][407] Dev_id[2]_NOTICE: m"},
        {[] { VEXA_COMM_TRACE_DEV_INFO(2, "%s", "m"); }, "[crvx_np][VEXA_COMM_TRACE_DEV_INFO][413] Dev_id[2]_INFO: m"},
        {[] { VEXA_COMM_TRACE_DEV_DEBUG(2, "%s", "m"); },
         "[crvx_np][VEXA_COMM_TRACE_DEV_DEBUG][419] Dev_id[2]_DEBUG: m"},
        {[] { VEXA_COMM_TRACE_DEV_ALL(2, "%s", "m"); }, "[crvx_np][VEXA_COMM_TRACE_DEV_ALL][426] Dev_id[2]_ALL:m"},
    };
    for (const auto &h : heads) {
        SCOPED_TRACE(h.head);
        auto recs = records_of(h.call);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].text, h.head);
    }
}

} // namespace
