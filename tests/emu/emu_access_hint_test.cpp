// The MMIO accessors remember the mapping, the PCI function and the adapter
// they found last; whatever changes in between, an access reaches what a
// fresh lookup would, and stray accesses stay violations.
#include "emu_test_util.h"

#include <atomic>
#include <thread>

namespace {

using emu_test::BedTest;
using emu_test::Mapped;
using np_test::kNp;

constexpr uint64_t kDtb4k = 0x6000;
constexpr uint64_t kQ5AddrL = kDtb4k + 0x20 * 5 + 0x4;

class AccessHint : public BedTest {};

// Alternating between the functions of two adapters and between mappings
// that come and go: every access lands at its own function's register file.
TEST_F(AccessHint, AccessesFollowTheirMapping)
{
    // a second adapter (slot 1) with its own PF
    np_emu::PciFunction &other = bed().add_function(1, {});
    Mapped pf_other(other);
    ASSERT_NE(pf_other.base, nullptr);

    struct Step {
        const char *desc;
        const Mapped *m;
        uint16_t slot;
        uint32_t value;
    } steps[] = {
        {"slot 0 PF 0", &pf0, 0, 0x10},
        {"slot 1 PF", &pf_other, 1, 0x11},
        {"slot 0 PF 1", &pf1, 0, 0x12},
        {"slot 0 PF 0 again", &pf0, 0, 0x13},
        {"slot 1 again", &pf_other, 1, 0x14},
    };
    for (const auto &s : steps) {
        s.m->wr(kQ5AddrL, s.value);
        EXPECT_EQ(bed().np_bar_reg(s.slot, kNp + 0x20 * 5 + 0x4), s.value) << s.desc;
        EXPECT_EQ(s.m->rd(kQ5AddrL), s.value) << s.desc;
    }

    // the mapping goes and a new one comes (possibly at the same virtual
    // address): the old address is a stray access, the new one works
    uint8_t *old_base = pf0.base;
    pf0.unmap();
    EXPECT_EQ(vxp_readl(old_base + kQ5AddrL), 0xDADEDADEu);
    expect_one_violation("unmapped or unaligned address", "read through a dropped mapping");
    vxp_writel(1, old_base + kQ5AddrL);
    expect_one_violation("unmapped or unaligned address", "write through a dropped mapping");

    // the same virtual range now maps another function's BAR
    pf0 = Mapped(other);
    ASSERT_NE(pf0.base, nullptr);
    pf0.wr(kQ5AddrL, 0x77);
    EXPECT_EQ(bed().np_bar_reg(1, kNp + 0x20 * 5 + 0x4), 0x77u) << "the new mapping's BAR";
    EXPECT_EQ(bed().np_bar_reg(0, kNp + 0x20 * 5 + 0x4), 0x13u) << "slot 0 untouched";

    // unaligned stays a violation even right after a hit on the mapping
    EXPECT_EQ(vxp_readl(pf0.base + kQ5AddrL + 1), 0xDADEDADEu);
    expect_one_violation("unmapped or unaligned address", "unaligned read");
    pf0.unmap();
    pf_other.unmap();
    pf0 = Mapped(fn(0));
    EXPECT_TRUE(bed().violations().empty());
}

class AccessHintThreads : public BedTest {};

// Threads that each reach their own PF's BAR, while another maps and unmaps
// a third range: every access lands where it was sent.
TEST_F(AccessHintThreads, ThreadsKeepTheirOwnMappings)
{
    std::atomic<bool> stop{false};
    std::atomic<uint32_t> wrong{0};
    std::thread mapper([&] {
        while (!stop.load()) {
            Mapped m(fn(1));
            m.unmap();
        }
    });
    auto worker = [&](const Mapped &m, uint32_t queue) {
        uint64_t off = kDtb4k + 0x20 * queue + 0x4;
        for (uint32_t i = 0; i < 2000; i++) {
            m.wr(off, i);
            if (m.rd(off) != i) {
                wrong++;
            }
        }
    };
    std::thread a([&] { worker(pf0, 7); });
    std::thread b([&] { worker(pf1, 8); });
    a.join();
    b.join();
    stop.store(true);
    mapper.join();
    EXPECT_EQ(wrong.load(), 0u);
    EXPECT_TRUE(bed().violations().empty());
}

} // namespace
