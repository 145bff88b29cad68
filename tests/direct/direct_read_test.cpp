// Direct-table reads and dumps: entries cut out of rows preset in the
// emulated memories (expected words taken from the row bytes by the row
// format), the dump commands the NP was given, whole-table dumps through a
// registered buffer, and failures on the way.
#include "direct_test_util.h"

namespace {

using namespace direct_test;
using Mode = np_emu::DtbTiming::Mode;

class DirectRead : public Direct {
protected:
    // The one dump command of the last up job, and where it wrote.
    Bytes last_dump_cmd() const
    {
        // Scans from the newest job back, so the first up job met is the latest dump. Bytes 16..31
        // of its element at the kick hold the dump command, past the first 16 bytes as in
        // payload(). With no up job this returns an empty vector, which never matches an expected
        // command.
        auto all = jobs();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->up) {
                return Bytes(it->element_at_kick.begin() + 16, it->element_at_kick.begin() + 32);
            }
        }
        return {};
    }
    // The tests expect a single-entry dump to name this address + 16 as its destination; 0 stands
    // for no up job.
    uint64_t last_up_element() const
    {
        auto all = jobs();
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->up) {
                return it->element;
            }
        }
        return 0;
    }
    // Counting before and after a call shows a read issued exactly one dump, and a refusal none.
    size_t up_jobs() const
    {
        size_t n = 0;
        for (const auto &j : jobs()) {
            n += j.up ? 1 : 0;
        }
        return n;
    }
    // Every up element free (ack word 0 bits 31..8 zero).
    bool up_ring_free() const
    {
        // Reads the first 4 bytes of each of the 32 up elements as a big-endian word. A short read
        // or any set bit in 31..8 counts as not free, so a read that kept its element fails the
        // check.
        for (uint32_t e = 0; e < 32; e++) {
            Bytes ack = bed().dma_peek(0, block().dma_phy_addr + kUpRingOffset + uint64_t{e} * kItemSize, 4);
            if (ack.size() != 4 || (be32(ack, 0) & 0xFFFFFF00u) != 0) {
                return false;
            }
        }
        return true;
    }
};

// Rows 0..7 of a table at row 0x200, each a distinct pattern; row 1 has
// bit 2 set and bit 1 clear, bit 127 set.
constexpr uint32_t kBase = 0x200;

Bytes table_row(uint32_t r)
{
    // The seed 0x50 + 16 r gives each of rows 0..7 its own bytes.
    Bytes b = pattern(16, static_cast<uint8_t>(0x50 + 16 * r));
    if (r == 1) {
        // For 1-bit entries 128..135 of row 1, only entry 130 reads 1.
        b[15] = 0x04;   // bits 7..0: only bit 2
        b[0] |= 0x80;   // bit 127
    }
    return b;
}

TEST_F(DirectRead, EntriesByWidthComeOutOfTheirRow)
{
    // The rows are preset straight into the emulated eRAM, so the expected words come from these
    // bytes and not from a write through the module.
    for (uint32_t r = 0; r < 8; r++) {
        ASSERT_TRUE(bed().set_eram_row(0, kBase + r, table_row(r)));
    }
    struct Case {
        const char *desc;
        uint32_t mode;
        uint32_t index;
        uint32_t row;    // table row the dump must name
        Words want;      // from the row bytes
    };
    const Bytes r1 = table_row(1);
    const Bytes r5 = table_row(5);
    // Entry 3 of a 64-bit table is row 3 >> 1 = 1 and odd, so it lies in bytes 0..7. Entry 166 of
    // a 1-bit table is row 1, bit 166 & 127 = 38, so byte 15 - 4 = 11, bit 6.
    const Case cases[] = {
        {"64-bit entry 3: bits 127..64 of row 1", kTbl64b, 3, 1, {be32(r1, 0), be32(r1, 4)}},
        {"64-bit entry 2: bits 63..0 of row 1", kTbl64b, 2, 1, {be32(r1, 8), be32(r1, 12)}},
        {"1-bit entry 130: bit 2 of row 1", kTbl1b, 130, 1, {1}},
        {"1-bit entry 129: bit 1 of row 1", kTbl1b, 129, 1, {0}},
        {"1-bit entry 255: bit 127 of row 1", kTbl1b, 255, 1, {1}},
        {"1-bit entry 166: bit 38 of row 1", kTbl1b, 166, 1, {(r1[15 - 38 / 8] >> (38 % 8)) & 1u}},
        {"128-bit entry 5: row 5", kTbl128b, 5, 5, {be32(r5, 0), be32(r5, 4), be32(r5, 8), be32(r5, 12)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // SDT 11 is rewritten per case with that case's mode; a depth of 1024 covers every index
        // used.
        sdt_eram(11, c.mode, kBase, 1024);
        // The raw read takes base and mode as arguments, while the SDT read takes them from SDT
        // 11. Both must give the same words and the same dump command.
        for (bool raw : {false, true}) {
            SCOPED_TRACE(raw ? "raw read" : "SDT read");
            // Words past the entry's width, 2 for 64-bit and 1 for 1-bit, must keep 0xDEAD.
            uint32_t out[4] = {0xDEAD, 0xDEAD, 0xDEAD, 0xDEAD};
            size_t before = up_jobs();
            if (raw) {
                ASSERT_EQ(dpp_dtb_eram_stat_data_get(&dev(), queue(), kBase, c.mode, c.index, out), DPP_OK);
            } else {
                DPP_DTB_ERAM_ENTRY_INFO_T entry = {c.index, out};
                ASSERT_EQ(dpp_dtb_eram_data_get(&dev(), queue(), 11, &entry), DPP_OK);
            }
            EXPECT_EQ(Words(out, out + c.want.size()), c.want);
            for (size_t w = c.want.size(); w < 4; w++) {
                EXPECT_EQ(out[w], 0xDEADu) << "word " << w << " is not the caller's";
            }
            EXPECT_EQ(up_jobs(), before + 1);
            // The dump names the single row kBase + row, with a destination 16 bytes into the up
            // element.
            EXPECT_EQ(last_dump_cmd(), eram_dump_cmd(kBase + c.row, 1, last_up_element() + 16))
                << "one row, into the element";
        }
    }
    // the read only reads: the row is as it was
    EXPECT_EQ(bed().eram_row(0, kBase + 1), table_row(1));
    // Each read must give its up element back once the data is taken.
    EXPECT_TRUE(up_ring_free());
}

TEST_F(DirectRead, DdrEntriesByWidthComeOutOfTheirRow)
{
    // With base 3 the table's row r is 512-bit row 3 * 1024 + r, and each row is 64 bytes.
    const uint32_t base = 3;
    for (uint32_t r = 0; r < 4; r++) {
        ASSERT_TRUE(bed().set_ddr_row(0, base * 1024 + r, pattern(64, static_cast<uint8_t>(0x90 + r))));
    }
    struct Case {
        const char *desc;
        uint32_t rw_len;
        uint32_t index;
        uint32_t row;      // table row
        uint32_t byte;     // where the entry starts in it
        uint32_t bytes;
    };
    // rw_len 0 puts four 128-bit entries in a row, so entry 5 is row 1 at byte 16 and entry 12 is
    // row 3 at byte 0. rw_len 1 puts two in a row, so entry 3 is row 1 at byte 32.
    const Case cases[] = {
        {"128-bit entry 5: row 1, bytes 16..31", 0, 5, 1, 16, 16},
        {"128-bit entry 12: row 3, bytes 0..15", 0, 12, 3, 0, 16},
        {"256-bit entry 3: row 1, bytes 32..63", 1, 3, 1, 32, 32},
        {"512-bit entry 2: row 2", 2, 2, 2, 0, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        sdt_ddr(12, base, c.rw_len);
        Words out(16, 0xDEAD);
        DPP_DTB_DDR_ENTRY_INFO_T entry = {c.index, out.data()};
        ASSERT_EQ(dpp_dtb_ddr_data_get(&dev(), queue(), 12, &entry), DPP_OK);
        Bytes row = pattern(64, static_cast<uint8_t>(0x90 + c.row));
        // Only bytes / 4 words are filled, as big-endian words of the row starting at the entry's
        // byte; the rest keep 0xDEAD.
        for (uint32_t w = 0; w < 16; w++) {
            EXPECT_EQ(out[w], w < c.bytes / 4 ? be32(row, c.byte + 4 * w) : 0xDEADu) << "word " << w;
        }
        EXPECT_EQ(last_dump_cmd(), ddr_dump_cmd(base * 1024 + c.row, 1, last_up_element() + 16));
    }
    // rw_len 3 is refused with 0x1205.
    sdt_ddr(12, base, 3);
    uint32_t out[16] = {};
    DPP_DTB_DDR_ENTRY_INFO_T entry = {0, out};
    EXPECT_EQ(dpp_dtb_ddr_data_get(&dev(), queue(), 12, &entry), 0x1205u) << "a DDR table has no 384-bit entries";
    sdt_ddr(12, 0xFFFFF, 0);
    // 0xFFFFF * 1024 = 0x3FFFFC00, and adding row 1023 gives 0x3FFFFFFF, which still fits the
    // dump's 30-bit base field.
    entry.index = 4 * 1023;   // row 0xFFFFF * 1024 + 1023, the last row a dump can name
    EXPECT_EQ(dpp_dtb_ddr_data_get(&dev(), queue(), 12, &entry), DPP_OK);
    EXPECT_EQ(last_dump_cmd(), ddr_dump_cmd(0x3FFFFFFF, 1, last_up_element() + 16));
    // Index 4096 is row 1024, and 0x3FFFFC00 + 1024 = 0x40000000 needs 31 bits, so it is refused.
    entry.index = 4 * 1024;
    EXPECT_EQ(dpp_dtb_ddr_data_get(&dev(), queue(), 12, &entry), 0x1205u) << "a row past the dump's field";
}

TEST_F(DirectRead, ReadsRefused)
{
    // SDT 14 holds 64-bit entries from row 0x7FFF0, so entry 32 is row 0x7FFF0 + 16 = 0x80000.
    sdt_eram(13, kTbl64b, kBase, 0);
    sdt_eram(14, kTbl64b, 0x7FFF0, 64);
    sdt_eram(15, 1 /* 32-bit */, kBase, 64);
    uint32_t out[4] = {7, 7, 7, 7};
    DPP_DTB_ERAM_ENTRY_INFO_T e0 = {0, out};
    DPP_DTB_ERAM_ENTRY_INFO_T e_past = {32, out};   // row 0x7FFF0 + 16: past the memory
    DPP_DTB_ERAM_ENTRY_INFO_T no_data = {0, nullptr};
    DPP_DTB_DDR_ENTRY_INFO_T ddr = {0, out};
    struct Case {
        const char *desc;
        DPP_STATUS got;
        DPP_STATUS want;
    };
    // Every call runs while the array is built, in order, before any check. Every case shares the
    // one out buffer.
    const Case cases[] = {
        {"depth 0", dpp_dtb_eram_data_get(&dev(), queue(), 13, &e0), 0x1205},
        {"a row past the memory", dpp_dtb_eram_data_get(&dev(), queue(), 14, &e_past), 0x1205},
        {"32-bit table: nothing read", dpp_dtb_eram_data_get(&dev(), queue(), 15, &e0), DPP_OK},
        {"never-written SDT", dpp_dtb_eram_data_get(&dev(), queue(), 16, &e0), 1},
        {"no data buffer", dpp_dtb_eram_data_get(&dev(), queue(), 14, &no_data), 0x1201},
        {"raw: base past the memory", dpp_dtb_eram_stat_data_get(&dev(), queue(), 0x80000, kTbl64b, 0, out), 0x1205},
        {"raw: row past the memory", dpp_dtb_eram_stat_data_get(&dev(), queue(), 0x7FFFF, kTbl128b, 1, out), 0x1205},
        {"raw: 8-bit mode: nothing read", dpp_dtb_eram_stat_data_get(&dev(), queue(), 0, 6, 0, out), DPP_OK},
        {"raw: queue 128", dpp_dtb_eram_stat_data_get(&dev(), 128, 0, kTbl64b, 0, out), 0x1205},
        {"DDR: an eRAM SDT", dpp_dtb_ddr_data_get(&dev(), queue(), 14, &ddr), 0x1205},
        {"DDR: no entry", dpp_dtb_ddr_data_get(&dev(), queue(), 14, nullptr), 0x1201},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.desc;
    }
    // No case, whether refused or reading nothing, wrote into out or issued a dump.
    EXPECT_EQ(Words(out, out + 4), (Words{7, 7, 7, 7}));
    EXPECT_EQ(up_jobs(), 0u) << "nothing was dumped";
    EXPECT_TRUE(up_ring_free());
}

// A failing dump reaches the caller.
TEST_F(DirectRead, FailingDumpReachesTheCaller)
{
    sdt_eram(17, kTbl128b, kBase, 16);
    // The host's wait for a dump is bounded by this time-out, which the forced status below runs
    // out.
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(50), DPP_OK);
    uint32_t out[4] = {};
    DPP_DTB_ERAM_ENTRY_INFO_T entry = {3, out};
    // the NP reports an error: never complete for the host, which gives up
    bed().force_dtb_status(0, queue(), 1, 0x03);
    EXPECT_EQ(dpp_dtb_eram_data_get(&dev(), queue(), 17, &entry), 1u);
    // The error line names slot 0 and vport 0x0 before the queue number.
    EXPECT_EQ(log_count("Error!!! dpp dtb dump slot [0] vport [0x0] queue ["), 1u);
    // no up element free to reserve
    bed().force_dtb_free_count(0, queue(), 0);
    // With no up element free, the read fails with 0xd05 before any dump is issued.
    EXPECT_EQ(dpp_dtb_eram_data_get(&dev(), queue(), 17, &entry), 0xd05u);
    // Set back with -1 before TearDown checks that nothing is pending on the queue.
    bed().force_dtb_free_count(0, queue(), -1);
}

// ---- whole-table dumps ----------------------------------------------------------------------

class DirectTableDump : public DirectRead {
protected:
    // Unlocks rb_mutex when a fatal assertion left the test while it was held, so the fixture
    // teardown never runs with the queue's mutex taken.
    void TearDown() override
    {
        if (locked_) {
            EXPECT_EQ(vexa_comm_mutex_unlock(rb_mutex), DPP_OK);
        }
        DirectRead::TearDown();
    }
    void lock()
    {
        // rb_mutex is the queue's DTB_RB mutex fetched in SetUp; every whole-table dump below is
        // called with it held.
        ASSERT_EQ(vexa_comm_mutex_lock(rb_mutex), DPP_OK);
        locked_ = true;
    }
    void unlock()
    {
        ASSERT_EQ(vexa_comm_mutex_unlock(rb_mutex), DPP_OK);
        locked_ = false;
    }
    bool locked_ = false;
};

// A whole table, larger than one element, through its registered buffer:
// one dump command naming the table's rows and the buffer, and every entry
// as the row format gives it.
TEST_F(DirectTableDump, WholeTableThroughTheRegisteredBuffer)
{
    struct Case {
        const char *desc;
        uint32_t mode;
        uint32_t base;
        uint32_t depth;
        uint32_t start;       // first entry
        uint32_t first_row;   // table row the dump starts at
        uint32_t rows;        // rows it covers
    };
    // 2048 128-bit rows are 32 KiB. 4095 64-bit entries need 2048 rows. Entries 7..39 are rows
    // 3..19, so 17 rows. 1000 1-bit entries need 8 rows of 128.
    const Case cases[] = {
        {"128-bit, 2048 entries (32 KiB)", kTbl128b, 0x10000, 2048, 0, 0, 2048},
        {"128-bit from entry 100", kTbl128b, 0x10000, 300, 100, 100, 200},
        {"64-bit, 4095 entries: the last row half used", kTbl64b, 0x20000, 4095, 0, 0, 2048},
        {"64-bit from entry 7", kTbl64b, 0x20000, 40, 7, 3, 17},
        {"1-bit, 1000 entries: rows read, no entries filled", kTbl1b, 0x30000, 1000, 0, 0, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        for (uint32_t r = 0; r < c.first_row + c.rows + 1; r++) {
            // Seeds r * 3 wrap in uint8_t; rows run to one past the last dumped row.
            ASSERT_TRUE(bed().set_eram_row(0, c.base + r, pattern(16, static_cast<uint8_t>(r * 3))));
        }
        sdt_eram(21, c.mode, c.base, c.depth);
        uint32_t num = c.depth - c.start;
        // Entry slots start with index 0xFFFFFFFF and 0xDEAD words, so untouched slots show.
        std::vector<Words> data(num, Words(4, 0xDEAD));
        std::vector<DPP_DTB_ERAM_ENTRY_INFO_T> arr(num);
        for (uint32_t i = 0; i < num; i++) {
            arr[i] = {0xFFFFFFFF, data[i].data()};
        }
        DPP_DTB_DUMP_INDEX_T start = {c.start};
        DPP_DTB_DUMP_INDEX_T next = {0x5555};
        uint32_t entry_num = 0;
        uint32_t finish = 0;
        size_t ups = up_jobs();
        uint64_t phy = 0;
        lock();
        {
            DtbSdtDumpBuff buf(&dev(), queue(), 21);
            // The buffer registered for SDT 21 is sized rows * 16 bytes. Its physical address must
            // be the dump's destination instead of the up element.
            ASSERT_EQ(buf.attach(c.rows * 16), DPP_OK);
            phy = buf.phy_addr();
            DPP_STATUS rc = dpp_dtb_eram_table_dump(&dev(), queue(), 21, &start, arr.data(), &entry_num, &next, &finish);
            // The dump result is handed to the buffer before it leaves scope, while rb_mutex is
            // still held.
            buf.dump_status_set(rc);
            ASSERT_EQ(rc, DPP_OK);
        }
        unlock();
        EXPECT_EQ(up_jobs(), ups + 1);
        EXPECT_EQ(last_dump_cmd(), eram_dump_cmd(c.base + c.first_row, c.rows, phy)) << "into the buffer";
        EXPECT_EQ(entry_num, num);
        EXPECT_EQ(finish, 1u);
        EXPECT_EQ(next.index, 0x5555u) << "not written";
        for (uint32_t i = 0; i < num; i++) {
            uint32_t idx = c.start + i;
            if (c.mode == kTbl1b) {
                // In a 1-bit table the rows are dumped, but no slot gets an index or data.
                ASSERT_EQ(arr[i].index, 0xFFFFFFFFu);
                ASSERT_EQ(data[i], Words(4, 0xDEAD));
                continue;
            }
            // A 128-bit entry is row idx. A 64-bit entry is row idx >> 1: odd entries take bytes
            // 0..7 and even ones bytes 8..15, in two words. Entry 7, for example, is bytes 0..7 of
            // row 3, seed 9.
            Bytes row = pattern(16, static_cast<uint8_t>((c.mode == kTbl128b ? idx : idx >> 1) * 3));
            Words want = c.mode == kTbl128b ? Words{be32(row, 0), be32(row, 4), be32(row, 8), be32(row, 12)}
                         : (idx & 1) != 0   ? Words{be32(row, 0), be32(row, 4), 0xDEAD, 0xDEAD}
                                            : Words{be32(row, 8), be32(row, 12), 0xDEAD, 0xDEAD};
            ASSERT_EQ(arr[i].index, idx);
            ASSERT_EQ(data[i], want) << "entry " << idx;
        }
        EXPECT_TRUE(up_ring_free());
    }
}

// Refusals of a whole-table dump leave no element reserved and nothing
// issued; a dump the NP never completes reaches the caller, and the
// buffer it may still write is kept.
TEST_F(DirectTableDump, RefusalsAndAFailedDump)
{
    sdt_eram(22, kTbl128b, 0x100, 64);
    std::vector<Words> data(64, Words(4));
    std::vector<DPP_DTB_ERAM_ENTRY_INFO_T> arr(64);
    for (uint32_t i = 0; i < 64; i++) {
        arr[i] = {0, data[i].data()};
    }
    DPP_DTB_DUMP_INDEX_T start = {0};
    uint32_t entry_num = 0;
    uint32_t finish = 0;

    lock();
    // nothing registered for the SDT
    EXPECT_EQ(dpp_dtb_eram_table_dump(&dev(), queue(), 22, &start, arr.data(), &entry_num, nullptr, &finish), 0x1002u);
    {
        // a buffer one row short
        DtbSdtDumpBuff buf(&dev(), queue(), 22);
        // 63 rows of 16 bytes cannot hold 64 entries of 128 bits.
        ASSERT_EQ(buf.attach(63 * 16), DPP_OK);
        vxp_user_log_clear();
        EXPECT_EQ(dpp_dtb_eram_table_dump(&dev(), queue(), 22, &start, arr.data(), &entry_num, nullptr, &finish), 0xd16u);
        EXPECT_EQ(log_count("eram dump size is too small!\n"), 1u);
    }
    {
        // an entry without its data buffer
        DtbSdtDumpBuff buf(&dev(), queue(), 22);
        ASSERT_EQ(buf.attach(64 * 16), DPP_OK);
        arr[40].p_data = nullptr;
        vxp_user_log_clear();
        EXPECT_EQ(dpp_dtb_eram_table_dump(&dev(), queue(), 22, &start, arr.data(), &entry_num, nullptr, &finish), 1u);
        // 0x28 is slot 40 printed in hex.
        EXPECT_EQ(log_count("eram index 0x28 data user buff is NULL!\n"), 1u);
        arr[40].p_data = data[40].data();
        // A start equal to the depth of 64 leaves nothing to dump and is refused with 0x1205.
        start.index = 64;
        EXPECT_EQ(dpp_dtb_eram_table_dump(&dev(), queue(), 22, &start, arr.data(), &entry_num, nullptr, &finish), 0x1205u)
            << "start at the depth";
        start.index = 0;
    }
    EXPECT_EQ(up_jobs(), 0u);
    EXPECT_TRUE(up_ring_free());
    // None of the refusals wrote entry_num or finish, which are still 0.
    EXPECT_EQ(entry_num, 0u);
    EXPECT_EQ(finish, 0u);

    // the NP never completes the dump
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(50), DPP_OK);
    // The next dump job on this queue never completes, so the host times out with 1 after the dump
    // was issued.
    bed().push_dtb_timing(0, queue(), 1, {Mode::never, 0});
    uint64_t phy = 0;
    uint64_t vir = 0;
    {
        DtbSdtDumpBuff buf(&dev(), queue(), 22);
        ASSERT_EQ(buf.attach(64 * 16), DPP_OK);
        phy = buf.phy_addr();
        vir = buf.vir_addr();
        DPP_STATUS rc = dpp_dtb_eram_table_dump(&dev(), queue(), 22, &start, arr.data(), &entry_num, nullptr, &finish);
        buf.dump_status_set(rc);
        EXPECT_EQ(rc, 1u) << "the dump time-out";
    }
    unlock();
    EXPECT_EQ(up_jobs(), 1u);
    EXPECT_EQ(finish, 0u);
    bool kept = false;
    // The buffer's DMA region outlives buf when the dump failed, so it is found still mapped at
    // phy and released by hand here.
    for (const auto &r : bed().dma_regions(0)) {
        kept = kept || r.bus == phy;
    }
    EXPECT_TRUE(kept) << "the NP may still write the buffer";
    EXPECT_EQ(dtb_sdt_dump_dma_release(&dev(), 64 * 16, phy, vir), DPP_OK);
}

} // namespace
