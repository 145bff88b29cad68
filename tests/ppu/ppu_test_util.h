// The PPU tests: the module loaded on the shared bed with one PF channel,
// and the PPU and packet-receiver register addresses written down from
// their table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "dpp_ppu.h"
#include "np_test_bed.h"

namespace ppu_test {

// what these tests take from the shared bed (ppu keeps its own view of the
// REG messages, so not the whole namespace)
using np_test::bodies_of;
using np_test::kMsgReg;
using np_test::kMsgThash;
using np_test::kOperRd;
using np_test::kOperWr;
using np_test::le32;
using np_test::log_count;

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

// One REG message as these tests compare it: oper, reg_no, addr and, for a
// write, the image (a read carries no image worth comparing).
struct RegAccess {
    uint8_t oper;
    uint32_t reg_no;
    uint32_t addr;
    std::vector<uint32_t> val;
    bool operator==(const RegAccess &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const RegAccess &r)
{
    os << (r.oper == kOperWr ? "WR " : "RD ") << r.reg_no << " @0x" << std::hex << r.addr;
    for (uint32_t v : r.val) {
        os << " 0x" << v;
    }
    return os << std::dec;
}

inline std::vector<RegAccess> reg_accesses(const np_emu::Bed &bed)
{
    std::vector<RegAccess> out;
    for (const auto &m : np_test::reg_accesses(bed)) {
        RegAccess r{m.oper, m.reg_no, m.addr, m.val};
        if (r.oper == kOperRd) {
            r.val.clear();
        }
        out.push_back(r);
    }
    return out;
}

inline RegAccess wr(uint32_t reg_no, uint32_t addr, uint32_t v) { return RegAccess{kOperWr, reg_no, addr, {v}}; }
inline RegAccess rd(uint32_t reg_no, uint32_t addr) { return RegAccess{kOperRd, reg_no, addr, {}}; }

inline size_t count_of(const std::vector<RegAccess> &v, uint8_t oper, uint32_t reg_no)
{
    size_t n = 0;
    for (const auto &r : v) {
        n += r.oper == oper && r.reg_no == reg_no;
    }
    return n;
}

// ---- the fixture --------------------------------------------------------------------
// The module loaded with one PF channel on slot 0.
class PpuTest : public np_test::Fixture {
protected:
    static constexpr uint16_t kSlot = 0;

    PpuTest() : Fixture({.load = np_test::Load::module, .slots = 1, .pfs = 1}) {}

    uint32_t reg(uint32_t reg_no, uint32_t addr) const
    {
        std::vector<uint32_t> img = bed().agent_reg(kSlot, reg_no, addr);
        return img.empty() ? 0 : img.back();
    }
};

} // namespace ppu_test
