// The statistics engine's side: its window registers as the module reads
// them, the indirect counter read's argument checks, and the counter
// preload of the emulated adapter laid out as the counter formats say.
#include "stat_test_util.h"

#include "dpp_stat_cfg.h"

namespace {

using namespace stat_test;

class StatCfg : public StatBed {};

TEST_F(StatCfg, WindowRegisters)
{
    uint32_t depth = 0, base = 0;
    ASSERT_EQ(dpp_stat_ppu_eram_depth_get(&dev(0), &depth), DPP_OK);
    ASSERT_EQ(dpp_stat_ppu_eram_baddr_get(&dev(0), &base), DPP_OK);
    EXPECT_EQ(depth, 0xE000u) << "power-up";
    EXPECT_EQ(base, 0x68000u);
    bed().set_stat_ppu_window(0, 0x12345, 0x777);
    ASSERT_EQ(dpp_stat_ppu_eram_depth_get(&dev(0), &depth), DPP_OK);
    ASSERT_EQ(dpp_stat_ppu_eram_baddr_get(&dev(0), &base), DPP_OK);
    EXPECT_EQ(depth, 0x777u);
    EXPECT_EQ(base, 0x12345u);
    // what was asked: reads of registers 801 and 800 at their addresses
    auto acc = reg_accesses(bed());
    ASSERT_GE(acc.size(), 2u);
    EXPECT_EQ(acc[acc.size() - 2].reg_no, 801u);
    EXPECT_EQ(acc[acc.size() - 2].addr, 0x200044u);
    EXPECT_EQ(acc.back().reg_no, 800u);
    EXPECT_EQ(acc.back().addr, 0x200040u);
    EXPECT_EQ(acc.back().oper, kOperRd);

    EXPECT_EQ(dpp_stat_ppu_eram_depth_get(&dev(0), nullptr), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_stat_ppu_eram_baddr_get(nullptr, &base), DPP_NP_RC_POINT_NULL);
}

TEST_F(StatCfg, IndirectReadArguments)
{
    uint32_t data[4] = {1, 2, 3, 4};
    size_t before = device_accesses();
    DPP_DEV_T bad = dev(0);
    bad.device_id = 2;
    struct Case {
        const char *desc;
        DPP_STATUS rc;
    };
    const Case cases[] = {
        {"width 2", dpp_stat_ppu_cnt_get(&dev(0), static_cast<STAT_CNT_MODE_E>(2), 0, 1, data)},
        {"clear mode 2", dpp_stat_ppu_cnt_get(&dev(0), STAT_64_MODE, 0, 2, data)},
        {"device 2", dpp_stat_ppu_cnt_get(&bad, STAT_64_MODE, 0, 1, data)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.rc, DPP_NP_RC_VALUE_INVALID) << c.desc;
    }
    EXPECT_EQ(dpp_stat_ppu_cnt_get(&dev(0), STAT_64_MODE, 0, 1, nullptr), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_stat_ppu_cnt_get(nullptr, STAT_64_MODE, 0, 1, data), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(device_accesses(), before);
    EXPECT_EQ(data[0], 1u);

    // a read that keeps the counter
    ASSERT_TRUE(bed().set_counter128(0, 4, {0x0000000A0000000Bull, 0x0000000C0000000Dull}));
    ASSERT_EQ(dpp_stat_ppu_cnt_get(&dev(0), STAT_128_MODE, 4, STAT_RD_CLR_MODE_UNCLR, data), DPP_OK);
    EXPECT_EQ(std::vector<uint32_t>(data, data + 4), (std::vector<uint32_t>{0xA, 0xB, 0xC, 0xD}));
    EXPECT_EQ(bed().counter128(0, 4).packets, 0x0000000A0000000Bull);
}

// Where the bed puts a counter: 64-bit counter i in half i % 2 of row i / 2
// (even: bytes 8..15), 128-bit counter i in row i (packets in bytes 0..7);
// big-endian.
TEST(StatPreload, LaidOutAsTheFormatsSay)
{
    np_emu::Bed bed;
    ASSERT_TRUE(bed.set_counter64(0, 66, 0x0102030405060708ull));
    ASSERT_TRUE(bed.set_counter64(0, 67, 0x1112131415161718ull));
    std::vector<uint8_t> want = {0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08};
    EXPECT_EQ(bed.eram_row(0, 0x68000 + 33), want);
    EXPECT_EQ(bed.counter64(0, 66), 0x0102030405060708ull);
    ASSERT_TRUE(bed.set_counter128(0, 0xDFFF, {0x2122232425262728ull, 0x3132333435363738ull}));
    want = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38};
    EXPECT_EQ(bed.eram_row(0, 0x75FFF), want);
    EXPECT_EQ(bed.counter64(0, 0x1BFFF), 0x2122232425262728ull) << "the same row in the other unit";
    EXPECT_FALSE(bed.set_counter64(0, 0x1C000, 1));
    EXPECT_FALSE(bed.set_counter128(0, 0xE000, {}));
    EXPECT_EQ(bed.counter64(0, 0x1C000), 0u);
    EXPECT_EQ(bed.eram_row(0, 0x76000), std::vector<uint8_t>(16, 0));
    EXPECT_TRUE(bed.violations().empty());
}

} // namespace
