// The SDT tests: a fresh soft store and the manager with device 0's soft
// table, as the module has them after load, on the shared bed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_sdt.h"
#include "dpp_sdt_mgr.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace sdt_test {

using np_test::log_count;

// The words of a typed record (table_type first), as the caller hands it.
inline std::vector<uint32_t> words_of(const void *rec, size_t bytes)
{
    std::vector<uint32_t> w(bytes / 4);
    std::memcpy(w.data(), rec, bytes);
    return w;
}

// No adapter and nothing loaded: the soft store and the manager as a fresh
// load sets them up, for device 0 (whose handle, from dev(), carries no
// channel: the SDT code uses only device_id).
class SdtTest : public np_test::Fixture {
protected:
    SdtTest() : Fixture({.adapter = false, .load = np_test::Load::none, .pfs = 0}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        // the soft store as a fresh load finds it
        std::memset(g_sdt_info, 0, sizeof(g_sdt_info));
        uint32_t ids[1] = {0};
        ASSERT_EQ(dpp_sdt_init(1, ids), DPP_OK);
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        EXPECT_EQ(dpp_sdt_mgr_destroy(0), DPP_OK);
        EXPECT_EQ(dpp_sdt_mgr_destroy(1), DPP_OK);
        EXPECT_EQ(g_sdt_mgr.channel_num, 0u);
        Fixture::TearDown();
    }
};

} // namespace sdt_test
