// Direct-table writes and clears: what reached the NP (the commands of
// each fetched element, the 16-byte units of each job) and what the
// emulated memories hold afterwards, against images written down from the
// row formats; the limits of tables and memories; runs split into blocks;
// failures of a block, of the NP and of the allocator.
#include "direct_test_util.h"

namespace {

using namespace direct_test;
using Mode = np_emu::DtbTiming::Mode;

// Fixture of its own so these tests get their own name.
class DirectWrite : public Direct {};

// Host-order data of entry k of a run: distinct words per entry.
Words entry_words(uint32_t k)
{
    // Four words, of which a 128-bit entry uses all, a 64-bit entry the first two and a 1-bit
    // entry bit 0 of the first. Example: k=3 gives {0xA0000003, 0x0B000030, 0x00C00003,
    // 0x000D0003}.
    return {0xA0000000u | k, 0x0B000000u | (k << 4), 0x00C00000u ^ k, 0x000D0000u + k};
}

// Entries of an SDT write at index 0..n-1 (or the given indices), data per entry.
struct EntryRun {
    // Owns each entry's words. The entries vector holds pointers into these buffers, so the two
    // must stay together.
    std::vector<Words> data;
    std::vector<DPP_DTB_ERAM_ENTRY_INFO_T> entries;

    EntryRun(const std::vector<uint32_t> &indices)
    {
        // Reserving avoids regrowing data while it is filled.
        data.reserve(indices.size());
        for (uint32_t idx : indices) {
            data.push_back(entry_words(idx));
        }
        // Pointers are taken only after data is complete.
        for (size_t k = 0; k < indices.size(); k++) {
            entries.push_back({indices[k], data[k].data()});
        }
    }
    // Indices 0..n-1 in order, as the split and flush tests assume.
    static EntryRun first(uint32_t n)
    {
        std::vector<uint32_t> idx(n);
        for (uint32_t i = 0; i < n; i++) {
            idx[i] = i;
        }
        return EntryRun(idx);
    }
    // Entry count as the uint32_t the write calls take.
    uint32_t size() const { return static_cast<uint32_t>(entries.size()); }
};

// The row image an SDT table of this mode must hold after entries
// 0..n-1 of EntryRun::first were written over `before` rows starting at `base`.
Bytes expected_row(uint32_t mode, uint32_t table_row, uint32_t n, const Bytes &before)
{
    // Rows start as `before`, so any part of a row not covered by entries below n keeps its old
    // contents.
    Bytes row = before;
    // 128-bit: table row r holds entry r alone.
    if (mode == kTbl128b) {
        return table_row < n ? row128(entry_words(table_row)) : row;
    }
    if (mode == kTbl64b) {
        // 64-bit: row r holds entries 2r and 2r+1. For n=7 and row 3, only entry 6 is merged and
        // the other half keeps `before`.
        for (uint32_t idx = table_row * 2; idx < table_row * 2 + 2 && idx < n; idx++) {
            Words w = entry_words(idx);
            row = with_entry64(row, idx, w[0], w[1]);
        }
        return row;
    }
    // Any other mode is treated as 1-bit: 128 entries per row, with bit 0 of each entry's first
    // word.
    for (uint32_t idx = table_row * 128; idx < table_row * 128 + 128 && idx < n; idx++) {
        row = with_entry1(row, idx, entry_words(idx)[0]);
    }
    return row;
}

// One entry at depth - 1 is written where the row format puts it; one at
// depth is refused before a block is built, also as the last of a run,
// whose earlier entries then stay unwritten too.
TEST_F(DirectWrite, SdtTablesTakeIndexDepthMinusOneAndRefuseDepth)
{
    // One table layout per case, with the row where its last valid entry lies.
    struct Case {
        const char *desc;
        uint32_t mode;
        uint32_t base;
        uint32_t depth;
        uint32_t row;      // table row of entry depth - 1
    };
    // The 128-bit case ends at row 0x7FFF6 + 9 = 0x7FFFF, the last eRAM row, so it has no row
    // after it.
    const Case cases[] = {
        {"1-bit, depth 300: entry 299 is bit 43 of row 2", kTbl1b, 0x400, 300, 2},
        {"64-bit, depth 77: entry 76 is bits 63..0 of row 38", kTbl64b, 0x500, 77, 38},
        {"64-bit, depth 78: entry 77 is bits 127..64 of row 38", kTbl64b, 0x600, 78, 38},
        {"128-bit, depth 10: entry 9 is row 9", kTbl128b, 0x7FFF6, 10, 9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        sdt_eram(9, c.mode, c.base, c.depth);
        const uint32_t row = c.base + c.row;
        // Row 0x7FFFF has no following row to preset or check.
        const bool has_next = row < 0x7FFFF;
        // Patterns the row before, the row itself and, where it exists, the row after (value 0x40
        // + row). Any stray write then shows up.
        preset_rows(row - 1, has_next ? 3 : 2, 0x40);
        const Bytes before = bed().eram_row(0, row);
        const Bytes prev = bed().eram_row(0, row - 1);
        char depth_line[64];
        // The exact line the refusal logs. Depth 300 gives "[Error:VALUE[0x12c] INVALID]
        // [max=0x12b]".
        std::snprintf(depth_line, sizeof(depth_line), "[Error:VALUE[0x%x] INVALID] [max=0x%x]", c.depth, c.depth - 1);
        // Sentinel that shows a refused call leaves the element out-parameter alone.
        uint32_t e = 77;

        // depth: refused, nothing issued, alone or behind a good entry
        for (const std::vector<uint32_t> &idx : {std::vector<uint32_t>{c.depth}, {c.depth - 2, c.depth}}) {
            EntryRun bad(idx);
            size_t jobs_before = jobs().size();
            vxp_user_log_clear();
            EXPECT_EQ(dpp_dtb_eram_dma_write(&dev(), queue(), 9, bad.size(), bad.entries.data(), &e), 0x1205u);
            EXPECT_EQ(dpp_dtb_eram_dma_write_cycle(&dev(), queue(), 9, bad.size(), bad.entries.data(), &e), 0x1205u);
            EXPECT_EQ(jobs().size(), jobs_before);
            // Two calls, so the line is logged once by the plain write and once by the cycle
            // variant.
            EXPECT_EQ(log_count(depth_line), 2u);
            EXPECT_EQ(bed().eram_row(0, row), before);
            EXPECT_EQ(bed().eram_row(0, row - 1), prev);
        }
        EXPECT_EQ(e, 77u);

        // depth - 1: written
        EntryRun good({c.depth - 1});
        ASSERT_EQ(dpp_dtb_eram_dma_write(&dev(), queue(), 9, 1, good.entries.data(), &e), DPP_OK);
        Words w = entry_words(c.depth - 1);
        // A 128-bit entry replaces the whole row, while the narrower ones merge into the preset
        // row.
        Bytes want = c.mode == kTbl128b ? row128(w)
                     : c.mode == kTbl64b ? with_entry64(before, c.depth - 1, w[0], w[1])
                                         : with_entry1(before, c.depth - 1, w[0]);
        EXPECT_EQ(bed().eram_row(0, row), want);
        EXPECT_EQ(bed().eram_row(0, row - 1), prev) << "the row before is untouched";
        if (has_next) {
            EXPECT_EQ(bed().eram_row(0, row + 1), pattern(16, static_cast<uint8_t>(0x40 + row + 1)))
                << "the row after is untouched";
        }

        // and read back at depth - 1, refused at depth
        uint32_t out[4] = {};
        DPP_DTB_ERAM_ENTRY_INFO_T rd = {c.depth - 1, out};
        ASSERT_EQ(dpp_dtb_eram_data_get(&dev(), queue(), 9, &rd), DPP_OK);
        // Words returned per entry: 4, 2 or 1.
        size_t words = c.mode == kTbl128b ? 4 : c.mode == kTbl64b ? 2 : 1;
        Words got(out, out + words);
        // A 1-bit table returns only bit 0 of the first word written.
        Words sent = c.mode == kTbl1b ? Words{w[0] & 1} : Words(w.begin(), w.begin() + static_cast<long>(words));
        EXPECT_EQ(got, sent);
        // The read side refuses depth too, with the same status.
        rd.index = c.depth;
        EXPECT_EQ(dpp_dtb_eram_data_get(&dev(), queue(), 9, &rd), 0x1205u);
    }
}

// The eRAM ends at row 0x7FFFF: an entry past it is refused with 1 and the
// range line; a base past it, or an index that wraps, with 0x1205.
TEST_F(DirectWrite, RawWritesStopAtTheLastEramRow)
{
    struct Case {
        const char *desc;
        uint32_t wr_mode;   // operation 0 128-bit, 1 64-bit, 2 1-bit
        uint32_t base;
        uint32_t index;
        DPP_STATUS rc;
        uint32_t bit_addr;  // of an accepted write
    };
    // bit_addr is row × 128 plus the offset in the row. Example: 64-bit entry 5 at row 0x100 gives
    // 0x100*128 + 320. In the wrap case, 5 + 0xFFFFFFFF overflows 32 bits. A 64-bit index 2 from
    // base 0x7FFFF reaches row 0x80000.
    const Case cases[] = {
        {"128-bit, row 0x7FFFF", 0, 0x7FFF0, 0xF, DPP_OK, 0x7FFFF * 128},
        {"128-bit, row 0x80000", 0, 0x7FFF0, 0x10, 1, 0},
        {"128-bit, index wraps", 0, 5, 0xFFFFFFFF, 0x1205, 0},
        {"64-bit, last half", 1, 0x7FFFF, 1, DPP_OK, 0x7FFFF * 128 + 64},
        {"64-bit, one past", 1, 0x7FFFF, 2, 1, 0},
        {"1-bit, last bit", 2, 0x7FFFF, 127, DPP_OK, 0x7FFFF * 128 + 127},
        {"1-bit, one past", 2, 0x7FFFF, 128, 1, 0},
        {"base past the memory", 1, 0x80000, 0, 0x1205, 0},
        {"64-bit entry 5 of a table at row 0x100", 1, 0x100, 5, DPP_OK, 0x100 * 128 + 5 * 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // All-ones first word, so a 1-bit write sets its bit.
        Words data = {0xFFFFFFFF, 0x13579BDF, 0x2468ACE0, 0x0F0F0F0F};
        DPP_DTB_ERAM_ENTRY_INFO_T entry = {c.index, data.data()};
        if (c.rc == DPP_OK) {
            // Only accepted writes zero their target row, so the expected image can be built from
            // zero.
            ASSERT_TRUE(bed().set_eram_row(0, c.bit_addr / 128, Bytes(16, 0)));
        }
        size_t jobs_before = jobs().size();
        vxp_user_log_clear();
        uint32_t e = 0;
        ASSERT_EQ(dpp_dtb_smmu0_data_write(&dev(), queue(), c.base, c.wr_mode, 1, &entry, &e), c.rc);
        // The range line comes with status 1 only, never with 0x1205 or success.
        EXPECT_EQ(log_count("dpp_dtb_se_smmu0_ind_write : index out of range !\n"), c.rc == 1 ? 1u : 0u);
        if (c.rc != DPP_OK) {
            EXPECT_EQ(jobs().size(), jobs_before);
            continue;
        }
        // Exactly one job per accepted single-entry write.
        ASSERT_EQ(jobs().size(), jobs_before + 1);
        // The command carries the first two data words. Only a 128-bit write adds a full 16-byte
        // data unit after it.
        Bytes want = eram_write_cmd(c.wr_mode, c.bit_addr, data[0], data[1]);
        if (c.wr_mode == 0) {
            Bytes img = row128(data);
            want.insert(want.end(), img.begin(), img.end());
        }
        EXPECT_EQ(payload(jobs().back()), want);
        uint32_t row = c.bit_addr / 128;
        Bytes after = bed().eram_row(0, row);
        Bytes zero(16, 0);
        // (bit_addr / 64) & 1 selects which half of the row a 64-bit entry takes.
        EXPECT_EQ(after, c.wr_mode == 0   ? row128(data)
                         : c.wr_mode == 1 ? with_entry64(zero, (c.bit_addr / 64) & 1, data[0], data[1])
                                          : with_entry1(zero, c.bit_addr, data[0]));
    }
}

// DDR writes: each width's command and data, landing at its byte address;
// a base or index beyond its command field is refused rather than cut.
TEST_F(DirectWrite, DdrWritesByWidthAndFieldLimits)
{
    struct Case {
        const char *desc;
        // Width code 0..3, giving (rw_len + 1) × 16 bytes, that is 16 to 64 bytes.
        uint32_t rw_len;
        uint32_t base;
        uint32_t index;
        uint32_t ecc;
        DPP_STATUS rc;
    };
    // Base is limited to 20 bits (0xFFFFF) and index to 30 bits (0x3FFFFFFF). The last base with
    // the last index is still accepted.
    const Case cases[] = {
        {"128 bits", 0, 0x12, 5, 0, DPP_OK},
        {"256 bits", 1, 0x12, 5, 1, DPP_OK},
        {"384 bits", 2, 0x12, 5, 0, DPP_OK},
        {"512 bits", 3, 0x12, 5, 0, DPP_OK},
        {"last base and last index", 0, 0xFFFFF, 0x3FFFFFFF, 0, DPP_OK},
        {"index past 30 bits", 0, 0x12, 0x40000000, 0, 0x1205},
        {"base past 20 bits", 0, 0x100000, 0, 0, 0x1205},
        {"rw_len 4", 4, 0x12, 0, 0, 0x1205},
        {"ecc 2", 0, 0x12, 0, 2, 0x1205},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        Words data(16);
        for (uint32_t i = 0; i < 16; i++) {
            // Distinct words per position and per width, so a shifted or short copy is detected.
            data[i] = 0x11111111u * (i + 1) ^ c.rw_len;
        }
        uint32_t bytes = (c.rw_len + 1) * 16;
        // Byte address of the entry, computed by the helper from base, width and index.
        uint64_t at = ddr_entry_byte(c.base, c.rw_len, c.index);
        // the rows around the entry, preset
        uint64_t first_row = at / 64 == 0 ? 0 : at / 64 - 1;
        for (uint64_t r = first_row; r < first_row + 4; r++) {
            ASSERT_TRUE(bed().set_ddr_row(0, r, pattern(64, static_cast<uint8_t>(r))));
        }
        DPP_DTB_DDR_ENTRY_INFO_T entry = {c.index, data.data()};
        size_t jobs_before = jobs().size();
        uint32_t e = 0;
        ASSERT_EQ(dpp_dtb_smmu1_data_write_cycle(&dev(), queue(), c.base, c.rw_len, c.ecc, 1, &entry, &e), c.rc);
        if (c.rc != DPP_OK) {
            EXPECT_EQ(jobs().size(), jobs_before);
            continue;
        }
        ASSERT_EQ(jobs().size(), jobs_before + 1);
        Bytes want = ddr_write_cmd(c.rw_len, c.base, c.ecc, c.index);
        Bytes image(bytes);
        for (uint32_t i = 0; i < bytes / 4; i++) {
            // Each data word lands big-endian in memory.
            put_be32(image, 4 * i, data[i]);
        }
        want.insert(want.end(), image.begin(), image.end());
        EXPECT_EQ(payload(jobs().back()), want);
        // One command unit plus rw_len + 1 data units. For rw_len 3 that is 5.
        EXPECT_EQ(jobs().back().units, 2 + c.rw_len);
        for (uint64_t r = first_row; r < first_row + 4; r++) {
            Bytes row = pattern(64, static_cast<uint8_t>(r));
            for (uint64_t b = r * 64; b < r * 64 + 64; b++) {
                // Only bytes in [at, at + bytes) change. Everything else in the four rows keeps
                // its pattern.
                if (b >= at && b < at + bytes) {
                    row[b - r * 64] = image[b - at];
                }
            }
            EXPECT_EQ(bed().ddr_row(0, r), row) << "row " << r;
        }
    }
}

// Runs split into blocks of exactly the batch size, in array order; every
// entry lands, none beyond.
TEST_F(DirectWrite, RunsSplitIntoFullBlocksAndOneRest)
{
    struct Case {
        const char *desc;
        uint32_t mode;
        uint32_t n;
        std::vector<uint32_t> units;   // per job
        std::vector<uint32_t> first;   // entry each job starts with
    };
    // 64-bit and 1-bit entries take one 16-byte unit each, at most 1023 per block (1023 × 16 =
    // 16368 bytes). 128-bit entries take two, so 511 fill 1022 units, and a 512th makes a block of
    // its own.
    const Case cases[] = {
        {"1023 64-bit entries: one block of 16368 bytes", kTbl64b, 1023, {1023}, {0}},
        {"1024 64-bit entries: 1023 + 1", kTbl64b, 1024, {1023, 1}, {0, 1023}},
        {"511 128-bit entries: one block of 16352 bytes", kTbl128b, 511, {1022}, {0}},
        {"512 128-bit entries: 511 + 1", kTbl128b, 512, {1022, 2}, {0, 511}},
        {"2047 1-bit entries: 1023 + 1023 + 1", kTbl1b, 2047, {1023, 1023, 1}, {0, 1023, 2046}},
    };
    const uint32_t base = 0x2000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Rows the run touches. For example, 2047 1-bit entries take (2047 + 127) / 128 = 16 rows.
        uint32_t rows = c.mode == kTbl128b ? c.n : c.mode == kTbl64b ? (c.n + 1) / 2 : (c.n + 127) / 128;
        // One extra row is preset to prove that nothing past the run changes.
        preset_rows(base, rows + 1, 0x10);
        std::vector<Bytes> before;
        for (uint32_t r = 0; r <= rows; r++) {
            before.push_back(bed().eram_row(0, base + r));
        }
        // Depth n + 300 keeps every index of the run valid.
        sdt_eram(20, c.mode, base, c.n + 300);
        EntryRun run = EntryRun::first(c.n);
        size_t from = jobs().size();
        // Sentinel, which the call must overwrite with the last element used.
        uint32_t e = 99;
        ASSERT_EQ(dpp_dtb_eram_dma_write(&dev(), queue(), 20, run.size(), run.entries.data(), &e), DPP_OK);
        EXPECT_EQ(units_since(from), c.units);
        auto all = jobs();
        ASSERT_EQ(all.size(), from + c.first.size());
        for (size_t j = 0; j < c.first.size(); j++) {
            // Job j must open with the command of entry c.first[j], showing the split keeps array
            // order.
            uint32_t k = c.first[j];
            uint32_t op = c.mode == kTbl128b ? 0 : c.mode == kTbl64b ? 1 : 2;
            // 128-bit entry k is at row base + k; 64-bit at bit k × 64 and 1-bit at bit k past the
            // table's first bit.
            uint32_t addr = c.mode == kTbl128b ? (base + k) * 128 : c.mode == kTbl64b ? base * 128 + k * 64
                                                                                       : base * 128 + k;
            Words w = entry_words(k);
            Bytes p = payload(all[from + j]);
            EXPECT_EQ(Bytes(p.begin(), p.begin() + 16), eram_write_cmd(op, addr, w[0], w[1])) << "job " << j;
        }
        for (uint32_t r = 0; r <= rows; r++) {
            ASSERT_EQ(bed().eram_row(0, base + r), expected_row(c.mode, r, c.n, before[r])) << "table row " << r;
        }
        // The element index is the offset of the last job's element from the block's physical
        // base, divided by kItemSize.
        EXPECT_EQ(e, (all.back().element - block().dma_phy_addr) / kItemSize) << "the last element used";
    }
}

// Clears: a DDR flush of 1000 384-bit entries runs 204 + 204 + 204 + 204 +
// 184 and zeroes exactly their bytes; eRAM flushes zero exactly their
// entries, raw or a whole SDT table.
TEST_F(DirectWrite, FlushesZeroExactlyTheirEntries)
{
    // DDR
    const uint32_t baddr = 7;
    // 384-bit entries (width 2) from base 7. end is the byte just past entry 999.
    const uint64_t first = ddr_entry_byte(baddr, 2, 0) / 64;
    const uint64_t end = ddr_entry_byte(baddr, 2, 1000);
    // Every row the clear covers, plus one past it, is preset to 0xEE.
    for (uint64_t r = first; r <= end / 64 + 1; r++) {
        ASSERT_TRUE(bed().set_ddr_row(0, r, Bytes(64, 0xEE)));
    }
    size_t from = jobs().size();
    uint32_t e = 0;
    // INFO level lets the info lines checked below reach the log. The level is restored right
    // after.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    vxp_user_log_clear();
    ASSERT_EQ(dpp_dtb_smmu1_flush(&dev(), queue(), baddr, 2, 0, 1000, &e), DPP_OK);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_ERROR);
    // A zero 384-bit entry is 2 + rw_len = 4 units, so 204 entries make 816. 1000 = 4 × 204 + 184,
    // and 184 × 4 = 736.
    EXPECT_EQ(units_since(from), (std::vector<uint32_t>{816, 816, 816, 816, 736}));
    auto all = jobs();
    for (uint32_t j = 0; j < 5; j++) {
        Bytes p = payload(all[from + j]);
        // Job j starts at entry j × 204, with ecc 0.
        EXPECT_EQ(Bytes(p.begin(), p.begin() + 16), ddr_write_cmd(2, baddr, 0, j * 204)) << "job " << j;
    }
    for (uint64_t r = first; r <= end / 64 + 1; r++) {
        Bytes want(64, 0xEE);
        for (uint64_t b = r * 64; b < r * 64 + 64; b++) {
            // Within the checked rows, bytes below end must be zero and the rest keep 0xEE.
            if (b < end) {
                want[b - r * 64] = 0;
            }
        }
        ASSERT_EQ(bed().ddr_row(0, r), want) << "row " << r;
    }
    auto msgs = np_test::log_texts();
    // Each fragment only has to occur somewhere in the captured messages.
    for (const char *line : {"dpp_dtb_smmu1_flush--[", "]:ddr_base_addr is 7.\n", "]:ddr_wr_mode is 2.\n",
                             "]:entry_num is 1000.\n", "dpp_dtb_smmu1_flush_cycle[3] element_id = ",
                             "dpp_dtb_smmu1_flush_cycle: element_id = "}) {
        bool found = false;
        for (const auto &m : msgs) {
            found = found || m.find(line) != std::string::npos;
        }
        EXPECT_TRUE(found) << line;
    }

    // eRAM, raw: 64-bit entries 3..1030 of a region at row 0x3000
    preset_rows(0x3000, 520, 0x20);
    Bytes row1 = bed().eram_row(0, 0x3001);
    Bytes row515 = bed().eram_row(0, 0x3000 + 515);
    from = jobs().size();
    ASSERT_EQ(dpp_dtb_smmu0_flush(&dev(), queue(), 0x3000, 1, 3, 1028, &e), DPP_OK);
    EXPECT_EQ(units_since(from), (std::vector<uint32_t>{1023, 5}));
    // Row 0x3000, holding entries 0 and 1, keeps its preset pattern.
    EXPECT_EQ(bed().eram_row(0, 0x3000), pattern(16, static_cast<uint8_t>(0x20 + 0x3000))) << "entries 0, 1 untouched";
    EXPECT_EQ(bed().eram_row(0, 0x3001), with_entry64(row1, 3, 0, 0)) << "entry 2 kept, entry 3 zeroed";
    // Rows 2..514 lie wholly inside the cleared range.
    for (uint32_t r = 2; r < 515; r++) {
        ASSERT_EQ(bed().eram_row(0, 0x3000 + r), Bytes(16, 0)) << r;
    }
    EXPECT_EQ(bed().eram_row(0, 0x3000 + 515), with_entry64(row515, 1030, 0, 0)) << "entry 1031 kept";
    EXPECT_EQ(bed().eram_row(0, 0x3000 + 516), pattern(16, static_cast<uint8_t>(0x20 + 0x3000 + 516)));

    // eRAM, a whole SDT table of 128-bit entries
    sdt_eram(30, kTbl128b, 0x4000, 600);
    // Rows 0x3FFF through 0x4000 + 600 are preset, so both edges of the table are checked.
    preset_rows(0x3FFF, 602, 0x30);
    from = jobs().size();
    ASSERT_EQ(dpp_dtb_eram_table_flush(&dev(), queue(), 30), DPP_OK);
    EXPECT_EQ(units_since(from), (std::vector<uint32_t>{1022, 178}));
    EXPECT_EQ(bed().eram_row(0, 0x3FFF), pattern(16, static_cast<uint8_t>(0x30 + 0x3FFF)));
    for (uint32_t r = 0; r < 600; r++) {
        ASSERT_EQ(bed().eram_row(0, 0x4000 + r), Bytes(16, 0)) << r;
    }
    EXPECT_EQ(bed().eram_row(0, 0x4000 + 600), pattern(16, static_cast<uint8_t>(0x30 + 0x4000 + 600)));
}

// A block that fails ends the run with its status; blocks before it stay
// written, blocks after it are never issued.
TEST_F(DirectWrite, FailingBlockReachesTheCallerAndEarlierBlocksStay)
{
    struct Case {
        const char *desc;
        bool never;          // the second block never completes (nor its re-issue)
        uint8_t np_status;   // else: the NP completes it with this status
        DPP_STATUS rc;
        size_t kicks;
    };
    // In the two NP cases, the run stops after the second block and returns the status shown. In
    // the lost case, the second block is issued again once, which gives 3 jobs.
    const Case cases[] = {
        {"NP status 0x03 on the second block", false, 0x03, 0x5A5A5A03u, 2},
        {"NP status 0x00 on the second block", false, 0x00, 0x5A5A5A00u, 2},
        {"second block never completes, nor its re-issue", true, 0, 0xd1au, 3},
    };
    const uint32_t base = 0x5000;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // Depth 4096 leaves room for the 2100 entries.
        sdt_eram(40, kTbl64b, base, 4096);
        // 2100 64-bit entries fill 1050 rows, all zeroed first.
        for (uint32_t r = 0; r < 1050; r++) {
            ASSERT_TRUE(bed().set_eram_row(0, base + r, Bytes(16, 0)));
        }
        // The first job completes at once, and each following queued timing applies to the next
        // job in turn.
        bed().push_dtb_timing(0, queue(), 0, {Mode::immediate, 0});
        if (c.never) {
            bed().push_dtb_timing(0, queue(), 0, {Mode::never, 0});
            bed().push_dtb_timing(0, queue(), 0, {Mode::never, 0});
        } else {
            // Status for the first block, after which the run goes on to the second.
            bed().force_dtb_status(0, queue(), 0, 0xFF);          // the first block
            bed().force_dtb_status(0, queue(), 0, c.np_status);   // the second
        }
        EntryRun run = EntryRun::first(2100);   // 1023 + 1023 + 54
        size_t from = jobs().size();
        uint32_t e = 0;
        EXPECT_EQ(dpp_dtb_eram_dma_write(&dev(), queue(), 40, run.size(), run.entries.data(), &e), c.rc);
        EXPECT_EQ(jobs().size() - from, c.kicks);
        // a lost block wrote nothing; a refused one was run by the NP before
        // it reported; the third was never issued
        uint32_t written = c.never ? 1023 : 2046;
        for (uint32_t r = 0; r < 1050; r++) {
            ASSERT_EQ(bed().eram_row(0, base + r), expected_row(kTbl64b, r, written, Bytes(16, 0))) << "table row " << r;
        }
    }
}

// The block buffer (and a clear's entry array) come from the counted
// allocator: a failing allocation is reported with 0x1201 and leaves what
// was already written.
TEST_F(DirectWrite, AllocationFailuresAreReportedAndUnwound)
{
    struct Case {
        const char *desc;
        bool flush;
        uint32_t nth;     // allocation that fails
        size_t kicks;     // blocks written before it
    };
    const Case cases[] = {
        {"write, first block", false, 1, 0},
        {"write, second block", false, 2, 1},
        {"flush, entry array", true, 1, 0},
        {"flush, first block", true, 2, 0},
        {"flush, second block", true, 3, 1},
    };
    // 2000 deep, enough for 1024 entries.
    sdt_eram(50, kTbl64b, 0x6000, 2000);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.desc);
        // 1024 64-bit entries make two blocks, 1023 + 1.
        EntryRun run = EntryRun::first(1024);
        size_t from = jobs().size();
        uint32_t e = 0;
        vxp_user_log_clear();
        // Allocations outstanding before the call. The same count afterwards means every buffer
        // taken was freed on the failure path.
        uint32_t live = g_vexa_malloc_num;
        // Makes the nth allocation of the call fail. Passing 0 afterwards disarms it before the
        // checks.
        vxp_user_kmalloc_fail_nth(c.nth);
        // A flush takes its entry array first, so its first and second blocks are the 2nd and 3rd
        // allocations.
        DPP_STATUS rc = c.flush ? dpp_dtb_smmu0_flush(&dev(), queue(), 0x6000, 1, 0, 1024, &e)
                                : dpp_dtb_eram_dma_write(&dev(), queue(), 50, run.size(), run.entries.data(), &e);
        vxp_user_kmalloc_fail_nth(0);
        EXPECT_EQ(rc, 0x1201u);
        EXPECT_EQ(jobs().size() - from, c.kicks);
        EXPECT_EQ(g_vexa_malloc_num, live) << "everything taken was given back";
        // The failed allocation is logged at least once.
        EXPECT_GE(log_count("[Error:POINT NULL]"), 1u);
    }
}

// Arguments refused before anything is built.
TEST_F(DirectWrite, ArgumentsRefused)
{
    // A 64-bit SDT, a 32-bit one the direct write refuses, and a DDR SDT.
    sdt_eram(60, kTbl64b, 0x100, 10);
    sdt_eram(61, 1 /* 32-bit entries */, 0x100, 10);
    sdt_ddr(62, 1, 0);
    Words d = {1, 2, 3, 4};
    DPP_DTB_ERAM_ENTRY_INFO_T one = {0, d.data()};
    DPP_DTB_ERAM_ENTRY_INFO_T null_data = {0, nullptr};
    DPP_DTB_DDR_ENTRY_INFO_T ddr = {0, d.data()};
    uint32_t e = 0;
    // 1024 copies of one valid entry for the count limits.
    std::vector<DPP_DTB_ERAM_ENTRY_INFO_T> big(1024, one);
    struct Case {
        const char *desc;
        DPP_STATUS got;
        DPP_STATUS want;
    };
    // Every call runs while the array is built, in this order, and the checks only compare the
    // stored results. A count of 0 succeeds for the plain SDT write but is refused by the cycle
    // variants.
    const Case cases[] = {
        {"sdt write, no queue 128", dpp_dtb_eram_dma_write(&dev(), 128, 60, 1, &one, &e), 0x1205},
        {"sdt write, sdt 256", dpp_dtb_eram_dma_write(&dev(), queue(), 256, 1, &one, &e), 0x1205},
        {"sdt write, never-written sdt", dpp_dtb_eram_dma_write(&dev(), queue(), 70, 1, &one, &e), 1},
        {"sdt write, a DDR sdt", dpp_dtb_eram_dma_write(&dev(), queue(), 62, 1, &one, &e), 0x1205},
        {"sdt write, 32-bit table", dpp_dtb_eram_dma_write(&dev(), queue(), 61, 1, &one, &e), 0x1205},
        {"sdt write, no entries", dpp_dtb_eram_dma_write(&dev(), queue(), 60, 1, nullptr, &e), 0x1201},
        {"sdt write, no element out", dpp_dtb_eram_dma_write(&dev(), queue(), 60, 1, &one, nullptr), 0x1201},
        {"sdt write, entry without data", dpp_dtb_eram_dma_write(&dev(), queue(), 60, 1, &null_data, &e), 0x1201},
        {"sdt write, count 0", dpp_dtb_eram_dma_write(&dev(), queue(), 60, 0, &one, &e), DPP_OK},
        {"sdt cycle, count 0", dpp_dtb_eram_dma_write_cycle(&dev(), queue(), 60, 0, &one, &e), 0x1205},
        {"raw cycle, count 0", dpp_dtb_smmu0_data_write_cycle(&dev(), queue(), 0, 1, 0, &one, &e), 0x1205},
        {"raw cycle, 1024 64-bit", dpp_dtb_smmu0_data_write_cycle(&dev(), queue(), 0, 1, 1024, big.data(), &e), 0x1205},
        {"raw cycle, 512 128-bit", dpp_dtb_smmu0_data_write_cycle(&dev(), queue(), 0, 0, 512, big.data(), &e), 0x1205},
        {"raw write, mode 3", dpp_dtb_smmu0_data_write(&dev(), queue(), 0, 3, 1, &one, &e), 0x1205},
        {"raw flush, mode 3", dpp_dtb_smmu0_flush(&dev(), queue(), 0, 3, 0, 1, &e), 0x1205},
        {"raw flush, run wraps", dpp_dtb_smmu0_flush(&dev(), queue(), 0, 2, 0xFFFFFFFF, 2, &e), 0x1205},
        {"ddr cycle, 342 256-bit", dpp_dtb_smmu1_data_write_cycle(&dev(), queue(), 0, 1, 0, 342, &ddr, &e), 0x1205},
        {"ddr cycle, 205 384-bit", dpp_dtb_smmu1_data_write_cycle(&dev(), queue(), 0, 2, 0, 205, &ddr, &e), 0x1205},
        {"ddr flush, mode 4", dpp_dtb_smmu1_flush(&dev(), queue(), 0, 4, 0, 1, &e), 0x1205},
        {"ddr flush cycle, 512 128-bit", dpp_dtb_smmu1_flush_cycle(&dev(), queue(), 0, 0, 0, 0, 512, &e), 0x1205},
        {"table flush, 32-bit table", dpp_dtb_eram_table_flush(&dev(), queue(), 61), 0x1205},
        {"no device", dpp_dtb_smmu0_data_write(nullptr, queue(), 0, 1, 1, &one, &e), 0x1201},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.got, c.want) << c.desc;
    }
    // Neither the refused calls nor the count-0 write issued a job.
    EXPECT_TRUE(jobs().empty()) << "nothing was issued";
}

} // namespace
