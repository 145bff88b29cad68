// Shared fixture of the device-access tests: an emulated adapter, the module
// loaded on it, and checks that a scenario leaves nothing behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "np_emu.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace dev_test {

inline uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) | static_cast<uint32_t>(b.at(at + 1)) << 8 |
           static_cast<uint32_t>(b.at(at + 2)) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

inline uint16_t le16(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint16_t>(b.at(at) | b.at(at + 1) << 8);
}

inline DPP_PF_INFO_T pf(uint16_t slot, uint16_t vport)
{
    return DPP_PF_INFO_T{slot, vport};
}

// Number of log records containing needle.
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

// The whole record (tag, trace routine, line, text) of the first log record
// containing needle; "" when there is none.
inline std::string log_record_with(const std::string &needle)
{
    for (const auto &r : np_log_records()) {
        std::string text(r.text);
        if (text.find(needle) != std::string::npos) {
            return text;
        }
    }
    return "";
}

// True when the record holding needle came from the trace routine `routine`
// (e.g. "VEXA_COMM_TRACE_DEBUG").
inline bool logged_by(const std::string &needle, const std::string &routine)
{
    return log_record_with(needle).rfind("[crvx_np][" + routine + "][", 0) == 0;
}

// The module loaded on a fresh bed; every scenario must give back what it
// took (allocations, BAR mappings) and leave the bed without violations.
class Loaded : public ::testing::Test {
protected:
    void SetUp() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        malloc_start_ = g_vexa_malloc_num;
        live_start_ = vxp_user_kmalloc_live();
        ASSERT_EQ(dpp_np_init(), 0);
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        dpp_np_exit();
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start_);
        EXPECT_EQ(vxp_user_kmalloc_live(), live_start_);
        EXPECT_EQ(vxp_user_live_mappings(), 0u);
        EXPECT_EQ(bed_.teardown_check(), std::vector<std::string>{});
    }

    // A PF of slot `slot` with its channel added; returns its device handle.
    DPP_DEV_T open_pf(uint16_t slot, uint16_t vport, np_emu::PciFunction **out_fn = nullptr)
    {
        np_emu::FunctionOptions opt;
        opt.epid = static_cast<uint8_t>((vport >> 12) & 7);
        opt.func_num = static_cast<uint8_t>((vport >> 8) & 7);
        np_emu::PciFunction &fn = bed_.add_function(slot, opt);
        DPP_PF_INFO_T info = pf(slot, vport);
        DPP_DEV_T dev{};
        EXPECT_EQ(dpp_dev_pcie_channel_add(&info, fn.dev()), DPP_OK);
        EXPECT_EQ(dpp_dev_get(&info, &dev), DPP_OK);
        if (out_fn != nullptr) {
            *out_fn = &fn;
        }
        return dev;
    }

    void close_pf(uint16_t slot, uint16_t vport)
    {
        DPP_PF_INFO_T info = pf(slot, vport);
        EXPECT_EQ(dpp_dev_pcie_channel_del(&info), DPP_OK);
    }

    np_emu::Bed bed_;
    uint32_t malloc_start_ = 0;
    int64_t live_start_ = 0;
};

} // namespace dev_test
