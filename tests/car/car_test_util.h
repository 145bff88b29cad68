// The CAR policer tests: the module loaded on the shared bed with one PF
// channel, the CAR register rows written down from the hardware table, and
// the profile and binding images built from its field tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_np_api.h"
#include "np_test_bed.h"

namespace car_test {

using namespace np_test;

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

constexpr uint8_t kTypeCarRate = 12;
constexpr uint8_t kTypeCarPktRate = 13;

// ---- the fixture ---------------------------------------------------------------------------
// The module loaded with one PF channel on slot 0.
class CarTest : public np_test::Fixture {
protected:
    static constexpr uint16_t kSlot = 0;

    explicit CarTest(uint16_t pfs = 1) : Fixture({.load = np_test::Load::module, .slots = 1, .pfs = pfs}) {}

    std::vector<uint32_t> reg(const Row &row, uint32_t n = 0) const
    {
        return bed().agent_reg(kSlot, row.reg_no, row.addr + n);
    }
    void set_reg(const Row &row, uint32_t n, const std::vector<uint32_t> &img)
    {
        bed().set_agent_reg(kSlot, row.reg_no, row.addr + n, img);
    }

    void expect_clean(const std::string &desc)
    {
        auto v = bed().violations();
        EXPECT_TRUE(v.empty()) << desc << ": " << (v.empty() ? "" : v.front());
    }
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
        image_put(img, 218, 1, p.random_disc_e);
        image_put(img, 217, 1, p.random_disc_c);
    }
    image_put(img, 216, 1, p.pkt_sign);
    image_put(img, 215, 2, p.cd);
    image_put(img, 213, 1, p.cf);
    image_put(img, 212, 1, p.cm);
    image_put(img, 211, 24, p.eir);
    image_put(img, 187, 24, p.cir);
    image_put(img, 163, 27, p.ebs);
    image_put(img, 136, 27, p.cbs);
    for (uint32_t i = 1; i < 8; i++) {
        image_put(img, 109 - 5 * (i - 1), 5, p.c_pri[i]);
        image_put(img, 74 - 5 * (i - 1), 5, p.e_green_pri[i]);
    }
    for (uint32_t i = 0; i < 8; i++) {
        image_put(img, 39 - 5 * i, 5, p.e_yellow_pri[i]);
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
    image_put(img, 216, 1, p.pkt_sign);
    image_put(img, 189, 30, p.cir);
    image_put(img, 150, 14, p.cbs);
    for (uint32_t i = 0; i < 8; i++) {
        image_put(img, 39 - 5 * i, 5, p.pri[i]);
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
    image_put(img, 147, 1, drop);
    image_put(img, 146, 1, en);
    image_put(img, 145, 9, profile);
    return img;
}

} // namespace car_test
