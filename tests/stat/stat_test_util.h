// Shared pieces of the counter tests: the module loaded on the emulated
// adapter with its PFs registered, counters preloaded in the adapter's
// counter area, and readers of what the module asked of the adapter (the
// statistics engine's indirect commands, the DTB dumps).  The counter
// places and the command layout are written down here from their formats.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_cmd_shell.h"
#include "dpp_np_api.h"
#include "np_module_bed.h"
#include "vexa_comm_print.h"

namespace stat_test {

using namespace np_test;

// the counter area: 128-bit rows from 0x68000, 0xE000 of them
constexpr uint32_t kAreaRow = 0x68000;
constexpr uint32_t kAreaRows = 0xE000;
constexpr uint32_t kLast64 = 0x1BFFF;
constexpr uint32_t kLast128 = 0xDFFF;

// the statistics engine's window and the SMMU0 indirect command register
constexpr uint32_t kRegDepth = 801;
constexpr uint32_t kRegSmmu0Cmd = 669;

// An indirect command: rw 31, rd_mode 30 (read and clear), req_mode
// 27..26, bit address 25..0.
struct Smmu0Cmd {
    uint32_t rw, clear, req_mode, addr;
    bool operator==(const Smmu0Cmd &) const = default;
};

inline std::ostream &operator<<(std::ostream &os, const Smmu0Cmd &c)
{
    return os << "{rw " << c.rw << " clear " << c.clear << " req " << c.req_mode << " addr 0x" << std::hex << c.addr
              << std::dec << "}";
}

inline Smmu0Cmd smmu0_cmd(uint32_t v)
{
    return {v >> 31, (v >> 30) & 1u, (v >> 26) & 3u, v & 0x3FFFFFFu};
}

// the read-and-clear command of a 64-bit / 128-bit counter of the area
inline Smmu0Cmd clear_cmd_64(uint32_t index, uint32_t base = kAreaRow)
{
    return {1, 1, 2, (base << 7) + (index << 6)};
}
inline Smmu0Cmd clear_cmd_128(uint32_t index, uint32_t base = kAreaRow)
{
    return {1, 1, 0, (base << 7) + (index << 7)};
}

class StatBed : public ModuleBed {
protected:
    explicit StatBed(uint16_t pfs = 1) : ModuleBed(pfs) {}

    // the indirect commands the module wrote since the last clear
    std::vector<Smmu0Cmd> smmu0_cmds() const
    {
        std::vector<Smmu0Cmd> out;
        for (const auto &w : reg_writes(bed())) {
            if (w.reg_no == kRegSmmu0Cmd && !w.val.empty()) {
                out.push_back(smmu0_cmd(w.val.back()));
            }
        }
        return out;
    }
    size_t up_jobs() const
    {
        size_t n = 0;
        for (const auto &j : bed().dtb_jobs(0)) {
            n += j.up ? 1 : 0;
        }
        return n;
    }
    size_t device_accesses() const { return bed().dtb_jobs(0).size() + bed().agent_messages().size(); }
};

} // namespace stat_test
