// Shared fixture and log helpers for the common-foundation tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "np_test_support.h"
#include "vexa_common.h"

// One kernel-log record taken apart: "[tag][function][line] message".
struct TraceRecord {
    int level = -1;
    std::string tag;
    std::string fn;
    int line = -1;
    std::string msg;
    bool parsed = false;
};

inline TraceRecord parse_record(const vxp_log_record_t &r)
{
    TraceRecord out;
    out.level = r.level;
    std::string s(r.text);
    size_t a = s.find("][");
    if (s.empty() || s[0] != '[' || a == std::string::npos) {
        return out;
    }
    size_t b = s.find("][", a + 2);
    size_t c = s.find("] ", b == std::string::npos ? 0 : b + 2);
    if (b == std::string::npos || c == std::string::npos) {
        return out;
    }
    out.tag = s.substr(1, a - 1);
    out.fn = s.substr(a + 2, b - a - 2);
    std::string line = s.substr(b + 2, c - b - 2);
    if (line.empty() || line.find_first_not_of("0123456789") != std::string::npos) {
        return out;
    }
    out.line = std::stoi(line);
    out.msg = s.substr(c + 2);
    out.parsed = true;
    return out;
}

inline std::vector<TraceRecord> trace_records()
{
    std::vector<TraceRecord> out;
    for (const auto &r : np_log_records()) {
        out.push_back(parse_record(r));
    }
    return out;
}

inline std::string strf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string strf(const char *fmt, ...)
{
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    return buf;
}

// Keeps the module's global words as they were and starts each test with an
// empty log at the default trace level.
class CommTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_print_en_ = g_vexa_print_en;
        saved_level_ = g_vexa_print_level;
        saved_malloc_num_ = g_vexa_malloc_num;
        saved_malloc_size_ = g_vexa_malloc_size;
        saved_swap_en_ = g_vexa_byte_swap_en;
        saved_channel_max_ = g_vexa_comm_channel_max;
        g_vexa_print_en = 1;
        g_vexa_print_level = VEXA_TRACE_LEVEL_ERROR;
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        EXPECT_EQ(g_vexa_malloc_num, saved_malloc_num_) << "allocation counter must return to its start value";
        g_vexa_print_en = saved_print_en_;
        g_vexa_print_level = saved_level_;
        g_vexa_malloc_num = saved_malloc_num_;
        g_vexa_malloc_size = saved_malloc_size_;
        g_vexa_byte_swap_en = saved_swap_en_;
        g_vexa_comm_channel_max = saved_channel_max_;
    }

    uint32_t saved_malloc_num_ = 0;

private:
    uint32_t saved_print_en_ = 0;
    uint32_t saved_level_ = 0;
    uint32_t saved_malloc_size_ = 0;
    uint32_t saved_swap_en_ = 0;
    uint32_t saved_channel_max_ = 0;
};
