// Fixture and log helpers shared by the container tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "np_test_support.h"
#include "vexa_common.h"

// "[crvx_np][<trace function>][<line>] <message>" split into its parts.
struct ContRecord {
    std::string fn;
    std::string msg;
};

inline std::vector<ContRecord> cont_records()
{
    std::vector<ContRecord> out;
    for (const auto &r : np_log_records()) {
        std::string s(r.text);
        ContRecord rec;
        size_t a = s.find("][");
        size_t b = a == std::string::npos ? a : s.find("][", a + 2);
        size_t c = b == std::string::npos ? b : s.find("] ", b + 2);
        if (a != std::string::npos && b != std::string::npos && c != std::string::npos) {
            rec.fn = s.substr(a + 2, b - a - 2);
            rec.msg = s.substr(c + 2);
        } else {
            rec.msg = s;
        }
        out.push_back(rec);
    }
    return out;
}

// True when a record of trace function fn carries exactly msg.
inline bool cont_log_has(const std::string &fn, const std::string &msg)
{
    for (const auto &r : cont_records()) {
        if (r.fn == fn && r.msg == msg) {
            return true;
        }
    }
    return false;
}

// True when some record of trace function fn starts with prefix.
inline bool cont_log_has_prefix(const std::string &fn, const std::string &prefix)
{
    for (const auto &r : cont_records()) {
        if (r.fn == fn && r.msg.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

inline std::string cont_fmt(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string cont_fmt(const char *fmt, ...)
{
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    return buf;
}

// Every scenario starts with an empty log at the error level and must hand
// back every block it took from ic_comm_malloc_memory.
class ContainerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_level_ = g_vexa_print_level;
        saved_print_en_ = g_vexa_print_en;
        g_vexa_print_level = VEXA_TRACE_LEVEL_ERROR;
        g_vexa_print_en = 1;
        malloc_start_ = g_vexa_malloc_num;
        live_start_ = vxp_user_kmalloc_live();
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        vxp_user_kmalloc_fail_nth(0);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start_) << "allocation counter must return to its start value";
        EXPECT_EQ(vxp_user_kmalloc_live(), live_start_) << "every block must be freed";
        g_vexa_print_level = saved_level_;
        g_vexa_print_en = saved_print_en_;
    }

    uint32_t malloc_start_ = 0;
    int64_t live_start_ = 0;

private:
    uint32_t saved_level_ = 0;
    uint32_t saved_print_en_ = 0;
};
