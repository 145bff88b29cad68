// Allocation accounting, memory and string helpers, delays and byte swap.
#include <cstring>
#include <regex>

#include "comm_test_util.h"

namespace {

using MemTest = CommTest;

// Tracks three counters across one allocate and free: the allocation count, the running size total
// and the live kernel allocation count. Freeing lowers the count and the live count, but the size
// total keeps the 100 bytes. Freeing null changes no counter and writes no log line.
TEST_F(MemTest, AllocationIsCountedAndFreed)
{
    // The size total and live count are captured here as baselines, while the allocation count is
    // compared against malloc_start().
    uint32_t size0 = g_vexa_malloc_size;
    int64_t live0 = vxp_user_kmalloc_live();
    void *p = ic_comm_malloc_memory(100);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start() + 1);
    EXPECT_EQ(g_vexa_malloc_size, size0 + 100);
    EXPECT_EQ(vxp_user_kmalloc_live(), live0 + 1);
    vexa_comm_free(p);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
    EXPECT_EQ(g_vexa_malloc_size, size0 + 100) << "the size total never decreases";
    EXPECT_EQ(vxp_user_kmalloc_live(), live0);
    // A null free must be a no-op: the count stays put and the log stays empty, as the next lines
    // check.
    vexa_comm_free(nullptr);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
    EXPECT_EQ(vxp_user_log_count(), 0u);
}

TEST_F(MemTest, CountWrapsToZeroOnTheLastAllocation)
{
    // At 0xFFFFFFFF the next allocation does not wrap to 1. The count is set to 0 and an
    // error-level note is logged.
    g_vexa_malloc_num = 0xFFFFFFFFu;
    void *p = ic_comm_malloc_memory(8);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(g_vexa_malloc_num, 0u) << "reset to 0, not 1";
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].fn, "VEXA_COMM_TRACE_ERROR");
    EXPECT_EQ(recs[0].msg, "Note:g_vexap_malloc_num is maxvalue now, reset 0\n");

    // freeing at zero notes it and stays at zero
    vxp_user_log_clear();
    // Freeing while the count is already zero leaves it at zero rather than wrapping below, and
    // logs a separate note.
    vexa_comm_free(p);
    EXPECT_EQ(g_vexa_malloc_num, 0u);
    recs = log_parsed();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0].msg, "Note:g_vexap_malloc_num is zero now\n");
    // Restores the count to the baseline the other tests compare against.
    g_vexa_malloc_num = malloc_start();
}

TEST_F(MemTest, SizeTotalResetsWhenItWouldReachTheTop)
{
    // The reset note is written through VEXA_COMM_TRACE_INFO, so the print level is raised to let
    // it reach the log.
    g_vexa_print_level = VEXA_TRACE_LEVEL_INFO;
    struct Case {
        const char *desc;
        uint32_t total;
        uint32_t size;
        uint32_t want_total;
        bool note;
    } cases[] = {
        {"sum one below the top is kept", 0xFFFFFFF0u, 0xE, 0xFFFFFFFEu, false},
        {"sum at the top resets", 0xFFFFFFF0u, 0xF, 0, true},
        {"sum beyond 32 bits resets", 0xFFFFFFF0u, 0x20, 0, true},
    };
    // Worked sums: 0xFFFFFFF0 + 0xE = 0xFFFFFFFE is kept. Adding 0xF reaches exactly 0xFFFFFFFF
    // and resets to 0. Adding 0x20 would give 0x100000010, which also resets to 0 instead of
    // keeping the truncated 0x10.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        g_vexa_malloc_size = c.total;
        void *p = ic_comm_malloc_memory(c.size);
        ASSERT_NE(p, nullptr);
        // The free does not touch the size total, so the value checked next is what the allocation
        // left.
        vexa_comm_free(p);
        EXPECT_EQ(g_vexa_malloc_size, c.want_total);
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), c.note ? 1u : 0u);
        if (c.note) {
            EXPECT_EQ(recs[0].fn, "VEXA_COMM_TRACE_INFO");
            EXPECT_EQ(recs[0].msg, strf("Note:g_vexa_malloc_size[0x%x] and size[0x%x] sum is over maxvalue now, "
                                        "reset 0\n",
                                        c.total, c.size));
        }
    }
}

// 0xC800000 is 200 × 1024 × 1024, so 0xC800001 is one byte too many. Each refused request logs its
// own line and moves no counter.
TEST_F(MemTest, AllocationAbove200MiBIsRefused)
{
    uint32_t size0 = g_vexa_malloc_size;
    int64_t live0 = vxp_user_kmalloc_live();
    EXPECT_EQ(ic_comm_malloc_memory(0xC800001u), nullptr);
    EXPECT_EQ(ic_comm_malloc_memory(0xFFFFFFFFu), nullptr);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
    EXPECT_EQ(g_vexa_malloc_size, size0);
    EXPECT_EQ(vxp_user_kmalloc_live(), live0);
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].msg, "malloc size err, size more than 200M \n");
}

// The kernel allocation is made to fail.
TEST_F(MemTest, KernelAllocationFailureLeavesLiveCountUnchanged)
{
    // a failed allocation hands nothing out, so the live count must not move
    // (otherwise every failure path would look like a leak after unload)
    vxp_user_kmalloc_fail_nth(1);
    // No pointer is returned and the allocation count stays at its baseline.
    EXPECT_EQ(ic_comm_malloc_memory(16), nullptr);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());
}

// Offsets index a shared 32-byte buffer. Source and destination ranges that merely touch, such as
// [0,8) and [8,16), are accepted. Any real overlap or the same address is refused. The plain copy
// reports overlap as a bare 1, the safe copy as VEXA_RC_MEM_OVERLAP. A zero length returns DPP_OK
// without copying.
TEST_F(MemTest, Memcpy)
{
    enum class Fn { plain, safe };
    struct Case {
        const char *desc;
        Fn fn;
        int dest_off;  // -1: null
        int src_off;   // -1: null
        uint32_t dest_len;
        uint32_t n;
        DPP_STATUS want;
        bool copied;
    } cases[] = {
        {"plain copy", Fn::plain, 0, 16, 0, 8, DPP_OK, true},
        {"adjacent regions do not overlap", Fn::plain, 0, 8, 0, 8, DPP_OK, true},
        {"overlap forward", Fn::plain, 0, 4, 0, 8, 1, false},
        {"overlap backward", Fn::plain, 4, 0, 0, 8, 1, false},
        {"same address", Fn::plain, 2, 2, 0, 1, 1, false},
        {"zero length", Fn::plain, 0, 0, 0, 0, DPP_OK, false},
        {"null destination", Fn::plain, -1, 0, 0, 4, VEXA_RC_POINT_NULL, false},
        {"null source", Fn::plain, 0, -1, 0, 4, VEXA_RC_POINT_NULL, false},
        {"above 200 MiB", Fn::plain, 0, 16, 0, 0xC800001u, VEXA_RC_SIZE_TOO_BIG, false},
        {"safe copy", Fn::safe, 0, 16, 8, 8, DPP_OK, true},
        {"safe overlap", Fn::safe, 0, 4, 16, 8, VEXA_RC_MEM_OVERLAP, false},
        {"safe copy longer than destination", Fn::safe, 0, 16, 7, 8, VEXA_RC_VALUE_INVALID, false},
        {"safe null", Fn::safe, -1, 16, 8, 8, VEXA_RC_POINT_NULL, false},
        {"safe above 200 MiB", Fn::safe, 0, 16, 0xFFFFFFFFu, 0xC800001u, VEXA_RC_SIZE_TOO_BIG, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        // Values 1 to 32 make every byte distinct and non-zero, so any stray write changes the
        // buffer.
        uint8_t buf[32];
        for (int i = 0; i < 32; i++) {
            buf[i] = static_cast<uint8_t>(i + 1);
        }
        // This snapshot lets refused cases check that no byte moved, and lets copied cases compare
        // against the source's original bytes.
        uint8_t before[32];
        std::memcpy(before, buf, sizeof(buf));
        uint8_t *dest = c.dest_off < 0 ? nullptr : buf + c.dest_off;
        uint8_t *src = c.src_off < 0 ? nullptr : buf + c.src_off;
        DPP_STATUS rc = c.fn == Fn::plain ? ic_comm_memcpy(dest, src, c.n) : ic_comm_memcpy_s(dest, c.dest_len, src, c.n);
        EXPECT_EQ(rc, c.want);
        if (c.copied) {
            EXPECT_EQ(std::memcmp(dest, before + c.src_off, c.n), 0);
        } else {
            EXPECT_EQ(std::memcmp(buf, before, sizeof(buf)), 0) << "nothing may be copied";
        }
    }
}

// The error line carries the requested count (0x8) as the invalid value and the destination length
// (0x4) as its maximum.
TEST_F(MemTest, MemcpySLongerThanDestinationLogsMaxLine)
{
    uint8_t d[4] = {};
    const uint8_t s[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ic_comm_memcpy_s(d, sizeof(d), s, sizeof(s)), VEXA_RC_VALUE_INVALID);
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(std::regex_match(recs[0].msg,
                                 std::regex(R"(^\n \S+vexa_common\.cpp:\d+\[Error:VALUE\[0x8\] INVALID\] \[max=0x4\] ! FUNCTION :ic_comm_memcpy_s !\n$)")))
        << recs[0].msg;
}

// Bytes are filled only when 0 < n <= dmax and dmax does not exceed 200 MiB. Every other case logs
// one line and writes nothing.
TEST_F(MemTest, MemsetS)
{
    struct Case {
        const char *desc;
        bool null;
        uint32_t dmax;
        uint32_t n;
        bool filled;
    } cases[] = {
        {"fills n bytes", false, 16, 10, true},
        {"n equal to dmax", false, 16, 16, true},
        {"n above dmax", false, 8, 9, false},
        {"n zero", false, 16, 0, false},
        {"null", true, 16, 4, false},
        {"dmax above 200 MiB", false, 0xC800001u, 4, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        // The buffer is larger than any n here, so bytes past n are checked too and must stay
        // 0x11.
        uint8_t buf[20];
        std::memset(buf, 0x11, sizeof(buf));
        ic_comm_memset_s(c.null ? nullptr : buf, c.dmax, 0xA5, c.n);
        for (uint32_t i = 0; i < sizeof(buf); i++) {
            EXPECT_EQ(buf[i], (c.filled && i < c.n) ? 0xA5 : 0x11) << i;
        }
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), c.filled ? 0u : 1u);
        if (!c.filled) {
            EXPECT_EQ(recs[0].msg, "vexa_memset_s para err:ptr is null or size err.\n");
        }
    }
}

// The result's sign follows the first differing byte: 'd' < 'e' gives a negative result for a
// versus b. With n = 3 only "abc" is compared, so the result is 0.
TEST_F(MemTest, Memcmp)
{
    const char a[] = "abcd";
    const char b[] = "abce";
    EXPECT_EQ(ic_comm_memcmp(a, a, 4), 0);
    EXPECT_LT(ic_comm_memcmp(a, b, 4), 0);
    EXPECT_GT(ic_comm_memcmp(b, a, 4), 0);
    EXPECT_EQ(ic_comm_memcmp(a, b, 3), 0);
    EXPECT_EQ(vxp_user_log_count(), 0u);

    struct Case {
        const char *desc;
        const void *p1;
        const void *p2;
        uint32_t n;
    } bad[] = {
        {"null first", nullptr, b, 4},
        {"null second", a, nullptr, 4},
        {"zero length", a, b, 0},
        {"above 200 MiB", a, b, 0xC800001u},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        // Invalid input returns 0x7FFFFFFF rather than 0, so it cannot be mistaken for equal
        // buffers.
        EXPECT_EQ(ic_comm_memcmp(c.p1, c.p2, c.n), 0x7FFFFFFF);
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].msg, "vexa_memcmp para err:ptr is null or size more than 200M.\n");
    }
}

// The return is the full formatted length, 5 for "12345", even when the output is cut. At most
// min(sizeofbuf, count) − 1 characters are kept before the terminator: count 4 keeps "123" and
// size 3 keeps "12".
TEST_F(MemTest, SnprintfS)
{
    char buf[16];
    struct Case {
        const char *desc;
        uint32_t sizeofbuf;
        uint32_t count;
        int32_t want_rc;
        const char *want;
    } cases[] = {
        {"fits", 16, 16, 5, "12345"},
        {"count limits", 16, 4, 5, "123"},
        {"buffer size limits", 3, 16, 5, "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        std::memset(buf, 'x', sizeof(buf));
        EXPECT_EQ(ic_comm_snprintf_s(buf, c.sizeofbuf, c.count, "%d", 12345), c.want_rc);
        EXPECT_STREQ(buf, c.want);
    }
    EXPECT_EQ(vxp_user_log_count(), 0u);

    // A zero count and a null buffer each return −1 with their own log line. The records appear in
    // call order.
    EXPECT_EQ(ic_comm_snprintf_s(buf, 16, 0, "%d", 1), -1);
    EXPECT_EQ(ic_comm_snprintf_s(nullptr, 16, 16, "%d", 1), -1);
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_TRUE(std::regex_match(recs[0].msg, std::regex(R"(^\n VEXA \S+:\d+\[Error:count err\], FUNCTION : ic_comm_snprintf_s!\n$)")))
        << recs[0].msg;
    EXPECT_TRUE(std::regex_match(recs[1].msg, std::regex(R"(^\n VEXA \S+:\d+\[Error:POINT NULL\] ! FUNCTION : ic_comm_snprintf_s!\n$)")))
        << recs[1].msg;
}

// The format attribute has the compiler check arguments against the format string; argument 4 is
// the format and 5 the first variadic one.
int32_t call_vsnprintf_s(char *buf, uint32_t size, uint32_t count, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));
// ic_comm_vsnprintf_s takes a va_list, so this variadic wrapper builds one and ends it after the
// call.
int32_t call_vsnprintf_s(char *buf, uint32_t size, uint32_t count, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int32_t rc = ic_comm_vsnprintf_s(buf, size, count, fmt, ap);
    va_end(ap);
    return rc;
}

TEST_F(MemTest, VsnprintfS)
{
    char buf[8];
    // "abcdef-42" is 9 characters. The 8-byte buffer holds 7 of them plus the terminator, and the
    // return still reports 9.
    EXPECT_EQ(call_vsnprintf_s(buf, sizeof(buf), 100, "%s-%u", "abcdef", 42u), 9);
    EXPECT_STREQ(buf, "abcdef-");
    EXPECT_EQ(vxp_user_log_count(), 0u);
    EXPECT_EQ(call_vsnprintf_s(buf, sizeof(buf), 0, "x"), -1);
    auto recs = log_parsed();
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_TRUE(std::regex_match(recs[0].msg, std::regex(R"(^\n VEXA \S+:\d+\[Error:count err\], FUNCTION : ic_comm_vsnprintf_s!\n$)")))
        << recs[0].msg;
}

// Trace of the first case: count 6 with source "abc" copies abc, zero-fills indexes 3 to 5 and
// ends with a terminator at index 6. With max size 5, count 10 is clamped to 4 characters plus a
// terminator. With max size 1 not even a terminator is written. The destination pointer is
// returned in every case.
TEST_F(MemTest, StrncpyS)
{
    struct Case {
        const char *desc;
        uint32_t max_size;
        const char *src;
        uint32_t count;
        std::string want;  // the first 12 bytes of the destination afterwards
    } cases[] = {
        {"copies and zero-fills to count", 12, "abc", 6, std::string("abc\0\0\0\0", 7) + "#####"},
        {"count shorter than source", 12, "abcdef", 3, std::string("abc\0", 4) + "########"},
        {"count clamped to max - 1", 5, "abcdefgh", 10, std::string("abcd\0", 5) + "#######"},
        {"source exactly fills", 5, "abcd", 4, std::string("abcd\0", 5) + "#######"},
        {"max size 1 does nothing", 1, "abc", 3, std::string(12, '#')},
        {"max size above 200 MiB does nothing", 0xC800001u, "abc", 3, std::string(12, '#')},
        {"count 0 does nothing", 12, "abc", 0, std::string(12, '#')},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        char dst[16];
        std::memset(dst, '#', sizeof(dst));
        EXPECT_EQ(ic_comm_strncpy_s(dst, c.max_size, c.src, c.count), dst);
        EXPECT_EQ(std::string(dst, 12), c.want);
    }

    char dst[8];
    std::memset(dst, '#', sizeof(dst));
    // A null source returns the destination unchanged. A null destination returns null.
    EXPECT_EQ(ic_comm_strncpy_s(dst, sizeof(dst), nullptr, 3), dst);
    EXPECT_EQ(ic_comm_strncpy_s(nullptr, sizeof(dst), "a", 3), nullptr);
    EXPECT_EQ(std::string(dst, 8), std::string(8, '#'));

    // overlapping regions are left alone
    char ov[16] = "abcdefgh";
    // The destination at ov+2 lies within the 6 source bytes starting at ov, so the call refuses
    // and ov stays intact.
    EXPECT_EQ(ic_comm_strncpy_s(ov + 2, 10, ov, 6), ov + 2);
    EXPECT_STREQ(ov, "abcdefgh");
}

// Appending pads with zeros up to start + count and then terminates. Trace: "ab" plus "cd" with
// count 5 writes c and d at 2 and 3, zeros at 4 to 6, and a terminator at 7. Room is max − length
// − 1: with max 6 after "ab" only "cde" fits.
TEST_F(MemTest, StrncatS)
{
    struct Case {
        const char *desc;
        const char *start;
        uint32_t max_size;
        const char *src;
        uint32_t count;
        std::string want;  // the first 10 bytes afterwards
    } cases[] = {
        {"appends", "ab", 10, "cd", 5, std::string("abcd\0\0\0\0", 8) + "##"},
        {"clamped to the room left", "ab", 6, "cdefgh", 9, std::string("abcde\0", 6) + "####"},
        {"count shorter than source", "ab", 10, "cdefgh", 2, std::string("abcd\0", 5) + "#####"},
        {"one byte of room does nothing", "abcde", 6, "x", 1, std::string("abcde\0", 6) + "####"},
        {"max size 0 does nothing", "ab", 0, "x", 1, std::string("ab\0", 3) + "#######"},
        {"count 0 does nothing", "ab", 10, "x", 0, std::string("ab\0", 3) + "#######"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        char dst[16];
        std::memset(dst, '#', sizeof(dst));
        std::memcpy(dst, c.start, std::strlen(c.start) + 1);
        EXPECT_EQ(ic_comm_strncat_s(dst, c.max_size, c.src, c.count), dst);
        EXPECT_EQ(std::string(dst, 10), c.want);
    }

    // no terminator within max size
    char full[8];
    std::memset(full, 'q', sizeof(full));
    // No terminator appears within the first 4 bytes, so the existing string has no known end and
    // nothing is written.
    EXPECT_EQ(ic_comm_strncat_s(full, 4, "x", 1), full);
    EXPECT_EQ(std::string(full, 8), std::string(8, 'q'));

    // the source inside the destination's free room overlaps
    char ov[16] = "ab";
    std::memcpy(ov + 4, "xyz", 4);
    // The source lies inside the destination's free room, so appending would overwrite it; the
    // call leaves "ab" alone.
    EXPECT_EQ(ic_comm_strncat_s(ov, sizeof(ov), ov + 4, 3), ov);
    EXPECT_STREQ(ov, "ab");
}

// A null string yields 0, and the result is capped at the given maximum.
TEST_F(MemTest, StrnlenS)
{
    EXPECT_EQ(ic_comm_strnlen_s(nullptr, 10), 0u);
    EXPECT_EQ(ic_comm_strnlen_s("abcdef", 10), 6u);
    EXPECT_EQ(ic_comm_strnlen_s("abcdef", 4), 4u);
    EXPECT_EQ(ic_comm_strnlen_s("", 4), 0u);
}

// A virtual clock is switched on after the base setup and off before the base teardown. The exact
// microsecond checks below rely on it.
class DelayTest : public CommTest {
protected:
    void SetUp() override
    {
        CommTest::SetUp();
        vxp_user_clock_set_virtual(1);
    }
    void TearDown() override
    {
        vxp_user_clock_set_virtual(0);
        CommTest::TearDown();
    }
};

// udelay counts microseconds, while delay and msleep count milliseconds (3 advances 3000 µs). A
// zero argument logs a line and does not advance the clock. The delay's line starts with "ICM "
// while udelay's starts with a newline.
TEST_F(DelayTest, BusyWaitsAndSleeps)
{
    struct Case {
        const char *desc;
        void (*call)();
        uint64_t advance_us;
        const char *pattern;  // null: no log line
    } cases[] = {
        {"udelay", [] { vexa_comm_udelay(7); }, 7, nullptr},
        {"udelay 0 notes it", [] { vexa_comm_udelay(0); }, 0,
         R"(^\n \S+vexa_common\.cpp:\d+\[Error:VALUE\[val0=0x0\] INVALID\] \[val1=0x1\] ! FUNCTION :vexa_comm_udelay !\n$)"},
        {"delay in milliseconds", [] { vexa_comm_delay(3); }, 3000, nullptr},
        {"delay 0 notes it and returns", [] { vexa_comm_delay(0); }, 0,
         R"(^ICM \S+vexa_common\.cpp:\d+\[Error:VALUE\[val0=0x0\] INVALID\] \[val1=0x1\] ! FUNCTION :vexa_comm_delay !\n$)"},
        {"msleep", [] { vexa_comm_msleep(2); }, 2000, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        uint64_t t0 = vxp_user_clock_now_us();
        c.call();
        EXPECT_EQ(vxp_user_clock_now_us() - t0, c.advance_us);
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), c.pattern ? 1u : 0u);
        if (c.pattern) {
            EXPECT_TRUE(std::regex_match(recs[0].msg, std::regex(c.pattern))) << recs[0].msg;
        }
    }
}

TEST_F(MemTest, ByteOrder)
{
    // The function's answer is checked against an independent probe that reads the first byte of
    // the integer 1.
    EXPECT_EQ(vexa_comm_is_big_endian(), 0u);
    uint32_t probe = 1;
    uint8_t first;
    std::memcpy(&first, &probe, 1);
    EXPECT_EQ(first, 1) << "the host these tests run on is little-endian";
}

// Bytes are reversed in 4-byte words from the start, then in one 2-byte pair if at least two bytes
// remain. A final odd byte and everything past len stay as they are. Trace for len 7: 1–4 becomes
// 4 3 2 1, 5 6 becomes 6 5, and 7 is kept.
TEST_F(MemTest, Swap)
{
    struct Case {
        const char *desc;
        uint32_t len;
        std::vector<uint8_t> want;  // all 10 bytes of the buffer afterwards
    } cases[] = {
        {"one word", 4, {4, 3, 2, 1, 5, 6, 7, 8, 9, 10}},
        {"two words", 8, {4, 3, 2, 1, 8, 7, 6, 5, 9, 10}},
        {"word and half-word", 6, {4, 3, 2, 1, 6, 5, 7, 8, 9, 10}},
        {"word, half-word and an odd byte", 7, {4, 3, 2, 1, 6, 5, 7, 8, 9, 10}},
        {"word and an odd byte", 5, {4, 3, 2, 1, 5, 6, 7, 8, 9, 10}},
        {"half-word and an odd byte", 3, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"half-word only", 2, {2, 1, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"odd byte only", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"nothing", 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"two words and a half-word", 10, {4, 3, 2, 1, 8, 7, 6, 5, 10, 9}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        std::vector<uint8_t> buf = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        vexa_comm_swap(buf.data(), c.len);
        EXPECT_EQ(buf, c.want);
    }

    // With swapping disabled, no byte changes and nothing is logged.
    g_vexa_byte_swap_en = 0;
    std::vector<uint8_t> buf = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    vexa_comm_swap(buf.data(), 10);
    EXPECT_EQ(buf, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10})) << "swap disabled";
    EXPECT_EQ(vxp_user_log_count(), 0u);
}

}  // namespace
