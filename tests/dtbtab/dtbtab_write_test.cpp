// Table writes end to end: down blocks built with the encoder and the
// append, written through a queue, checked in the element the NP fetched
// (command bytes against the hardware layout) and in the emulated table
// memories (the rows written, and their neighbours untouched).
#include "dtbtab_test_util.h"

namespace {

using namespace dtbtab_test;

constexpr uint32_t kDownOkBase = 0x5A5A5A00;

// A down block under construction with the module's own calls: each entry
// encoded from its form record, its data appended (and converted) behind it.
class BlockBuilder {
public:
    // buff_ is declared before blk_, so it already exists when blk_ takes buff_.data(); the block
    // starts at length 0 over 16384 bytes, one 16-byte unit more than an element may carry.
    BlockBuilder() : buff_(16384, 0), blk_{buff_.data(), 16384, 0} {}

    // data: what the writer hands over (host-order words); nullptr/0 when the
    // data travels in the command
    DPP_STATUS add(uint32_t kind, const void *form, Bytes data = {})
    {
        // Each entry gets its own 16-byte command buffer, and its data is moved into datas_, so
        // both stay alive as long as the builder; if the encoder fails, they stay pushed but
        // nothing is appended.
        cmds_.push_back(Bytes(16, 0));
        datas_.push_back(std::move(data));
        if (DPP_STATUS rc = dpp_dtb_write_table_cmd(0, kind, form, cmds_.back().data())) {
            return rc;
        }
        // The third field is 1 exactly when no data follows, as for the eRAM 64-bit and 1-bit
        // writes whose data sits inside the command.
        DPP_DTB_ENTRY_T e = {cmds_.back().data(), datas_.back().data(), datas_.back().empty() ? 1u : 0u,
                             static_cast<uint32_t>(datas_.back().size())};
        // The append's own status is returned; LargestBlocksPerKind expects 0x1205 from it once an
        // entry no longer fits.
        return dpp_dtb_down_block_entry_add(&blk_, &e);
    }

    const uint8_t *data() const { return buff_.data(); }
    uint32_t len() const { return blk_.len; }
    // Only the first len bytes are copied, which is what the fetched element is compared with.
    Bytes bytes() const { return Bytes(buff_.begin(), buff_.begin() + blk_.len); }

private:
    Bytes buff_;
    // Only blk_.len is read here; the append advances it as entries are added.
    DPP_DTB_DOWN_BLOCK_T blk_;
    std::vector<Bytes> cmds_;
    std::vector<Bytes> datas_;
};

// Host-order words of a row image, as a direct-table writer holds them.
Bytes words_of(std::initializer_list<uint32_t> w)
{
    // Each word goes least significant byte first, whatever the host: 0x01020304 gives 04 03 02
    // 01.
    Bytes b;
    for (uint32_t v : w) {
        for (int k = 0; k < 4; k++) {
            b.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
    }
    return b;
}

// Most significant byte first, the order the element and the table memories hold: 0x01020304 gives
// 01 02 03 04.
Bytes be_bytes(std::initializer_list<uint32_t> w)
{
    Bytes b;
    for (uint32_t v : w) {
        for (int k = 3; k >= 0; k--) {
            b.push_back(static_cast<uint8_t>(v >> (8 * k)));
        }
    }
    return b;
}

// addr is a bit address, row x 128 + bit; a 64-bit write carries its data in bits 63..0, a 1-bit
// write its value in bit 0, and other modes carry no data field.
Bytes eram_cmd(uint32_t mode, uint32_t addr, uint32_t data_h = 0, uint32_t data_l = 0)
{
    // valid 127, type_mode 126..124 = 0, data_mode 123..122, cpu_wr 121 = 1, addr 113..88
    if (mode == ERAM128_OPR_64b) {
        return pack({{127, 1, 1}, {123, 2, mode}, {121, 1, 1}, {113, 26, addr}, {63, 32, data_h}, {31, 32, data_l}});
    }
    if (mode == ERAM128_OPR_1b) {
        return pack({{127, 1, 1}, {123, 2, mode}, {121, 1, 1}, {113, 26, addr}, {0, 1, data_h & 1}});
    }
    return pack({{127, 1, 1}, {123, 2, mode}, {121, 1, 1}, {113, 26, addr}});
}

class DtbTabWrite : public DtbTab {
protected:
    // The returned element index in e is not checked by any caller.
    DPP_STATUS write(const BlockBuilder &b)
    {
        uint32_t e = 0;
        return dpp_dtb_write_down_table_data(&dev(), queue(), b.len(), b.data(), &e);
    }
    uint32_t last_units() const
    {
        auto jobs = bed().dtb_jobs(0);
        // Only the newest job of device 0 is looked at; 0 when none was recorded.
        return jobs.empty() ? 0 : jobs.back().units;
    }
};

TEST_F(DtbTabWrite, Eram128WritesOneRow)
{
    // The uint8_t casts give the seeds 0xFF and 0x01, which the neighbour checks at the end
    // expect.
    for (uint32_t r : {0x1FFu, 0x201u}) {
        ASSERT_TRUE(bed().set_eram_row(0, r, pattern(16, static_cast<uint8_t>(r))));
    }
    // The bit address is 0x200 << 7 = 0x10000, the first bit of row 0x200 at 128 bits per row.
    DPP_DTB_ERAM_TABLE_FORM_T f = {1, 0, ERAM128_OPR_128b, 1, 0, 0, 0x200 << 7, 0, 0};
    BlockBuilder b;
    // words_of hands over little-endian words, while the element is expected to hold them
    // big-endian, so the module must convert each word.
    ASSERT_EQ(b.add(DTB_TABLE_ERAM_128, &f, words_of({0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10})), DPP_OK);
    ASSERT_EQ(write(b), DPP_OK);

    Bytes want_cmd = eram_cmd(ERAM128_OPR_128b, 0x200 << 7);
    Bytes image = be_bytes({0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10});
    Bytes elem = want_cmd;
    elem.insert(elem.end(), image.begin(), image.end());
    EXPECT_EQ(last_payload(), elem) << "command, then the row as big-endian words";
    // Two 16-byte units: the command plus the 16-byte row image.
    EXPECT_EQ(last_units(), 2u);
    EXPECT_EQ(bed().eram_row(0, 0x200), image) << "word 0 is row bits 127..96";
    EXPECT_EQ(bed().eram_row(0, 0x1FF), pattern(16, 0xFF));
    EXPECT_EQ(bed().eram_row(0, 0x201), pattern(16, 0x01));
}

TEST_F(DtbTabWrite, Eram64WritesOneHalf)
{
    struct Case {
        const char *desc;
        uint32_t addr;        // bit address
        size_t first_byte;    // where the entry lands in the row
    };
    // 0x300 x 128 + 64 is bit 64 of row 0x300, its upper half; 0x301 x 128 is bit 0 of row 0x301,
    // its lower half.
    const Case cases[] = {
        {"odd entry: bits 127..64 (bytes 0..7)", 0x300 * 128 + 64, 0},
        {"even entry: bits 63..0 (bytes 8..15)", 0x301 * 128, 8},
    };
    for (const auto &c : cases) {
        // Shifting by 7 drops the bit offset within the row: (0x300 x 128 + 64) >> 7 = 0x300.
        uint32_t row = c.addr >> 7;
        Bytes before = pattern(16, 0x33);
        ASSERT_TRUE(bed().set_eram_row(0, row, before));
        DPP_DTB_ERAM_TABLE_FORM_T f = {1, 0, ERAM128_OPR_64b, 1, 0, 0, c.addr, 0xCAFEF00D, 0x12345678};
        BlockBuilder b;
        ASSERT_EQ(b.add(DTB_TABLE_ERAM_64, &f), DPP_OK) << c.desc;
        ASSERT_EQ(write(b), DPP_OK) << c.desc;
        EXPECT_EQ(last_payload(), eram_cmd(ERAM128_OPR_64b, c.addr, 0xCAFEF00D, 0x12345678)) << c.desc;
        // One unit, because the 64 data bits travel inside the command.
        EXPECT_EQ(last_units(), 1u) << c.desc;
        Bytes want = before;
        Bytes entry = be_bytes({0xCAFEF00D, 0x12345678});
        // The expected row keeps the 0x33 fill except the eight big-endian entry bytes at
        // first_byte.
        std::copy(entry.begin(), entry.end(), want.begin() + static_cast<long>(c.first_byte));
        EXPECT_EQ(bed().eram_row(0, row), want) << c.desc;
    }
}

TEST_F(DtbTabWrite, Eram1WritesOneBit)
{
    struct Case {
        const char *desc;
        uint32_t bit;      // position in the row, from its LSB
        uint32_t value;
        uint8_t fill;      // the row before
    };
    const Case cases[] = {
        {"set bit 0 (byte 15, bit 0)", 0, 1, 0x00},   {"set bit 7", 7, 1, 0x00},
        {"set bit 8 (byte 14)", 8, 1, 0x00},          {"set bit 127 (byte 0, bit 7)", 127, 1, 0x00},
        {"clear bit 66 of a full row", 66, 0, 0xFF},  {"clear bit 127 of a full row", 127, 0, 0xFF},
    };
    const uint32_t row = 0x4444;
    for (const auto &c : cases) {
        ASSERT_TRUE(bed().set_eram_row(0, row, Bytes(16, c.fill)));
        // The 1-bit form addresses a single bit: row 0x4444 x 128 plus the bit number counted from
        // the row's LSB.
        uint32_t addr = row * 128 + c.bit;
        DPP_DTB_ERAM_TABLE_FORM_T f = {1, 0, ERAM128_OPR_1b, 1, 0, 0, addr, c.value, 0};
        BlockBuilder b;
        ASSERT_EQ(b.add(DTB_TABLE_ERAM_1, &f), DPP_OK) << c.desc;
        ASSERT_EQ(write(b), DPP_OK) << c.desc;
        EXPECT_EQ(last_payload(), eram_cmd(ERAM128_OPR_1b, addr, c.value)) << c.desc;
        Bytes want(16, c.fill);
        uint8_t m = static_cast<uint8_t>(1u << (c.bit % 8));
        // Bit b is in byte 15 - b/8 under mask 1 << (b % 8); for clearing bit 66 of 0xFF that is
        // byte 7, mask 0x04, giving 0xFB.
        want[15 - c.bit / 8] = static_cast<uint8_t>(c.value != 0 ? (c.fill | m) : (c.fill & ~m));
        EXPECT_EQ(bed().eram_row(0, row), want) << c.desc;
    }
}

// Byte address baddr x 65536 + rw_addr x (rw_len + 1) x 16; exactly
// (rw_len + 1) x 16 bytes change.
TEST_F(DtbTabWrite, DdrWidths)
{
    const uint32_t baddr = 0x12, rw_addr = 5;
    for (uint32_t rw_len = 0; rw_len < 4; rw_len++) {
        // rw_len 0..3 gives 16, 32, 48 and 64 bytes.
        uint32_t size = (rw_len + 1) * 16;
        uint64_t addr = uint64_t{baddr} * 65536 + rw_addr * size;
        // Starting one 64-byte row below the target and checking five rows covers both neighbours;
        // for rw_len 3 the address is 0x120000 + 5 x 64 = 0x120140, row 0x4805, so rows
        // 0x4804..0x4808 are checked.
        uint64_t first_row = addr / 64 - 1, rows = 4;
        for (uint64_t r = first_row; r < first_row + rows + 1; r++) {
            ASSERT_TRUE(bed().set_ddr_row(0, r, Bytes(64, 0xDD)));
        }
        Bytes image = pattern(size, static_cast<uint8_t>(0x40 + rw_len));
        DPP_DTB_DDR_TABLE_FORM_T f = {1, 1, rw_len, 0, 0, baddr, 1, rw_addr};
        BlockBuilder b;
        ASSERT_EQ(b.add(DTB_TABLE_DDR, &f, host_words(image)), DPP_OK);
        ASSERT_EQ(write(b), DPP_OK) << "rw_len " << rw_len;
        // Kind 1 sits at 126..124, rw_len at 123..122, baddr at 119..100 and rw_addr at 29..0; the
        // image follows the command as it was handed over.
        Bytes elem = pack({{127, 1, 1}, {126, 3, 1}, {123, 2, rw_len}, {119, 20, baddr}, {99, 1, 1}, {29, 30, rw_addr}});
        elem.insert(elem.end(), image.begin(), image.end());
        EXPECT_EQ(last_payload(), elem) << "rw_len " << rw_len << ": " << size << " bytes follow";
        // One command unit plus size / 16 data units: 2 units for 16 bytes, 5 units for 64.
        EXPECT_EQ(last_units(), 1 + rw_len + 1);
        for (uint64_t r = first_row; r < first_row + rows + 1; r++) {
            Bytes want(64, 0xDD);
            for (uint64_t i = 0; i < 64; i++) {
                uint64_t at = r * 64 + i;
                // Only the bytes in [addr, addr + size) take the image; everything else must still
                // be 0xDD.
                if (at >= addr && at < addr + size) {
                    want[i] = image[at - addr];
                }
            }
            EXPECT_EQ(bed().ddr_row(0, r), want) << "rw_len " << rw_len << " row " << r;
        }
    }
}

// zblock z = zgroup x 8 + zblock; unit u of the row is written when mask
// bit 3 - u is set.
TEST_F(DtbTabWrite, ZcamZcellAndZreg)
{
    struct Case {
        const char *desc;
        uint32_t flag, zgroup, zblock, cell, sram, mask;
    };
    // Flag 0 addresses a zcell row by cell and sram; flag 1 addresses zreg sram - 13, so SRAM
    // 13..16 are zregs 0..3.
    const Case cases[] = {
        {"zcell row, whole mask", 0, 1, 3, 2, 0x1F0, 0xF},
        {"zcell row, units 1 and 3", 0, 3, 7, 3, 0x1FF, 0x5},
        {"zcell row, unit 0 only", 0, 0, 0, 0, 0, 0x8},
        {"zreg 0 (SRAM 13)", 1, 2, 4, 0, 13, 0xF},
        {"zreg 3 (SRAM 16), units 0 and 1", 1, 2, 4, 0, 16, 0xC},
    };
    for (const auto &c : cases) {
        // For zgroup 3 and zblock 7, z = 3 x 8 + 7 = 31.
        uint32_t z = c.zgroup * 8 + c.zblock;
        Bytes before = pattern(64, 0x11);
        auto read = [&] {
            return c.flag == 0 ? bed().zcam_row(0, z, c.cell, c.sram) : bed().zreg(0, z, c.sram - 13);
        };
        ASSERT_TRUE(c.flag == 0 ? bed().set_zcam_row(0, z, c.cell, c.sram, before)
                                : bed().set_zreg(0, z, c.sram - 13, before));
        Bytes image = pattern(64, 0xA0);
        DPP_DTB_ZCAM_TABLE_FORM_T f = {1, 2, c.flag, c.zgroup, c.zblock, c.cell, c.mask, c.sram};
        BlockBuilder b;
        ASSERT_EQ(b.add(DTB_TABLE_ZCAM, &f, host_words(image)), DPP_OK) << c.desc;
        ASSERT_EQ(write(b), DPP_OK) << c.desc;
        Bytes elem = pack({{127, 1, 1}, {126, 3, 2}, {123, 1, c.flag}, {122, 2, c.zgroup}, {120, 3, c.zblock},
                           {117, 2, c.cell}, {115, 4, c.mask}, {111, 9, c.sram}});
        elem.insert(elem.end(), image.begin(), image.end());
        EXPECT_EQ(last_payload(), elem) << c.desc << ": the row image follows in image order";
        // The 16-byte command plus the 64-byte row image.
        EXPECT_EQ(last_units(), 5u);
        Bytes want = before;
        for (uint32_t u = 0; u < 4; u++) {
            // For mask 0x5 (0101), u = 1 tests bit 2 and u = 3 tests bit 0, so only units 1 and 3
            // are copied; all other units keep the 0x11 pattern.
            if ((c.mask >> (3 - u)) & 1) {
                std::copy(image.begin() + 16 * u, image.begin() + 16 * (u + 1), want.begin() + 16 * u);
            }
        }
        EXPECT_EQ(read(), want) << c.desc;
    }
}

// The entry write of an ACL rule: X with vbit 0, then Y with vbit 255; a
// slice turns valid with the second write only.
TEST_F(DtbTabWrite, EtcamXThenY)
{
    const uint32_t block = 5, row = 0x155;
    np_emu::EtcamSlice old;
    old.x.fill(0x77);
    old.y.fill(0x66);
    // All eight slices of the row start out as old, so slices 4..7 can show that the 0x0F mask
    // left them alone.
    for (uint32_t k = 0; k < 8; k++) {
        ASSERT_TRUE(bed().set_etcam_slice(0, block, row, k, old));
    }
    Bytes x = pattern(80, 0x10), y = pattern(80, 0x90);
    struct Step {
        const char *desc;
        uint32_t wr_mode, dm, vbit;
        const Bytes *image;
    };
    const Step steps[] = {
        {"X of slices 0..3", 0x0F, 1, 0x00, &x},
        {"Y of slices 0..3", 0x0F, 0, 0xFF, &y},
    };
    for (const auto &s : steps) {
        // dm 1 selects X and dm 0 selects Y; vbit 0 on X then 0xFF on Y is the order whose end
        // state is a valid slice.
        DPP_DTB_ETCAM_TABLE_FORM_T f = {1, 3, block, 0, 0, 1, 0, 0, 0, s.wr_mode, s.dm, row, s.vbit};
        BlockBuilder b;
        ASSERT_EQ(b.add(DTB_TABLE_ETCAM, &f, host_words(*s.image)), DPP_OK) << s.desc;
        ASSERT_EQ(write(b), DPP_OK) << s.desc;
        Bytes elem = pack({{127, 1, 1}, {126, 3, 3}, {123, 3, block}, {118, 1, 1}, {107, 8, s.wr_mode},
                           {99, 1, s.dm}, {98, 9, row}, {89, 8, s.vbit}});
        elem.insert(elem.end(), s.image->begin(), s.image->end());
        EXPECT_EQ(last_payload(), elem) << s.desc;
        // The 16-byte command plus the 80-byte image of eight 10-byte slices.
        EXPECT_EQ(last_units(), 6u);
        for (uint32_t k = 0; k < 4; k++) {
            // After the X step the slices must still be invalid; they turn valid only with the Y
            // step.
            EXPECT_EQ(bed().etcam_slice(0, block, row, k).valid, s.vbit != 0) << s.desc << " slice " << k;
        }
    }
    for (uint32_t k = 0; k < 8; k++) {
        np_emu::EtcamSlice got = bed().etcam_slice(0, block, row, k);
        if (k < 4) {
            // Slice k takes the 10 bytes at offset 10 x (7 - k), so slice 0 is the last 10 bytes
            // of the image and slice 7 the first.
            EXPECT_TRUE(std::equal(got.x.begin(), got.x.end(), x.begin() + 10 * (7 - k))) << "X of slice " << k;
            EXPECT_TRUE(std::equal(got.y.begin(), got.y.end(), y.begin() + 10 * (7 - k))) << "Y of slice " << k;
            EXPECT_TRUE(got.valid);
        } else {
            EXPECT_EQ(got, old) << "slice " << k << " outside the write mask";
        }
    }
}

// Several kinds in one block: executed in order, one element, one kick.
TEST_F(DtbTabWrite, MixedBlockInOneElement)
{
    DPP_DTB_ERAM_TABLE_FORM_T e64 = {1, 0, ERAM128_OPR_64b, 1, 0, 0, 0x10 * 128 + 64, 1, 2};
    DPP_DTB_ERAM_TABLE_FORM_T e64b = {1, 0, ERAM128_OPR_64b, 1, 0, 0, 0x10 * 128 + 64, 3, 4};   // same half again
    DPP_DTB_ZCAM_TABLE_FORM_T zc = {1, 2, 0, 0, 1, 0, 0xF, 7};
    DPP_DTB_ETCAM_TABLE_FORM_T et = {1, 3, 0, 0, 0, 1, 0, 0, 0, 0xFF, 1, 9, 0};
    BlockBuilder b;
    ASSERT_EQ(b.add(DTB_TABLE_ERAM_64, &e64), DPP_OK);
    ASSERT_EQ(b.add(DTB_TABLE_ZCAM, &zc, host_words(pattern(64, 5))), DPP_OK);
    ASSERT_EQ(b.add(DTB_TABLE_ETCAM, &et, host_words(pattern(80, 9))), DPP_OK);
    ASSERT_EQ(b.add(DTB_TABLE_ERAM_64, &e64b), DPP_OK);
    // 16 for the first eRAM write, 16 + 64 for ZCAM, 16 + 80 for eTCAM and 16 for the second eRAM
    // write: 208 bytes.
    EXPECT_EQ(b.len(), 16u + 80 + 96 + 16);
    ASSERT_EQ(write(b), DPP_OK);
    EXPECT_EQ(kicks(), 1u);
    // 208 / 16 = 13 units in a single element.
    EXPECT_EQ(last_units(), 13u);
    EXPECT_EQ(last_payload(), b.bytes());
    Bytes row(16, 0);
    Bytes last = be_bytes({3, 4});
    std::copy(last.begin(), last.end(), row.begin());
    // Both eRAM commands target bit 64 of row 0x10, the bytes 0..7 half, so the later data 3, 4
    // must be what remains.
    EXPECT_EQ(bed().eram_row(0, 0x10), row) << "the later command wins";
    EXPECT_EQ(bed().zcam_row(0, 1, 0, 7), pattern(64, 5));
    // wr_mode 0xFF covers slice 7, whose X begins at image byte 0.
    EXPECT_EQ(bed().etcam_slice(0, 0, 9, 7).x[0], pattern(80, 9)[0]);
}

// One element carries at most 1023 units (16368 bytes): the largest block
// of each kind goes out whole and every entry lands; one unit more is
// refused before anything reaches the NP.
TEST_F(DtbTabWrite, LargestBlocksPerKind)
{
    struct Case {
        const char *desc;
        uint32_t n;
        std::function<DPP_STATUS(BlockBuilder &, uint32_t)> add;
        std::function<bool(uint32_t)> landed;
    };
    // The counts fill 1023 units as far as each size allows: 1023 x 1, 511 x 2, 204 x 5 (DDR and
    // ZCAM), 170 x 6; one more entry would exceed the limit in every case.
    const Case cases[] = {
        {"1023 eRAM 64-bit entries", 1023,
         [](BlockBuilder &b, uint32_t i) {
             // Bit 0 of each row is its lower half, so landed reads bytes 8..15.
             DPP_DTB_ERAM_TABLE_FORM_T f = {1, 0, ERAM128_OPR_64b, 1, 0, 0, (0x1000 + i) * 128, i, ~i};
             return b.add(DTB_TABLE_ERAM_64, &f);
         },
         [&](uint32_t i) {
             Bytes row = bed().eram_row(0, 0x1000 + i);
             return be32(row, 8) == i && be32(row, 12) == ~i;
         }},
        {"511 eRAM 128-bit entries", 511,
         [](BlockBuilder &b, uint32_t i) {
             DPP_DTB_ERAM_TABLE_FORM_T f = {1, 0, ERAM128_OPR_128b, 1, 0, 0, (0x2000 + i) * 128, 0, 0};
             return b.add(DTB_TABLE_ERAM_128, &f, words_of({i, i + 1, i + 2, i + 3}));
         },
         [&](uint32_t i) { return bed().eram_row(0, 0x2000 + i) == be_bytes({i, i + 1, i + 2, i + 3}); }},
        {"204 DDR 512-bit entries", 204,
         [](BlockBuilder &b, uint32_t i) {
             DPP_DTB_DDR_TABLE_FORM_T f = {1, 1, 3, 0, 0, 0x20, 0, i};
             return b.add(DTB_TABLE_DDR, &f, host_words(pattern(64, static_cast<uint8_t>(i))));
         },
         [&](uint32_t i) { return bed().ddr_row(0, 0x20 * 1024 + i) == pattern(64, static_cast<uint8_t>(i)); }},
        {"204 ZCAM rows", 204,
         [](BlockBuilder &b, uint32_t i) {
             DPP_DTB_ZCAM_TABLE_FORM_T f = {1, 2, 0, 2, 6, 1, 0xF, i};
             return b.add(DTB_TABLE_ZCAM, &f, host_words(pattern(64, static_cast<uint8_t>(3 * i))));
         },
         [&](uint32_t i) { return bed().zcam_row(0, 22, 1, i) == pattern(64, static_cast<uint8_t>(3 * i)); }},
        {"170 eTCAM rows", 170,
         [](BlockBuilder &b, uint32_t i) {
             DPP_DTB_ETCAM_TABLE_FORM_T f = {1, 3, 2, 0, 0, 1, 0, 0, 0, 0x01, 0, i, 0x01};
             return b.add(DTB_TABLE_ETCAM, &f, host_words(pattern(80, static_cast<uint8_t>(i))));
         },
         [&](uint32_t i) {
             np_emu::EtcamSlice s = bed().etcam_slice(0, 2, i, 0);
             Bytes img = pattern(80, static_cast<uint8_t>(i));
             // wr_mode 0x01 writes slice 0 and dm 0 writes Y, so slice 0's Y is the image's last
             // 10 bytes at offset 70; vbit 1 makes it valid.
             return s.valid && std::equal(s.y.begin(), s.y.end(), img.begin() + 70);
         }},
    };
    for (const auto &c : cases) {
        // This clears the job list, so last_units reads only this case's job.
        bed().clear_dtb_jobs(0);
        BlockBuilder b;
        for (uint32_t i = 0; i < c.n; i++) {
            ASSERT_EQ(c.add(b, i), DPP_OK) << c.desc << " entry " << i;
        }
        // The entry is refused by the append itself, before any write.
        EXPECT_EQ(c.add(b, c.n), 0x1205u) << c.desc << ": the next entry does not fit";
        ASSERT_EQ(write(b), DPP_OK) << c.desc;
        EXPECT_EQ(kicks(), 1u) << c.desc;
        EXPECT_EQ(last_units(), b.len() / 16) << c.desc;
        EXPECT_LE(b.len(), 16368u) << c.desc;
        for (uint32_t i : {0u, c.n / 2, c.n - 1}) {
            EXPECT_TRUE(c.landed(i)) << c.desc << " entry " << i;
        }
    }

    // 1024 units: the issue refuses the length, the NP sees nothing
    bed().clear_dtb_jobs(0);
    // 1024 copies of a 16-byte command, one unit more than an element may carry.
    Bytes big(16384, 0);
    for (size_t i = 0; i < big.size(); i += 16) {
        Bytes c = eram_cmd(ERAM128_OPR_64b, 0x3000 * 128);
        std::copy(c.begin(), c.end(), big.begin() + static_cast<long>(i));
    }
    EXPECT_EQ(write_block(big), 0x1205u);
    EXPECT_EQ(kicks(), 0u);
    // 16368 bytes is exactly 1023 units.
    big.resize(16368);
    EXPECT_EQ(write_block(big), DPP_OK);
    EXPECT_EQ(kicks(), 1u);
}

// A command the NP refuses ends the block there: earlier commands stay
// written, the completion carries the NP's status, and the down write
// returns it (not 0).
TEST_F(DtbTabWrite, NpStatusesReachTheCaller)
{
    // Writes bit 0 of row 0x50, so its low word lands in bytes 8..11, which every case checks
    // afterwards.
    const Bytes good = eram_cmd(ERAM128_OPR_64b, 0x50 * 128, 0x11111111, 0x22222222);
    struct Case {
        const char *desc;
        Bytes bad;          // the command (and data) after the good one
        uint8_t status;
    };
    // SRAM 12 is below 13, the first zreg; the padding to 80 bytes supplies the command and 64
    // data bytes.
    Bytes zreg12 = pack({{127, 1, 1}, {126, 3, 2}, {123, 1, 1}, {111, 9, 12}});
    zreg12.resize(80, 0);
    Bytes zreg_cell = pack({{127, 1, 1}, {126, 3, 2}, {123, 1, 1}, {117, 2, 1}, {111, 9, 13}});
    zreg_cell.resize(80, 0);
    Bytes ddr_short = pack({{127, 1, 1}, {126, 3, 1}, {123, 2, 3}});
    // DDR rw_len 3 expects 64 data bytes, but only 16 follow before the block ends.
    ddr_short.resize(32, 0);   // 16 of 64 data bytes
    Bytes stray = eram_cmd(ERAM128_OPR_64b, 0x51 * 128);
    // With bit 127 in byte 0, byte 5 holds bits 87..80, so its bit 0 is bit 80.
    stray[5] |= 0x01;          // bit 80: no field there
    // The + 64 puts a 128-bit write in the middle of row 0x52; 16 data bytes follow.
    Bytes eram128_mis = eram_cmd(ERAM128_OPR_128b, 0x52 * 128 + 64);
    eram128_mis.resize(32, 0);
    const Case cases[] = {
        {"valid bit clear", Bytes(16, 0), 0x01},
        {"eRAM 32-bit mode", eram_cmd(ERAM128_OPR_32b, 0x51 * 128), 0x02},
        {"kind 5", pack({{127, 1, 1}, {126, 3, 5}}), 0x02},
        {"eTCAM read (rd_wr 1)", [] {
             // Bit 108 is set and the command is padded to 96 bytes, the size of an eTCAM entry
             // with its data.
             Bytes c = pack({{127, 1, 1}, {126, 3, 3}, {108, 1, 1}, {107, 8, 1}});
             c.resize(96, 0);
             return c;
         }(), 0x02},
        {"zreg at SRAM 12", zreg12, 0x03},
        {"zreg with zcell 1", zreg_cell, 0x03},
        {"DDR data cut by the end of the block", ddr_short, 0x04},
        {"a bit outside every field", stray, 0x06},
        {"eRAM 128-bit write not on a row", eram128_mis, 0x06},
    };
    for (const auto &c : cases) {
        // Row 0x50 is reset, so the check below proves this case's good command ran.
        ASSERT_TRUE(bed().set_eram_row(0, 0x50, Bytes(16, 0)));
        Bytes blk = good;
        blk.insert(blk.end(), c.bad.begin(), c.bad.end());
        // The down write returns the completion, the base with the NP's status in its low byte.
        EXPECT_EQ(write_block(blk), kDownOkBase | c.status) << c.desc;
        auto jobs = bed().dtb_jobs(0);
        ASSERT_FALSE(jobs.empty());
        EXPECT_EQ(jobs.back().completion, kDownOkBase | c.status) << c.desc;
        EXPECT_EQ(be32(bed().eram_row(0, 0x50), 8), 0x11111111u) << c.desc << ": the command before stays written";
        auto v = bed().violations();
        // Each refused command must record exactly one breach; clearing them lets the next case
        // count from zero.
        ASSERT_EQ(v.size(), 1u) << c.desc;
        bed().clear_violations();
    }
    // the element went back to the ring every time
    ASSERT_EQ(write_block(good), DPP_OK);
}

} // namespace
