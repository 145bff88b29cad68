// Dumps end to end: the generic eRAM, DDR and ZCAM dumps and multi-command
// eTCAM descriptors read rows the emulated memories hold; the descriptor
// the NP fetched is checked against the dump layouts; results larger than
// their destination are refused before anything is issued.
#include "dtbtab_test_util.h"

namespace {

using namespace dtbtab_test;

class DtbTabDump : public DtbTab {
protected:
    // dst_of returns the 64-bit bus address where element e's result starts, plus offset,
    // assembled from the high and low words. A failing lookup is reported, but a value is still
    // returned.
    uint64_t dst_of(uint32_t e, uint32_t offset = 0)
    {
        uint32_t h = 0, l = 0;
        EXPECT_EQ(dpp_dtb_tab_up_item_offset_addr_get(&dev(), queue(), e, offset, &h, &l), DPP_OK);
        return uint64_t{h} << 32 | l;
    }
    // last_kick scans all recorded events for MMIO writes to this queue's kick register (queues
    // are 0x20 apart) and returns the value of the last write, or 0 if there was none.
    uint32_t last_kick() const
    {
        uint32_t v = 0;
        for (const auto &ev : bed().events()) {
            if (ev.kind == np_emu::EventKind::mmio_write && ev.addr == kKickLenReg + 0x20 * queue()) {
                v = ev.value;
            }
        }
        return v;
    }
};

TEST_F(DtbTabDump, EramRows)
{
    Bytes rows;
    for (uint32_t r = 0; r < 3; r++) {
        Bytes row = pattern(16, static_cast<uint8_t>(0x30 + r));
        // Rows 0x7FFFD..0x7FFFF are the last three that the 19-bit base field can address.
        ASSERT_TRUE(bed().set_eram_row(0, 0x7FFFD + r, row));
        rows.insert(rows.end(), row.begin(), row.end());
    }
    // Three 16-byte rows make 12 words. The 0xEE fill shows every word is overwritten.
    std::vector<uint32_t> out(12, 0xEEEEEEEE);
    // e is set to 99 so the test can see the dump report the element it took, which is 0 for the
    // first dump on the queue.
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), 0x7FFFD, 3, out.data(), &e), DPP_OK);
    EXPECT_EQ(e, 0u);
    EXPECT_EQ(out, be_words(rows)) << "word 0 of a row is its bits 127..96";
    // The command's destination is 16 bytes past the element's bus address; the expected payload
    // is built the same way in each dump test.
    uint64_t dst = up_elem_bus(e) + 16;
    EXPECT_EQ(last_payload(), pack({{127, 1, 1}, {126, 2, 0}, {106, 19, 0x7FFFD}, {83, 20, 3}, {63, 32, dst >> 32},
                                    {31, 32, dst & 0xFFFFFFFF}}));
    EXPECT_EQ(last_kick(), 0x40000001u) << "up, one unit";
    // After the copy the element's ack word is back to 0.
    EXPECT_EQ(up_ack(e), 0u) << "free after the copy";
}

TEST_F(DtbTabDump, DdrRows)
{
    const uint32_t base = 0x12 * 1024 + 3;   // a table's row r is base x 1024 + r
    Bytes rows;
    for (uint32_t r = 0; r < 2; r++) {
        Bytes row = pattern(64, static_cast<uint8_t>(0x50 + r));
        ASSERT_TRUE(bed().set_ddr_row(0, base + r, row));
        rows.insert(rows.end(), row.begin(), row.end());
    }
    // Two DDR rows of 64 bytes make 32 words. The base goes whole into the 30-bit field at
    // 117..88.
    std::vector<uint32_t> out(32, 0);
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_se_smmu1_dma_dump(&dev(), queue(), base, 2, out.data(), &e), DPP_OK);
    EXPECT_EQ(out, be_words(rows));
    uint64_t dst = up_elem_bus(e) + 16;
    EXPECT_EQ(last_payload(), pack({{127, 1, 1}, {126, 2, 1}, {117, 30, base}, {83, 20, 2}, {63, 32, dst >> 32},
                                    {31, 32, dst & 0xFFFFFFFF}}));
}

// Rows of 16 << tb_width bytes from the packed address: bit 16 zreg flag,
// 15..14 zgroup, 13..11 zblock, 10..9 cell, 8..0 SRAM address.
TEST_F(DtbTabDump, ZcamRows)
{
    struct Case {
        const char *desc;
        uint32_t flag, zgroup, zblock, cell, sram, width, depth;
    };
    // The "last rows" case reads rows 0x1FE and 0x1FF of zgroup 3, zblock 7, cell 3. The zreg case
    // reads SRAM addresses 13..16, stored as zregs 0..3.
    const Case cases[] = {
        {"zcell rows, 512 bits", 0, 1, 3, 2, 0x1F0, 2, 4},
        {"zcell rows, first 256 bits", 0, 1, 3, 2, 0x1F0, 1, 4},
        {"zcell rows, first 128 bits", 0, 1, 3, 2, 0x1F0, 0, 4},
        {"last rows of the last zcell", 0, 3, 7, 3, 0x1FE, 2, 2},
        {"the four zregs", 1, 2, 5, 0, 13, 2, 4},
    };
    for (const auto &c : cases) {
        // The emulator addresses a zblock by one index: zgroup * 8 + zblock.
        uint32_t z = c.zgroup * 8 + c.zblock;
        uint32_t row_bytes = 16u << c.width;
        Bytes want;
        for (uint32_t i = 0; i < c.depth; i++) {
            // Every row is stored at 64 bytes, but only its first row_bytes are expected back.
            // Narrower widths therefore return the leading part of each row.
            Bytes row = pattern(64, static_cast<uint8_t>(0x40 * c.flag + 5 * i));
            ASSERT_TRUE(c.flag == 0 ? bed().set_zcam_row(0, z, c.cell, c.sram + i, row)
                                    : bed().set_zreg(0, z, c.sram + i - 13, row));
            want.insert(want.end(), row.begin(), row.begin() + row_bytes);
        }
        // For the first case: 1 << 14 | 3 << 11 | 2 << 9 | 0x1F0 = 0x4000 + 0x1800 + 0x400 + 0x1F0
        // = 0x5DF0.
        uint32_t addr = c.flag << 16 | c.zgroup << 14 | c.zblock << 11 | c.cell << 9 | c.sram;
        // The buffer holds exactly the result, for example 64 bytes × 4 rows / 4 = 64 words for
        // the first case.
        std::vector<uint32_t> out(row_bytes * c.depth / 4, 0);
        uint32_t e = 99;
        ASSERT_EQ(dpp_dtb_se_zcam_dma_dump(&dev(), queue(), addr, c.width, c.depth, out.data(), &e), DPP_OK) << c.desc;
        EXPECT_EQ(out, be_words(want)) << c.desc;
        uint64_t dst = up_elem_bus(e) + 16;
        EXPECT_EQ(last_payload(),
                  pack({{127, 1, 1}, {126, 2, 2}, {124, 2, c.zgroup}, {122, 3, c.zblock}, {119, 1, c.flag},
                        {118, 2, c.cell}, {116, 9, c.sram}, {97, 10, c.depth}, {65, 2, c.width},
                        {63, 32, dst >> 32}, {31, 32, dst & 0xFFFFFFFF}}))
            << c.desc;
    }

    // width 3 is reserved: refused before an element is taken
    std::vector<uint32_t> out(64, 0);
    uint32_t e = 99;
    size_t jobs = kicks();
    // The reserved width is refused with 0x1205 before any kick, and e keeps its sentinel value.
    EXPECT_EQ(dpp_dtb_se_zcam_dma_dump(&dev(), queue(), 0, 3, 1, out.data(), &e), 0x1205u);
    EXPECT_EQ(kicks(), jobs);
    EXPECT_EQ(e, 99u);
}

// An eTCAM read: the X and Y dumps of rows placed back to back in one
// descriptor, each command with its own destination inside the element.
// A row holds the selected slices highest first, right-aligned in whole
// 16-byte units: 8 slices 80 bytes, 4 in 48 (8 leading zeros), 2 in 32
// (12), 1 in 16 (6).
TEST_F(DtbTabDump, EtcamSliceLayouts)
{
    struct Case {
        const char *desc;
        uint32_t rd_mode, width, row_bytes, lead;
    };
    const Case cases[] = {
        {"eight slices", 0xFF, 0, 80, 0},
        {"slices 7..4", 0xF0, 1, 48, 8},
        {"slices 3 and 2", 0x0C, 2, 32, 12},
        {"slice 1", 0x02, 3, 16, 6},
    };
    // Rows 0x1FE and 0x1FF are the last two of the 9-bit row field.
    const uint32_t block = 3, row = 0x1FE, depth = 2;
    for (uint32_t r = 0; r < depth; r++) {
        for (uint32_t k = 0; k < 8; k++) {
            np_emu::EtcamSlice s;
            // X and Y bytes differ per slice, byte and row. A swapped slice, row or mask therefore
            // changes the result.
            for (uint32_t i = 0; i < 10; i++) {
                s.x[i] = static_cast<uint8_t>(0x10 * k + i + r);
                s.y[i] = static_cast<uint8_t>(0x80 + 0x10 * k + i + r) ;
            }
            s.valid = true;
            ASSERT_TRUE(bed().set_etcam_slice(0, block, row + r, k, s));
        }
    }
    for (const auto &c : cases) {
        uint32_t e = 99;
        // The element is reserved by hand because the two-command descriptor is built here, not by
        // a generic dump.
        ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
        // part is one dump's size, for example 80 × 2 = 160 bytes for eight slices. The Y result
        // starts that far into the element, right after the X result.
        uint32_t part = c.row_bytes * depth;
        Bytes cmds(32, 0);
        std::vector<uint64_t> dsts;
        for (uint32_t dm = 0; dm < 2; dm++) {   // X (1) first, then Y (0)
            uint64_t dst = dst_of(e, dm * part);
            dsts.push_back(dst);
            // The fourth field is 1 for the X dump (dm 0) and 0 for the Y dump.
            ETCAM_DUMP_INFO_T info = {block, row, c.rd_mode, 1 - dm, depth, c.width};
            DPP_DTB_ENTRY_T entry = {cmds.data() + 16 * dm, nullptr, 0, 0};
            ASSERT_EQ(dpp_dtb_etcam_dump_entry(&dev(), &info, static_cast<uint32_t>(dst >> 32),
                                               static_cast<uint32_t>(dst), &entry),
                      DPP_OK);
            EXPECT_EQ(entry.data_in_cmd_flag, 1u);
        }
        std::vector<uint32_t> desc(8);
        std::memcpy(desc.data(), cmds.data(), 32);
        std::vector<uint32_t> out(2 * part / 4, 0xEEEEEEEE);
        // Two 16-byte commands make 8 descriptor words. The expected result is 2 * part / 4 words,
        // for example 80 for eight slices.
        ASSERT_EQ(dpp_dtb_write_dump_desc_info(&dev(), queue(), e, desc.data(), 2 * part / 4, 8, out.data()), DPP_OK)
            << c.desc;

        Bytes want;
        for (uint32_t dm = 0; dm < 2; dm++) {
            for (uint32_t r = 0; r < depth; r++) {
                // Each row is the leading zeros, then every selected slice from 7 down to 0, 10
                // bytes each. Four slices give 8 + 40 = 48 bytes.
                want.insert(want.end(), c.lead, 0);
                for (int k = 7; k >= 0; k--) {
                    if ((c.rd_mode >> k) & 1) {
                        np_emu::EtcamSlice s = bed().etcam_slice(0, block, row + r, static_cast<uint32_t>(k));
                        const auto &v = dm == 0 ? s.x : s.y;
                        want.insert(want.end(), v.begin(), v.end());
                    }
                }
            }
        }
        ASSERT_EQ(want.size(), 2u * part);
        EXPECT_EQ(out, be_words(want)) << c.desc;
        Bytes sent = last_payload();
        // Only the first 32 bytes of the payload hold the two commands.
        sent.resize(32);
        for (uint32_t dm = 0; dm < 2; dm++) {
            EXPECT_EQ(Bytes(sent.begin() + 16 * dm, sent.begin() + 16 * (dm + 1)),
                      pack({{127, 1, 1}, {126, 2, 3}, {124, 3, block}, {121, 9, row}, {112, 8, c.rd_mode},
                            {104, 1, 1 - dm}, {91, 10, depth}, {81, 2, c.width}, {63, 32, dsts[dm] >> 32},
                            {31, 32, dsts[dm] & 0xFFFFFFFF}}))
                << c.desc << " command " << dm;
        }
        EXPECT_EQ(last_kick(), 0x40000002u) << c.desc << ": two commands, two units";
    }
}

// A result larger than the element's payload (16384 bytes) is
// refused with 0x1205 before the NP is asked to write it; the element is
// given back.  The largest result that fits goes out.
TEST_F(DtbTabDump, ResultLargerThanItsDestinationIsRefused)
{
    // out has 64 spare words beyond the payload, so only the element bound can refuse these dumps.
    std::vector<uint32_t> out(kPayload / 4 + 64, 0);
    struct Case {
        const char *desc;
        std::function<DPP_STATUS(uint32_t *)> dump;
        DPP_STATUS want;
    };
    // The sizes: 1024 eRAM rows × 16 bytes = 16384, 256 DDR rows × 64 = 16384, and 256 ZCAM rows ×
    // 64 = 16384 all fit exactly. A whole zcell, 512 × 16 = 8192 bytes, also fits. 1024 rows of
    // 128 bits fit in bytes but not in the 10-bit depth field, since 1024 & 0x3FF is 0. A depth of
    // 0x100000 overflows the 20-bit eRAM field. 4097 words are 16388 bytes.
    const Case cases[] = {
        {"eRAM 1024 rows: exactly the payload",
         [&](uint32_t *e) { return dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), 0x7FC00, 1024, out.data(), e); }, DPP_OK},
        {"eRAM 1025 rows", [&](uint32_t *e) { return dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), 0, 1025, out.data(), e); },
         0x1205},
        {"eRAM a million rows",
         [&](uint32_t *e) { return dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), 0, 0xFFFFF, out.data(), e); }, 0x1205},
        {"eRAM depth beyond its field",
         [&](uint32_t *e) { return dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), 0, 0x100000, out.data(), e); }, 0x1205},
        {"DDR 256 rows", [&](uint32_t *e) { return dpp_dtb_se_smmu1_dma_dump(&dev(), queue(), 0, 256, out.data(), e); },
         DPP_OK},
        {"DDR 257 rows", [&](uint32_t *e) { return dpp_dtb_se_smmu1_dma_dump(&dev(), queue(), 0, 257, out.data(), e); },
         0x1205},
        {"ZCAM 256 rows of 512 bits",
         [&](uint32_t *e) { return dpp_dtb_se_zcam_dma_dump(&dev(), queue(), 0, 2, 256, out.data(), e); }, DPP_OK},
        {"ZCAM 257 rows of 512 bits",
         [&](uint32_t *e) { return dpp_dtb_se_zcam_dma_dump(&dev(), queue(), 0, 2, 257, out.data(), e); }, 0x1205},
        {"ZCAM a whole zcell in rows of 128 bits",
         [&](uint32_t *e) { return dpp_dtb_se_zcam_dma_dump(&dev(), queue(), 0x1000, 0, 512, out.data(), e); }, DPP_OK},
        {"ZCAM 1024 rows of 128 bits would wrap the depth field",
         [&](uint32_t *e) { return dpp_dtb_se_zcam_dma_dump(&dev(), queue(), 0, 0, 1024, out.data(), e); }, 0x1205},
        {"descriptor expecting 4097 words", [&](uint32_t *e) {
             // This case reserves its own element and passes a failed reservation straight through
             // as its result.
             if (DPP_STATUS rc = dpp_dtb_tab_up_free_item_get(&dev(), queue(), e)) {
                 return rc;
             }
             uint32_t desc[4] = {};
             return dpp_dtb_write_dump_desc_info(&dev(), queue(), *e, desc, kPayload / 4 + 1, 4, out.data());
         },
         0x1205},
    };
    for (const auto &c : cases) {
        size_t jobs = kicks();
        uint32_t e = 0;
        EXPECT_EQ(c.dump(&e), c.want) << c.desc;
        // Only an accepted dump kicks the queue. Whether a dump succeeds or is refused, elements
        // 0..31 all read 0 afterwards.
        EXPECT_EQ(kicks(), jobs + (c.want == DPP_OK ? 1 : 0)) << c.desc;
        for (uint32_t i = 0; i < 32; i++) {
            EXPECT_EQ(up_ack(i), 0u) << c.desc << ": element " << i << " is free";
        }
    }
}

// A depth of 0, a failed reservation (reported as 0xd05 whatever the
// reason) and a dump the NP refuses (waited for until the time-out).
TEST_F(DtbTabDump, Failures)
{
    std::vector<uint32_t> out(64, 0);
    uint32_t e = 99;
    // A depth of 0 is refused with 0x1205 and logs that the minimum is 1.
    EXPECT_EQ(dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), 0, 0, out.data(), &e), 0x1205u);
    EXPECT_EQ(log_count("[Error:VALUE[0x0] INVALID] [min=0x1]"), 1u);
    EXPECT_EQ(dpp_dtb_se_smmu1_dma_dump(&dev(), queue(), 0, 1, nullptr, &e), 0x1201u);
    // Queue 128 is out of range and returns 0x1205.
    EXPECT_EQ(dpp_dtb_se_zcam_dma_dump(&dev(), 128, 0, 2, 1, out.data(), &e), 0x1205u);

    vxp_user_log_clear();
    // The next queue was never started, so reserving an element fails and the dump reports 0xd05.
    EXPECT_EQ(dpp_dtb_se_smmu0_dma_dump(&dev(), queue() + 1, 0, 1, out.data(), &e), 0xd05u) << "queue never initialised";
    EXPECT_EQ(log_count("dpp_dtb_tab_up_free_item_get failed!\n"), 1u);
    // None of the refused dumps above reached the NP.
    EXPECT_EQ(kicks(), 0u);

    // a zreg with a zcell id: the NP answers 0x55555503, which is no
    // completion; the dump times out with 1
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(20), DPP_OK);
    // The address has flag 1 (a zreg), cell 1 and SRAM address 13.
    uint32_t addr = 1u << 16 | 1u << 9 | 13;
    // The dump waits for completion until the time-out set above and returns 1.
    EXPECT_EQ(dpp_dtb_se_zcam_dma_dump(&dev(), queue(), addr, 2, 1, out.data(), &e), 1u);
    EXPECT_EQ(up_ack(e), 0x55555503u);
    // The emulator records exactly one violation naming status 0x3, the low byte of the ack.
    auto v = bed().violations();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NE(v[0].find("status 0x3"), std::string::npos) << v[0];
    bed().clear_violations();
    // the element given up is taken back by hand so that the queue can go
    ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), e), DPP_OK);
}

// Dump commands the NP refuses: the element completes with 0x555555xx,
// which the module never takes for done, and the adapter logs the breach.
TEST_F(DtbTabDump, NpRefusesMalformedDumps)
{
    ASSERT_EQ(dpp_dtb_dump_table_overtime_set(20), DPP_OK);
    struct Case {
        const char *desc;
        std::vector<Fld> fields;   // the destination is added
        uint8_t status;
    };
    const Case cases[] = {
        {"valid bit clear", {{126, 2, 0}, {83, 20, 1}}, 0x01},
        {"ZCAM width 3", {{127, 1, 1}, {126, 2, 2}, {97, 10, 1}, {65, 2, 3}}, 0x02},
        {"eRAM rows past 0x7FFFF", {{127, 1, 1}, {106, 19, 0x7FFFF}, {83, 20, 2}}, 0x03},
        {"ZCAM zcell rows past 511", {{127, 1, 1}, {126, 2, 2}, {116, 9, 0x1FF}, {97, 10, 2}, {65, 2, 2}}, 0x03},
        {"eTCAM rows past 511", {{127, 1, 1}, {126, 2, 3}, {121, 9, 0x1FF}, {112, 8, 0xFF}, {91, 10, 2}}, 0x03},
        {"eTCAM eight slices in a width of four", {{127, 1, 1}, {126, 2, 3}, {112, 8, 0xFF}, {91, 10, 1}, {81, 2, 1}},
         0x06},
        {"eTCAM without slices", {{127, 1, 1}, {126, 2, 3}, {91, 10, 1}}, 0x06},
        {"a bit outside every field", {{127, 1, 1}, {110, 1, 1}, {83, 20, 1}}, 0x06},
    };
    for (const auto &c : cases) {
        uint32_t e = 99;
        ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK);
        // The destination is set as the generic dumps set it, 16 bytes into the element.
        uint64_t dst = up_elem_bus(e) + 16;
        std::vector<Fld> fields = c.fields;
        fields.push_back({63, 32, dst >> 32});
        fields.push_back({31, 32, dst & 0xFFFFFFFF});
        Bytes cmd = pack(fields);
        std::vector<uint32_t> desc(4);
        std::memcpy(desc.data(), cmd.data(), 16);
        ASSERT_EQ(dpp_dtb_tab_up_info_set(&dev(), queue(), e, 0, 4, 4, desc.data()), DPP_OK) << c.desc;
        // The 0x555555xx ack is never taken as completion, so the check runs until the time-out
        // and returns 1.
        EXPECT_EQ(dpp_dtb_tab_up_success_status_check(&dev(), queue(), e), 1u) << c.desc;
        EXPECT_EQ(up_ack(e), 0x55555500u | c.status) << c.desc;
        EXPECT_EQ(bed().violations().size(), 1u) << c.desc;
        bed().clear_violations();
        // given up by the time-out; taken back by hand
        ASSERT_EQ(dpp_dtb_tab_up_item_release(&dev(), queue(), e), DPP_OK);
    }
}

// Interrupt mode: the dump element asks for the completion interrupt and
// the queue's finish event is cleared after the copy.
TEST_F(DtbTabDump, InterruptMode)
{
    ASSERT_EQ(dpp_dtb_interrupt_status_set(1), DPP_OK);
    std::vector<uint32_t> out(4, 0);
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_se_smmu0_dma_dump(&dev(), queue(), 5, 1, out.data(), &e), DPP_OK);
    // With interrupts enabled, the kick value also sets bit 29: 0x40000001 becomes 0x60000001.
    EXPECT_EQ(last_kick(), 0x60000001u) << "up, int_en, one unit";
    // Finish events are read from one register per 32 queues, where this queue is bit queue() %
    // 32. The last value written must have that bit clear.
    auto ev = bed().agent_reg(0, 4140 + queue() / 32, 0x3000000 + 4 * (queue() / 32));
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev.back() & (1u << (queue() % 32)), 0u) << "finish event cleared";
}

// With the print switch on, the generic dump prints the element it took
// and its command.
TEST_F(DtbTabDump, PrintSwitch)
{
    ASSERT_EQ(dpp_dtb_prt_enable(), DPP_OK);
    std::vector<uint32_t> out(16, 0);
    uint32_t e = 99;
    ASSERT_EQ(dpp_dtb_se_smmu1_dma_dump(&dev(), queue(), 7, 1, out.data(), &e), DPP_OK);
    ASSERT_EQ(dpp_dtb_prt_disable(), DPP_OK);
    EXPECT_EQ(log_count("dpp_dtb_smmu1_dump_info_write: \n"), 1u);
    EXPECT_EQ(log_count(counter_line("base_addr", 7)), 1u);
    EXPECT_EQ(log_count("cmd: "), 1u);
    // The dump logs its queue and the element it took, which is 0 because no element was used
    // before.
    EXPECT_NE(log_messages().find("dpp_dtb_se_smmu1_dma_dump: queue " + std::to_string(queue()) + ", element_id 0"),
              std::string::npos);
}

// Dumps into a caller's buffer: a buffer registered for an SDT number takes
// results of its registered size (one byte more is refused); a
// buffer pointed at by hand, whose size nobody knows, no more than an
// element's payload.
TEST_F(DtbTabDump, DumpIntoACallersBuffer)
{
    // 2048 rows of 16 bytes make 32768 bytes, twice an element's payload.
    const uint32_t rows = 2048;   // 32 KiB
    uint64_t phy = 0, vir = 0, phy2 = 0, vir2 = 0;
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&dev(), rows * 16, &phy, &vir), DPP_OK);
    ASSERT_EQ(dtb_sdt_dump_dma_alloc(&dev(), rows * 16, &phy2, &vir2), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_addr_rb_init(&dev(), queue()), DPP_OK);
    // Only the first buffer is registered, for SDT number 7, with its size. The second is used
    // below only through a hand-set user address.
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_set(&dev(), queue(), 7, phy, vir, rows * 16), DPP_OK);
    // Sample rows 0, 511, 1022, 1533 and 2044 get distinct patterns so the copy can be
    // spot-checked.
    for (uint32_t r = 0; r < rows; r += 511) {
        ASSERT_TRUE(bed().set_eram_row(0, 0x100 + r, pattern(16, static_cast<uint8_t>(r))));
    }
    // out holds one row more than the registered buffer, so a refusal comes from the size check
    // and not from out.
    std::vector<uint32_t> out((rows + 1) * 4, 0);

    struct Case {
        const char *desc;
        bool registered;
        uint32_t depth;
        DPP_STATUS want;
    };
    const Case cases[] = {
        {"registered buffer, its whole size", true, rows, DPP_OK},
        {"registered buffer, one row more", true, rows + 1, 0x1205},
        {"unregistered buffer, one payload", false, kPayload / 16, DPP_OK},
        {"unregistered buffer, one row more", false, kPayload / 16 + 1, 0x1205},
    };
    for (const auto &c : cases) {
        uint32_t e = 99;
        uint64_t to = phy;
        if (c.registered) {
            // This call takes an element and points it at the buffer registered for SDT 7.
            ASSERT_EQ(dpp_dtb_dump_addr_set(&dev(), queue(), 7, &e), DPP_OK) << c.desc;
        } else {
            to = phy2;
            ASSERT_EQ(dpp_dtb_tab_up_free_item_get(&dev(), queue(), &e), DPP_OK) << c.desc;
            ASSERT_EQ(dpp_dtb_tab_up_item_user_addr_set(&dev(), queue(), e, phy2, vir2), DPP_OK) << c.desc;
        }
        EXPECT_EQ(dst_of(e), to) << c.desc;
        uint32_t desc[4] = {};
        ASSERT_EQ(dpp_dtb_smmu0_dump_info_write(&dev(), 0x100, c.depth, static_cast<uint32_t>(to >> 32),
                                                static_cast<uint32_t>(to), desc),
                  DPP_OK);
        size_t jobs = kicks();
        // The dump expects depth × 4 words, for example 2049 × 16 = 32784 bytes, which exceeds the
        // 32768 registered and is refused.
        EXPECT_EQ(dpp_dtb_write_dump_desc_info(&dev(), queue(), e, desc, c.depth * 4, 4, out.data()), c.want) << c.desc;
        EXPECT_EQ(kicks(), jobs + (c.want == DPP_OK ? 1 : 0)) << c.desc;
        EXPECT_EQ(up_ack(e), 0u) << c.desc;
        // Whether the dump succeeds or is refused, the element's ack is 0 and its user-address
        // flag is cleared.
        EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[queue()].tab_up.user_addr[e].user_flag, 0u) << c.desc;
        if (c.want == DPP_OK) {
            for (uint32_t r = 0; r < c.depth; r += 511) {
                Bytes want = pattern(16, static_cast<uint8_t>(r));
                EXPECT_EQ(std::vector<uint32_t>(out.begin() + 4 * r, out.begin() + 4 * r + 4), be_words(want))
                    << c.desc << " row " << r;
            }
        }
    }
    // Teardown runs in reverse order of setup: unregister SDT 7, destroy the address store, then
    // release both buffers.
    ASSERT_EQ(dpp_dtb_dump_sdt_addr_clear(&dev(), queue(), 7), DPP_OK);
    ASSERT_EQ(dpp_dtb_dump_addr_rb_destroy(&dev(), queue()), DPP_OK);
    ASSERT_EQ(dtb_sdt_dump_dma_release(&dev(), rows * 16, phy, vir), DPP_OK);
    ASSERT_EQ(dtb_sdt_dump_dma_release(&dev(), rows * 16, phy2, vir2), DPP_OK);
}

} // namespace
