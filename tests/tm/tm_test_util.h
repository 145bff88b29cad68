// Shared fixture of the traffic-management tests: the module loaded on an
// emulated adapter with one PF channel, this test bed's ETM register map
// written down from its table, and decoders for what reached the firmware.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "np_emu.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace tm_test {

// ---- the ETM rows of the test bed's register map (reg_no, element 0) ---------------
struct Row {
    uint32_t reg_no;
    uint32_t addr;
    uint32_t step;   // address step between elements (entries for memories)
};
constexpr Row kBlkSize{1, 0x70, 0};
constexpr Row kPfcEn{2, 0x4010, 0};
constexpr Row kPfcMask1{3, 0x4014, 0};
constexpr Row kPfcMask2{4, 0x4018, 0};
constexpr Row kCreditValue{5, 0x401C, 0};
constexpr Row kByteMode{6, 0x8000, 0};
constexpr Row kSysTdTh{7, 0x8004, 0};
constexpr Row kPpTdTh{8, 0x8100, 4};
constexpr Row kFlowTdTh{9, 0x20000, 1};
constexpr Row kPpNum{10, 0x24000, 1};
constexpr Row kCfgState{11, 0xC000, 0};
constexpr Row kThSp{12, 0xC004, 0};
constexpr Row kThWfqFq{13, 0xC008, 0};
constexpr Row kThWfq2Fq2{14, 0xC00C, 0};
constexpr Row kThWfq4Fq4{15, 0xC010, 0};
constexpr Row kFlowDelCmd{16, 0xC014, 0};
constexpr Row kPpWeight{17, 0xC100, 4};
constexpr Row kPpCfg{18, 0xC200, 4};
constexpr Row kPpWeightRam{19, 0x60000, 1};
constexpr Row kPpCbsShapeEnRam{20, 0x60100, 1};
constexpr Row kSeParaTbl{21, 0x40000, 1};       // 8 bytes per entry
constexpr Row kFlowqueParaTbl{22, 0x48000, 1};
constexpr Row kSeInsTbl{23, 0x50000, 1};
constexpr Row kFlowqueInsTbl{24, 0x58000, 1};

constexpr uint32_t at(const Row &r, uint32_t n = 0) { return r.addr + n * r.step; }

// Credit-table images (fields from the register table: se_insw 33,
// se_link 30..16, cp_token_en 15, se_w 14..4, se_pri 3..0; the flow entry
// the same without se_insw and cp_token_en).
inline std::vector<uint32_t> se_entry(uint32_t link, uint32_t w, uint32_t pri, uint32_t cp = 1)
{
    return {0, link << 16 | cp << 15 | w << 4 | pri};
}
inline std::vector<uint32_t> flow_entry(uint32_t link, uint32_t w, uint32_t pri)
{
    return {link << 16 | w << 4 | pri};
}
const std::vector<uint32_t> kSeReset{0, 0x7FFF0000u};
const std::vector<uint32_t> kFlowReset{0x7FFF0000u};

constexpr uint32_t kPpLink0 = 32640;   // PP port 0 as a parent

// ---- agent messages --------------------------------------------------------------------
inline uint32_t le32(const std::vector<uint8_t> &b, size_t at_off)
{
    return static_cast<uint32_t>(b.at(at_off)) | static_cast<uint32_t>(b.at(at_off + 1)) << 8 |
           static_cast<uint32_t>(b.at(at_off + 2)) << 16 | static_cast<uint32_t>(b.at(at_off + 3)) << 24;
}

inline std::vector<uint8_t> le_words(std::vector<uint8_t> head, const std::vector<uint32_t> &words)
{
    for (uint32_t w : words) {
        for (int i = 0; i < 4; i++) {
            head.push_back(static_cast<uint8_t>(w >> (8 * i)));
        }
    }
    return head;
}

// One REG message as sent: subtype, oper (0 write, 1 read), reg_no, addr and
// the image words (val_len of them).
struct RegAccess {
    uint8_t subtype;
    uint8_t oper;
    uint32_t reg_no;
    uint32_t addr;
    std::vector<uint32_t> val;
};

inline std::vector<RegAccess> reg_accesses(const np_emu::Bed &bed)
{
    std::vector<RegAccess> out;
    for (const auto &m : bed.agent_messages()) {
        if (m.body.size() != 144 || m.body[1] != 0) {
            continue;
        }
        RegAccess r{m.body[2], m.body[3], le32(m.body, 4), le32(m.body, 8), {}};
        for (uint32_t i = 0; i < le32(m.body, 12) && i < 32; i++) {
            r.val.push_back(le32(m.body, 16 + 4 * i));
        }
        out.push_back(r);
    }
    return out;
}

// REG accesses of one register with one oper
inline std::vector<RegAccess> reg_ops(const np_emu::Bed &bed, const Row &row, uint8_t oper)
{
    std::vector<RegAccess> out;
    for (const auto &r : reg_accesses(bed)) {
        if (r.reg_no == row.reg_no && r.oper == oper) {
            out.push_back(r);
        }
    }
    return out;
}

// bodies of the non-REG messages of one type
inline std::vector<std::vector<uint8_t>> bodies_of(const np_emu::Bed &bed, uint8_t type)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto &m : bed.agent_messages()) {
        if (m.body.size() >= 2 && m.body[1] == type) {
            out.push_back(m.body);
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

// ---- the fixture ---------------------------------------------------------------------------
class TmTest : public ::testing::Test {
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

    std::vector<uint32_t> reg(const Row &row, uint32_t n = 0) const { return bed_.agent_reg(kSlot, row.reg_no, at(row, n)); }
    void set_reg(const Row &row, uint32_t n, const std::vector<uint32_t> &img)
    {
        bed_.set_agent_reg(kSlot, row.reg_no, at(row, n), img);
    }

    // the exported calls never reached the adapter
    void expect_untouched(const std::string &desc)
    {
        EXPECT_TRUE(bed_.agent_messages().empty()) << desc;
    }

    np_emu::Bed bed_;
    np_emu::PciFunction *fn_ = nullptr;
    DPP_PF_INFO_T pf_{kSlot, 0x0000};
    DPP_DEV_T dev_{};
    uint32_t malloc_start_ = 0;
    uint64_t t0_ = 0;
};

} // namespace tm_test
