// The common-foundation tests: the shared bed without an adapter, and the
// module's global words kept as they were.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "np_test_bed.h"
#include "vexa_common.h"

using np_test::LogRecord;
using np_test::log_parsed;
using np_test::strf;

// No adapter and nothing loaded; keeps the module's global words as they
// were and starts each test with an empty log at the default trace level.
class CommTest : public np_test::Fixture {
protected:
    CommTest() : Fixture({.adapter = false, .load = np_test::Load::none, .pfs = 0}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        saved_print_en_ = g_vexa_print_en;
        saved_level_ = g_vexa_print_level;
        saved_malloc_size_ = g_vexa_malloc_size;
        saved_swap_en_ = g_vexa_byte_swap_en;
        saved_channel_max_ = g_vexa_comm_channel_max;
    }

    void TearDown() override
    {
        Fixture::TearDown();   // checks the allocation counter first
        g_vexa_print_en = saved_print_en_;
        g_vexa_print_level = saved_level_;
        g_vexa_malloc_num = malloc_start();
        g_vexa_malloc_size = saved_malloc_size_;
        g_vexa_byte_swap_en = saved_swap_en_;
        g_vexa_comm_channel_max = saved_channel_max_;
    }

private:
    uint32_t saved_print_en_ = 0;
    uint32_t saved_level_ = 0;
    uint32_t saved_malloc_size_ = 0;
    uint32_t saved_swap_en_ = 0;
    uint32_t saved_channel_max_ = 0;
};
