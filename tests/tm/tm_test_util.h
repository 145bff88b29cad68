// The traffic-management tests: the module loaded on the shared bed with one
// PF channel, and this test bed's ETM register map written down from its
// table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "np_test_bed.h"

namespace tm_test {

using namespace np_test;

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

// ---- the fixture ---------------------------------------------------------------------------
// The module loaded with one PF channel on slot 0.
class TmTest : public np_test::Fixture {
protected:
    static constexpr uint16_t kSlot = 0;

    TmTest() : Fixture({.load = np_test::Load::module, .slots = 1, .pfs = 1}) {}

    std::vector<uint32_t> reg(const Row &row, uint32_t n = 0) const
    {
        return bed().agent_reg(kSlot, row.reg_no, at(row, n));
    }
    void set_reg(const Row &row, uint32_t n, const std::vector<uint32_t> &img)
    {
        bed().set_agent_reg(kSlot, row.reg_no, at(row, n), img);
    }

    // the exported calls never reached the adapter
    void expect_untouched(const std::string &desc)
    {
        EXPECT_TRUE(bed().agent_messages().empty()) << desc;
    }
};

} // namespace tm_test
