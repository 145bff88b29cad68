// Random-discard curves of levels B and C, the block's one-field
// registers, and the size of a saved configuration.
#include <functional>

#include "car_test_util.h"
#include "dpp_stat_car.h"

namespace car_test {
namespace {

using CarRegsTest = CarTest;

// one colour's twelve fields, e first (bits 491..246), then c (245..0)
struct Curve {
    // The nine fields in the order put_curve writes them from the top bit down. para8, para7 and
    // para6 are t3, t2 and t1. para5, para3 and para1 are 14-bit steps in 128ths. para4, para2 and
    // para0 are 41-bit products, for example para2 = (t3 - t2) * p2 * 128 / 100.
    uint64_t para8, para7, para6, para5, para4, para3, para2, para1, para0;
};

// Writes one curve into `img`. Each field starts at the bit just below the previous one. The
// widths sum to 3*27 + 3*14 + 3*41 = 246 bits, so a curve topped at 491 ends at bit 246 and one
// topped at 245 ends at bit 0.
void put_curve(std::vector<uint32_t> &img, uint32_t top, const Curve &c)
{
    // widths 27, 27, 27, 14, 9+32, 14, 9+32, 14, 9+32 from `top` down
    uint32_t msb = top;
    // Each call places `v` at bits msb..msb-len+1 and moves msb below them. The calls must stay in
    // field order.
    auto field = [&](uint32_t len, uint64_t v) {
        image_put(img, msb, len, v);
        msb -= len;
    };
    field(27, c.para8);
    field(27, c.para7);
    field(27, c.para6);
    field(14, c.para5);
    // A 41-bit product goes in as its high 9 bits, then its low 32 bits. With msb falling between
    // the two calls, the high part lands directly above the low part.
    field(9, c.para4 >> 32);
    field(32, c.para4 & 0xFFFFFFFF);
    field(14, c.para3);
    field(9, c.para2 >> 32);
    field(32, c.para2 & 0xFFFFFFFF);
    field(14, c.para1);
    field(9, c.para0 >> 32);
    field(32, c.para0 & 0xFFFFFFFF);
}

std::vector<uint32_t> random_image(const Curve &e, const Curve &c)
{
    // 16 words give 512 bits, the width of the B and C random rows, which holds both 246-bit
    // curves.
    std::vector<uint32_t> img(16, 0);
    put_curve(img, 491, e);
    put_curve(img, 245, c);
    return img;
}

// Each case writes one B or C profile and expects exactly one register write, at the row's base
// plus the profile. The write must carry the image built from the expected fields. The case then
// reads the profile back. Worked example: with p = 10, 50, 90 and t = 100, 200, 300, tc = 400, the
// expectations are para5 = (100-90)*128/100 = 12, para3 = (90-50)*128/100 = 51, and para4 =
// (400-300)*90*128/100 = 11520.
TEST_F(CarRegsTest, RandomDiscardCurveIsWrittenAsSlopes)
{
    struct Case {
        const char *desc;
        uint32_t car_type, profile;
        DPP_CAR_RANDOM_RAM_T e, c;
        Curve want_e, want_c;
        DPP_CAR_RANDOM_RAM_T back_e, back_c;   // tc is not returned: left as given (0)
    };
    // The read-back percentages are expected as 13, 52, 91 rather than 10, 50, 90, because they
    // are recovered from 128ths. Only p values of 0 or 100 come back exactly.
    const Case cases[] = {
        {"B, the worked example in both colours", 1, 31,
         {10, 50, 90, 400, 100, 200, 300}, {10, 50, 90, 400, 100, 200, 300},
         {300, 200, 100, 12, 11520, 51, 6400, 51, 1280}, {300, 200, 100, 12, 11520, 51, 6400, 51, 1280},
         {13, 52, 91, 0, 100, 200, 300}, {13, 52, 91, 0, 100, 200, 300}},
        {"C, flat and steep", 2, 7,
         {0, 0, 0, 0, 0, 0, 0}, {100, 100, 100, 0x7FFFFFF, 1, 2, 3},
         {0, 0, 0, 128, 0, 0, 0, 0, 0}, {3, 2, 1, 0, 128ull * (0x7FFFFFF - 3), 0, 128, 0, 128},
         {0, 0, 0, 0, 0, 0, 0}, {100, 100, 100, 0, 1, 2, 3}},
        // a 34-bit slope: (2^27 - 1) * 100 * 128 / 100 spills into the high field
        {"B, a slope above 32 bits", 1, 0,
         {100, 100, 100, 0x7FFFFFF, 0, 0x7FFFFFF, 0x7FFFFFF}, {0, 0, 0, 5, 5, 5, 5},
         {0x7FFFFFF, 0x7FFFFFF, 0, 0, 0, 0, 0, 0, 128ull * 0x7FFFFFF}, {5, 5, 5, 128, 0, 0, 0, 0, 0},
         {100, 100, 100, 0, 0, 0x7FFFFFF, 0x7FFFFFF}, {0, 0, 0, 0, 5, 5, 5}},
        // tc has no field: only the slope above t3 sees it, 41 bits at most
        {"C, tc at 2^32 - 1 above thresholds at 2^27 - 1", 2, 3,
         {10, 50, 90, 0x7FFFFFF, 0x7FFFFFD, 0x7FFFFFE, 0x7FFFFFF},
         {0, 0, 100, 0xFFFFFFFF, 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF},
         {0x7FFFFFF, 0x7FFFFFE, 0x7FFFFFD, 12, 0, 51, 64, 51, 12},
         {0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF, 0, 128ull * (0xFFFFFFFF - 0x7FFFFFF), 128, 0, 0, 0},
         {13, 52, 91, 0, 0x7FFFFFD, 0x7FFFFFE, 0x7FFFFFF}, {0, 0, 100, 0, 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF}},
    };
    for (const Case &c : cases) {
        // fresh() runs per case, so reg_writes sees only this case's single write.
        fresh();
        DPP_CAR_RANDOM_RAM_T e = c.e, cc = c.c;
        ASSERT_EQ(dpp_stat_car_random_ram_set(&dev(), c.car_type, c.profile, &e, &cc), DPP_OK) << c.desc;
        // Level 1 is B and level 2 is C. The tests pass no other level to a successful call.
        const Row &row = c.car_type == 1 ? kCarbRandom : kCarcRandom;
        auto w = reg_writes(bed());
        ASSERT_EQ(w.size(), 1u) << c.desc;
        EXPECT_EQ(w[0].reg_no, row.reg_no) << c.desc;
        EXPECT_EQ(w[0].addr, row.addr + c.profile) << c.desc;
        EXPECT_EQ(w[0].val, random_image(c.want_e, c.want_c)) << c.desc;

        // Zero-initialised, so the memcmp compares tc against the 0 held in back_e and back_c.
        DPP_CAR_RANDOM_RAM_T be{}, bc{};
        ASSERT_EQ(dpp_stat_car_random_ram_get(&dev(), c.car_type, c.profile, &be, &bc), DPP_OK) << c.desc;
        EXPECT_EQ(std::memcmp(&be, &c.back_e, sizeof(be)), 0)
            << c.desc << ": p " << be.p1 << "," << be.p2 << "," << be.p3 << " t " << be.t1 << "," << be.t2 << ","
            << be.t3;
        EXPECT_EQ(std::memcmp(&bc, &c.back_c, sizeof(bc)), 0)
            << c.desc << ": p " << bc.p1 << "," << bc.p2 << "," << bc.p3 << " t " << bc.t1 << "," << bc.t2 << ","
            << bc.t3;
    }
    expect_clean("curves");
}

// Percentages above 100 and curves whose points do not rise are refused
// before anything is written: the slopes would wrap.
TEST_F(CarRegsTest, RandomDiscardRefusesBadCurves)
{
    // The worked curve from the test above, valid in both colours. Each case spoils one or two
    // fields of a copy.
    const DPP_CAR_RANDOM_RAM_T ok{10, 50, 90, 400, 100, 200, 300};
    struct Case {
        const char *desc;
        uint32_t car_type, profile;
        std::function<void(DPP_CAR_RANDOM_RAM_T &, DPP_CAR_RANDOM_RAM_T &)> spoil;
        // The exact error line, which the test expects to be logged twice per refused call.
        const char *line;
    };
    // In the fourth case both e.p2 = 5 (below p1) and c.p1 = 101 are wrong, but the logged value
    // is 101. The percentage range of both colours is thus checked before the order of either.
    const Case cases[] = {
        {"B profile 32", 1, 32, [](auto &, auto &) {}, "[Error:VALUE[0x20] INVALID] [min=0x0,max=0x1f]"},
        {"C profile 8", 2, 8, [](auto &, auto &) {}, "[Error:VALUE[0x8] INVALID] [min=0x0,max=0x7]"},
        {"e p3 101", 1, 0, [](auto &e, auto &) { e.p3 = 101; }, "[Error:VALUE[0x65] INVALID] [min=0x0,max=0x64]"},
        {"c p1 101, checked before e's order", 2, 0, [](auto &e, auto &c) { e.p2 = 5; c.p1 = 101; },
         "[Error:VALUE[0x65] INVALID] [min=0x0,max=0x64]"},
        {"e p2 below p1", 1, 0, [](auto &e, auto &) { e.p2 = 9; }, "[Error:VALUE[0x9] INVALID] [min=0xa,max=0x64]"},
        {"c p3 below p2", 2, 0, [](auto &, auto &c) { c.p3 = 49; }, "[Error:VALUE[0x31] INVALID] [min=0x32,max=0x64]"},
        {"e t2 below t1", 1, 0, [](auto &e, auto &) { e.t2 = 99; },
         "[Error:VALUE[0x63] INVALID] [min=0x64,max=0xffffffff]"},
        {"c t3 below t2", 1, 0, [](auto &, auto &c) { c.t3 = 199; },
         "[Error:VALUE[0xc7] INVALID] [min=0xc8,max=0xffffffff]"},
        {"e tc below t3", 2, 0, [](auto &e, auto &) { e.tc = 299; },
         "[Error:VALUE[0x12b] INVALID] [min=0x12c,max=0xffffffff]"},
    };
    for (const Case &c : cases) {
        fresh();
        DPP_CAR_RANDOM_RAM_T e = ok, cc = ok;
        c.spoil(e, cc);
        // 0x1205 is the status for an out-of-range value. 0x1201 is used below for a null pointer.
        EXPECT_EQ(dpp_stat_car_random_ram_set(&dev(), c.car_type, c.profile, &e, &cc), 0x1205u) << c.desc;
        EXPECT_EQ(log_count(c.line), 2u) << c.desc;
        // No agent message means nothing reached the register layer, so the refusal happened
        // before any write.
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
    DPP_CAR_RANDOM_RAM_T e = ok, cc = ok;
    // Only levels 1 and 2 take curves, for both set and get.
    EXPECT_EQ(dpp_stat_car_random_ram_set(&dev(), 0, 0, &e, &cc), 0x1205u);   // level A has no curves
    EXPECT_EQ(dpp_stat_car_random_ram_set(&dev(), 3, 0, &e, &cc), 0x1205u);
    EXPECT_EQ(dpp_stat_car_random_ram_get(&dev(), 0, 0, &e, &cc), 0x1205u);
    EXPECT_EQ(dpp_stat_car_random_ram_set(&dev(), 1, 0, &e, nullptr), 0x1201u);
    EXPECT_EQ(dpp_stat_car_random_ram_get(&dev(), 2, 0, nullptr, &cc), 0x1201u);
    EXPECT_TRUE(bed().agent_messages().empty());
}

// t1, t2 and t3 go into 27-bit fields that the register layer would cut
// down under slopes formed from the whole value: a wider threshold of
// either colour is refused before anything is written, whatever else is
// wrong with the curve; 2^27 - 1 is the largest one taken.
TEST_F(CarRegsTest, RandomDiscardRefusesThresholdsAboveTwentySevenBits)
{
    // Same base curve. Here every spoil raises a threshold past 27 bits.
    const DPP_CAR_RANDOM_RAM_T ok{10, 50, 90, 400, 100, 200, 300};
    struct Case {
        const char *desc;
        uint32_t car_type, profile;
        std::function<void(DPP_CAR_RANDOM_RAM_T &, DPP_CAR_RANDOM_RAM_T &)> spoil;
        const char *line;
    };
    const Case cases[] = {
        {"B e t3 2^27", 1, 31, [](auto &e, auto &) { e.t3 = e.tc = 0x8000000; },
         "[Error:VALUE[0x8000000] INVALID] [min=0x0,max=0x7ffffff]"},
        {"B e all thresholds 2^32 - 1", 1, 0, [](auto &e, auto &) { e.t1 = e.t2 = e.t3 = e.tc = 0xFFFFFFFF; },
         "[Error:VALUE[0xffffffff] INVALID] [min=0x0,max=0x7ffffff]"},
        {"C c t2 2^27 + 1", 2, 7, [](auto &, auto &c) {
             // t3 and tc are raised with t2, so the thresholds still rise and only the width is
             // wrong.
             c.t2 = 0x8000001;
             c.t3 = c.tc = 0x9000000;
         },
         "[Error:VALUE[0x8000001] INVALID] [min=0x0,max=0x7ffffff]"},
        {"C c t1 2^27, e fine", 2, 0, [](auto &, auto &c) { c.t1 = c.t2 = c.t3 = c.tc = 0x8000000; },
         "[Error:VALUE[0x8000000] INVALID] [min=0x0,max=0x7ffffff]"},
        {"B c t3 2^27 with tc below it: the width is checked before the order", 1, 5,
         [](auto &, auto &c) { c.t3 = 0x8000000; }, "[Error:VALUE[0x8000000] INVALID] [min=0x0,max=0x7ffffff]"},
    };
    // what the curve entries held before: a refused call leaves them alone
    const std::vector<uint32_t> before(16, 0xA5A5A5A5);
    // The register is preloaded with a pattern before fresh(), then compared after the refused
    // call. Any partial write would show as a changed entry.
    for (const Case &c : cases) {
        const Row &row = c.car_type == 1 ? kCarbRandom : kCarcRandom;
        set_reg(row, c.profile, before);
        fresh();
        DPP_CAR_RANDOM_RAM_T e = ok, cc = ok;
        c.spoil(e, cc);
        EXPECT_EQ(dpp_stat_car_random_ram_set(&dev(), c.car_type, c.profile, &e, &cc), 0x1205u) << c.desc;
        EXPECT_EQ(log_count(c.line), 2u) << c.desc;
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
        EXPECT_EQ(reg(row, c.profile), before) << c.desc;
    }

    // 2^27 - 1 in every threshold of both colours is taken and comes back whole
    for (uint32_t car_type : {1u, 2u}) {
        const Row &row = car_type == 1 ? kCarbRandom : kCarcRandom;
        fresh();
        // e has every percentage 0, so its three products are 0 and only para5 = (100-0)*128/100 =
        // 128 is set. In c, t1 = 0 and p1 = 100, so para0 = (2^27-1) * 100 * 128 / 100 is a 34-bit
        // value.
        DPP_CAR_RANDOM_RAM_T e{0, 0, 0, 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF};
        DPP_CAR_RANDOM_RAM_T cc{100, 100, 100, 0x7FFFFFF, 0, 0x7FFFFFF, 0x7FFFFFF};
        ASSERT_EQ(dpp_stat_car_random_ram_set(&dev(), car_type, 1, &e, &cc), DPP_OK) << car_type;
        const std::vector<uint32_t> img = random_image({0x7FFFFFF, 0x7FFFFFF, 0x7FFFFFF, 128, 0, 0, 0, 0, 0},
                                                       {0x7FFFFFF, 0x7FFFFFF, 0, 0, 0, 0, 0, 0, 128ull * 0x7FFFFFF});
        auto w = reg_writes(bed());
        ASSERT_EQ(w.size(), 1u) << car_type;
        EXPECT_EQ(w[0].val, img) << car_type;
        // The register itself, not just the logged write, must hold the image.
        EXPECT_EQ(reg(row, 1), img) << car_type;
        DPP_CAR_RANDOM_RAM_T be{}, bc{};
        ASSERT_EQ(dpp_stat_car_random_ram_get(&dev(), car_type, 1, &be, &bc), DPP_OK) << car_type;
        EXPECT_EQ(be.t1, 0x7FFFFFFu);
        EXPECT_EQ(be.t2, 0x7FFFFFFu);
        EXPECT_EQ(be.t3, 0x7FFFFFFu);
        // c's t1 was given as 0 and comes back as 0.
        EXPECT_EQ(bc.t1, 0u);
        EXPECT_EQ(bc.t2, 0x7FFFFFFu);
        EXPECT_EQ(bc.t3, 0x7FFFFFFu);
    }
    expect_clean("thresholds");
}

// Each case sets one register through its API and expects one one-word write at row.addr + n. Here
// n is the flow index for the qvos rows and 0 for global rows. A get must then return `back`.
TEST_F(CarRegsTest, OneFieldRegisters)
{
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> set;
        std::function<DPP_STATUS(uint32_t *)> get;
        Row row;
        uint32_t n;
        std::vector<uint32_t> img;
        uint32_t back;
    };
    const Case cases[] = {
        {"A qvos, last flow", [&] { return dpp_stat_cara_queue_qvos_set(&dev(), 0x7FFF, 1); },
         [&](uint32_t *v) { return dpp_stat_cara_queue_qvos_get(&dev(), 0x7FFF, v); }, kCaraQovs, 0x7FFF, {1}, 1},
        {"B qvos", [&] { return dpp_stat_carb_queue_qvos_set(&dev(), 4095, 0); },
         [&](uint32_t *v) { return dpp_stat_carb_queue_qvos_get(&dev(), 4095, v); }, kCarbQovs, 4095, {0}, 0},
        {"C qvos", [&] { return dpp_stat_carc_queue_qvos_set(&dev(), 1023, 2); },
         [&](uint32_t *v) { return dpp_stat_carc_queue_qvos_get(&dev(), 1023, v); }, kCarcQovs, 1023, {2}, 2},
        {"levels in use", [&] { return dpp_stat_car_en_mode_set(&dev(), 2); },
         [&](uint32_t *v) { return dpp_stat_car_en_mode_get(&dev(), v); }, kHierarchyMode, 0, {2}, 2},
        {"packet size offset, any value", [&] { return dpp_stat_car_pkt_size_offset_set(&dev(), 0xFFFFFFFF); },
         [&](uint32_t *v) { return dpp_stat_car_pkt_size_offset_get(&dev(), v); }, kPktSizeOffset, 0,
         {0xFFFFFFFF}, 0xFFFFFFFF},
        {"A max packet size", [&] { return dpp_stat_cara_max_pkt_size_set(&dev(), 0x3FFF); },
         [&](uint32_t *v) { return dpp_stat_cara_max_pkt_size_get(&dev(), v); }, kMaxPktSizeA, 0, {0x3FFF}, 0x3FFF},
        {"B max packet size", [&] { return dpp_stat_carb_max_pkt_size_set(&dev(), 1500); },
         [&](uint32_t *v) { return dpp_stat_carb_max_pkt_size_get(&dev(), v); }, kMaxPktSizeB, 0, {1500}, 1500},
        {"C max packet size through the dispatcher", [&] { return dpp_stat_car_max_pkt_size_set(&dev(), 2, 9000); },
         [&](uint32_t *v) { return dpp_stat_car_max_pkt_size_get(&dev(), 2, v); }, kMaxPktSizeC, 0, {9000}, 9000},
    };
    for (const Case &c : cases) {
        fresh();
        ASSERT_EQ(c.set(), DPP_OK) << c.desc;
        auto w = reg_writes(bed());
        ASSERT_EQ(w.size(), 1u) << c.desc;
        EXPECT_EQ(w[0].reg_no, c.row.reg_no) << c.desc;
        EXPECT_EQ(w[0].addr, c.row.addr + c.n) << c.desc;
        EXPECT_EQ(w[0].val, c.img) << c.desc;
        // A sentinel that none of the expected values equals, so a get that writes nothing fails.
        uint32_t v = 0xDEAD;
        ASSERT_EQ(c.get(&v), DPP_OK) << c.desc;
        EXPECT_EQ(v, c.back) << c.desc;
    }

    // two-field and four-field registers
    fresh();
    // Arguments are global_en, sp_en, sp, queue. The expected word puts global_en at bit 19, sp in
    // bits 17..15 and queue in bits 14..0. sp_en is 0 here, so its bit is not exercised.
    ASSERT_EQ(dpp_stat_cara_queue_appoint_mode_set(&dev(), 1, 0, 7, 0x7FFF), DPP_OK);
    ASSERT_EQ(dpp_stat_cara_dbg_cnt_mode_set(&dev(), 0, 1), DPP_OK);
    auto w = reg_writes(bed());
    ASSERT_EQ(w.size(), 2u);
    // 734 and 735 are kAppoint and kCountMode.
    EXPECT_EQ(w[0].reg_no, 734u);
    EXPECT_EQ(w[0].val, std::vector<uint32_t>{(1u << 19) | (7u << 15) | 0x7FFF});
    EXPECT_EQ(w[1].reg_no, 735u);
    EXPECT_EQ(w[1].val, std::vector<uint32_t>{1});
    // Sentinels of 9 are outside every field's range, so each output must be written by the get.
    uint32_t g = 9, s = 9, sp = 9, q = 9;
    ASSERT_EQ(dpp_stat_cara_queue_appoint_mode_get(&dev(), &g, &s, &sp, &q), DPP_OK);
    EXPECT_EQ(g, 1u);
    EXPECT_EQ(s, 0u);
    EXPECT_EQ(sp, 7u);
    EXPECT_EQ(q, 0x7FFFu);
    uint32_t ov = 9, rd = 9;
    ASSERT_EQ(dpp_stat_cara_dbg_cnt_mode_get(&dev(), &ov, &rd), DPP_OK);
    EXPECT_EQ(ov, 0u);
    EXPECT_EQ(rd, 1u);
    expect_clean("registers");
}

// No set call precedes these reads, so they return the power-up contents the bed gives: qvos 2 for
// B flow 17, and 1 for both count modes.
TEST_F(CarRegsTest, PowerUpValuesReadBack)
{
    uint32_t qvos = 0;
    ASSERT_EQ(dpp_stat_carb_queue_qvos_get(&dev(), 17, &qvos), DPP_OK);
    EXPECT_EQ(qvos, 2u);
    uint32_t ov = 0, rd = 0;
    ASSERT_EQ(dpp_stat_cara_dbg_cnt_mode_get(&dev(), &ov, &rd), DPP_OK);
    EXPECT_EQ(ov, 1u);
    EXPECT_EQ(rd, 1u);
}

// Each case passes one argument just past its limit. Limits include flow 0x7FFF for A, 4095 for B,
// 1023 for C; mode 2; sp 7; packet size 0x3FFF; level 2. Each call must return 0x1205 and send
// nothing to the agent.
TEST_F(CarRegsTest, OneFieldRangesAreCheckedBeforeTheWrite)
{
    struct Case {
        const char *desc;
        std::function<DPP_STATUS()> call;
    };
    const Case cases[] = {
        {"A qvos flow 0x8000", [&] { return dpp_stat_cara_queue_qvos_set(&dev(), 0x8000, 0); }},
        {"B qvos flow 4096", [&] { return dpp_stat_carb_queue_qvos_set(&dev(), 4096, 0); }},
        {"C qvos flow 1024", [&] { return dpp_stat_carc_queue_qvos_set(&dev(), 1024, 0); }},
        {"qvos mode 3", [&] { return dpp_stat_cara_queue_qvos_set(&dev(), 0, 3); }},
        {"C qvos get flow 1024", [&] {
             uint32_t v = 0;
             return dpp_stat_carc_queue_qvos_get(&dev(), 1024, &v);
         }},
        {"appoint global_en 2", [&] { return dpp_stat_cara_queue_appoint_mode_set(&dev(), 2, 0, 0, 0); }},
        {"appoint sp_en 2", [&] { return dpp_stat_cara_queue_appoint_mode_set(&dev(), 0, 2, 0, 0); }},
        {"appoint sp 8", [&] { return dpp_stat_cara_queue_appoint_mode_set(&dev(), 0, 0, 8, 0); }},
        {"appoint queue 0x8000", [&] { return dpp_stat_cara_queue_appoint_mode_set(&dev(), 0, 0, 0, 0x8000); }},
        {"count overflow mode 2", [&] { return dpp_stat_cara_dbg_cnt_mode_set(&dev(), 2, 0); }},
        {"count read mode 2", [&] { return dpp_stat_cara_dbg_cnt_mode_set(&dev(), 0, 2); }},
        {"levels in use 3", [&] { return dpp_stat_car_en_mode_set(&dev(), 3); }},
        {"A max packet size 0x4000", [&] { return dpp_stat_cara_max_pkt_size_set(&dev(), 0x4000); }},
        {"B max packet size 0x4000", [&] { return dpp_stat_carb_max_pkt_size_set(&dev(), 0x4000); }},
        {"C max packet size 0x4000", [&] { return dpp_stat_carc_max_pkt_size_set(&dev(), 0x4000); }},
        {"max packet size of level 3", [&] { return dpp_stat_car_max_pkt_size_set(&dev(), 3, 1); }},
    };
    for (const Case &c : cases) {
        fresh();
        EXPECT_EQ(c.call(), 0x1205u) << c.desc;
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
    // A null output pointer and a null device both return 0x1201.
    EXPECT_EQ(dpp_stat_car_en_mode_get(&dev(), nullptr), 0x1201u);
    EXPECT_EQ(dpp_stat_car_en_mode_set(nullptr, 0), 0x1201u);
}

// The saved-configuration size: 4 before any initialisation, otherwise 5
// words per binding and a head, plus 140 bytes per profile less 92 per
// packet-mode profile.
TEST_F(CarRegsTest, SavedConfigurationSize)
{
    // g_car_store_data is global state shared with other tests. Its five fields are saved here and
    // put back by restore() before the last checks.
    DPP_CAR_SOFT_RESET_DATA_T &st = g_car_store_data[0];
    const uint32_t saved[5] = {st.is_init, st.car0_pkt_num, st.cara_flow_num, st.carb_flow_num, st.carc_flow_num};
    auto restore = [&] {
        st.is_init = saved[0];
        st.car0_pkt_num = saved[1];
        st.cara_flow_num = saved[2];
        st.carb_flow_num = saved[3];
        st.carc_flow_num = saved[4];
    };

    // With is_init 0 the size is a fixed 4, and a "Not init" line is logged once.
    st.is_init = 0;
    uint32_t size = 0;
    ASSERT_EQ(dpp_stat_car_glb_size_get(&dev(), &size), DPP_OK);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(log_count("Not init!!!\n"), 1u);

    struct Case {
        const char *desc;
        uint32_t a, b, c, k;
        DPP_STATUS want;
        uint32_t size;
    };
    // The expected size is (bindings * 5 + 5) * 4 + 94080 - packet profiles * 92, where 94080 =
    // 140 * 672 profiles. For example, 1+1+1 bindings with 2 packet profiles give 80 + 94080 - 184
    // = 93976. 673 packet profiles is one past the profile count and is refused.
    const Case cases[] = {
        {"empty", 0, 0, 0, 0, DPP_OK, 20 + 94080},
        {"three bindings, two packet profiles", 1, 1, 1, 2, DPP_OK, (3 * 5 + 5) * 4 + 94080 - 2 * 92},
        {"every profile in packet mode", 32768, 4096, 1024, 672, DPP_OK, (37888 * 5 + 5) * 4 + 94080 - 672 * 92},
        {"673 packet profiles", 0, 0, 0, 673, 0x1205, 0},
        {"a sum beyond 32 bits", 0xFFFFFFFF, 1, 0, 0, 0x1205, 0},
        {"a product beyond 32 bits", 0x40000000, 0, 0, 0, 0x1205, 0},
    };
    for (const Case &c : cases) {
        fresh();
        st.is_init = 1;
        st.cara_flow_num = c.a;
        st.carb_flow_num = c.b;
        st.carc_flow_num = c.c;
        st.car0_pkt_num = c.k;
        // A sentinel: a refused call must leave the output untouched, which the else branch
        // checks.
        size = 7;
        EXPECT_EQ(dpp_stat_car_glb_size_get(&dev(), &size), c.want) << c.desc;
        if (c.want == DPP_OK) {
            EXPECT_EQ(size, c.size) << c.desc;
            // A successful call logs the computed size once.
            EXPECT_EQ(log_count("glb_size = " + std::to_string(c.size) + "!!!\n"), 1u) << c.desc;
        } else {
            EXPECT_EQ(size, 7u) << c.desc;
        }
    }
    // Restored before the null-pointer check, so later tests see the saved store.
    restore();
    EXPECT_EQ(dpp_stat_car_glb_size_get(&dev(), nullptr), 0x1201u);
    EXPECT_TRUE(bed().agent_messages().empty());
}

} // namespace
} // namespace car_test
