// The flow-control tests: the module loaded on the shared bed with one PF
// channel, and the PBU rows and images written down from the hardware table.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "np_test_bed.h"

namespace fc_test {

using namespace np_test;

// PBU rows: 517 and 518 are memories addressed by entry, 1719/1720 registers
constexpr uint32_t kIdmaTh = 517;       // 24-byte entries, 128 of them
constexpr uint32_t kMacTh = 518;        // 16-byte entries, 57 of them
constexpr uint32_t kPfcHigh = 1719;     // address 0x2F28
constexpr uint32_t kPfcLow = 1720;      // address 0x2F2C
constexpr uint32_t kPfcHighAddr = 0x2F28;
constexpr uint32_t kPfcLowAddr = 0x2F2C;

// 517: lif_th 164, lif_prv 149, idma_prv 134, idma_th_cos0 119 .. cos7 14, 15 bits each
inline std::vector<uint32_t> idma_image(const DPP_PBU_PORT_TH_PARA_T &p)
{
    std::vector<uint32_t> img(6, 0);
    const uint32_t v[11] = {p.lif_th,       p.lif_prv,      p.idma_prv,     p.idma_th_cos0,
                            p.idma_th_cos1, p.idma_th_cos2, p.idma_th_cos3, p.idma_th_cos4,
                            p.idma_th_cos5, p.idma_th_cos6, p.idma_th_cos7};
    for (uint32_t i = 0; i < 11; i++) {
        image_put(img, 164 - 15 * i, 15, v[i]);
    }
    return img;
}

// 518: the fields cos7_th 119 .. cos0_th 14 take cos_th[0] .. cos_th[7] by position
inline std::vector<uint32_t> mac_image(const DPP_PBU_PORT_COS_TH_PARA_T &p)
{
    std::vector<uint32_t> img(4, 0);
    for (uint32_t j = 0; j < 8; j++) {
        image_put(img, 119 - 15 * j, 15, p.cos_th[j]);
    }
    return img;
}

// The module loaded with one PF channel on slot 0.
class FcTest : public np_test::Fixture {
protected:
    static constexpr uint16_t kSlot = 0;

    FcTest() : Fixture({.load = np_test::Load::module, .slots = 1, .pfs = 1}) {}

    void fail_next_reg(int reg_no, uint32_t skip = 0)
    {
        np_emu::AgentFault f;
        f.type = 0;
        f.reg_no = reg_no;
        f.skip = skip;
        f.effect = np_emu::AgentFault::Effect::force_result;
        f.value = 1;
        bed().add_agent_fault(f);
    }

    void expect_clean(const std::string &desc)
    {
        auto v = bed().violations();
        EXPECT_TRUE(v.empty()) << desc << ": " << (v.empty() ? "" : v.front());
    }
};

} // namespace fc_test
