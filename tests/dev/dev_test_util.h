// The device-access tests: the module loaded on the shared bed, PFs opened
// by each test where it needs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace dev_test {

inline DPP_PF_INFO_T pf(uint16_t slot, uint16_t vport)
{
    return DPP_PF_INFO_T{slot, vport};
}

// The module loaded, no PF yet; every scenario must give back what it took
// (allocations, BAR mappings) and leave the bed without violations.
class Loaded : public np_test::Fixture {
protected:
    Loaded() : Fixture({.load = np_test::Load::module, .pfs = 0}) {}

    // The PF `vport` of slot `slot` (its epid and function from the vport)
    // with its channel added; returns its device handle.
    DPP_DEV_T open_pf(uint16_t slot, uint16_t vport, np_emu::PciFunction **out_fn = nullptr)
    {
        np_emu::FunctionOptions opt;
        opt.epid = static_cast<uint8_t>((vport >> 12) & 7);
        opt.func_num = static_cast<uint8_t>((vport >> 8) & 7);
        np_test::Pf &p = add_pf(slot, opt);
        if (out_fn != nullptr) {
            *out_fn = p.fn;
        }
        return p.dev;
    }
};

} // namespace dev_test
