// Range checks, the check helpers with their fixed lines, the status table
// and the mutex wrappers.
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <regex>
#include <thread>

#include "comm_test_util.h"

namespace {

using CheckTest = CommTest;

// A range with max below min is refused as RANGE_INVALID whatever the value, even 5 in [3,2]. Only
// a sane range leads to the value check. The device variant must return the same codes.
TEST_F(CheckTest, IndexCheck)
{
    struct Case {
        const char *desc;
        uint32_t val, min, max;
        DPP_STATUS want;
    } cases[] = {
        {"max below min", 5, 3, 2, VEXA_RC_RANGE_INVALID},
        {"max below min, value inside nothing", 0, 1, 0, VEXA_RC_RANGE_INVALID},
        {"above max with min 0", 5, 0, 4, VEXA_RC_VALUE_INVALID},
        {"all zero", 0, 0, 0, DPP_OK},
        {"at min", 3, 3, 5, DPP_OK},
        {"at max", 5, 3, 5, DPP_OK},
        {"below min", 2, 3, 5, VEXA_RC_VALUE_INVALID},
        {"above max", 6, 3, 5, VEXA_RC_VALUE_INVALID},
        {"full range", 0xffffffffu, 0, 0xffffffffu, DPP_OK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        EXPECT_EQ(vexa_comm_index_check(c.val, c.min, c.max), c.want);
        EXPECT_EQ(vexa_comm_dev_index_check(1, c.val, c.min, c.max), c.want);
    }
}

// The plain index check returns its codes without logging, even at the most verbose level.
TEST_F(CheckTest, IndexCheckPrintsNothing)
{
    g_vexa_print_level = VEXA_TRACE_LEVEL_ALL;
    EXPECT_EQ(vexa_comm_index_check(5, 3, 2), VEXA_RC_RANGE_INVALID);
    EXPECT_EQ(vexa_comm_index_check(9, 0, 4), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(vxp_user_log_count(), 0u);
}

// Each failing device check logs one line through the device print function, prefixed with the
// device id. A range error prints val, min and max together, while a value error puts the value in
// the bracket. The captured file must be vexa_common.cpp and the line must be positive.
TEST_F(CheckTest, DevIndexCheckTexts)
{
    struct Case {
        const char *desc;
        uint32_t dev, val, min, max;
        DPP_STATUS want;
        const char *pattern;  // after the device prefix; (file):(line) captured
    } cases[] = {
        {"range invalid", 2, 5, 3, 2, VEXA_RC_RANGE_INVALID,
         R"(^Dev_id\[2\]_ERROR: VEXA (\S+):(\d+)\[Error:RANGE INVALID\] \[val=0x5,min=0x3,max=0x2\] ! FUNCTION :vexa_comm_dev_index_check !\n$)"},
        {"value above max", 0, 0x10, 0, 0xf, VEXA_RC_VALUE_INVALID,
         R"(^Dev_id\[0\]_ERROR: VEXA (\S+):(\d+)\[Error:VALUE\[0x10\] INVALID\] \[min=0x0,max=0xf\] ! FUNCTION :vexa_comm_dev_index_check !\n$)"},
        {"value below min", 7, 1, 2, 9, VEXA_RC_VALUE_INVALID,
         R"(^Dev_id\[7\]_ERROR: VEXA (\S+):(\d+)\[Error:VALUE\[0x1\] INVALID\] \[min=0x2,max=0x9\] ! FUNCTION :vexa_comm_dev_index_check !\n$)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        EXPECT_EQ(vexa_comm_dev_index_check(c.dev, c.val, c.min, c.max), c.want);
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0].fn, "VEXA_COMM_TRACE_DEV_ERROR");
        std::smatch m;
        ASSERT_TRUE(std::regex_match(recs[0].msg, m, std::regex(c.pattern))) << recs[0].msg;
        EXPECT_NE(m[1].str().find("vexa_common.cpp"), std::string::npos);
        EXPECT_GT(std::stoi(m[2].str()), 0);
    }
    vxp_user_log_clear();
    // A value equal to both bounds is in range and must log nothing.
    EXPECT_EQ(vexa_comm_dev_index_check(3, 4, 4, 4), DPP_OK);
    EXPECT_EQ(vxp_user_log_count(), 0u);
}

// A helper call and the text it must log, the call written on the line
// recorded beside it so that file:line and function name are known exactly.
struct HelperCase {
    // Each call is written on the same line as its __LINE__, so the expected file:line is exact.
    const char *desc;
    std::function<DPP_STATUS()> call;
    int line;
    DPP_STATUS want;
    // A message starting with '*' is matched only as a prefix of the logged text.
    std::vector<std::string> lines;  // expected messages; "%F" file, "%L" line, "%N" function
    // Selects which print function every record of the case must come from.
    bool dev;
};

// Fills in the placeholders. The search restarts after the inserted text, so a replacement that
// contains a key is never expanded again.
std::string expand(std::string s, int line)
{
    auto rep = [&](const std::string &k, const std::string &v) {
        for (size_t p = s.find(k); p != std::string::npos; p = s.find(k, p + v.size())) {
            s.replace(p, k.size(), v);
        }
    };
    // __FILE__ matches because the helper macros expand in this file, inside the lambdas.
    rep("%F", __FILE__);
    rep("%L", std::to_string(line));
    // The test expects the function name recorded inside a lambda to be operator().
    rep("%N", "operator()");
    return s;
}

// Each helper must return its code and log the listed lines in order, all at level 3. Cases with
// no lines expect silence. Boundary pairs show the limits: 0xfffffffe+1 fits but 0xffffffff+1 does
// not, and 0xffff*0x10001 = 0xffffffff fits while 0x10000*0x10000 = 2^32 overflows.
TEST_F(CheckTest, HelperTexts)
{
    const HelperCase cases[] = {
        {"point null", [] { return VEXA_ERR_POINT_NULL(); }, __LINE__, VEXA_RC_POINT_NULL,
         {"\n VEXA %F:%L[Error:POINT NULL] ! FUNCTION : %N!\n"}, false},
        {"ICM point null", [] { return ICM_ERR_POINT_NULL(); }, __LINE__, VEXA_RC_POINT_NULL,
         {"\n ICM %F:%L[Error:POINT NULL] ! FUNCTION : %N!\n"}, false},
        {"device point null", [] { return VEXA_DEV_ERR_POINT_NULL(4); }, __LINE__, VEXA_RC_POINT_NULL,
         {"Dev_id[4]_ERROR: \n VEXA %F:%L[Error:POINT NULL] ! FUNCTION : %N!\n"}, true},
        {"callee", [] { return VEXA_ERR_CALLEE(0x54009, "dpp_hash_get"); }, __LINE__, 0x54009,
         {"\n VEXA  %F:%L [ErrorCode:0x54009] !-- %N Call dpp_hash_get Fail!\n"}, false},
        {"ICM callee", [] { return ICM_ERR_CALLEE(0x1201, "x_fn"); }, __LINE__, 0x1201,
         {"\n ICM  %F:%L [ErrorCode:0x1201] !-- %N Call x_fn Fail!\n"}, false},
        {"device callee", [] { return VEXA_DEV_ERR_CALLEE(1, 0xd1a, "dpp_dtb_down"); }, __LINE__, 0xd1a,
         {"Dev_id[1]_ERROR: \n VEXA  %F:%L [ErrorCode:0xd1a] !-- %N Call dpp_dtb_down Fail!\n"}, true},
        {"callee with a buffer", [] { return VEXAP_ERR_CALLEE(0x1205, "parse"); }, __LINE__, 0x1205,
         {"\n VEXAP  %F:%L [ErrorCode:0x1205], %N Call parse Fail!\n"}, false},
        {"device callee with a buffer", [] { return VEXAP_DEV_ERR_CALLEE(2, 1, "parse"); }, __LINE__, 1,
         {"Dev_id[2]_ERROR: \n VEXAP  %F:%L [ErrorCode:0x1], %N Call parse Fail!\n"}, true},
        {"index out of range", [] { return VEXA_CHECK_INDEX(9u, 1u, 8u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[0x9] INVALID] [min=0x1,max=0x8] ! FUNCTION :%N !\n"}, false},
        {"index with inverted range", [] { return VEXA_CHECK_INDEX(1u, 8u, 2u); }, __LINE__, VEXA_RC_RANGE_INVALID,
         {"\n %F:%L[Error:VALUE[0x1] INVALID] [min=0x8,max=0x2] ! FUNCTION :%N !\n"}, false},
        {"index in range", [] { return VEXA_CHECK_INDEX(8u, 1u, 8u); }, __LINE__, DPP_OK, {}, false},
        {"device index: routine line, then caller line",
         [] { return VEXA_DEV_CHECK_INDEX(3, 64u, 0u, 63u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"*Dev_id[3]_ERROR: VEXA ", // routine's own line, checked separately
          "Dev_id[3]_ERROR: \n %F:%L[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f] ! FUNCTION :%N !\n"}, true},
        {"device index, inverted range", [] { return VEXA_DEV_CHECK_INDEX(3, 1u, 5u, 4u); }, __LINE__,
         VEXA_RC_RANGE_INVALID,
         {"*Dev_id[3]_ERROR: VEXA ",
          "Dev_id[3]_ERROR: \n %F:%L[Error:VALUE[0x1] INVALID] [min=0x5,max=0x4] ! FUNCTION :%N !\n"}, true},
        {"upper", [] { return VEXA_CHECK_UPPER(5u, 4u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[0x5] INVALID] [max=0x4] ! FUNCTION :%N !\n"}, false},
        {"upper at max", [] { return VEXA_CHECK_UPPER(4u, 4u); }, __LINE__, DPP_OK, {}, false},
        {"device upper", [] { return VEXA_DEV_CHECK_UPPER(0, 0x100u, 0xffu); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"Dev_id[0]_ERROR: \n %F:%L[Error:VALUE[0x100] INVALID] [max=0xff] ! FUNCTION :%N !\n"}, true},
        {"lower", [] { return VEXA_CHECK_LOWER(1u, 2u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[0x1] INVALID] [min=0x2] ! FUNCTION :%N !\n"}, false},
        {"lower at min", [] { return VEXA_CHECK_LOWER(2u, 2u); }, __LINE__, DPP_OK, {}, false},
        {"equal", [] { return VEXA_CHECK_EQUAL(3u, 4u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[0x3] INVALID] [equal=0x4] ! FUNCTION :%N !\n"}, false},
        {"equal holds", [] { return VEXA_CHECK_EQUAL(4u, 4u); }, __LINE__, DPP_OK, {}, false},
        {"outside a set", [] { return VEXA_ERR_VALUE_EQUAL(7u, 2u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[0x7] INVALID] [equal=0x2] ! FUNCTION :%N !\n"}, false},
        {"add overflow", [] { return VEXA_CHECK_ADD_OVF(0xffffffffu, 1u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[val0=0xffffffff] INVALID] [val1=0x1] ! FUNCTION :%N !\n"}, false},
        {"add at the top", [] { return VEXA_CHECK_ADD_OVF(0xfffffffeu, 1u); }, __LINE__, DPP_OK, {}, false},
        {"mul overflow", [] { return VEXA_CHECK_MUL_OVF(0x10000u, 0x10000u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[val0=0x10000] INVALID] [val1=0x10000] ! FUNCTION :%N !\n"}, false},
        {"mul fits", [] { return VEXA_CHECK_MUL_OVF(0xffffu, 0x10001u); }, __LINE__, DPP_OK, {}, false},
        {"sub below zero", [] { return VEXA_CHECK_SUB_OVF(1u, 2u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[val0=0x1] INVALID] [val1=0x2] ! FUNCTION :%N !\n"}, false},
        {"sub to zero", [] { return VEXA_CHECK_SUB_OVF(2u, 2u); }, __LINE__, DPP_OK, {}, false},
        {"device add overflow", [] { return VEXA_DEV_CHECK_ADD_OVF(9, 0x80000000u, 0x80000000u); }, __LINE__,
         VEXA_RC_VALUE_INVALID,
         {"Dev_id[9]_ERROR: \n %F:%L[Error:VALUE[val0=0x80000000] INVALID] [val1=0x80000000] ! FUNCTION :%N !\n"},
         true},
        {"ICM add overflow", [] { return ICM_CHECK_ADD_OVF(0xfffffff0u, 0x10u); }, __LINE__, VEXA_RC_VALUE_INVALID,
         {"ICM %F:%L[Error:VALUE[val0=0xfffffff0] INVALID] [val1=0x10] ! FUNCTION :%N !\n"}, false},
        {"64-bit add overflow", [] { return VEXA_CHECK_ADD_OVF64(0xffffffffffffffffULL, 1ULL); }, __LINE__,
         VEXA_RC_VALUE_INVALID,
         {"\n %F:%L[Error:VALUE[val0=0xffffffffffffffff] INVALID] [val1=0x0000000000000001] ! FUNCTION :%N !\n"},
         false},
        {"64-bit add above 32 bits", [] { return VEXA_CHECK_ADD_OVF64(0xffffffffULL, 1ULL); }, __LINE__, DPP_OK, {},
         false},
        {"device 64-bit sub", [] { return VEXA_DEV_CHECK_SUB_OVF64(1, 0x100000000ULL, 0x100000001ULL); }, __LINE__,
         VEXA_RC_VALUE_INVALID,
         {"Dev_id[1]_ERROR: \n %F:%L[Error:VALUE[val0=0x0000000100000000] INVALID] [val1=0x0000000100000001] ! "
          "FUNCTION :%N !\n"},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        EXPECT_EQ(c.call(), c.want);
        auto recs = log_parsed();
        // Comparing counts first keeps the indexing below within both vectors.
        ASSERT_EQ(recs.size(), c.lines.size());
        for (size_t i = 0; i < recs.size(); i++) {
            EXPECT_EQ(recs[i].fn, c.dev ? "VEXA_COMM_TRACE_DEV_ERROR" : "VEXA_COMM_TRACE_ERROR");
            EXPECT_EQ(recs[i].level, 3);
            // The device index check logs its routine's own line before the caller's, and only
            // that line's prefix is fixed here.
            if (c.lines[i][0] == '*') {
                // rfind(x, 0) == 0 holds only when the message starts with x.
                EXPECT_EQ(recs[i].msg.rfind(c.lines[i].substr(1), 0), 0u) << recs[i].msg;
            } else {
                EXPECT_EQ(recs[i].msg, expand(c.lines[i], c.line));
            }
        }
    }
}

// At level NONE the check helpers still return their codes but log nothing. The too-big bit write,
// by contrast, still prints.
TEST_F(CheckTest, CheckLinesFollowTheErrorLevel)
{
    g_vexa_print_level = VEXA_TRACE_LEVEL_NONE;
    EXPECT_EQ(VEXA_ERR_POINT_NULL(), VEXA_RC_POINT_NULL);
    EXPECT_EQ(VEXA_DEV_CHECK_INDEX(0, 9u, 0u, 1u), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(vxp_user_log_count(), 0u);
}

// Listed codes must resolve to entries with the same code, name and a nonempty meaning. Codes not
// in the table must give nullptr.
TEST_F(CheckTest, StatusTable)
{
    struct Case {
        uint32_t code;
        const char *name;
    } cases[] = {
        {0x0, "DPP_OK"},
        {0x1, "DPP_ERR"},
        {0xd1a, "DPP_RC_DTB_DOWN_TIMEOUT"},
        {0x1101, "VEXA_RC_BITS_PARAM"},
        {0x1205, "VEXA_RC_VALUE_INVALID"},
        {0x1a02, "VEXA_RC_INDEXFILL_KEY_NOT_FOUND"},
        {0x54010, "DPP_RC_HASH_DDR_WIDTH_MISMATCH"},
        {0x60004, "DPP_RC_ETCAM_NOT_INIT"},
        {0x80000D00u, "DPP_RC_MC_IMAGE_FULL"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const vexa_rc_info_t *info = vexa_comm_rc_info_get(c.code);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->code, c.code);
        EXPECT_STREQ(info->name, c.name);
        EXPECT_GT(std::strlen(info->meaning), 0u);
    }
    for (uint32_t unknown : {0x2u, 0x1207u, 0x54011u, 0xffffffffu}) {
        EXPECT_EQ(vexa_comm_rc_info_get(unknown), nullptr) << std::hex << unknown;
    }
    // The table must hold 62 entries, and each entry's code must resolve to that very entry. So no
    // two entries can share a code.
    ASSERT_EQ(g_vexa_rc_table_size, 62u);
    for (uint32_t i = 0; i < g_vexa_rc_table_size; i++) {
        EXPECT_EQ(vexa_comm_rc_info_get(g_vexa_rc_table[i].code), &g_vexa_rc_table[i]);
    }
}

// Each mutex wrapper must refuse a null pointer with POINT_NULL and log one line from
// vexa_comm_mutex_lock.cpp that names the wrapper itself.
TEST_F(CheckTest, MutexNullPointers)
{
    struct Case {
        const char *desc;
        DPP_STATUS (*call)(VEXA_MUTEX_T *);
        const char *fn;
    } cases[] = {
        {"create", vexa_comm_mutex_create, "vexa_comm_mutex_create"},
        {"lock", vexa_comm_mutex_lock, "vexa_comm_mutex_lock"},
        {"unlock", vexa_comm_mutex_unlock, "vexa_comm_mutex_unlock"},
        {"destroy", vexa_comm_mutex_destroy, "vexa_comm_mutex_destroy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        vxp_user_log_clear();
        EXPECT_EQ(c.call(nullptr), VEXA_RC_POINT_NULL);
        auto recs = log_parsed();
        ASSERT_EQ(recs.size(), 1u);
        std::regex re(std::string(R"(^\n VEXA \S+vexa_comm_mutex_lock\.cpp:\d+\[Error:POINT NULL\] ! FUNCTION : )") +
                      c.fn + "!\n$");
        EXPECT_TRUE(std::regex_match(recs[0].msg, re)) << recs[0].msg;
    }
}

// Runs several threads: under ThreadSanitizer in CI.
using CheckThreads = CheckTest;

// The guard holds the mutex for its scope. A second thread's guard must block until that scope
// ends, then get in. The final lock must succeed, which shows the second guard released the mutex
// too. Nothing is logged.
TEST_F(CheckThreads, MutexExcludesAndGuardReleases)
{
    VEXA_MUTEX_T m;
    ASSERT_EQ(vexa_comm_mutex_create(&m), DPP_OK);
    std::atomic<bool> entered{false};
    std::thread other;
    {
        VexaMutexGuard guard(&m);
        ASSERT_EQ(guard.status(), DPP_OK);
        // The second thread starts while the guard still holds the mutex.
        other = std::thread([&] {
            VexaMutexGuard g2(&m);
            entered = true;
        });
        // Gives the second thread time to try; the check only shows it did not get in within 50
        // ms.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(entered.load()) << "second locker got in while the guard held the mutex";
    }
    // Joined after the guard's scope has ended, so the blocked thread can finish.
    other.join();
    EXPECT_TRUE(entered.load());
    EXPECT_EQ(vexa_comm_mutex_lock(&m), DPP_OK);
    EXPECT_EQ(vexa_comm_mutex_unlock(&m), DPP_OK);
    EXPECT_EQ(vexa_comm_mutex_destroy(&m), DPP_OK);
    EXPECT_EQ(vxp_user_log_count(), 0u);
}

// A guard on null reports the lock's POINT_NULL as its status. Its release must not call unlock,
// so the lock's line is the only one logged.
TEST_F(CheckTest, GuardOnNullMutexReportsAndDoesNotUnlock)
{
    VexaMutexGuard guard(nullptr);
    EXPECT_EQ(guard.status(), VEXA_RC_POINT_NULL);
    guard.release();
    EXPECT_EQ(vxp_user_log_count(), 1u);  // only the lock's null line
}

}  // namespace
