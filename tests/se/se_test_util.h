// Shared pieces of the search-engine register tests: the module loaded on
// the shared bed with two PFs of slot 0 (one device), the eRAM rows and the
// SMMU0 and SE4K registers as the emulated adapter holds them, and the
// register accesses the firmware received.
//
// Expected rows and register images are written here from the hardware
// formats (bit addresses, row byte order, field positions), not taken from
// the module.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_se.h"
#include "dpp_se_hash_cfg.h"
#include "np_emu.h"
#include "np_test_bed.h"
#include "np_test_support.h"

namespace se_test {

using np_test::Bytes;
using np_test::log_count;

// SMMU0 registers (number, NP address)
constexpr uint32_t kWdat0 = 665, kCmd = 669, kRdDone = 670, kRdat0 = 671, kReady = 676;
constexpr uint32_t kWdatAddr0 = 0x300004, kCmdAddr = 0x300014, kReadyAddr = 0x30010C;

// The command word: rw 31, rd_mode 30, req_mode 27..26, bit address 25..0.
constexpr uint32_t cmd_word(uint32_t rw, uint32_t rd_clr, uint32_t req_mode, uint32_t addr)
{
    return rw << 31 | rd_clr << 30 | req_mode << 26 | addr;
}

// 16 bytes seed, seed + 1, ...: a row nobody wrote that way by accident.
inline Bytes pattern(uint8_t seed)
{
    Bytes b(16);
    for (size_t i = 0; i < b.size(); i++) {
        b[i] = static_cast<uint8_t>(seed + i);
    }
    return b;
}

// Big-endian bytes of words.
inline Bytes be_bytes(const std::vector<uint32_t> &words)
{
    Bytes b;
    for (uint32_t w : words) {
        for (int s = 24; s >= 0; s -= 8) {
            b.push_back(static_cast<uint8_t>(w >> s));
        }
    }
    return b;
}

// bytes [from, from + n) of row replaced by with
inline Bytes splice(Bytes row, size_t from, const Bytes &with)
{
    std::copy(with.begin(), with.end(), row.begin() + static_cast<long>(from));
    return row;
}

class SeBed : public np_test::Fixture {
protected:
    explicit SeBed(np_test::BedOptions opt = {.load = np_test::Load::module, .slots = 1, .pfs = 2}) : Fixture(opt) {}

    Bytes row(uint32_t r) { return bed().eram_row(0, r); }
    void set_row(uint32_t r, const Bytes &b) { ASSERT_TRUE(bed().set_eram_row(0, r, b)); }

    // the single word of a 32-bit register of the SMMU0 block (or 512-bit
    // register image) as the adapter holds it
    std::vector<uint32_t> reg(uint32_t reg_no, uint32_t addr) { return bed().agent_reg(0, reg_no, addr); }
    uint32_t reg32(uint32_t reg_no, uint32_t addr)
    {
        std::vector<uint32_t> v = reg(reg_no, addr);
        return v.empty() ? 0xEEEEEEEEu : v.back();
    }
    uint32_t cmd_reg() { return reg32(kCmd, kCmdAddr); }

    // REG messages since the last clear: of one register, and reads of it
    size_t accesses(uint32_t reg_no, int oper = -1)
    {
        size_t n = 0;
        for (const auto &a : np_test::reg_accesses(bed())) {
            if (a.reg_no == reg_no && (oper < 0 || a.oper == oper)) {
                n++;
            }
        }
        return n;
    }
    size_t reg_messages() { return np_test::reg_accesses(bed()).size(); }
};

} // namespace se_test
