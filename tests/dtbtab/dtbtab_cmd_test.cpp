// Command encoding without a device: the field tables, the table-write and
// dump encoders, the dump writers and their prints, the append of an entry
// to a down block (with its in-place conversion) and the bounded block().
#include "dtbtab_test_util.h"

namespace {

using namespace dtbtab_test;

// No adapter and nothing loaded: the encoders take device 0's handle only.
class DtbTabCmd : public Fixture {
protected:
    // The fixture's dev() is still passed to the dump writers and entry wrappers below; none of
    // these tests start a queue or issue a descriptor.
    DtbTabCmd() : Fixture({.adapter = false, .load = Load::none, .pfs = 0}) {}
};

// The layouts, field by field (msb, width), as the hardware defines them.
TEST_F(DtbTabCmd, TableWriteCommandsPlaceEveryField)
{
    // form holds the field values in the kind's field order, handed to the encoder as a flat
    // uint32_t array; want is the 16-byte command that pack builds from (msb, width, value)
    // triples.
    struct Case {
        const char *desc;
        uint32_t kind;
        std::vector<uint32_t> form;
        Bytes want;
    };
    // Values wider than their field keep only their low bits. ZCAM's zblock_id 9 in the 3-bit
    // field at 120..118 leaves 9 & 7 = 1, and mc_hash's type_mode 15 in 3 bits leaves 7. The
    // all-maximum eTCAM case sets 46 bits, 127 down to 82: five 0xFF bytes give 40 bits and 0xFC
    // gives the other 6.
    const Case cases[] = {
        {"eRAM 128-bit: header fields and the bit address 113..88", DTB_TABLE_ERAM_128,
         {1, 0, 0, 1, 0, 0, 0x2ABCD80},
         pack({{127, 1, 1}, {126, 3, 0}, {123, 2, 0}, {121, 1, 1}, {120, 1, 0}, {119, 1, 0}, {113, 26, 0x2ABCD80}})},
        {"eRAM 64-bit: first data word in 63..32, second in 31..0", DTB_TABLE_ERAM_64,
         {1, 0, 1, 1, 0, 0, 0x1000040, 0xDEADBEEF, 0x01234567},
         pack({{127, 1, 1}, {123, 2, 1}, {121, 1, 1}, {113, 26, 0x1000040}, {63, 32, 0xDEADBEEF},
               {31, 32, 0x01234567}})},
        {"eRAM 1-bit: the bit goes to bit 0, the rest of data_h is cut", DTB_TABLE_ERAM_1,
         {1, 0, 2, 1, 0, 0, 0x3FFFFFF, 0xFFFFFFFE | 1u},
         pack({{127, 1, 1}, {123, 2, 2}, {121, 1, 1}, {113, 26, 0x3FFFFFF}, {0, 1, 1}})},
        {"eRAM 1-bit: a clear bit", DTB_TABLE_ERAM_1, {1, 0, 2, 1, 0, 0, 5, 0xFFFFFFFE},
         pack({{127, 1, 1}, {123, 2, 2}, {121, 1, 1}, {113, 26, 5}})},
        {"DDR: rw_len, both flags, baddr 119..100, ecc 99, rw_addr 29..0", DTB_TABLE_DDR,
         {1, 1, 3, 1, 1, 0xABCDE, 1, 0x3FFFFFFF},
         pack({{127, 1, 1}, {126, 3, 1}, {123, 2, 3}, {121, 1, 1}, {120, 1, 1}, {119, 20, 0xABCDE}, {99, 1, 1},
               {29, 30, 0x3FFFFFFF}})},
        {"ZCAM: a zblock_id of 9 is written as 1", DTB_TABLE_ZCAM, {1, 2, 1, 3, 9, 2, 0xF, 0x1FF},
         pack({{127, 1, 1}, {126, 3, 2}, {123, 1, 1}, {122, 2, 3}, {120, 3, 1}, {117, 2, 2}, {115, 4, 0xF},
               {111, 9, 0x1FF}})},
        {"eTCAM: the X write of an entry", DTB_TABLE_ETCAM, {1, 3, 5, 0, 0, 1, 0, 0, 0, 0xA5, 1, 0x155, 0},
         pack({{127, 1, 1}, {126, 3, 3}, {123, 3, 5}, {118, 1, 1}, {107, 8, 0xA5}, {99, 1, 1}, {98, 9, 0x155}})},
        {"eTCAM: every field at its maximum fills bits 127..82", DTB_TABLE_ETCAM,
         {1, 7, 7, 1, 1, 1, 1, 0xFF, 1, 0xFF, 1, 0x1FF, 0xFF},
         Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFC, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"multicast hash: std_h 63..32, std_l 31..0; a type_mode of 15 is cut to 7", DTB_TABLE_MC_HASH,
         {1, 15, 0x11223344, 0x55667788},
         pack({{127, 1, 1}, {126, 3, 7}, {63, 32, 0x11223344}, {31, 32, 0x55667788}})},
    };
    // Each buffer starts zeroed and all 16 bytes are compared, so a stray bit outside every field
    // would show up as a mismatch.
    for (const auto &c : cases) {
        Bytes got(16, 0);
        ASSERT_EQ(dpp_dtb_write_table_cmd(0, c.kind, c.form.data(), got.data()), DPP_OK) << c.desc;
        EXPECT_EQ(got, c.want) << c.desc;
    }
    // the leading byte of a 64-bit eRAM write, as a literal
    DPP_DTB_ERAM_TABLE_FORM_T f = {1, 0, ERAM128_OPR_64b, 1, 0, 0, 0, 0, 0};
    Bytes got(16, 0);
    // Device 1 is accepted here; device 2 is refused in KindDescriptorsAndRefusals.
    ASSERT_EQ(dpp_dtb_write_table_cmd(1, DTB_TABLE_ERAM_64, &f, got.data()), DPP_OK);
    // Bit 127 (valid) gives 0x80. The opr_mode value 1, the value the eRAM 64-bit case above puts
    // at 123..122, lands on bit 122 and gives 0x04. Bit 121 gives 0x02. Together they make 0x86.
    EXPECT_EQ(got[0], 0x86);
}

TEST_F(DtbTabCmd, DumpCommandsPlaceEveryField)
{
    struct Case {
        const char *desc;
        uint32_t kind;
        std::vector<uint32_t> form;
        Bytes want;
    };
    // In the last case every value overflows its field: valid 3 becomes 1, the kind 7 becomes 3 in
    // two bits, base 0xFFFFFFFF becomes 0x7FFFF in 19 bits, and depth 0x1000001 becomes 1 in 20
    // bits.
    const Case cases[] = {
        {"eRAM: base 106..88, depth 83..64, destination", DTB_DUMP_ERAM, {1, 0, 0x7FFFF, 0xFFFFF, 0xA5, 0x12345670},
         pack({{127, 1, 1}, {126, 2, 0}, {106, 19, 0x7FFFF}, {83, 20, 0xFFFFF}, {63, 32, 0xA5}, {31, 32, 0x12345670}})},
        {"DDR: base 117..88", DTB_DUMP_DDR, {1, 1, 0x3FFFFFFF, 2, 0xFFFFFFFF, 0},
         pack({{127, 1, 1}, {126, 2, 1}, {117, 30, 0x3FFFFFFF}, {83, 20, 2}, {63, 32, 0xFFFFFFFF}})},
        {"ZCAM: every field", DTB_DUMP_ZCAM, {1, 2, 3, 7, 1, 3, 0x1FF, 0x3FF, 3, 1, 2},
         pack({{127, 1, 1}, {126, 2, 2}, {124, 2, 3}, {122, 3, 7}, {119, 1, 1}, {118, 2, 3}, {116, 9, 0x1FF},
               {97, 10, 0x3FF}, {65, 2, 3}, {63, 32, 1}, {31, 32, 2}})},
        {"eTCAM: every field", DTB_DUMP_ETCAM, {1, 3, 6, 0x1AB, 0xF0, 1, 0x3FF, 1, 3, 4},
         pack({{127, 1, 1}, {126, 2, 3}, {124, 3, 6}, {121, 9, 0x1AB}, {112, 8, 0xF0}, {104, 1, 1}, {91, 10, 0x3FF},
               {81, 2, 1}, {63, 32, 3}, {31, 32, 4}})},
        {"a value wider than its field is cut", DTB_DUMP_ERAM, {3, 7, 0xFFFFFFFF, 0x1000001, 0, 0},
         pack({{127, 1, 1}, {126, 2, 3}, {106, 19, 0x7FFFF}, {83, 20, 1}})},
    };
    for (const auto &c : cases) {
        Bytes got(16, 0);
        ASSERT_EQ(dpp_dtb_write_dump_cmd(0, c.kind, c.form.data(), got.data()), DPP_OK) << c.desc;
        EXPECT_EQ(got, c.want) << c.desc;
    }
}

TEST_F(DtbTabCmd, KindDescriptorsAndRefusals)
{
    struct Kind {
        const char *name;
        uint32_t fields;
    };
    // The array is indexed by table number, so the name and field count at index i must match
    // dpp_table_info_get(i); eRAM 64-bit has two more fields than 128-bit for its two data words.
    const Kind writes[] = {{"ddr", 8},  {"eram 1 bit", 8}, {"eram 64 bit", 9}, {"eram 128 bit", 7},
                           {"zcam", 8}, {"etcam", 13},     {"mc_hash", 4}};
    // Write kinds are numbered 0..6; 7 is the first value out of range and is refused below.
    for (uint32_t i = 0; i < 7; i++) {
        const DPP_DTB_TABLE_T *t = dpp_table_info_get(i);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->table_type, writes[i].name);
        EXPECT_EQ(t->table_no, i);
        EXPECT_EQ(t->field_num, writes[i].fields) << writes[i].name;
    }
    const Kind dumps[] = {{"eram", 6}, {"ddr", 6}, {"zcam", 11}, {"etcam", 10}};
    for (uint32_t i = 0; i < 4; i++) {
        const DPP_DTB_TABLE_T *t = dpp_dump_info_get(i);
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(t->table_type, dumps[i].name);
        EXPECT_EQ(t->field_num, dumps[i].fields) << dumps[i].name;
    }
    // An out-of-range lookup returns null and logs one error giving the valid range: 0..6 for
    // table writes, 0..3 for dumps.
    EXPECT_EQ(dpp_table_info_get(7), nullptr);
    EXPECT_EQ(dpp_dump_info_get(4), nullptr);
    EXPECT_EQ(log_count("[Error:VALUE[0x7] INVALID] [min=0x0,max=0x6]"), 1u);
    EXPECT_EQ(log_count("[Error:VALUE[0x4] INVALID] [min=0x0,max=0x3]"), 1u);

    // Thirteen entries cover the widest kind (eTCAM). Only the first is set, so every kind sees
    // valid = 1 and zeros elsewhere.
    uint32_t form[13] = {1};
    Bytes buf(16, 0);
    struct Refusal {
        const char *desc;
        DPP_STATUS got;
        DPP_STATUS want;
    };
    // The calls run while the array is built, in the listed order. Out-of-range devices and kinds
    // return 0x1205, and null pointers return 0x1201.
    const Refusal refusals[] = {
        {"table write on device 2", dpp_dtb_write_table_cmd(2, DTB_TABLE_DDR, form, buf.data()), 0x1205},
        {"table kind 7", dpp_dtb_write_table_cmd(0, 7, form, buf.data()), 0x1205},
        {"table write without values", dpp_dtb_write_table_cmd(0, DTB_TABLE_DDR, nullptr, buf.data()), 0x1201},
        {"table write without buffer", dpp_dtb_write_table_cmd(0, DTB_TABLE_DDR, form, nullptr), 0x1201},
        {"dump on device 2", dpp_dtb_write_dump_cmd(2, DTB_DUMP_ERAM, form, buf.data()), 0x1205},
        {"dump kind 4", dpp_dtb_write_dump_cmd(0, 4, form, buf.data()), 0x1205},
        {"dump without buffer", dpp_dtb_write_dump_cmd(0, DTB_DUMP_ERAM, form, nullptr), 0x1201},
        {"eRAM dump writer without device", dpp_dtb_smmu0_dump_info_write(nullptr, 0, 1, 0, 0, form), 0x1201},
        {"DDR dump writer without buffer", dpp_dtb_smmu1_dump_info_write(&dev(), 0, 1, 0, 0, nullptr), 0x1201},
        {"ZCAM dump writer without buffer", dpp_dtb_zcam_dump_info_write(&dev(), 0, 2, 1, 0, 0, nullptr), 0x1201},
        {"eTCAM dump writer without info", dpp_dtb_etcam_dump_info_write(&dev(), nullptr, 0, 0, form), 0x1201},
        {"dump entry without entry", dpp_dtb_smmu0_dump_entry(&dev(), 0, 1, 0, 0, nullptr), 0x1201},
    };
    for (const auto &r : refusals) {
        EXPECT_EQ(r.got, r.want) << r.desc;
    }
    // Every call that was given buf.data() was refused, so the buffer still holds only zeros.
    EXPECT_EQ(buf, Bytes(16, 0)) << "nothing written by a refused call";
}

// The dump writers: the form they fill (valid, kind, the split ZCAM address)
// and the same bytes through the entry wrappers.
TEST_F(DtbTabCmd, DumpWritersAndEntries)
{
    // h and l are the high and low 32 bits of the dump destination, written to bits 63..32 and
    // 31..0.
    const uint32_t h = 0xA5, l = 0x00F00010;
    struct Case {
        const char *desc;
        std::function<DPP_STATUS(uint32_t *)> info;
        std::function<DPP_STATUS(DPP_DTB_ENTRY_T *)> entry;
        Bytes want;
    };
    // Fields in order: block 6, row 0x1AB, rd_mode 0xF0, the X/Y selector 1, depth 3, width 1.
    // They land at 124, 121, 112, 104, 91 and 81.
    ETCAM_DUMP_INFO_T et = {6, 0x1AB, 0xF0, 1, 3, 1};
    // ZCAM address 0x1ABCD splits as follows: bit 16 gives flag 1, (0x1ABCD >> 14) & 3 gives
    // zgroup 2, bits 13..11 give zblock 5, bits 10..9 give cell 1, and the low 9 bits give sram
    // 0x1CD. In the second ZCAM case, 0x1E0000 sets bits 20..17, which are ignored. 37 << 9 sets
    // bits 9, 11 and 14, giving cell 1, zblock 1, zgroup 1, flag 0 and sram 0.
    const Case cases[] = {
        {"eRAM", [&](uint32_t *p) { return dpp_dtb_smmu0_dump_info_write(&dev(), 0x12345, 7, h, l, p); },
         [&](DPP_DTB_ENTRY_T *e) { return dpp_dtb_smmu0_dump_entry(&dev(), 0x12345, 7, h, l, e); },
         pack({{127, 1, 1}, {126, 2, 0}, {106, 19, 0x12345}, {83, 20, 7}, {63, 32, h}, {31, 32, l}})},
        {"DDR", [&](uint32_t *p) { return dpp_dtb_smmu1_dump_info_write(&dev(), 0x2000400, 2, h, l, p); },
         [&](DPP_DTB_ENTRY_T *e) { return dpp_dtb_smmu1_dump_entry(&dev(), 0x2000400, 2, h, l, e); },
         pack({{127, 1, 1}, {126, 2, 1}, {117, 30, 0x2000400}, {83, 20, 2}, {63, 32, h}, {31, 32, l}})},
        {"ZCAM 0x1ABCD: flag 1, zgroup 2, zblock 5, cell 1, sram 0x1CD",
         [&](uint32_t *p) { return dpp_dtb_zcam_dump_info_write(&dev(), 0x1ABCD, 2, 4, h, l, p); },
         [&](DPP_DTB_ENTRY_T *e) { return dpp_dtb_zcam_dump_entry(&dev(), 0x1ABCD, 2, 4, h, l, e); },
         pack({{127, 1, 1}, {126, 2, 2}, {124, 2, 2}, {122, 3, 5}, {119, 1, 1}, {118, 2, 1}, {116, 9, 0x1CD},
               {97, 10, 4}, {65, 2, 2}, {63, 32, h}, {31, 32, l}})},
        {"ZCAM row address with mask bits: only bits 16..0 count",
         [&](uint32_t *p) { return dpp_dtb_zcam_dump_info_write(&dev(), 0x1E0000 | (37u << 9), 2, 512, h, l, p); },
         [&](DPP_DTB_ENTRY_T *e) { return dpp_dtb_zcam_dump_entry(&dev(), 0x1E0000 | (37u << 9), 2, 512, h, l, e); },
         pack({{127, 1, 1}, {126, 2, 2}, {124, 2, 1}, {122, 3, 1}, {119, 1, 0}, {118, 2, 1}, {116, 9, 0},
               {97, 10, 512}, {65, 2, 2}, {63, 32, h}, {31, 32, l}})},
        {"eTCAM", [&](uint32_t *p) { return dpp_dtb_etcam_dump_info_write(&dev(), &et, h, l, p); },
         [&](DPP_DTB_ENTRY_T *e) { return dpp_dtb_etcam_dump_entry(&dev(), &et, h, l, e); },
         pack({{127, 1, 1}, {126, 2, 3}, {124, 3, 6}, {121, 9, 0x1AB}, {112, 8, 0xF0}, {104, 1, 1}, {91, 10, 3},
               {81, 2, 1}, {63, 32, h}, {31, 32, l}})},
    };
    for (const auto &c : cases) {
        uint32_t info[4] = {0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE, 0xEEEEEEEE};   // the writer clears it
        ASSERT_EQ(c.info(info), DPP_OK) << c.desc;
        Bytes got(16);
        // The words are compared as raw bytes in memory. The writer must therefore leave the
        // command in the same byte order that pack produces, not just the same word values.
        std::memcpy(got.data(), info, 16);
        EXPECT_EQ(got, c.want) << c.desc;

        // Prefilling with 0xEE shows the entry wrapper writes all 16 command bytes. The entry
        // starts with data_in_cmd_flag 0 and must come back with 1, because a dump carries no data
        // behind its command.
        Bytes cmd(16, 0xEE);
        DPP_DTB_ENTRY_T e = {cmd.data(), nullptr, 0, 0};
        ASSERT_EQ(c.entry(&e), DPP_OK) << c.desc;
        EXPECT_EQ(cmd, c.want) << c.desc;
        EXPECT_EQ(e.data_in_cmd_flag, 1u) << c.desc;
    }
}

// With the print switch on, a writer prints its title, one counter line per
// form field and the four command words as the NP reads them.
TEST_F(DtbTabCmd, DumpWriterPrints)
{
    ASSERT_EQ(dpp_dtb_prt_enable(), DPP_OK);
    uint32_t info[4] = {};
    ASSERT_EQ(dpp_dtb_zcam_dump_info_write(&dev(), 0x1ABCD, 2, 4, 0xA5, 0x00F00010, info), DPP_OK);
    // The field lines show the same split of 0x1ABCD traced in DumpWritersAndEntries, followed by
    // the depth, width and destination words.
    const std::string seq[] = {
        "dpp_dtb_zcam_dump_info_write: \n",
        counter_line("addr", 0x1ABCD),
        counter_line("valid", 1),
        counter_line("up_type", 2),
        counter_line("zgroup_id", 2),
        counter_line("zblock_id", 5),
        counter_line("reg_sram_flag", 1),
        counter_line("zcell_id", 1),
        counter_line("sram_addr", 0x1CD),
        counter_line("tb_depth", 4),
        counter_line("tb_width", 2),
        counter_line("tb_dst_addr_h", 0xA5),
        counter_line("tb_dst_addr_l", 0x00F00010),
        "cmd: ",
    };
    // Each line must be found at or after the position just past the previous match. The lines
    // must therefore appear in this order, and a missing line fails the assertion.
    long at = 0;
    for (const auto &line : seq) {
        long i = log_index(line, at);
        ASSERT_GE(i, at) << line;
        at = i + 1;
    }
    Bytes cmd(16);
    std::memcpy(cmd.data(), info, 16);
    std::string words = log_messages();
    char want[96];
    // be32 reads each 4-byte group of the command big-endian, so the printed word 0 is bits
    // 127..96 of the command.
    std::snprintf(want, sizeof(want), "cmd: 0x%08x  0x%08x  0x%08x  0x%08x  \n", be32(cmd, 0), be32(cmd, 4),
                  be32(cmd, 8), be32(cmd, 12));
    EXPECT_NE(words.find(want), std::string::npos) << words;

    struct Title {
        const char *title;
        std::function<DPP_STATUS()> call;
    };
    // A zeroed eTCAM info is still a valid input and is encoded with all fields 0.
    ETCAM_DUMP_INFO_T et = {};
    const Title titles[] = {
        {"dpp_dtb_smmu0_dump_info_write: \n", [&] { return dpp_dtb_smmu0_dump_info_write(&dev(), 1, 1, 0, 0, info); }},
        {"dpp_dtb_smmu1_dump_info_write: \n", [&] { return dpp_dtb_smmu1_dump_info_write(&dev(), 1, 1, 0, 0, info); }},
        {"dpp_dtb_etcam_dump_info_write: \n", [&] { return dpp_dtb_etcam_dump_info_write(&dev(), &et, 0, 0, info); }},
    };
    // The log is cleared before each call so the counts cover that one writer. Each writer prints
    // exactly one title, one tb_dst_addr_l line (0 here) and one cmd line.
    for (const auto &t : titles) {
        vxp_user_log_clear();
        ASSERT_EQ(t.call(), DPP_OK) << t.title;
        EXPECT_EQ(log_count(t.title), 1u) << t.title;
        EXPECT_EQ(log_count(counter_line("tb_dst_addr_l", 0)), 1u) << t.title;
        EXPECT_EQ(log_count("cmd: "), 1u) << t.title;
    }

    ASSERT_EQ(dpp_dtb_prt_disable(), DPP_OK);
    vxp_user_log_clear();
    ASSERT_EQ(dpp_dtb_zcam_dump_info_write(&dev(), 0x1ABCD, 2, 4, 0, 0, info), DPP_OK);
    // With printing off, the same ZCAM call adds no log entry at all.
    EXPECT_EQ(vxp_user_log_count(), 0u) << "silent with the switch off";
}

// Appending an entry copies its command, turns its data into big-endian
// words in the caller's buffer and copies them behind the command; the
// same entry appended twice is back in host order.
TEST_F(DtbTabCmd, AppendConvertsDataInPlace)
{
    Bytes cmd = pattern(16, 0x10);
    Bytes data = pattern(64, 0x80);
    const Bytes original = data;
    // The expected data reverses the bytes inside each 4-byte word, which is the conversion the
    // append applies in place.
    Bytes swapped(64);
    for (size_t i = 0; i < 64; i += 4) {
        for (size_t k = 0; k < 4; k++) {
            swapped[i + k] = original[i + 3 - k];
        }
    }
    // The entry's fields are cmd, data, data_in_cmd_flag and data_size: here flag 0 with 64 data
    // bytes.
    DPP_DTB_ENTRY_T e = {cmd.data(), data.data(), 0, 64};
    Bytes blk(128, 0xEE);
    // At offset 16 the command fills bytes 16..31 and the converted data fills 32..95. The checks
    // below show nothing else in the block changes.
    ASSERT_EQ(dpp_dtb_data_write(blk.data(), 16, &e), DPP_OK);
    EXPECT_EQ(Bytes(blk.begin(), blk.begin() + 16), Bytes(16, 0xEE)) << "nothing before the offset";
    EXPECT_EQ(Bytes(blk.begin() + 16, blk.begin() + 32), cmd);
    EXPECT_EQ(Bytes(blk.begin() + 32, blk.begin() + 96), swapped);
    EXPECT_EQ(Bytes(blk.begin() + 96, blk.end()), Bytes(32, 0xEE)) << "nothing past the data";
    EXPECT_EQ(data, swapped) << "the caller's data is converted in place";

    // Appending the same entry again swaps the already-swapped data back. At offset 0 the data now
    // sits at 16..79, directly behind the command.
    ASSERT_EQ(dpp_dtb_data_write(blk.data(), 0, &e), DPP_OK);
    EXPECT_EQ(data, original) << "the second append converts it back";
    EXPECT_EQ(Bytes(blk.begin() + 16, blk.begin() + 80), original);

    // data carried in the command: only the 16 command bytes, data untouched
    Bytes blk2(48, 0xEE);
    // With the flag set, the data_size of 8 is ignored: only the command is copied and the data is
    // neither converted nor copied.
    DPP_DTB_ENTRY_T in_cmd = {cmd.data(), data.data(), 1, 8};
    ASSERT_EQ(dpp_dtb_data_write(blk2.data(), 16, &in_cmd), DPP_OK);
    EXPECT_EQ(Bytes(blk2.begin() + 16, blk2.begin() + 32), cmd);
    EXPECT_EQ(Bytes(blk2.begin() + 32, blk2.end()), Bytes(16, 0xEE));
    EXPECT_EQ(data, original);

    // A null block or a null entry returns 0x1201 before the data is touched.
    EXPECT_EQ(dpp_dtb_data_write(nullptr, 0, &e), 0x1201u);
    EXPECT_EQ(dpp_dtb_data_write(blk.data(), 0, nullptr), 0x1201u);
    EXPECT_EQ(data, original);
}

// One element takes 16368 bytes: per kind, the entries that fit and the
// first one refused, which leaves the block and its data as they were.
TEST_F(DtbTabCmd, BlockHoldsOneElement)
{
    struct Case {
        const char *desc;
        uint32_t data_size;   // bytes behind the command; 0: in the command
        uint32_t fit;
    };
    // The counts are floor(16368 / (16 + data_size)): 16368/16 = 1023, 16368/32 = 511, 16368/48 =
    // 341, 16368/64 = 255, 16368/80 = 204 and 16368/96 = 170. The 16384-byte buffer is larger, so
    // the element bound is what stops the block.
    const Case cases[] = {
        {"eRAM 64/1-bit", 0, 1023},   {"eRAM 128-bit", 16, 511}, {"DDR 128 bits", 16, 511},
        {"DDR 256 bits", 32, 341},    {"DDR 384 bits", 48, 255}, {"DDR 512 bits", 64, 204},
        {"ZCAM row", 64, 204},        {"eTCAM row", 80, 170},
    };
    std::vector<uint8_t> buff(16384, 0);
    for (const auto &c : cases) {
        DPP_DTB_DOWN_BLOCK_T blk = {buff.data(), static_cast<uint32_t>(buff.size()), 0};
        Bytes cmd(16, 0x80);
        // When the data travels in the command, 4 bytes are allocated only so the pointer is not
        // null; they are never copied.
        Bytes data = pattern(c.data_size == 0 ? 4 : c.data_size, 1);
        for (uint32_t i = 0; i < c.fit; i++) {
            // Each add gets a fresh copy, because the add converts the data it is given.
            Bytes d = data;
            DPP_DTB_ENTRY_T e = {cmd.data(), d.data(), c.data_size == 0 ? 1u : 0u, c.data_size};
            ASSERT_EQ(dpp_dtb_down_block_entry_add(&blk, &e), DPP_OK) << c.desc << " entry " << i;
        }
        // Each entry adds 16 command bytes plus its data_size.
        EXPECT_EQ(blk.len, c.fit * (16 + c.data_size)) << c.desc;
        EXPECT_LE(blk.len, 16368u) << c.desc;
        Bytes d = data;
        DPP_DTB_ENTRY_T e = {cmd.data(), d.data(), c.data_size == 0 ? 1u : 0u, c.data_size};
        // The first entry past the bound is refused with 0x1205. Length and data stay unchanged,
        // which shows the size is checked before any conversion.
        EXPECT_EQ(dpp_dtb_down_block_entry_add(&blk, &e), 0x1205u) << c.desc;
        EXPECT_EQ(blk.len, c.fit * (16 + c.data_size)) << c.desc;
        EXPECT_EQ(d, data) << c.desc << ": a refused entry is not converted";
    }

    // a smaller buffer bounds the block; data must be whole units
    std::vector<uint8_t> small(64, 0);
    DPP_DTB_DOWN_BLOCK_T blk = {small.data(), 64, 0};
    Bytes cmd(16, 0x80), d32(32, 1), d20(20, 1);
    DPP_DTB_ENTRY_T e32 = {cmd.data(), d32.data(), 0, 32};
    DPP_DTB_ENTRY_T e20 = {cmd.data(), d20.data(), 0, 20};
    // 20 is not a multiple of 16, so the entry is refused even though it would fit.
    EXPECT_EQ(dpp_dtb_down_block_entry_add(&blk, &e20), 0x1205u) << "20 data bytes are no whole unit";
    ASSERT_EQ(dpp_dtb_down_block_entry_add(&blk, &e32), DPP_OK);
    // The first entry takes 16 + 32 = 48 bytes; a second would need 96 of the 64 available.
    EXPECT_EQ(dpp_dtb_down_block_entry_add(&blk, &e32), 0x1205u) << "past the 64-byte buffer";
    EXPECT_EQ(blk.len, 48u);
    EXPECT_EQ(dpp_dtb_entry_block_size(&e32), 48u);
}

TEST_F(DtbTabCmd, PrintsAndSwitches)
{
    // Soft search is the default mode.
    EXPECT_EQ(dpp_dtb_srh_mode_get(), static_cast<uint32_t>(HASH_SRH_MODE_SOFT));
    ASSERT_EQ(dpp_dtb_srh_mode_set(HASH_SRH_MODE_HDW), DPP_OK);
    // The HDW mode is stored as 2 in the global.
    EXPECT_EQ(g_dtb_srh_mode, 2u);
    // Soft mode is set back so the global again holds the default read above.
    ASSERT_EQ(dpp_dtb_srh_mode_set(HASH_SRH_MODE_SOFT), DPP_OK);

    // The words are read in host order, with no byte swap, four per row. The expected text ends
    // with an empty line right after the second row, so the 8 trailing bytes must produce no row.
    Bytes buff = pattern(40, 0x21);   // two full rows, 8 bytes left over
    ASSERT_EQ(dpp_data_buff_print(buff.data(), 40), DPP_OK);
    std::string all = log_messages();
    std::string want = "buff data is:\n";
    for (size_t row = 0; row < 2; row++) {
        for (size_t w = 0; w < 4; w++) {
            uint32_t v = 0;
            std::memcpy(&v, buff.data() + 16 * row + 4 * w, 4);
            char s[16];
            std::snprintf(s, sizeof(s), "0x%08x  ", v);
            want += s;
        }
        want += "\n";
    }
    want += "\n";
    EXPECT_NE(all.find(want), std::string::npos) << all;

    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    vxp_user_log_clear();
    Bytes data = {0x01, 0x02, 0x03, 0x04, 0xA0, 0xB1};
    ASSERT_EQ(dpp_dtb_data_print(data.data(), 6), DPP_OK);
    // Bytes print in lower-case hex. The first full group of four appears as one line, and the two
    // leftover bytes follow as separate items, then a closing newline.
    const char *seq[] = {"data:\n:", "0x01 02 03 04 \n", "0xa0", "0xb1", "\n"};
    long at = 0;
    for (const char *line : seq) {
        long i = log_index(line, at);
        ASSERT_GE(i, at) << line;
        at = i + 1;
    }
    // Both print routines refuse a null buffer with 0x1201.
    EXPECT_EQ(dpp_data_buff_print(nullptr, 16), 0x1201u);
    EXPECT_EQ(dpp_dtb_data_print(nullptr, 4), 0x1201u);
}

// The word-at-a-time encoder writes what the bit routines write: every
// field replaced (values cut to their width), every bit outside the fields
// as the buffer held it, for each table-write and dump kind.
TEST_F(DtbTabCmd, EncodersMatchTheBitRoutines)
{
    const uint8_t fills[] = {0x00, 0xA5, 0xFF};
    const uint32_t values[] = {0, 0xFFFFFFFFu, 0x5A5A5A5Au, 0x12345678u};
    for (int dump = 0; dump < 2; dump++) {
        uint32_t kinds = dump != 0 ? uint32_t{DTB_DUMP_ENUM_MAX} : uint32_t{DTB_TABLE_ENUM_MAX};
        for (uint32_t kind = 0; kind < kinds; kind++) {
            const DPP_DTB_TABLE_T *t = dump != 0 ? dpp_dump_info_get(kind) : dpp_table_info_get(kind);
            ASSERT_NE(t, nullptr);
            for (uint8_t fill : fills) {
                for (uint32_t v : values) {
                    std::vector<uint32_t> form(t->field_num);
                    for (uint32_t i = 0; i < t->field_num; i++) {
                        // XOR-ing with i * 0x01010101 gives neighbouring fields different values.
                        // A field written at the wrong position or width then produces a different
                        // result.
                        form[i] = v ^ (i * 0x01010101u);
                    }
                    // Both buffers start from the same fill byte. Bits outside every field must
                    // keep the fill, so encoders that clear or set the gaps are caught.
                    uint8_t got[16], want[16];
                    std::memset(got, fill, sizeof(got));
                    std::memset(want, fill, sizeof(want));
                    DPP_STATUS rc = dump != 0 ? dpp_dtb_write_dump_cmd(0, kind, form.data(), got)
                                              : dpp_dtb_write_table_cmd(0, kind, form.data(), got);
                    ASSERT_EQ(rc, DPP_OK);
                    for (uint32_t i = 0; i < t->field_num; i++) {
                        const DPP_DTB_FIELD_T &f = t->p_fields[i];
                        // The mask is applied only for widths under 32, because 1u << 32 is
                        // undefined in C++.
                        uint32_t cut = f.len < 32 ? form[i] & ((1u << f.len) - 1u) : form[i];
                        // The reference writes each field bit by bit into the 128-bit buffer at
                        // its lsb position and width.
                        ASSERT_EQ(vexa_comm_write_bits_ex(want, 128, cut, f.lsb_pos, f.len), DPP_OK);
                    }
                    EXPECT_EQ(Bytes(got, got + 16), Bytes(want, want + 16))
                        << t->table_type << (dump != 0 ? " dump" : " write") << ", fill " << int(fill) << ", value "
                        << v;
                }
            }
        }
    }
}

} // namespace
