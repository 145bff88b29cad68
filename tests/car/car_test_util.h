// Shared fixture of the CAR policer tests: the module loaded on an emulated
// adapter with one PF channel, the CAR register rows written down from the
// hardware table, and decoders of what reached the firmware.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "np_emu.h"
#include "np_test_support.h"
#include "vexa_comm_print.h"

namespace car_test {

// ---- CAR rows (reg_no, entry 0; memories count entries) ------------------------------
struct Row {
    uint32_t reg_no;
    uint32_t addr;
    uint32_t words;   // image width in 32-bit words
};
constexpr Row kCaraQueue{721, 0x14000000, 5};
constexpr Row kCaraProfile{722, 0x20040000, 8};
constexpr Row kCaraQovs{723, 0x80000, 1};
constexpr Row kLookUp1{724, 0xC0000, 1};
constexpr Row kAppoint{734, 0x2C0009, 1};
constexpr Row kCountMode{735, 0x2C000A, 1};
constexpr Row kCarbQueue{738, 0x14100000, 5};
constexpr Row kCarbProfile{739, 0x20140000, 8};
constexpr Row kCarbQovs{740, 0x180000, 1};
constexpr Row kLookUp2{741, 0x1C0000, 1};
constexpr Row kCarcQueue{755, 0x14200000, 5};
constexpr Row kCarcProfile{756, 0x20240000, 8};
constexpr Row kCarcQovs{757, 0x280000, 1};
constexpr Row kCarbRandom{771, 0x402D0000, 16};
constexpr Row kCarcRandom{772, 0x402E0000, 16};
constexpr Row kPktSizeOffset{785, 0x30000E, 1};
constexpr Row kMaxPktSizeA{787, 0x300010, 1};
constexpr Row kMaxPktSizeB{788, 0x300011, 1};
constexpr Row kMaxPktSizeC{789, 0x300012, 1};
constexpr Row kHierarchyMode{790, 0x300013, 1};
constexpr Row kCaraQueuePkt{796, 0x14000000, 5};
constexpr Row kCaraProfilePkt{797, 0x20040000, 8};

constexpr Row kQueueRow[3] = {kCaraQueue, kCarbQueue, kCarcQueue};
constexpr Row kProfileRow[3] = {kCaraProfile, kCarbProfile, kCarcProfile};

constexpr uint8_t kTypeReg = 0;
constexpr uint8_t kTypePlcr = 3;
constexpr uint8_t kTypeCarRate = 12;
constexpr uint8_t kTypeCarPktRate = 13;
constexpr uint8_t kOperWr = 0;
constexpr uint8_t kOperRd = 1;

// ---- register images: width/4 words, word 0 most significant; a field
// (msb, len) counts from bit 0 of the last word ------------------------------------------
inline void put(std::vector<uint32_t> &img, uint32_t msb, uint32_t len, uint64_t v)
{
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        uint32_t &w = img.at(img.size() - 1 - bit / 32);
        uint32_t m = 1u << (bit % 32);
        w = ((v >> i) & 1) != 0 ? (w | m) : (w & ~m);
    }
}

inline uint64_t get(const std::vector<uint32_t> &img, uint32_t msb, uint32_t len)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        if ((img.at(img.size() - 1 - bit / 32) >> (bit % 32)) & 1) {
            v |= uint64_t{1} << i;
        }
    }
    return v;
}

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

// One REG message as sent.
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
        if (m.body.size() != 144 || m.body[1] != kTypeReg) {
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

inline std::vector<RegAccess> reg_writes(const np_emu::Bed &bed)
{
    std::vector<RegAccess> out;
    for (const auto &r : reg_accesses(bed)) {
        if (r.oper == kOperWr) {
            out.push_back(r);
        }
    }
    return out;
}

// bodies of the messages of one type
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
class CarTest : public ::testing::Test {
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

    std::vector<uint32_t> reg(const Row &row, uint32_t n = 0) const
    {
        return bed_.agent_reg(kSlot, row.reg_no, row.addr + n);
    }
    void set_reg(const Row &row, uint32_t n, const std::vector<uint32_t> &img)
    {
        bed_.set_agent_reg(kSlot, row.reg_no, row.addr + n, img);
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

// ---- profile records and their register images, from the field tables -------------------
inline DPP_STAT_CAR_PROFILE_CFG_T sample_profile(uint32_t seed)
{
    DPP_STAT_CAR_PROFILE_CFG_T p{};
    p.profile_id = seed % 512;
    p.pkt_sign = 0;
    p.cd = seed % 3;
    p.cf = 1;
    p.cm = seed & 1;
    p.cir = 0x7FFFFF - seed;
    p.cbs = 0x5A5A5A5 + seed;
    p.eir = 0x123456 + seed;
    p.ebs = 0x7FFFFFF - 3 * seed;
    p.random_disc_e = 1;
    p.random_disc_c = 0;
    for (uint32_t i = 0; i < 8; i++) {
        p.c_pri[i] = (seed + i) % 32;
        p.e_green_pri[i] = (seed + 2 * i + 1) % 32;
        p.e_yellow_pri[i] = (31 - i - seed) % 32;
    }
    return p;
}

// byte-mode profile image; `random` for levels B and C
inline std::vector<uint32_t> profile_image(const DPP_STAT_CAR_PROFILE_CFG_T &p, bool random)
{
    std::vector<uint32_t> img(8, 0);
    if (random) {
        put(img, 218, 1, p.random_disc_e);
        put(img, 217, 1, p.random_disc_c);
    }
    put(img, 216, 1, p.pkt_sign);
    put(img, 215, 2, p.cd);
    put(img, 213, 1, p.cf);
    put(img, 212, 1, p.cm);
    put(img, 211, 24, p.eir);
    put(img, 187, 24, p.cir);
    put(img, 163, 27, p.ebs);
    put(img, 136, 27, p.cbs);
    for (uint32_t i = 1; i < 8; i++) {
        put(img, 109 - 5 * (i - 1), 5, p.c_pri[i]);
        put(img, 74 - 5 * (i - 1), 5, p.e_green_pri[i]);
    }
    for (uint32_t i = 0; i < 8; i++) {
        put(img, 39 - 5 * i, 5, p.e_yellow_pri[i]);
    }
    return img;
}

// what a read-back of a profile holds: no c_pri[0] / e_green_pri[0], no
// random-discard enables at level A, the index as profile_id
inline DPP_STAT_CAR_PROFILE_CFG_T profile_as_stored(DPP_STAT_CAR_PROFILE_CFG_T p, uint32_t index, bool random)
{
    p.profile_id = index;
    p.c_pri[0] = 0;
    p.e_green_pri[0] = 0;
    if (!random) {
        p.random_disc_e = 0;
        p.random_disc_c = 0;
    }
    return p;
}

inline std::vector<uint32_t> pkt_profile_image(const DPP_STAT_CAR_PKT_PROFILE_CFG_T &p)
{
    std::vector<uint32_t> img(8, 0);
    put(img, 216, 1, p.pkt_sign);
    put(img, 189, 30, p.cir);
    put(img, 150, 14, p.cbs);
    for (uint32_t i = 0; i < 8; i++) {
        put(img, 39 - 5 * i, 5, p.pri[i]);
    }
    return img;
}

inline bool same_profile(const DPP_STAT_CAR_PROFILE_CFG_T &a, const DPP_STAT_CAR_PROFILE_CFG_T &b)
{
    return std::memcmp(&a, &b, sizeof(a)) == 0;
}

// flow entry binding fields: drop 147, plcr_en 146, profile_id 145..137
inline std::vector<uint32_t> queue_image(uint32_t drop, uint32_t en, uint32_t profile)
{
    std::vector<uint32_t> img(5, 0);
    put(img, 147, 1, drop);
    put(img, 146, 1, en);
    put(img, 145, 9, profile);
    return img;
}

} // namespace car_test
