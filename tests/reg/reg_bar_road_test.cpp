// The short road of one-word BAR rows (the DTB queue registers of every
// element issue): the same word at the same BAR offset as the catalogue
// path, the same record read back, and the catalogue path's checks and
// lines for whatever the short road does not take.
#include <cstring>

#include "reg_test_util.h"

namespace {

using np_emu::EventKind;
using np_test::events_of;
using np_test::kWindow;
using np_test::log_count;
using reg_test::RegTest;

constexpr uint32_t kSentinel = 0xEEEEEEEEu;

struct BarAccess {
    uint64_t off;
    uint32_t value;
};

class RegBarRoad : public RegTest {
protected:
    // the one BAR write of `rc`'s access, after checking there was exactly one
    BarAccess only_write(const char *desc)
    {
        auto w = events_of(bed(), EventKind::mmio_write);
        EXPECT_EQ(w.size(), 1u) << desc;
        return w.empty() ? BarAccess{0, 0} : BarAccess{w[0].addr, w[0].value};
    }
};

TEST_F(RegBarRoad, SameWordAndRecordAsTheCatalogue)
{
    struct Case {
        const char *desc;
        uint32_t reg_no, queue;
        std::vector<uint32_t> record;
    } cases[] = {
        {"817 high address", 817, 3, {0x0ABCDEF1}},
        {"818 low address, last queue", 818, 127, {0xFEDCBA98}},
        {"818 all ones", 818, 0, {0xFFFFFFFF}},
        {"819 up, interrupt, 0x3FF units (queue not enabled: no kick)", 819, 5, {1, 1, 0x3FF}},
        {"819 values wider than their fields are cut", 819, 5, {3, 2, 0x7FF}},
        {"820 is read-only: the write is ignored", 820, 64, {0x3F}},
        {"821 all seven fields", 821, 9, {1, 1, 5, 0xAB, 0x0A, 1, 0}},
        {"821 every field too wide", 821, 10, {3, 3, 0x1F, 0x1FF, 0xFF, 0xF, 3}},
    };
    for (const auto &c : cases) {
        bed().clear_events();
        ASSERT_EQ(dpp_reg_write(&dev(), c.reg_no, 0, c.queue, c.record.data()), DPP_OK) << c.desc;
        BarAccess slow = only_write(c.desc);
        std::vector<uint32_t> slow_rec(c.record.size(), kSentinel);
        ASSERT_EQ(dpp_reg_read(&dev(), c.reg_no, 0, c.queue, slow_rec.data()), DPP_OK) << c.desc;

        std::vector<uint32_t> zero(c.record.size(), 0);
        ASSERT_EQ(dpp_reg_write(&dev(), c.reg_no, 0, c.queue, zero.data()), DPP_OK) << c.desc;
        bed().clear_events();
        ASSERT_EQ(dpp_reg_bar_write(&dev(), c.reg_no, c.queue, c.record.data()), DPP_OK) << c.desc;
        BarAccess fast = only_write(c.desc);
        EXPECT_EQ(fast.off, slow.off) << c.desc;
        EXPECT_EQ(fast.value, slow.value) << c.desc;

        bed().clear_events();
        std::vector<uint32_t> fast_rec(c.record.size(), kSentinel);
        ASSERT_EQ(dpp_reg_bar_read(&dev(), c.reg_no, c.queue, fast_rec.data()), DPP_OK) << c.desc;
        EXPECT_EQ(fast_rec, slow_rec) << c.desc;
        auto reads = events_of(bed(), EventKind::mmio_read);
        ASSERT_EQ(reads.size(), 1u) << c.desc;
        EXPECT_EQ(reads[0].addr, kWindow + 32 * c.queue + 4 * (c.reg_no - 817)) << c.desc;
    }
    EXPECT_TRUE(bed().agent_messages().empty());
}

// What the short road does not take goes the catalogue way: the same
// status and the same line, and nothing reaches the BAR on a refusal.
TEST_F(RegBarRoad, OtherAccessesTakeTheCatalogueWay)
{
    uint32_t rec[8] = {};
    DPP_DEV_T bad = dev();
    bad.device_id = 2;
    struct Case {
        const char *desc;
        DPP_STATUS rc, want;
        const char *line;
    } cases[] = {
        {"write, queue 128", dpp_reg_bar_write(&dev(), 819, 128, rec), VEXA_RC_VALUE_INVALID,
         "reg n_offset is out of range, reg_no:819, n:128, size:128"},
        {"read, queue 200", dpp_reg_bar_read(&dev(), 821, 200, rec), VEXA_RC_VALUE_INVALID,
         "reg n_offset is out of range, reg_no:821, n:200, size:128"},
        {"write, null record", dpp_reg_bar_write(&dev(), 819, 0, nullptr), VEXA_RC_POINT_NULL, nullptr},
        {"write, null handle", dpp_reg_bar_write(nullptr, 819, 0, rec), VEXA_RC_POINT_NULL, nullptr},
        {"read, device 2", dpp_reg_bar_read(&bad, 820, 0, rec), VEXA_RC_VALUE_INVALID,
         "[Error:VALUE[0x2] INVALID] [max=0x1] ! FUNCTION :dpp_reg_read !"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.rc, c.want) << c.desc;
        if (c.line != nullptr) {
            EXPECT_EQ(log_count(c.line), 1u) << c.desc;
        }
    }
    EXPECT_EQ(log_count("[Error:POINT NULL] ! FUNCTION : dpp_reg_write!"), 2u) << "null record and null handle";
    expect_no_access("refusals");

    // a firmware row is written as a REG message, as dpp_reg_write does
    uint32_t word = 1u << 3;
    ASSERT_EQ(dpp_reg_bar_write(&dev(), 4140, 0, &word), DPP_OK);
    EXPECT_EQ(bed().agent_messages().size(), 1u);
    EXPECT_TRUE(events_of(bed(), EventKind::mmio_write).empty());
}

} // namespace
