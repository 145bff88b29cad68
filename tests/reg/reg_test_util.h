// A loaded device 0 with one PF channel on the emulated adapter, and the
// REG message body as the firmware expects it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_init.h"
#include "dpp_reg_api.h"
#include "np_emu.h"
#include "np_test_support.h"

namespace reg_test {

constexpr uint32_t kNp = 0x2000000;     // NP address of BAR offset 0x6000
constexpr uint64_t kWindow = 0x6000;    // the NP register window in BAR 0
constexpr uint8_t kOperWr = 0;
constexpr uint8_t kOperRd = 1;

inline void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (size_t i = 0; i < 4; i++) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

// REG message, 144 bytes little-endian: devId 0, type 0, subtype, oper,
// reg_no @4, addr @8, val_len (words) @12, val @16.
inline std::vector<uint8_t> reg_body(uint8_t subtype, uint8_t oper, uint32_t reg_no, uint32_t addr, uint32_t val_len,
                                     const std::vector<uint32_t> &val = {})
{
    std::vector<uint8_t> b(144, 0);
    b[2] = subtype;
    b[3] = oper;
    put32(b, 4, reg_no);
    put32(b, 8, addr);
    put32(b, 12, val_len);
    for (size_t i = 0; i < val.size(); i++) {
        put32(b, 16 + 4 * i, val[i]);
    }
    return b;
}

inline std::vector<np_emu::Event> events_of(const np_emu::Bed &bed, np_emu::EventKind kind)
{
    std::vector<np_emu::Event> out;
    for (const auto &e : bed.events()) {
        if (e.kind == kind) {
            out.push_back(e);
        }
    }
    return out;
}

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

class RegTest : public ::testing::Test {
protected:
    np_emu::Bed bed;
    np_emu::PciFunction *fn = nullptr;
    DPP_PF_INFO_T pf{0, 0x0000};
    DPP_DEV_T dev{};
    uint32_t malloc_start = 0;

    void SetUp() override
    {
        malloc_start = g_vexa_malloc_num;
        fn = &bed.add_function(0, {0, 0});
        ASSERT_EQ(dpp_init(0), DPP_OK);
        ASSERT_EQ(dpp_dev_pcie_channel_add(&pf, fn->dev()), DPP_OK);
        ASSERT_EQ(dpp_dev_get(&pf, &dev), DPP_OK);
        bed.clear_events();
        bed.clear_agent_messages();
        vxp_user_log_clear();
    }

    void TearDown() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        EXPECT_EQ(dpp_dev_pcie_channel_del(&pf), DPP_OK);
        EXPECT_EQ(dpp_uninit(0), DPP_OK);
        EXPECT_EQ(g_vexa_malloc_num, malloc_start);
        EXPECT_TRUE(bed.violations().empty()) << (bed.violations().empty() ? "" : bed.violations().front());
    }

    // nothing reached the adapter since the last clear
    void expect_no_access(const std::string &desc)
    {
        EXPECT_TRUE(bed.agent_messages().empty()) << desc;
        EXPECT_TRUE(events_of(bed, np_emu::EventKind::mmio_write).empty()) << desc;
        EXPECT_TRUE(events_of(bed, np_emu::EventKind::mmio_read).empty()) << desc;
    }
};

} // namespace reg_test
