// BAR 0: the DTB4K per-queue register file and the accesses that do not
// belong there.
#include "emu_test_util.h"

namespace {

using emu_test::BedTest;
using np_test::kNp;

// BAR 0 offset of the per-queue file. Queue q occupies 0x20 bytes from kDtb4k + 0x20 * q, mirrored
// at kNp plus the same offset on the firmware side.
constexpr uint64_t kDtb4k = 0x6000;

TEST_F(BedTest, QueueRegisterFileThroughTheBar)
{
    struct Case {
        const char *desc;
        uint32_t queue;
        uint32_t off;     // within the queue's block
        uint32_t value;
        // want differs from value only for the read-only row 820, which keeps its reset value 32.
        uint32_t want;    // read back
    } cases[] = {
        {"817 addr_h", 5, 0x0, 0x0ABCDEF1, 0x0ABCDEF1},
        {"818 addr_l", 5, 0x4, 0xFEDCBA98, 0xFEDCBA98},
        {"819 len", 5, 0x8, 0x40000020, 0x40000020},
        {"820 is read-only, reset 32", 5, 0xC, 7, 32},
        {"821 epid/func", 5, 0x10, 0xC1000020, 0xC1000020},
        {"last queue 821", 127, 0x10, 0x80000000, 0x80000000},
        {"first queue 818", 0, 0x4, 0x1, 0x1},
    };
    for (const auto &c : cases) {
        // For queue 5 at offset 0x8, this is 0x6000 + 0xA0 + 0x8 = 0x60A8. The event-log check
        // below looks for that write.
        uint64_t off = kDtb4k + 0x20 * c.queue + c.off;
        pf0.wr(off, c.value);
        EXPECT_EQ(pf0.rd(off), c.want) << c.desc;
        // one register file per adapter: the other PF and the backdoor see it
        EXPECT_EQ(pf1.rd(off), c.want) << c.desc;
        EXPECT_EQ(bed().np_bar_reg(0, kNp + 0x20 * c.queue + c.off), c.want) << c.desc;
    }
    EXPECT_EQ(bed().np_bar_reg(0, kNp + 0x20 * 9 + 0xC), 32u) << "untouched 820";
    EXPECT_EQ(bed().np_bar_reg(1, kNp + 0x20 * 5 + 0x8), 0u) << "another slot is untouched";
    EXPECT_TRUE(bed().violations().empty());

    // every access is logged with its BAR offset and value
    auto ev = bed().events();
    bool seen = false;
    for (const auto &e : ev) {
        // kDtb4k + 0xA8 is queue 5's row 819, which the third row wrote with 0x40000020.
        seen = seen || (e.kind == np_emu::EventKind::mmio_write && e.addr == kDtb4k + 0xA8 && e.value == 0x40000020);
    }
    EXPECT_TRUE(seen);
}

TEST_F(BedTest, StrayAccessesAreViolations)
{
    struct Case {
        const char *desc;
        uint64_t off;
        bool write;
        uint32_t want_read;
        const char *needle;
    } cases[] = {
        {"read in window 1", 0x7000, false, 0, "unexpected window 1"},
        {"write in window 9", 0xFFFC, true, 0, "unexpected window 9"},
        {"read in the message window", 0x2000, false, 0, "message window"},
        {"write in the message window", 0x2FFC, true, 0, "message window"},
        {"unaligned read", 0x6002, false, 0xDADEDADE, "unaligned"},
        {"unaligned write", 0x6009, true, 0, "unaligned"},
        {"read below the windows", 0x100, false, 0xDADEDADE, "nothing there"},
        {"read of a hole in a queue block", 0x6014, false, 0, "unassigned DTB4K"},
    };
    for (const auto &c : cases) {
        if (c.write) {
            pf0.wr(c.off, 0x5A5A5A5A);
        } else {
            EXPECT_EQ(pf0.rd(c.off), c.want_read) << c.desc;
        }
        expect_one_violation(c.needle, c.desc);
    }
    // a stray write changed no queue register
    EXPECT_EQ(bed().np_bar_reg(0, kNp + 0x8), 0u);
    EXPECT_EQ(bed().np_bar_reg(0, kNp + 0xC), 32u);
}

TEST_F(BedTest, ReadOverride)
{
    // Row 820 of queue 3, which reads 32 unless overridden.
    uint64_t free_count = kDtb4k + 0x20 * 3 + 0xC;
    // The global override returns 0xDADEDADE for every read. The per-address override returns its
    // value only at that address, and clearing it restores the register file.
    bed().set_mmio_read_override(true);
    EXPECT_EQ(pf0.rd(free_count), 0xDADEDADEu);
    bed().set_mmio_read_override(false);
    EXPECT_EQ(pf0.rd(free_count), 32u);
    bed().set_mmio_read_override_at(free_count, 0x1E);
    EXPECT_EQ(pf0.rd(free_count), 0x1Eu);
    EXPECT_EQ(pf0.rd(free_count + 0x20), 32u) << "other queues unaffected";
    bed().clear_mmio_read_overrides();
    EXPECT_EQ(pf0.rd(free_count), 32u);
    EXPECT_TRUE(bed().violations().empty());
}

} // namespace
