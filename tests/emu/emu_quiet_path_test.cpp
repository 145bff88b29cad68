// With the event log off the emulated adapter takes short paths: MMIO of a
// DTB4K queue register goes straight to the register file through the BAR
// it hit last, DMA accesses reuse the region found last, and a job's DMA
// reads and writes skip the access notes.  Whatever reaches the hardware
// must be the same as on the recorded (general) path: register values,
// reads, table rows, DMA bytes, job records and violations.  Each case runs
// once with recording on and once with it off, and the two are compared.
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "dpp_dtb.h"
#include "emu_test_util.h"

namespace {

using emu_test::BedTest;
using emu_test::Mapped;
using np_test::Bytes;
using np_test::kNp;
using np_test::Load;
using np_test::pack;

constexpr uint64_t kDtb4k = 0x6000;

uint64_t reg_off(uint32_t q, uint32_t r) { return kDtb4k + 0x20 * q + 4 * r; }

// ---- MMIO ----------------------------------------------------------------------------------

struct Access {
    int pf;          // 0 or 1
    uint64_t off;    // BAR offset
    bool write;
    uint32_t value;  // written
};

// what one run of accesses left: the values read, the queue registers and
// the violations
struct MmioOutcome {
    std::vector<uint32_t> reads;
    std::vector<uint32_t> regs;
    std::vector<std::string> violations;
};

class QuietMmio : public BedTest {
protected:
    MmioOutcome run(const std::vector<Access> &seq, bool recording)
    {
        // the same start for both runs: queues 5..7 cleared by the backdoor
        for (uint32_t q = 5; q <= 7; q++) {
            for (uint32_t r = 0; r < 5; r++) {
                bed().set_np_bar_reg(0, kNp + 0x20 * q + 4 * r, r == 3 ? 32 : 0);
            }
        }
        bed().clear_violations();
        bed().set_recording(recording);
        MmioOutcome out;
        for (const Access &a : seq) {
            const Mapped &m = a.pf == 0 ? pf0 : pf1;
            if (a.write) {
                m.wr(a.off, a.value);
            } else {
                out.reads.push_back(m.rd(a.off));
            }
        }
        bed().set_recording(true);
        for (uint32_t q = 5; q <= 7; q++) {
            for (uint32_t r = 0; r < 5; r++) {
                out.regs.push_back(bed().np_bar_reg(0, kNp + 0x20 * q + 4 * r));
            }
        }
        out.violations = bed().violations();
        bed().clear_violations();
        return out;
    }

    void expect_same(const std::vector<Access> &seq, const char *desc)
    {
        MmioOutcome noted = run(seq, true);
        MmioOutcome quiet = run(seq, false);
        EXPECT_EQ(quiet.reads, noted.reads) << desc;
        EXPECT_EQ(quiet.regs, noted.regs) << desc;
        EXPECT_EQ(quiet.violations, noted.violations) << desc;
    }
};

TEST_F(QuietMmio, SameEffectsAsTheNotedPath)
{
    struct Case {
        const char *desc;
        std::vector<Access> seq;
    } cases[] = {
        {"both functions in turn: the cached BAR changes on every access",
         {{0, reg_off(5, 0), true, 0x0A5}, {1, reg_off(5, 1), true, 0x1234}, {0, reg_off(5, 1), false, 0},
          {1, reg_off(5, 0), false, 0}, {1, reg_off(6, 4), true, 0x80000000}, {0, reg_off(6, 4), false, 0}}},
        {"820 is read-only on both paths",
         {{0, reg_off(7, 3), true, 7}, {0, reg_off(7, 3), false, 0}, {1, reg_off(7, 3), false, 0}}},
        {"kick of a disabled queue is ignored, the register keeps the value",
         {{0, reg_off(7, 0), true, 0}, {0, reg_off(7, 1), true, 0x40}, {0, reg_off(7, 2), true, 0x1},
          {0, reg_off(7, 2), false, 0}}},
        {"address high half with bits 31..28 set",
         {{0, reg_off(5, 0), true, 0xF0000001}, {0, reg_off(5, 0), false, 0}}},
        {"stray and unaligned accesses between good ones",
         {{0, reg_off(5, 1), true, 0x11}, {0, 0x6002, false, 0}, {1, 0x6009, true, 5}, {0, 0x7000, false, 0},
          {1, 0x2FFC, true, 1}, {0, 0x6014, false, 0}, {1, 0x100, false, 0}, {0, reg_off(5, 1), false, 0}}},
        {"last queue, last register, then the first",
         {{1, reg_off(127, 4), true, 0xC0000000}, {0, reg_off(127, 4), false, 0}, {0, reg_off(0, 0), false, 0}}},
    };
    for (const auto &c : cases) {
        expect_same(c.seq, c.desc);
    }
}

// A read override must win on the quiet path too: it is not taken then.
TEST_F(QuietMmio, ReadOverridesBypassTheQuietPath)
{
    bed().set_recording(false);
    uint64_t free_count = reg_off(3, 3);
    EXPECT_EQ(pf0.rd(free_count), 32u);
    bed().set_mmio_read_override_at(free_count, 0x1E);
    EXPECT_EQ(pf0.rd(free_count), 0x1Eu) << "per offset";
    EXPECT_EQ(pf1.rd(free_count), 0x1Eu) << "any function";
    bed().clear_mmio_read_overrides();
    bed().set_mmio_read_override(true);
    EXPECT_EQ(pf0.rd(free_count), 0xDADEDADEu) << "every read";
    bed().clear_mmio_read_overrides();
    EXPECT_EQ(pf0.rd(free_count), 32u);
    bed().set_recording(true);
    EXPECT_TRUE(bed().violations().empty());
}

// A BAR that moves after it was hit is not reached through the old hit.
using QuietBar = emu_test::NoAdapter;

TEST_F(QuietBar, MovedBarIsNotReachedThroughTheCachedHit)
{
    for (bool recording : {true, false}) {
        np_emu::Bed bed;
        bed.set_recording(recording);
        np_emu::PciFunction &a = bed.add_function(0, {0, 0});
        Mapped m(a);
        ASSERT_NE(m.base, nullptr);
        m.wr(reg_off(4, 1), 0x77);
        EXPECT_EQ(m.rd(reg_off(4, 1)), 0x77u);
        a.set_bar_zero();
        EXPECT_EQ(m.rd(reg_off(4, 1)), 0xDADEDADEu) << recording;
        m.wr(reg_off(4, 1), 0x88);
        auto v = bed.violations();
        ASSERT_EQ(v.size(), 2u) << recording;
        EXPECT_NE(v[0].find("MMIO read at 0xf0006084 outside every BAR"), std::string::npos) << v[0];
        EXPECT_NE(v[1].find("MMIO write at 0xf0006084 outside every BAR"), std::string::npos) << v[1];
        EXPECT_EQ(bed.np_bar_reg(0, kNp + 0x20 * 4 + 4), 0x77u) << "the lost write changed nothing";
        // the mapping is the module's to drop; the bed no longer knows the BAR
        m.unmap();
        bed.clear_violations();
        (void)bed.teardown_check();
        bed.clear_violations();
    }
}

// ---- DMA regions -----------------------------------------------------------------------------

TEST_F(BedTest, FreedDmaRegionIsNotFoundThroughTheLastHit)
{
    for (bool recording : {true, false}) {
        bed().set_recording(recording);
        uint64_t bus_a = 0, bus_b = 0;
        void *a = vxp_dma_alloc_coherent(fn(0).dev(), 256, &bus_a);
        void *b = vxp_dma_alloc_coherent(fn(0).dev(), 256, &bus_b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(bed().dma_peek(0, bus_a + 16, 16).size(), 16u);   // region a is the last hit
        EXPECT_EQ(bed().dma_peek(0, bus_b, 256).size(), 256u);      // then b
        EXPECT_EQ(bed().dma_peek(0, bus_b, 257).size(), 0u) << "one byte beyond the region";
        EXPECT_EQ(bed().dma_peek(0, bus_a, 16).size(), 16u);
        vxp_dma_free_coherent(fn(0).dev(), 256, a, bus_a);
        EXPECT_EQ(bed().dma_peek(0, bus_a, 16).size(), 0u) << "freed after it was the last hit; " << recording;
        EXPECT_EQ(bed().dma_peek(0, bus_b + 8, 8).size(), 8u);
        vxp_dma_free_coherent(fn(0).dev(), 256, b, bus_b);
        EXPECT_EQ(bed().dma_peek(0, bus_b + 8, 8).size(), 0u) << recording;
    }
    bed().set_recording(true);
    EXPECT_TRUE(bed().violations().empty());
}

// ---- DTB jobs through the module ------------------------------------------------------------

constexpr uint32_t kRow = 0x5100;

// eRAM 64-bit write of the upper half of a row: valid 127, data_mode
// 123..122 = 1, cpu_wr 121, addr 113..88 (in bits), data 63..0.
Bytes eram64_write(uint32_t row, uint32_t hi, uint32_t lo)
{
    return pack(
        {{127, 1, 1}, {123, 2, 1}, {121, 1, 1}, {113, 26, uint64_t{row} * 128 + 64}, {63, 32, hi}, {31, 32, lo}});
}

// what one write left on the adapter
struct JobOutcome {
    DPP_STATUS rc = 0;
    Bytes row;
    std::vector<np_emu::DtbJob> jobs;   // recorded-only fields cleared
    std::vector<Bytes> elements;        // each job's element after the write
    size_t violations = 0;
};

class QuietDtb : public np_test::Fixture {
protected:
    QuietDtb() : Fixture({.load = Load::device, .slots = 1, .pfs = 1, .dtb_manager = true, .queue = true}) {}

    JobOutcome run(bool recording, const std::function<void()> &arm)
    {
        bed().set_eram_row(0, kRow, Bytes(16, 0));
        bed().clear_dtb_jobs(0);
        bed().set_recording(recording);
        arm();
        Bytes blk = eram64_write(kRow, 0x01234567, 0x89ABCDEF);
        uint32_t e = 0;
        JobOutcome out;
        out.rc = dpp_dtb_write_down_table_data(&dev(), queue(), static_cast<uint32_t>(blk.size()), blk.data(), &e);
        bed().set_recording(true);
        bed().clear_faults();
        out.row = bed().eram_row(0, kRow);
        for (np_emu::DtbJob j : bed().dtb_jobs(0)) {
            out.elements.push_back(bed().dma_peek(0, j.element, 16 + 16 * j.units));
            j.element_at_kick.clear();
            j.commands.clear();
            out.jobs.push_back(j);
        }
        out.violations = bed().violations().size();
        bed().clear_violations();
        return out;
    }

    void expect_same(const char *desc, const std::function<void()> &arm)
    {
        JobOutcome noted = run(true, arm);
        JobOutcome quiet = run(false, arm);
        EXPECT_EQ(quiet.rc, noted.rc) << desc;
        EXPECT_EQ(quiet.row, noted.row) << desc;
        EXPECT_EQ(quiet.violations, noted.violations) << desc;
        ASSERT_EQ(quiet.jobs.size(), noted.jobs.size()) << desc;
        for (size_t i = 0; i < quiet.jobs.size(); i++) {
            const np_emu::DtbJob &a = quiet.jobs[i], &b = noted.jobs[i];
            EXPECT_EQ(a.queue, b.queue) << desc;
            EXPECT_EQ(a.up, b.up) << desc;
            EXPECT_EQ(a.int_en, b.int_en) << desc;
            EXPECT_EQ(a.units, b.units) << desc;
            EXPECT_EQ(a.ack_at_kick, b.ack_at_kick) << desc;
            EXPECT_EQ(a.state, b.state) << desc;
            EXPECT_EQ(a.completion, b.completion) << desc;
            EXPECT_EQ(quiet.elements[i], noted.elements[i]) << desc << ": element bytes of job " << i;
        }
    }
};

TEST_F(QuietDtb, SameEffectsAsTheNotedPath)
{
    using Ch = np_emu::DtbChannel;
    struct Case {
        const char *desc;
        std::function<void(np_emu::Bed &, uint32_t)> arm;
    } cases[] = {
        {"plain write", [](np_emu::Bed &, uint32_t) {}},
        {"element read faults once (the fault takes the general path)",
         [](np_emu::Bed &b, uint32_t) { b.fail_dma_access(0, Ch::rd_table, 1); }},
        {"completion write faults once", [](np_emu::Bed &b, uint32_t) { b.fail_dma_access(0, Ch::wr_ctrl, 1); }},
        {"completion status forced", [](np_emu::Bed &b, uint32_t q) { b.force_dtb_status(0, q, 0, 0x02); }},
        {"kick lost", [](np_emu::Bed &b, uint32_t q) { b.drop_dtb_kicks(0, q, 1); }},
    };
    for (const auto &c : cases) {
        expect_same(c.desc, [&] { c.arm(bed(), queue()); });
        bed().clear_faults();
    }
}

// ---- threads ----------------------------------------------------------------------------------

// Callers on two functions of one adapter, with the event log off: the
// cached BAR hit and the register file are shared state under the bed
// mutex.  Each caller keeps its own queue's registers; nothing strays.
class QuietPathThreads : public BedTest {};

TEST_F(QuietPathThreads, CallersOnTwoFunctionsKeepTheirRegisters)
{
    bed().set_recording(false);
    constexpr int kRounds = 2000;
    std::atomic<int> wrong{0};
    auto caller = [&](const Mapped &m, uint32_t q) {
        for (int i = 0; i < kRounds; i++) {
            uint32_t v = (q << 16) | static_cast<uint32_t>(i);
            m.wr(reg_off(q, 1), v);
            if (m.rd(reg_off(q, 1)) != v || m.rd(reg_off(q, 3)) != 32) {
                wrong++;
            }
        }
    };
    std::thread t0(caller, std::cref(pf0), 20u);
    std::thread t1(caller, std::cref(pf1), 21u);
    caller(pf0, 22);
    t0.join();
    t1.join();
    bed().set_recording(true);
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(bed().np_bar_reg(0, kNp + 0x20 * 21 + 4), (21u << 16) | (kRounds - 1));
    EXPECT_TRUE(bed().violations().empty());
}

} // namespace
