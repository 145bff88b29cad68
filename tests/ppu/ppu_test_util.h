// Shared fixture of the PPU tests: the module loaded on an emulated adapter
// with one PF channel, the PPU and packet-receiver register addresses
// written down from their table, and a decoder of the REG messages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "dpp_ppu.h"
#include "np_emu.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace ppu_test {

// ---- registers: number and address of element 0 -------------------------------------
constexpr uint32_t kPortEn0 = 426, kPortEn0Addr = 0x830;   // port_en_k at 0x830 + 4k
constexpr uint32_t kPortEn3 = 429, kPortEn3Addr = 0x83C;
constexpr uint32_t kMask = 447, kMaskAddr = 0x9F4;
constexpr uint32_t kDebugEn = 546, kDebugEnAddr = 0x8000C;
constexpr uint32_t kDebugVld = 550, kDebugVldAddr = 0x80048;
constexpr uint32_t kClsHigh = 575, kClsLow = 576, kClsAddr = 577;
constexpr uint32_t cls_high_addr(uint32_t c) { return 0x8C000 + c * 0x8000; }
constexpr uint32_t cls_low_addr(uint32_t c) { return 0x8C004 + c * 0x8000; }
constexpr uint32_t cls_addr_addr(uint32_t c) { return 0x8C008 + c * 0x8000; }

constexpr uint8_t kRegWr = 0, kRegRd = 1;
constexpr uint8_t kMsgReg = 0, kMsgThash = 14;

inline uint32_t le32(const std::vector<uint8_t> &b, size_t off)
{
    return static_cast<uint32_t>(b.at(off)) | static_cast<uint32_t>(b.at(off + 1)) << 8 |
           static_cast<uint32_t>(b.at(off + 2)) << 16 | static_cast<uint32_t>(b.at(off + 3)) << 24;
}

// One REG message as the firmware received it: body byte 3 oper, reg_no @4,
// addr @8, val_len @12, the image from @16.
struct RegAccess {
    uint8_t oper;
    uint32_t reg_no;
    uint32_t addr;
    std::vector<uint32_t> val;
    bool operator==(const RegAccess &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const RegAccess &r)
{
    os << (r.oper == kRegWr ? "WR " : "RD ") << r.reg_no << " @0x" << std::hex << r.addr;
    for (uint32_t v : r.val) {
        os << " 0x" << v;
    }
    return os << std::dec;
}

inline std::vector<RegAccess> reg_accesses(const np_emu::Bed &bed)
{
    std::vector<RegAccess> out;
    for (const auto &m : bed.agent_messages()) {
        if (m.body.size() != 144 || m.body[1] != kMsgReg) {
            continue;
        }
        RegAccess r{m.body[3], le32(m.body, 4), le32(m.body, 8), {}};
        for (uint32_t i = 0; i < le32(m.body, 12) && i < 32; i++) {
            r.val.push_back(le32(m.body, 16 + 4 * i));
        }
        // a read carries no image worth comparing
        if (r.oper == kRegRd) {
            r.val.clear();
        }
        out.push_back(r);
    }
    return out;
}

inline RegAccess wr(uint32_t reg_no, uint32_t addr, uint32_t v) { return RegAccess{kRegWr, reg_no, addr, {v}}; }
inline RegAccess rd(uint32_t reg_no, uint32_t addr) { return RegAccess{kRegRd, reg_no, addr, {}}; }

inline size_t count_of(const std::vector<RegAccess> &v, uint8_t oper, uint32_t reg_no)
{
    size_t n = 0;
    for (const auto &r : v) {
        n += r.oper == oper && r.reg_no == reg_no;
    }
    return n;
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

// ---- the fixture --------------------------------------------------------------------
class PpuTest : public ::testing::Test {
protected:
    static constexpr uint16_t kSlot = 0;

    void SetUp() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        malloc_start_ = g_vexa_malloc_num;
        ASSERT_EQ(dpp_np_init(), 0);
        fn_ = &bed_.add_function(kSlot, np_emu::FunctionOptions{0, 0});
        ASSERT_EQ(dpp_dev_pcie_channel_add(&pf_, fn_->dev()), DPP_OK);
        ASSERT_EQ(dpp_dev_get(&pf_, &dev_), DPP_OK);
        fresh();
    }

    void TearDown() override
    {
        vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
        bed_.clear_faults();
        EXPECT_EQ(dpp_dev_pcie_channel_del(&pf_), DPP_OK);
        dpp_np_exit();
        EXPECT_EQ(g_vexa_malloc_num, malloc_start_);
        EXPECT_EQ(bed_.teardown_check(), std::vector<std::string>{});
    }

    // forget what earlier steps left in the logs; restart the stopwatch
    void fresh()
    {
        bed_.clear_agent_messages();
        bed_.clear_events();
        vxp_user_log_clear();
        t0_ = vxp_user_clock_now_us();
    }

    uint64_t elapsed_us() const { return vxp_user_clock_now_us() - t0_; }

    uint32_t reg(uint32_t reg_no, uint32_t addr) const
    {
        std::vector<uint32_t> img = bed_.agent_reg(kSlot, reg_no, addr);
        return img.empty() ? 0 : img.back();
    }

    np_emu::Bed bed_;
    np_emu::PciFunction *fn_ = nullptr;
    DPP_PF_INFO_T pf_{kSlot, 0x0000};
    DPP_DEV_T dev_{};
    uint32_t malloc_start_ = 0;
    uint64_t t0_ = 0;
};

} // namespace ppu_test
