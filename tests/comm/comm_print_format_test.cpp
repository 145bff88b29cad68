// The text of a trace is the message as the C library's snprintf formats
// it, whatever conversions, flags, widths and lengths the message uses
// (the trace formats the common ones itself), cut at 511 characters.
#include <climits>
#include <cstdio>
#include <functional>
#include <random>
#include <string>

#include "comm_test_util.h"

namespace {

using PrintFormatTest = CommTest;

// Each case pairs the trace call with the text snprintf gives for the same format and arguments,
// so the C library serves as the reference for every conversion.
struct FormatCase {
    const char *desc;
    std::function<void()> trace;      // VEXA_COMM_PRINT of the case
    std::function<std::string()> want;   // snprintf of the same
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
// Pastes one literal format and argument list into two lambdas: one traces it, the other formats
// it into a 2048-byte buffer and keeps the first 511 characters. The longest case here, three
// kLong copies plus a number, is 871 characters and fits that buffer.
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
    // 508 characters put the next conversion 3 characters before the cut. With "%s%u", 123 fills
    // the record to exactly 511 and drops the newline, while 1234 keeps "123" and loses "4\n".
    static const std::string k508(508, 'w');
    static const char *const kL508 = k508.c_str();
    // Each piece is 96 characters, so kLong is 288. Two copies (576) already pass the 511 cut on
    // their own.
    static const char kLong[] =
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef"
        "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    // The cases are grouped as plain conversions, conversions left to the library (precision, '+',
    // ' ', '#', '*', %p, %o), whole messages past the cut, and numbers, pads or literals that
    // straddle it. Short lengths truncate their argument: 0x1ff under %hhu prints 255 and 0xffff
    // under %hd prints -1.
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
    // The log is cleared before each case, so the single record checked below belongs to this case
    // alone.
    for (const FormatCase &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        c.trace();
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].fn, "VEXA_COMM_PRINT");
        // want() runs only after the trace, so both formatting paths see the same arguments.
        EXPECT_EQ(recs[0].msg, c.want());
    }
}
#undef FMT_CASE
#pragma GCC diagnostic pop

} // namespace

namespace {

// Random messages of the conversions the trace formats itself (flags '-'
// and '0', widths, the lengths, d i u x X c s %), with literal runs between
// them, many of them long enough to reach the cut at 511: the text is what
// snprintf gives.  Each argument travels in a 64-bit slot, as the
// variadic call passes it on this ABI, to snprintf and to the trace alike.
using PrintFormatRandom = CommTest;

// Each round builds a random format from literal runs, " : " separators and conversions, then
// compares the trace text with the first 511 characters of snprintf's output.
TEST_F(PrintFormatRandom, TextIsWhatSnprintfGives)
{
    // The fixed seed makes every run generate the same 20000 formats. A failure can therefore be
    // reproduced from the format printed by SCOPED_TRACE.
    std::mt19937_64 rng(0x5eed);
    // Returns a value in [0, n).
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    static const char *const kLengths[] = {"", "hh", "h", "l", "ll", "z"};
    // '%' produces a literal "%%" that takes no argument. The other letters each take one slot.
    static const char kConvs[] = "diuxXcs%";
    static const char *const kStrings[] = {"", "a", "abc", "dpp_add_mac", "0123456789abcdef0123456789abcdef"};
    // A 300-character string. Together with other pieces it pushes many messages past the cut.
    std::string big(300, 'L');
    for (int round = 0; round < 20000; round++) {
        std::string fmt;
        // Both calls pass all six slots whatever the format uses. Unused trailing arguments are
        // ignored by snprintf.
        uint64_t args[6] = {};
        uint32_t nargs = 0;
        // Each format has 1 to 8 pieces.
        uint32_t pieces = 1 + pick(8);
        for (uint32_t i = 0; i < pieces; i++) {
            // Choices 0 and 1 give a literal run or a separator. Choices 2 and 3 give a
            // conversion, so half the pieces are conversions.
            switch (pick(4)) {
            case 0:
                // One run in three is up to 199 copies of one letter, the rest up to 11.
                // Zero-length runs add nothing.
                fmt += std::string(pick(3) == 0 ? pick(200) : pick(12), static_cast<char>('a' + pick(26)));
                break;
            case 1:
                fmt += " : ";
                break;
            default: {
                char conv = kConvs[pick(sizeof(kConvs) - 1)];
                if (conv == '%') {
                    fmt += "%%";
                    break;
                }
                // Once six arguments are taken, further conversions are dropped, so the format
                // never reads past the six slots passed.
                if (nargs == 6) {
                    break;
                }
                fmt += '%';
                uint32_t flags = pick(4);
                // The '0' flag is only given to numeric conversions, because the C standard leaves
                // '0' with %c and %s undefined. With "-0", the '-' overrides the '0'.
                bool numeric = conv != 'c' && conv != 's';
                if (flags == 1) {
                    fmt += '-';
                } else if (flags == 2 && numeric) {
                    fmt += '0';
                } else if (flags == 3 && numeric) {
                    fmt += "-0";
                }
                if (pick(2) == 0) {
                    // One width in five is drawn from 0 to 519, which alone can reach the cut; the
                    // rest are 1 to 20.
                    fmt += std::to_string(pick(5) == 0 ? pick(520) : 1 + pick(20));
                }
                if (numeric) {
                    // Length modifiers go only on the integer conversions, never on %c or %s.
                    fmt += kLengths[pick(6)];
                }
                fmt += conv;
                if (conv == 's') {
                    // One string in six is the 300-character big one.
                    const char *s = pick(6) == 0 ? big.c_str() : kStrings[pick(5)];
                    args[nargs++] = reinterpret_cast<uintptr_t>(s);
                } else {
                    // The value is masked to 8 bits, masked to 16 bits, made a negated 16-bit
                    // value, or left at its full 64 bits. For example, 5 in the negated case
                    // becomes 0xFFFFFFFFFFFFFFFB, so signed conversions print negatives and short
                    // lengths truncate.
                    uint64_t v = rng();
                    switch (pick(4)) {
                    case 0: v &= 0xFF; break;
                    case 1: v &= 0xFFFF; break;
                    case 2: v = static_cast<uint64_t>(-static_cast<int64_t>(v & 0xFFFF)); break;
                    default: break;
                    }
                    if (conv == 'c') {
                        // %c is kept to the letters A to Z. The output then holds no NUL that
                        // would end the std::string copy of want early.
                        v = 'A' + v % 26;
                    }
                    args[nargs++] = v;
                }
                break;
            }
            }
        }
        SCOPED_TRACE(fmt);
        char want[4096];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
        // snprintf never writes past want. Only the first 511 characters are compared, so a longer
        // output is harmless.
        std::snprintf(want, sizeof(want), fmt.c_str(), args[0], args[1], args[2], args[3], args[4], args[5]);
        vxp_user_log_clear();
        VEXA_COMM_PRINT(fmt.c_str(), args[0], args[1], args[2], args[3], args[4], args[5]);
#pragma GCC diagnostic pop
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        // ASSERT stops the loop at the first mismatch instead of repeating failures for thousands
        // of rounds.
        ASSERT_EQ(recs[0].msg, std::string(want).substr(0, 511));
    }
}

} // namespace
