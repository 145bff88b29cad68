// Shared fixture of the flow-control tests: the module loaded on an
// emulated adapter with one PF channel, the PBU rows written down from the
// hardware table, and a decoder of the register messages.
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

namespace fc_test {

// PBU rows: 517 and 518 are memories addressed by entry, 1719/1720 registers
constexpr uint32_t kIdmaTh = 517;       // 24-byte entries, 128 of them
constexpr uint32_t kMacTh = 518;        // 16-byte entries, 57 of them
constexpr uint32_t kPfcHigh = 1719;     // address 0x2F28
constexpr uint32_t kPfcLow = 1720;      // address 0x2F2C
constexpr uint32_t kPfcHighAddr = 0x2F28;
constexpr uint32_t kPfcLowAddr = 0x2F2C;

// a field (msb, len) counts from bit 0 of the last word; word 0 most significant
inline void put(std::vector<uint32_t> &img, uint32_t msb, uint32_t len, uint32_t v)
{
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        uint32_t &w = img.at(img.size() - 1 - bit / 32);
        uint32_t m = 1u << (bit % 32);
        w = ((v >> i) & 1) != 0 ? (w | m) : (w & ~m);
    }
}

// 517: lif_th 164, lif_prv 149, idma_prv 134, idma_th_cos0 119 .. cos7 14, 15 bits each
inline std::vector<uint32_t> idma_image(const DPP_PBU_PORT_TH_PARA_T &p)
{
    std::vector<uint32_t> img(6, 0);
    const uint32_t v[11] = {p.lif_th,       p.lif_prv,      p.idma_prv,     p.idma_th_cos0,
                            p.idma_th_cos1, p.idma_th_cos2, p.idma_th_cos3, p.idma_th_cos4,
                            p.idma_th_cos5, p.idma_th_cos6, p.idma_th_cos7};
    for (uint32_t i = 0; i < 11; i++) {
        put(img, 164 - 15 * i, 15, v[i]);
    }
    return img;
}

// 518: the fields cos7_th 119 .. cos0_th 14 take cos_th[0] .. cos_th[7] by position
inline std::vector<uint32_t> mac_image(const DPP_PBU_PORT_COS_TH_PARA_T &p)
{
    std::vector<uint32_t> img(4, 0);
    for (uint32_t j = 0; j < 8; j++) {
        put(img, 119 - 15 * j, 15, p.cos_th[j]);
    }
    return img;
}

inline uint32_t le32(const std::vector<uint8_t> &b, size_t at)
{
    return static_cast<uint32_t>(b.at(at)) | static_cast<uint32_t>(b.at(at + 1)) << 8 |
           static_cast<uint32_t>(b.at(at + 2)) << 16 | static_cast<uint32_t>(b.at(at + 3)) << 24;
}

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

class FcTest : public ::testing::Test {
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

    void fresh()
    {
        bed_.clear_agent_messages();
        bed_.clear_events();
        vxp_user_log_clear();
    }

    void fail_next_reg(int reg_no, uint32_t skip = 0)
    {
        np_emu::AgentFault f;
        f.type = 0;
        f.reg_no = reg_no;
        f.skip = skip;
        f.effect = np_emu::AgentFault::Effect::force_result;
        f.value = 1;
        bed_.add_agent_fault(f);
    }

    void expect_clean(const std::string &desc)
    {
        auto v = bed_.violations();
        EXPECT_TRUE(v.empty()) << desc << ": " << (v.empty() ? "" : v.front());
    }

    np_emu::Bed bed_;
    np_emu::PciFunction *fn_ = nullptr;
    DPP_PF_INFO_T pf_{kSlot, 0x0000};
    DPP_DEV_T dev_{};
    uint32_t malloc_start_ = 0;
};

} // namespace fc_test
