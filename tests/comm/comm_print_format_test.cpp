// The text of a trace is the message as the C library's snprintf formats
// it, whatever conversions, flags, widths and lengths the message uses
// (the trace formats the common ones itself), cut at 511 characters.
#include <climits>
#include <cstdio>
#include <functional>

#include "comm_test_util.h"

namespace {

using PrintFormatTest = CommTest;

struct FormatCase {
    const char *desc;
    std::function<void()> trace;      // VEXA_COMM_PRINT of the case
    std::function<std::string()> want;   // snprintf of the same
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
#define FMT_CASE(fmt, ...)                                                   \
    FormatCase                                                               \
    {                                                                        \
        fmt, [] { VEXA_COMM_PRINT(fmt, __VA_ARGS__); },                      \
            [] {                                                             \
                char b[2048];                                                \
                std::snprintf(b, sizeof(b), fmt, __VA_ARGS__);               \
                return std::string(b).substr(0, 511);                        \
            }                                                                \
    }

TEST_F(PrintFormatTest, MessageTextIsWhatSnprintfGives)
{
    static const std::string k508(508, 'w');
    static const char *const kL508 = k508.c_str();
    static const char kLong[] =
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    const FormatCase cases[] = {
        FMT_CASE("[%s] slot: %u vport: 0x%04x mac: %02x:%02x:%02x:%02x:%02x:%02x start.\n", "dpp_add_mac", 3u, 0x9B05u,
                 0x02, 0xab, 0, 0xff, 0x10, 0x5a),
        FMT_CASE("%d %d %d %i\n", 0, -1, INT_MIN, INT_MAX),
        FMT_CASE("%5d|%-5d|%05d|%-6d|%1d\n", -42, -42, -42, 42, 12345),
        FMT_CASE("%u %x %X %08X %-8x|\n", UINT_MAX, 0xdeadbeefu, 0xdeadbeefu, 0xabcu, 0xabcu),
        FMT_CASE("%llx %016llx %lld %llu\n", 0x0123456789abcdefull, 0xfedull, LLONG_MIN, ULLONG_MAX),
        FMT_CASE("%lu %ld %lx %zu\n", 7ul, -7l, 0xfful, static_cast<size_t>(99)),
        FMT_CASE("%hhu %hhd %hu %hd %hhx\n", 0x1ff, 0xff, 0x1ffff, 0xffff, 0x1ab),
        FMT_CASE("%c%c%c|%3c|%-3c|\n", 'a', 'b', 'c', 'x', 'y'),
        FMT_CASE("%s|%10s|%-10s|%2s|\n", "", "abc", "abc", "abcdef"),
        FMT_CASE("100%% done %s\n", "ok"),
        FMT_CASE("%-50s  : %18s\n", "counter name", "0x0000002a"),
        // what the trace leaves to the library
        FMT_CASE("%.3s|%5.2d|%+d|% d|%#x|%*d|%p\n", "abcdef", 7, 5, 5, 0x1f, 4, 9, static_cast<void *>(nullptr)),
        FMT_CASE("%s|%%|%o\n", "octal:", 8),
        // cut at 511
        FMT_CASE("%s%s%s%u\n", kLong, kLong, kLong, 123456u),
        FMT_CASE("%600d|\n", 5),
        FMT_CASE("%s%s|%05d|%s\n", kLong, kLong, -3, kLong),
        // numbers, pads and literals that reach the cut part way
        FMT_CASE("%s%05d|\n", kL508, -3),
        FMT_CASE("%s%-8x|\n", kL508, 0xabcu),
        FMT_CASE("%s%8X|\n", kL508, 0xabcu),
        FMT_CASE("%s%u\n", kL508, 123u),
        FMT_CASE("%s%u\n", kL508, 1234u),
        FMT_CASE("%s%%%%%%%u\n", kL508, 5u),
        FMT_CASE("%s%-5s|%c\n", kL508, "ab", 'c'),
        FMT_CASE("%s%llu %d\n", kL508, ULLONG_MAX, 1),
        FMT_CASE("%s%s%.2s\n", kL508, "abcd", "xyz"),
    };
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        c.trace();
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].fn, "VEXA_COMM_PRINT");
        EXPECT_EQ(recs[0].msg, c.want());
    }
}
#undef FMT_CASE
#pragma GCC diagnostic pop

} // namespace
