// Shared fixture of the SDT tests: a fresh soft store and the manager with
// device 0's soft table, as the module has them after load.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_sdt.h"
#include "dpp_sdt_mgr.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace sdt_test {

inline size_t log_count(const std::string &needle)
{
    size_t n = 0;
    for (const auto &r : np_log_records()) {
        if (std::string(r.text).find(needle) != std::string::npos) {
            n++;
        }
    }
    return n;
}

// The words of a typed record (table_type first), as the caller hands it.
inline std::vector<uint32_t> words_of(const void *rec, size_t bytes)
{
    std::vector<uint32_t> w(bytes / 4);
    std::memcpy(w.data(), rec, bytes);
    return w;
}

class SdtTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        malloc_start_ = g_vexa_malloc_num;
        // the soft store as a fresh load finds it
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
        uint32_t ids[1] = {0};
        ASSERT_EQ(dpp_sdt_init(1, ids), DPP_OK);
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        EXPECT_EQ(dpp_sdt_mgr_destroy(0), DPP_OK);
        EXPECT_EQ(dpp_sdt_mgr_destroy(1), DPP_OK);
        EXPECT_EQ(g_sdt_mgr.channel_num, 0u);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start_);
    }

    DPP_DEV_T dev_{};   // device 0; the SDT code uses only device_id
    uint32_t malloc_start_ = 0;
};

} // namespace sdt_test
