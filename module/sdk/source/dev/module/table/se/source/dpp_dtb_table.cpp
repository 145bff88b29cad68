/*
 * DTB table commands.
 *
 * Every command kind is a table of fields; one encoder packs a form record
 * over its table with vexa_comm_write_bits_ex, so a layout is written down
 * once and checked at compile time (fields inside the 128 bits, in
 * descending order, never overlapping).
 */
#include "dpp_dtb_table.h"

#include "dpp_dtb_cfg.h"

extern "C" {

// DDR table-write layout. Each entry is {name, lsb_pos, len}, and lsb_pos holds the field's top
// bit: the encoder puts the field at lsb_pos down to lsb_pos + 1 - len. For example, baddr {119,
// 20} fills bits 119..100 and rw_addr {29, 30} fills bits 29..0. Bits that fall between fields
// keep whatever the command buffer already held.
constexpr DPP_DTB_FIELD_T g_dtb_ddr_table_cmd_info[8] = {
    {"valid", 127, 1},    {"type_mode", 126, 3}, {"rw_len", 123, 2}, {"v46_flag", 121, 1},
    {"lpm_wr_vld", 120, 1}, {"baddr", 119, 20},  {"ecc_en", 99, 1},  {"rw_addr", 29, 30},
};

// eRAM 1-bit write. addr {113, 26} fills bits 113..88, so it straddles the word holding bits
// 127..96 and the next word down. The single data bit is bit 0.
constexpr DPP_DTB_FIELD_T g_dtb_eram_table_cmd_1_info[8] = {
    {"valid", 127, 1},  {"type_mode", 126, 3},   {"data_mode", 123, 2}, {"cpu_wr", 121, 1},
    {"cpu_rd", 120, 1}, {"cpu_rd_mode", 119, 1}, {"addr", 113, 26},     {"data_h", 0, 1},
};

// eRAM 64-bit write. It has the same seven leading fields as the 1-bit kind, and the 64 data bits
// fill the whole low half as data_h (63..32) then data_l (31..0). The shared eRAM form record is
// laid out to match this nine-field order.
constexpr DPP_DTB_FIELD_T g_dtb_eram_table_cmd_64_info[9] = {
    {"valid", 127, 1},  {"type_mode", 126, 3},   {"data_mode", 123, 2}, {"cpu_wr", 121, 1},
    {"cpu_rd", 120, 1}, {"cpu_rd_mode", 119, 1}, {"addr", 113, 26},     {"data_h", 63, 32},
    {"data_l", 31, 32},
};

// eRAM 128-bit write. It is the first seven eRAM fields only, with no data inside the command. A
// form record for this kind is read only up to addr.
constexpr DPP_DTB_FIELD_T g_dtb_eram_table_cmd_128_info[7] = {
    {"valid", 127, 1},  {"type_mode", 126, 3},   {"data_mode", 123, 2}, {"cpu_wr", 121, 1},
    {"cpu_rd", 120, 1}, {"cpu_rd_mode", 119, 1}, {"addr", 113, 26},
};

// ZCAM write. All eight fields lie in bits 127..96, which is proven below by
// dpp_dtb_zcam_fields_in_word0. For example, sram_addr {111, 9} fills bits 111..103.
constexpr DPP_DTB_FIELD_T g_dtb_zcam_table_cmd_info[8] = {
    {"valid", 127, 1},     {"type_mode", 126, 3}, {"ram_reg_flag", 123, 1}, {"zgroup_id", 122, 2},
    {"zblock_id", 120, 3}, {"zcell_id", 117, 2},  {"mask", 115, 4},         {"sram_addr", 111, 9},
};

// eTCAM write, with thirteen fields. The last one, vbit {89, 8}, fills bits 89..82, and the form
// record's vbit member is pinned at index 12 to match.
constexpr DPP_DTB_FIELD_T g_dtb_etcam_table_cmd_info[13] = {
    {"valid", 127, 1},         {"type_mode", 126, 3}, {"block_sel", 123, 3},      {"init_en", 120, 1},
    {"row_or_col_msk", 119, 1}, {"vben", 118, 1},     {"reg_tcam_flag", 117, 1}, {"uload", 116, 8},
    {"rd_wr", 108, 1},         {"wr_mode", 107, 8},   {"data_or_mask", 99, 1},   {"addr", 98, 9},
    {"vbit", 89, 8},
};

// Multicast-hash write: the valid bit and the kind code, followed by a 64-bit value split into two
// 32-bit halves in bits 63..0.
constexpr DPP_DTB_FIELD_T g_dtb_mc_hash_table_cmd_info[4] = {
    {"valid", 127, 1},
    {"type_mode", 126, 3},
    {"std_h", 63, 32},
    {"std_l", 31, 32},
};

// eRAM dump. Dump kinds carry a 2-bit up_type in bits 126..125 instead of the 3-bit write kind.
// tb_depth {83, 20} fills bits 83..64, and the 64-bit destination address fills the low half.
constexpr DPP_DTB_FIELD_T g_dtb_eram_dump_cmd_info[6] = {
    {"valid", 127, 1},    {"up_type", 126, 2},      {"base_addr", 106, 19},
    {"tb_depth", 83, 20}, {"tb_dst_addr_h", 63, 32}, {"tb_dst_addr_l", 31, 32},
};

// DDR dump. It differs from the eRAM dump only in base_addr, which is 30 bits (117..88) instead of
// 19.
constexpr DPP_DTB_FIELD_T g_dtb_ddr_dump_cmd_info[6] = {
    {"valid", 127, 1},    {"up_type", 126, 2},      {"base_addr", 117, 30},
    {"tb_depth", 83, 20}, {"tb_dst_addr_h", 63, 32}, {"tb_dst_addr_l", 31, 32},
};

// ZCAM dump. Here the packed ZCAM address is split into five fields. tb_depth is 10 bits (97..88)
// and tb_width is 2 bits (65..64).
constexpr DPP_DTB_FIELD_T g_dtb_zcam_dump_cmd_info[11] = {
    {"valid", 127, 1},         {"up_type", 126, 2},       {"zgroup_id", 124, 2}, {"zblock_id", 122, 3},
    {"ram_reg_flag", 119, 1},  {"z_reg_cell_id", 118, 2}, {"sram_addr", 116, 9}, {"tb_depth", 97, 10},
    {"tb_width", 65, 2},       {"tb_dst_addr_h", 63, 32}, {"tb_dst_addr_l", 31, 32},
};

// eTCAM dump. The form record's third member, block_sel, is pinned at index 2 to line up with this
// order.
constexpr DPP_DTB_FIELD_T g_dtb_etcam_dump_cmd_info[10] = {
    {"valid", 127, 1},       {"up_type", 126, 2},  {"block_sel", 124, 3},     {"addr", 121, 9},
    {"rd_mode", 112, 8},     {"data_or_mask", 104, 1}, {"tb_depth", 91, 10},  {"tb_width", 81, 2},
    {"tb_dst_addr_h", 63, 32}, {"tb_dst_addr_l", 31, 32},
};

// Write kinds indexed by their table number. The static_asserts require each entry's table_no to
// equal its index, so g_dpp_dtb_table_info[kind] is the layout for that kind. field_num is how
// many u32 values the encoder reads from a form record.
constexpr DPP_DTB_TABLE_T g_dpp_dtb_table_info[DTB_TABLE_ENUM_MAX] = {
    {"ddr", DTB_TABLE_DDR, 8, g_dtb_ddr_table_cmd_info},
    {"eram 1 bit", DTB_TABLE_ERAM_1, 8, g_dtb_eram_table_cmd_1_info},
    {"eram 64 bit", DTB_TABLE_ERAM_64, 9, g_dtb_eram_table_cmd_64_info},
    {"eram 128 bit", DTB_TABLE_ERAM_128, 7, g_dtb_eram_table_cmd_128_info},
    {"zcam", DTB_TABLE_ZCAM, 8, g_dtb_zcam_table_cmd_info},
    {"etcam", DTB_TABLE_ETCAM, 13, g_dtb_etcam_table_cmd_info},
    {"mc_hash", DTB_TABLE_MC_HASH, 4, g_dtb_mc_hash_table_cmd_info},
};

// Dump kinds indexed by their dump number, held to the same index rule as the write table.
constexpr DPP_DTB_TABLE_T g_dpp_dtb_dump_info[DTB_DUMP_ENUM_MAX] = {
    {"eram", DTB_DUMP_ERAM, 6, g_dtb_eram_dump_cmd_info},
    {"ddr", DTB_DUMP_DDR, 6, g_dtb_ddr_dump_cmd_info},
    {"zcam", DTB_DUMP_ZCAM, 11, g_dtb_zcam_dump_cmd_info},
    {"etcam", DTB_DUMP_ETCAM, 10, g_dtb_etcam_dump_cmd_info},
};

// Search mode, starting at HASH_SRH_MODE_SOFT. dpp_dtb_srh_mode_set stores whatever value it is
// given.
uint32_t g_dtb_srh_mode = HASH_SRH_MODE_SOFT;
}

namespace {

/* ---- compile-time checks of the layouts ------------------------------------ */

/* Every field lies inside the command and below the one before it. */
constexpr bool dpp_dtb_fields_sound(const DPP_DTB_FIELD_T *f, uint32_t n)
{
    // Each field must be 1..DPP_DTB_FIELD_LEN_MAX bits long and have its top bit inside the
    // command. It must also not run below bit 0, which is what lsb_pos + 1 >= len guarantees.
    for (uint32_t i = 0; i < n; i++) {
        if (f[i].len == 0 || f[i].len > DPP_DTB_FIELD_LEN_MAX || f[i].lsb_pos >= DPP_DTB_TABLE_CMD_SIZE_BIT ||
            f[i].lsb_pos + 1u < f[i].len) {
            return false;
        }
        // Field i must end at or below the first bit under field i-1, so cur.top + prev.len <=
        // prev.top. For example, type_mode {126, 3} takes bits 126..124, so a following {123, n}
        // passes (123 + 3 = 126) while {124, n} fails. Gaps between fields are allowed.
        if (i > 0 && f[i].lsb_pos + f[i - 1].len > f[i - 1].lsb_pos) {
            return false;   /* overlaps or is out of order */
        }
    }
    return true;
}

// Overload that takes the element count from the array type, so a check can never be given the
// wrong count.
template <size_t N>
constexpr bool dpp_dtb_fields_sound(const DPP_DTB_FIELD_T (&f)[N])
{
    return dpp_dtb_fields_sound(f, N);
}

constexpr bool dpp_dtb_tables_sound(const DPP_DTB_TABLE_T *t, uint32_t n)
{
    for (uint32_t i = 0; i < n; i++) {
        // The index rule lets the encoders look up a layout with a plain array subscript.
        if (t[i].table_no != i || !dpp_dtb_fields_sound(t[i].p_fields, t[i].field_num)) {
            return false;
        }
    }
    return true;
}

/* the first field of every kind is valid (127), the second the kind */
constexpr bool dpp_dtb_tables_lead(const DPP_DTB_TABLE_T *t, uint32_t n, uint16_t kind_len)
{
    // Reads f[1] without a length check. Every table here has at least four fields.
    for (uint32_t i = 0; i < n; i++) {
        const DPP_DTB_FIELD_T *f = t[i].p_fields;
        if (f[0].lsb_pos != 127 || f[0].len != 1 || f[1].lsb_pos != 126 || f[1].len != kind_len) {
            return false;
        }
    }
    return true;
}

// The encoder and the print routines treat a command as exactly four 32-bit words.
static_assert(DPP_DTB_TABLE_CMD_SIZE_BYTE == 16 && DPP_DTB_TABLE_CMD_SIZE_WORD == 4);
static_assert(dpp_dtb_fields_sound(g_dtb_ddr_table_cmd_info));
static_assert(dpp_dtb_fields_sound(g_dtb_eram_table_cmd_1_info));
static_assert(dpp_dtb_fields_sound(g_dtb_eram_table_cmd_64_info));
static_assert(dpp_dtb_fields_sound(g_dtb_eram_table_cmd_128_info));
static_assert(dpp_dtb_fields_sound(g_dtb_zcam_table_cmd_info));
static_assert(dpp_dtb_fields_sound(g_dtb_etcam_table_cmd_info));
static_assert(dpp_dtb_fields_sound(g_dtb_mc_hash_table_cmd_info));
static_assert(dpp_dtb_fields_sound(g_dtb_eram_dump_cmd_info));
static_assert(dpp_dtb_fields_sound(g_dtb_ddr_dump_cmd_info));
static_assert(dpp_dtb_fields_sound(g_dtb_zcam_dump_cmd_info));
static_assert(dpp_dtb_fields_sound(g_dtb_etcam_dump_cmd_info));
static_assert(dpp_dtb_tables_sound(g_dpp_dtb_table_info, DTB_TABLE_ENUM_MAX));
static_assert(dpp_dtb_tables_sound(g_dpp_dtb_dump_info, DTB_DUMP_ENUM_MAX));
static_assert(dpp_dtb_tables_lead(g_dpp_dtb_table_info, DTB_TABLE_ENUM_MAX, 3));
static_assert(dpp_dtb_tables_lead(g_dpp_dtb_dump_info, DTB_DUMP_ENUM_MAX, 2));

/* A form record is one u32 per field of its kind, in table order; the eRAM
 * record serves its three kinds, which are prefixes of it. */
static_assert(sizeof(DPP_DTB_ERAM_TABLE_FORM_T) == 9 * sizeof(uint32_t));
// Offsets pin the member order. The builders pass &form.valid and the encoder walks it as
// field_num consecutive u32 values in table order, so moving a member would silently move a value
// into another field.
static_assert(offsetof(DPP_DTB_ERAM_TABLE_FORM_T, addr) == 6 * sizeof(uint32_t));
static_assert(offsetof(DPP_DTB_ERAM_TABLE_FORM_T, data_h) == 7 * sizeof(uint32_t));
static_assert(offsetof(DPP_DTB_ERAM_TABLE_FORM_T, data_l) == 8 * sizeof(uint32_t));
static_assert(sizeof(DPP_DTB_DDR_TABLE_FORM_T) == 8 * sizeof(uint32_t));
static_assert(offsetof(DPP_DTB_DDR_TABLE_FORM_T, rw_addr) == 7 * sizeof(uint32_t));
static_assert(sizeof(DPP_DTB_ZCAM_TABLE_FORM_T) == 8 * sizeof(uint32_t));
static_assert(offsetof(DPP_DTB_ZCAM_TABLE_FORM_T, sram_addr) == 7 * sizeof(uint32_t));
static_assert(sizeof(DPP_DTB_ETCAM_TABLE_FORM_T) == 13 * sizeof(uint32_t));
static_assert(offsetof(DPP_DTB_ETCAM_TABLE_FORM_T, vbit) == 12 * sizeof(uint32_t));
static_assert(sizeof(DPP_DTB_MC_HASH_TABLE_FORM_T) == 4 * sizeof(uint32_t));
static_assert(sizeof(DPP_DTB_ERAM_DUMP_FORM_T) == 6 * sizeof(uint32_t));
static_assert(sizeof(DPP_DTB_DDR_DUMP_FORM_T) == 6 * sizeof(uint32_t));
static_assert(sizeof(DPP_DTB_ZCAM_DUMP_FORM_T) == 11 * sizeof(uint32_t));
static_assert(offsetof(DPP_DTB_ZCAM_DUMP_FORM_T, tb_width) == 8 * sizeof(uint32_t));
static_assert(sizeof(DPP_DTB_ETCAM_DUMP_FORM_T) == 10 * sizeof(uint32_t));
static_assert(offsetof(DPP_DTB_ETCAM_DUMP_FORM_T, block_sel) == 2 * sizeof(uint32_t));
static_assert(sizeof(ETCAM_DUMP_INFO_T) == 6 * sizeof(uint32_t));
// DPP_DTB_ENTRY_T is checked for size with pointer width taken into account.
static_assert(sizeof(DPP_DTB_ENTRY_T) == 2 * sizeof(void *) + 2 * sizeof(uint32_t));

/* The data that follows a table-write command is whole 16-byte units. */
static_assert(DPP_DTB_ERAM128_DATA_SIZE % 16 == 0 && DPP_DTB_ZCAM_DATA_SIZE % 16 == 0 &&
              DPP_DTB_ETCAM_DATA_SIZE % 16 == 0 && DPP_DTB_DDR_DATA_SIZE(SMMU1_DDR_WRT_512b) == 64);
// 16368 is 1023 × 16, so the per-block cap is itself whole 16-byte units.
static_assert(DPP_DTB_DOWN_TABLE_LEN_MAX == 16368);

/*
 * dpp_dtb_zcam_write_cmd_word0 against the ZCAM write table: every field
 * sits in word 0, and the word the table gives for a form is the word the
 * shortcut gives for the address that splits into that form.
 */
constexpr uint32_t dpp_dtb_zcam_word0_by_table(const uint32_t (&v)[8])
{
    // Rebuilds word 0 (bits 127..96) from the ZCAM table. A field whose low bit is lsb is shifted
    // by lsb - 96: valid (lsb 127) shifts by 31 and sram_addr (lsb 103) shifts by 7.
    uint32_t w = 0;
    for (uint32_t i = 0; i < 8; i++) {
        const DPP_DTB_FIELD_T &f = g_dtb_zcam_table_cmd_info[i];
        uint32_t lsb = f.lsb_pos + 1u - f.len;
        w |= (v[i] & ((1u << f.len) - 1u)) << (lsb - 96u);
    }
    return w;
}

// Splits the address the way the ZCAM write expects: sram 8..0, cell 10..9, block 13..11, group
// 15..14, flag 16 and mask 20..17. It then compares the table-built word with the header shortcut.
// For example, 0x15A5A5 gives sram_addr 0x1A5.
constexpr bool dpp_dtb_zcam_word0_agrees(uint32_t addr)
{
    const uint32_t v[8] = {1,
                           DPP_DTB_TABLE_MODE_ZCAM,
                           (addr >> 16) & 0x1u,
                           (addr >> 14) & 0x3u,
                           (addr >> 11) & 0x7u,
                           (addr >> 9) & 0x3u,
                           (addr >> 17) & 0xFu,
                           addr & 0x1FFu};
    return dpp_dtb_zcam_word0_by_table(v) == dpp_dtb_zcam_write_cmd_word0(addr);
}

// Proves that word0_by_table sees every field, because no field starts below bit 96.
constexpr bool dpp_dtb_zcam_fields_in_word0()
{
    for (const DPP_DTB_FIELD_T &f : g_dtb_zcam_table_cmd_info) {
        if (f.lsb_pos + 1u - f.len < 96u) {
            return false;
        }
    }
    return true;
}

// Without this check, the shift by lsb - 96 in word0_by_table would wrap for a field below word 0.
static_assert(dpp_dtb_zcam_fields_in_word0());
/* each field alone at all ones, all of them, none, and a mixed address */
static_assert(dpp_dtb_zcam_word0_agrees(0) && dpp_dtb_zcam_word0_agrees(0x1FFFFFu) &&
              dpp_dtb_zcam_word0_agrees(0x1FFu) && dpp_dtb_zcam_word0_agrees(0x3u << 9) &&
              dpp_dtb_zcam_word0_agrees(0x7u << 11) && dpp_dtb_zcam_word0_agrees(0x3u << 14) &&
              dpp_dtb_zcam_word0_agrees(1u << 16) && dpp_dtb_zcam_word0_agrees(0xFu << 17) &&
              dpp_dtb_zcam_word0_agrees(0x15A5A5u) && dpp_dtb_zcam_word0_agrees(0xFFFFFFFFu));

/* ---- the one encoder --------------------------------------------------------------------- */

/*
 * A command is written a word at a time: the 16 bytes are four big-endian
 * words (word 0 holds bits 127..96), a field of at most 32 bits lies in one
 * word or in two neighbours, and it is put in with a mask and a shift.  The
 * tables are checked at compile time (inside the 128 bits, no overlap), so
 * no field needs a check here; the bits outside every field keep what the
 * buffer held, as they did with the bit routines.
 */
inline uint32_t dpp_dtb_cmd_word_get(const uint8_t *p)
{
    // Big-endian read: byte 0 is the most significant byte, matching how the NP reads the command.
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// Inverse of dpp_dtb_cmd_word_get. Putting back a word read by it leaves the four bytes unchanged.
inline void dpp_dtb_cmd_word_put(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Packs p_cmd_data into p_cmd_buff over p_table's fields. It reads the four words, replaces each
// field's bits with the masked value, and writes all four words back. Because only field bits
// change, a caller wanting zeros in the gaps must clear the buffer first, as
// dpp_dtb_dump_form_encode does. dev_id is not used. Field order does not affect the result,
// because the layouts never overlap.
DPP_STATUS dpp_dtb_cmd_encode(uint32_t dev_id, const DPP_DTB_TABLE_T *p_table, const void *p_cmd_data,
                              uint8_t *p_cmd_buff)
{
    (void)dev_id;
    // Word index 0 is the most significant word (bits 127..96) and index 3 holds bits 31..0.
    constexpr uint32_t k_words = DPP_DTB_TABLE_CMD_SIZE_WORD;
    uint32_t w[k_words];
    for (uint32_t i = 0; i < k_words; i++) {
        w[i] = dpp_dtb_cmd_word_get(p_cmd_buff + 4 * i);
    }
    // The form record is read as field_num u32 values in table order, with no length check. The
    // static_asserts on form sizes and offsets are what keep it in step with the table.
    const auto *p_value = static_cast<const uint32_t *>(p_cmd_data);
    for (uint32_t i = 0; i < p_table->field_num; i++) {
        const DPP_DTB_FIELD_T &f = p_table->p_fields[i];
        uint32_t lsb = f.lsb_pos + 1u - f.len;
        /* a wider value is cut to the field */
        uint64_t mask = ((uint64_t{1} << f.len) - 1u) << (lsb % 32);
        // The arithmetic is 64-bit because a field of up to 32 bits shifted by up to 31 can need
        // 63 bits. For example, eRAM addr (lsb 88, len 26) gives a shift of 24 and a mask covering
        // bits 24..49.
        uint64_t value = (uint64_t{p_value[i]} << (lsb % 32)) & mask;
        uint32_t at = k_words - 1 - lsb / 32;   /* the word holding the field's lowest bit */
        // at = 3 - lsb/32. For the eRAM addr, lsb 88 gives at = 1, whose bit 24 is command bit 88.
        w[at] = (w[at] & ~static_cast<uint32_t>(mask)) | static_cast<uint32_t>(value);
        // Mask bits above 31 belong to the next more significant word, which is at - 1. For the
        // eRAM addr, its top 18 bits land in w[0] bits 17..0, which are command bits 113..96.
        if ((mask >> 32) != 0) {
            w[at - 1] = (w[at - 1] & ~static_cast<uint32_t>(mask >> 32)) | static_cast<uint32_t>(value >> 32);
        }
    }
    // Writes back all four words, including the untouched bits, in big-endian order.
    for (uint32_t i = 0; i < k_words; i++) {
        dpp_dtb_cmd_word_put(p_cmd_buff + 4 * i, w[i]);
    }
    return DPP_OK;
}

/* The four command words as the NP reads them (big-endian). */
void dpp_dtb_cmd_print(const uint8_t *p_cmd)
{
    // Prints the same big-endian words the encoder produces, so the output matches the field
    // positions in the tables.
    VEXA_COMM_PRINT("cmd: ");
    for (uint32_t w = 0; w < DPP_DTB_TABLE_CMD_SIZE_WORD; w++) {
        const uint8_t *b = p_cmd + 4 * w;
        uint32_t word = static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                        static_cast<uint32_t>(b[2]) << 8 | b[3];
        VEXA_COMM_PRINT("0x%08x  ", word);
    }
    VEXA_COMM_PRINT("\n");
}

/* One counter line per field of a dump form, labelled by the field table
 * unless a label is given. */
void dpp_dtb_dump_form_print(const DPP_DTB_TABLE_T *p_table, const uint32_t *p_form,
                             const char *const *p_labels = nullptr)
{
    // A label overrides the table's name only at indices where it is non-null. Unlisted or null
    // entries fall back to the field name.
    for (uint32_t i = 0; i < p_table->field_num; i++) {
        const char *name = p_labels != nullptr && p_labels[i] != nullptr ? p_labels[i] : p_table->p_fields[i].p_name;
        VEXA_COMM_DBGCNT32_PRINT(name, p_form[i]);
    }
}

/* Encode a dump form into 16 bytes, printing it when the print switch is on. */
DPP_STATUS dpp_dtb_dump_form_encode(DPP_DEV_T *dev, uint32_t dump_type, const uint32_t *p_form, uint8_t *p_cmd,
                                    const char *title, const char *const *p_labels = nullptr)
{
    // dump_type is used as a subscript before dpp_dtb_write_dump_cmd checks it. The callers in
    // this file pass DTB_DUMP_* constants.
    const DPP_DTB_TABLE_T *p_table = &g_dpp_dtb_dump_info[dump_type];
    // The form is printed before encoding and the finished command after it. Both are gated on the
    // same switch.
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        if (title != nullptr) {
            VEXA_COMM_PRINT("%s", title);
        }
        dpp_dtb_dump_form_print(p_table, p_form, p_labels);
    }
    // The encoder keeps bits outside the fields, so clearing the 16 bytes first makes every gap
    // zero. p_cmd must hold at least DPP_DTB_TABLE_CMD_SIZE_BYTE bytes.
    __builtin_memset(p_cmd, 0, DPP_DTB_TABLE_CMD_SIZE_BYTE);
    // Goes through the public entry point, which also checks dev_id, dump_type and the pointers.
    DPP_STATUS rc = dpp_dtb_write_dump_cmd(dev->device_id, dump_type, p_form, p_cmd);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_write_dump_cmd");
    }
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        dpp_dtb_cmd_print(p_cmd);
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_smmu0_dump_cmd_build(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth, uint32_t addr_high32,
                                        uint32_t addr_low32, uint8_t *p_cmd)
{
    // Initialiser order is table order: valid, up_type, base_addr, tb_depth, then the high and low
    // destination words.
    DPP_DTB_ERAM_DUMP_FORM_T form = {1, DPP_DTB_DUMP_MODE_ERAM, base_addr, depth, addr_high32, addr_low32};
    return dpp_dtb_dump_form_encode(dev, DTB_DUMP_ERAM, &form.valid, p_cmd, "dpp_dtb_smmu0_dump_info_write: \n");
}

DPP_STATUS dpp_dtb_smmu1_dump_cmd_build(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth, uint32_t addr_high32,
                                        uint32_t addr_low32, uint8_t *p_cmd)
{
    // Same six-value record as the eRAM dump. The encoder packs base_addr into the 30-bit DDR
    // field.
    DPP_DTB_DDR_DUMP_FORM_T form = {1, DPP_DTB_DUMP_MODE_DDR, base_addr, depth, addr_high32, addr_low32};
    return dpp_dtb_dump_form_encode(dev, DTB_DUMP_DDR, &form.valid, p_cmd, "dpp_dtb_smmu1_dump_info_write: \n");
}

DPP_STATUS dpp_dtb_zcam_dump_cmd_build(DPP_DEV_T *dev, uint32_t addr, uint32_t tb_width, uint32_t depth,
                                       uint32_t addr_high32, uint32_t addr_low32, uint8_t *p_cmd)
{
    // Zero-initialised and filled by name, so member order only matters to the encoder. tb_width
    // is pinned at index 8 by a static_assert.
    DPP_DTB_ZCAM_DUMP_FORM_T form = {};
    form.valid = 1;
    form.up_type = DPP_DTB_DUMP_MODE_ZCAM;
    // The split uses the header's shift and mask constants. Each part is masked to the width of
    // its dump field before encoding, which also cuts it again.
    form.zgroup_id = (addr >> DPP_DTB_ZCAM_ADDR_ZGROUP_SHIFT) & 0x3u;
    form.zblock_id = (addr >> DPP_DTB_ZCAM_ADDR_ZBLOCK_SHIFT) & 0x7u;
    form.ram_reg_flag = (addr >> DPP_DTB_ZCAM_ADDR_FLAG_SHIFT) & 0x1u;
    form.z_reg_cell_id = (addr >> DPP_DTB_ZCAM_ADDR_CELL_SHIFT) & 0x3u;
    form.sram_addr = addr & DPP_DTB_ZCAM_ADDR_SRAM_MASK;
    form.tb_depth = depth;
    form.tb_width = tb_width;
    form.tb_dst_addr_h = addr_high32;
    form.tb_dst_addr_l = addr_low32;
    // Eleven entries, of which only indices 4 and 5 (ram_reg_flag and z_reg_cell_id) are renamed
    // for printing. The remaining ones are null and keep the table names.
    static const char *const k_labels[11] = {nullptr, nullptr, nullptr, nullptr, "reg_sram_flag", "zcell_id"};
    // The title and the packed address are printed here, so a null title is passed down to avoid
    // printing the title twice.
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        VEXA_COMM_PRINT("dpp_dtb_zcam_dump_info_write: \n");
        VEXA_COMM_DBGCNT32_PRINT("addr", addr);
    }
    /* title and packed address printed above */
    return dpp_dtb_dump_form_encode(dev, DTB_DUMP_ZCAM, &form.valid, p_cmd, nullptr, k_labels);
}

DPP_STATUS dpp_dtb_etcam_dump_cmd_build(DPP_DEV_T *dev, const ETCAM_DUMP_INFO_T *p_info, uint32_t addr_high32,
                                        uint32_t addr_low32, uint8_t *p_cmd)
{
    // Fields are copied from p_info in table order, after valid and up_type. ETCAM_DUMP_INFO_T is
    // pinned at six u32 values.
    DPP_DTB_ETCAM_DUMP_FORM_T form = {1,
                                      DPP_DTB_DUMP_MODE_ETCAM,
                                      p_info->block_sel,
                                      p_info->addr,
                                      p_info->rd_mode,
                                      p_info->data_or_mask,
                                      p_info->tb_depth,
                                      p_info->tb_width,
                                      addr_high32,
                                      addr_low32};
    return dpp_dtb_dump_form_encode(dev, DTB_DUMP_ETCAM, &form.valid, p_cmd, "dpp_dtb_etcam_dump_info_write: \n");
}

DPP_STATUS dpp_dtb_dump_entry_check(DPP_DEV_T *dev, DPP_DTB_ENTRY_T *p_entry)
{
    // A null device is reported without a device id, because there is none to read. Every later
    // check has dev->device_id available.
    if (dev == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (p_entry == nullptr || p_entry->cmd == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    return DPP_OK;
}

/*
 * Room behind a caller's destination: the dump-address registry of the
 * queue knows every buffer registered for whole-table dumps; the caller
 * holds the queue's registry mutex around the dump.  0 when the address
 * lies in no registered buffer.
 */
uint64_t dpp_dtb_dump_user_buff_room(DPP_DEV_T *dev, uint32_t queue_id, uint64_t phy_addr)
{
    // Returns the bytes from phy_addr to the end of the registered buffer that contains it. For
    // example, a buffer at 0x1000 of size 0x400 gives 0x300 for 0x1100. The end address 0x1400 is
    // outside the buffer and gives 0.
    VEXA_RB_CFG *p_rb = dpp_dtb_dump_addr_rb_get(dev, queue_id);
    if (p_rb == nullptr || p_rb->is_init == 0) {
        return 0;
    }
    for (D_NODE *p_ln = p_rb->tn_list.p_next; p_ln != nullptr; p_ln = p_ln->next) {
        const auto *p_tn = static_cast<const VEXA_RB_TN *>(p_ln->data);
        const auto *p_rec = static_cast<const DPP_DTB_DUMP_ADDR_INFO_T *>(p_tn->p_key);
        // Written as a difference, so the range check does not need phyAddr + size, which could
        // overflow near the top of the address space.
        if (phy_addr >= p_rec->phyAddr && phy_addr - p_rec->phyAddr < p_rec->size) {
            return p_rec->size - (phy_addr - p_rec->phyAddr);
        }
    }
    return 0;
}

/*
 * How much a dump on this element may write: the element's own payload,
 * or, when the element was pointed at a caller's buffer, what the
 * registered buffer holds from there.  A buffer that was never registered
 * has no known size; a result there may not exceed one payload either.
 */
DPP_STATUS dpp_dtb_dump_dst_capacity_get(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id, uint64_t *p_size)
{
    // The manager is looked up by PCIe slot and device id. It is missing until the DTB has been
    // set up for that device.
    DPP_DTB_MGR_T *p_mgr = dpp_dtb_mgr_get(dev->pcie_channel.slot, dev->device_id);
    if (p_mgr == nullptr) {
        VEXA_COMM_TRACE_ERROR("slot %d ErrorCode[0x%x]: DTB Manager is not exist!!!\n", dev->pcie_channel.slot,
                              DPP_RC_DTB_MGR_NOT_EXIST);
        return DPP_RC_DTB_MGR_NOT_EXIST;
    }
    // queue_id and element_id are used as subscripts without checks. Both callers check queue_id
    // first, and element_id comes from the free-item pool or from a range check.
    const DPP_DTB_QUEUE_INFO_T &info = p_mgr->queue_info[queue_id];
    if (info.init_flag == 0) {
        VEXA_COMM_TRACE_ERROR("dtb slot %d queue %d is not init.\n", dev->pcie_channel.slot, queue_id);
        return DPP_RC_DTB_QUEUE_NOT_INIT;
    }
    // The usable payload is the element size minus its acknowledgement area, clamped to 0. An
    // element no bigger than the ack area therefore refuses any nonzero result.
    uint64_t payload = info.tab_up.item_size > DPP_DTB_ITEM_ACK_SIZE ? info.tab_up.item_size - DPP_DTB_ITEM_ACK_SIZE
                                                                     : 0;
    const DPP_DTB_TAB_UP_USER_ADDR_T &user = info.tab_up.user_addr[element_id];
    // An element pointed at a caller's buffer is limited by that buffer's registered room. An
    // unregistered address (room 0) falls back to one payload.
    if (user.user_flag == 1) {
        uint64_t room = dpp_dtb_dump_user_buff_room(dev, queue_id, user.phy_addr);
        *p_size = room != 0 ? room : payload;
        return DPP_OK;
    }
    *p_size = payload;
    return DPP_OK;
}

/* A result larger than its destination is refused before the NP is asked
 * to write it, so that the NP never writes past the element payload or the
 * registered dump buffer, and the copy-out never overruns the caller. */
DPP_STATUS dpp_dtb_dump_size_check(DPP_DEV_T *dev, uint32_t queue_id, uint32_t element_id, uint64_t result_bytes)
{
    uint64_t capacity = 0;
    if (DPP_STATUS rc = dpp_dtb_dump_dst_capacity_get(dev, queue_id, element_id, &capacity)) {
        return rc;
    }
    // Equality passes: a result exactly as large as the capacity is accepted.
    if (result_bytes > capacity) {
        VEXA_COMM_TRACE_DEV_ERROR(dev->device_id,
                                  "\n %s:%d[Error:VALUE[0x%llx] INVALID] [max=0x%llx] ! FUNCTION :%s !\n", __FILE__,
                                  __LINE__, static_cast<unsigned long long>(result_bytes),
                                  static_cast<unsigned long long>(capacity), __func__);
        return VEXA_RC_VALUE_INVALID;
    }
    return DPP_OK;
}

enum class DtbDumpKind { eram, ddr, zcam };

/*
 * The generic dump: reserve an up element, point one dump command at its
 * destination, issue, wait and copy the result out.  An element reserved
 * here is given back when its dump cannot be issued.
 */
DPP_STATUS dpp_dtb_se_dma_dump(DPP_DEV_T *dev, uint32_t queue_id, DtbDumpKind kind, uint32_t addr, uint32_t tb_width,
                               uint32_t depth, uint32_t *p_data, uint32_t *element_id, const char *func)
{
    // The queue is checked before dev is dereferenced for device_id.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (p_data == nullptr || element_id == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    uint32_t row_bytes = 0;
    uint32_t depth_max = 0;   /* what the command's tb_depth field holds */
    // Each kind has its own row size and its own depth limit, equal to the largest value its
    // tb_depth field holds: 20 bits (0xFFFFF) for eRAM and DDR, and 10 bits (0x3FF) for ZCAM.
    switch (kind) {
    case DtbDumpKind::eram:
        row_bytes = 16;
        depth_max = 0xFFFFF;
        break;
    case DtbDumpKind::ddr:
        row_bytes = 64;
        depth_max = 0xFFFFF;
        break;
    case DtbDumpKind::zcam:
        if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, tb_width, DTB_DUMP_ZCAM_128b, DTB_DUMP_ZCAM_512b)) {
            return rc;
        }
        // Each step of tb_width doubles the row from 16 bytes. The range check above keeps the
        // shift small.
        row_bytes = 16u << tb_width;
        depth_max = 0x3FF;
        break;
    }
    // A depth of 0 would ask for an empty result and is refused.
    if (DPP_STATUS rc = VEXA_DEV_CHECK_LOWER(dev_id, depth, 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_UPPER(dev_id, depth, depth_max)) {
        return rc;
    }

    uint32_t queue_element_id = 0;
    // Any failure to reserve an element is reported as DPP_RC_DTB_ITEM_BUSY, whatever the callee
    // returned.
    if (dpp_dtb_tab_up_free_item_get(dev, queue_id, &queue_element_id) != DPP_OK) {
        VEXA_COMM_TRACE_ERROR("dpp_dtb_tab_up_free_item_get failed!\n");
        return DPP_RC_DTB_ITEM_BUSY;
    }
    if (dpp_dtb_switch_get(g_dtb_print_en) != 0) {
        VEXA_COMM_PRINT("%s: queue %d, element_id %d\n", func, queue_id, queue_element_id);
    }
    *element_id = queue_element_id;

    // Result size is rows × row bytes. For example, a ZCAM dump of 0x3FF rows of 64 bytes is 65472
    // bytes.
    uint64_t result_bytes = static_cast<uint64_t>(row_bytes) * depth;
    uint32_t dump_info[DPP_DTB_DUMP_CMD_SIZE_WORD] = {};
    auto *p_cmd = reinterpret_cast<uint8_t *>(dump_info);
    // The steps run only while rc stays DPP_OK, and callee tracks which step failed so the error
    // names it.
    DPP_STATUS rc = dpp_dtb_dump_size_check(dev, queue_id, queue_element_id, result_bytes);
    const char *callee = "dpp_dtb_dump_size_check";
    uint32_t addr_h = 0;
    uint32_t addr_l = 0;
    if (rc == DPP_OK) {
        rc = dpp_dtb_tab_up_item_addr_get(dev, queue_id, queue_element_id, &addr_h, &addr_l);
        callee = "dpp_dtb_tab_up_item_addr_get";
    }
    if (rc == DPP_OK) {
        switch (kind) {
        case DtbDumpKind::eram:
            rc = dpp_dtb_smmu0_dump_cmd_build(dev, addr, depth, addr_h, addr_l, p_cmd);
            callee = "dpp_dtb_smmu0_dump_info_write";
            break;
        case DtbDumpKind::ddr:
            rc = dpp_dtb_smmu1_dump_cmd_build(dev, addr, depth, addr_h, addr_l, p_cmd);
            callee = "dpp_dtb_smmu1_dump_info_write";
            break;
        case DtbDumpKind::zcam:
            rc = dpp_dtb_zcam_dump_cmd_build(dev, addr, tb_width, depth, addr_h, addr_l, p_cmd);
            callee = "dpp_dtb_zcam_dump_info_write";
            break;
        }
    }
    // Only failures before the descriptor is written come here. dpp_dtb_write_dump_desc_info gives
    // the element back on its own early failures.
    if (rc != DPP_OK) {
        /* nothing was handed to the NP: the element goes back */
        (void)dpp_dtb_tab_up_item_release(dev, queue_id, queue_element_id);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, callee);
    }
    // The length is passed in 32-bit words, and the size check inside it repeats the byte check
    // done above.
    rc = dpp_dtb_write_dump_desc_info(dev, queue_id, queue_element_id, dump_info,
                                      static_cast<uint32_t>(result_bytes / 4), DPP_DTB_DUMP_CMD_SIZE_WORD, p_data);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_write_dump_desc_info");
    }
    return DPP_OK;
}

} // namespace

extern "C" {

/* ---- encoders ------------------------------------------------------------------------------- */

const DPP_DTB_TABLE_T *dpp_table_info_get(uint32_t table_type)
{
    // Returns null instead of a status for an out-of-range kind, so callers must test the pointer.
    if (VEXA_CHECK_INDEX(table_type, DTB_TABLE_DDR, DTB_TABLE_ENUM_MAX - 1) != DPP_OK) {
        return nullptr;
    }
    return &g_dpp_dtb_table_info[table_type];
}

const DPP_DTB_TABLE_T *dpp_dump_info_get(uint32_t up_type)
{
    if (VEXA_CHECK_INDEX(up_type, DTB_DUMP_ERAM, DTB_DUMP_ENUM_MAX - 1) != DPP_OK) {
        return nullptr;
    }
    return &g_dpp_dtb_dump_info[up_type];
}

// p_cmd_data must hold one u32 per field of the kind, in table order. Bits of p_cmd_buff outside
// the kind's fields are left as they were.
DPP_STATUS dpp_dtb_write_table_cmd(uint32_t dev_id, uint32_t table_type, const void *p_cmd_data, uint8_t *p_cmd_buff)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, table_type, DTB_TABLE_DDR, DTB_TABLE_ENUM_MAX - 1)) {
        return rc;
    }
    if (p_cmd_data == nullptr || p_cmd_buff == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    return dpp_dtb_cmd_encode(dev_id, &g_dpp_dtb_table_info[table_type], p_cmd_data, p_cmd_buff);
}

// The dump counterpart of dpp_dtb_write_table_cmd, with the same checks and the same packing
// rules.
DPP_STATUS dpp_dtb_write_dump_cmd(uint32_t dev_id, uint32_t dump_type, const void *p_cmd_data, uint8_t *p_cmd_buff)
{
    if (DPP_STATUS rc = VEXA_CHECK_INDEX(dev_id, 0, DPP_DEV_CHANNEL_MAX - 1)) {
        return rc;
    }
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, dump_type, DTB_DUMP_ERAM, DTB_DUMP_ENUM_MAX - 1)) {
        return rc;
    }
    if (p_cmd_data == nullptr || p_cmd_buff == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    return dpp_dtb_cmd_encode(dev_id, &g_dpp_dtb_dump_info[dump_type], p_cmd_data, p_cmd_buff);
}

/* ---- down blocks ---------------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_data_write(uint8_t *p_data_buff, uint32_t addr_offset, DPP_DTB_ENTRY_T *entry)
{
    // Data may be null only when nothing follows the command, either because the data lies inside
    // it or because data_size is 0.
    if (p_data_buff == nullptr || entry == nullptr || entry->cmd == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    if (entry->data_in_cmd_flag == 0 && entry->data_size != 0 && entry->data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // The block is the 16-byte command followed immediately by data_size bytes of data. The caller
    // must make sure both fit behind addr_offset.
    uint8_t *p_at = p_data_buff + addr_offset;
    __builtin_memcpy(p_at, entry->cmd, DPP_DTB_TABLE_CMD_SIZE_BYTE);
    if (entry->data_in_cmd_flag == 0) {
        /* the NP reads big-endian words; the caller's copy is converted */
        vexa_comm_swap(entry->data, entry->data_size);
        __builtin_memcpy(p_at + DPP_DTB_TABLE_CMD_SIZE_BYTE, entry->data, entry->data_size);
    }
    return DPP_OK;
}

// A block's length: 16 bytes, plus the data when the data does not live inside the command. For
// example, a command with 16 bytes of data gives 32.
uint32_t dpp_dtb_entry_block_size(const DPP_DTB_ENTRY_T *entry)
{
    if (entry == nullptr) {
        return 0;
    }
    return DPP_DTB_TABLE_CMD_SIZE_BYTE + (entry->data_in_cmd_flag == 0 ? entry->data_size : 0);
}

DPP_STATUS dpp_dtb_down_block_entry_add(DPP_DTB_DOWN_BLOCK_T *p_block, DPP_DTB_ENTRY_T *entry)
{
    if (p_block == nullptr || p_block->p_buff == nullptr || entry == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    // Size checks apply only when data is appended. Commands carrying their own data add just 16
    // bytes.
    if (entry->data_in_cmd_flag == 0) {
        /* a block is whole 16-byte units */
        if (DPP_STATUS rc = VEXA_CHECK_EQUAL(entry->data_size % 16u, 0u)) {
            return rc;
        }
        if (DPP_STATUS rc = VEXA_CHECK_UPPER(entry->data_size, DPP_DTB_DOWN_TABLE_LEN_MAX)) {
            return rc;
        }
    }
    // The usable length is the smaller of the buffer size and the per-block cap.
    uint32_t limit = p_block->buff_size < DPP_DTB_DOWN_TABLE_LEN_MAX ? p_block->buff_size
                                                                     : DPP_DTB_DOWN_TABLE_LEN_MAX;
    uint32_t size = dpp_dtb_entry_block_size(entry);
    // Tested before limit - len, which would wrap as an unsigned value if len ever exceeded limit.
    if (p_block->len > limit) {
        return VEXA_CHECK_UPPER(p_block->len, limit);
    }
    // For example, with len 16352 and a limit of 16368, 16 bytes remain, so a 32-byte entry is
    // refused and the block is left unchanged.
    if (DPP_STATUS rc = VEXA_CHECK_UPPER(size, limit - p_block->len)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_data_write(p_block->p_buff, p_block->len, entry)) {
        return VEXA_ERR_CALLEE(rc, "dpp_dtb_data_write");
    }
    // len advances only after the entry has been written, so a failed add leaves the block as it
    // was.
    p_block->len += size;
    return DPP_OK;
}

/* ---- dump commands ------------------------------------------------------------------------------------ */

DPP_STATUS dpp_dtb_smmu0_dump_info_write(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth, uint32_t addr_high32,
                                         uint32_t addr_low32, uint32_t *p_dump_info)
{
    // p_dump_info must hold at least four words, because 16 bytes are cleared and written there.
    if (dev == nullptr || p_dump_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return dpp_dtb_smmu0_dump_cmd_build(dev, base_addr, depth, addr_high32, addr_low32,
                                        reinterpret_cast<uint8_t *>(p_dump_info));
}

DPP_STATUS dpp_dtb_smmu1_dump_info_write(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth, uint32_t addr_high32,
                                         uint32_t addr_low32, uint32_t *p_dump_info)
{
    if (dev == nullptr || p_dump_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return dpp_dtb_smmu1_dump_cmd_build(dev, base_addr, depth, addr_high32, addr_low32,
                                        reinterpret_cast<uint8_t *>(p_dump_info));
}

DPP_STATUS dpp_dtb_zcam_dump_info_write(DPP_DEV_T *dev, uint32_t addr, uint32_t tb_width, uint32_t depth,
                                        uint32_t addr_high32, uint32_t addr_low32, uint32_t *p_dump_info)
{
    if (dev == nullptr || p_dump_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return dpp_dtb_zcam_dump_cmd_build(dev, addr, tb_width, depth, addr_high32, addr_low32,
                                       reinterpret_cast<uint8_t *>(p_dump_info));
}

DPP_STATUS dpp_dtb_etcam_dump_info_write(DPP_DEV_T *dev, ETCAM_DUMP_INFO_T *p_etcam_dump_info, uint32_t addr_high32,
                                         uint32_t addr_low32, uint32_t *p_dump_info)
{
    if (dev == nullptr || p_etcam_dump_info == nullptr || p_dump_info == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    return dpp_dtb_etcam_dump_cmd_build(dev, p_etcam_dump_info, addr_high32, addr_low32,
                                        reinterpret_cast<uint8_t *>(p_dump_info));
}

// Builds the command into the entry's own buffer and marks the data as inside the command. The
// entry then adds just 16 bytes to a down block and no data is copied.
DPP_STATUS dpp_dtb_smmu0_dump_entry(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth, uint32_t addr_high32,
                                    uint32_t addr_low32, DPP_DTB_ENTRY_T *p_entry)
{
    if (DPP_STATUS rc = dpp_dtb_dump_entry_check(dev, p_entry)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_smmu0_dump_cmd_build(dev, base_addr, depth, addr_high32, addr_low32, p_entry->cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_smmu0_dump_info_write");
    }
    p_entry->data_in_cmd_flag = 1;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_smmu1_dump_entry(DPP_DEV_T *dev, uint32_t base_addr, uint32_t depth, uint32_t addr_high32,
                                    uint32_t addr_low32, DPP_DTB_ENTRY_T *p_entry)
{
    if (DPP_STATUS rc = dpp_dtb_dump_entry_check(dev, p_entry)) {
        return rc;
    }
    if (DPP_STATUS rc = dpp_dtb_smmu1_dump_cmd_build(dev, base_addr, depth, addr_high32, addr_low32, p_entry->cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_smmu1_dump_info_write");
    }
    p_entry->data_in_cmd_flag = 1;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_zcam_dump_entry(DPP_DEV_T *dev, uint32_t addr, uint32_t tb_width, uint32_t depth,
                                   uint32_t addr_high32, uint32_t addr_low32, DPP_DTB_ENTRY_T *p_entry)
{
    if (DPP_STATUS rc = dpp_dtb_dump_entry_check(dev, p_entry)) {
        return rc;
    }
    if (DPP_STATUS rc =
            dpp_dtb_zcam_dump_cmd_build(dev, addr, tb_width, depth, addr_high32, addr_low32, p_entry->cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_zcam_dump_info_write");
    }
    p_entry->data_in_cmd_flag = 1;
    return DPP_OK;
}

DPP_STATUS dpp_dtb_etcam_dump_entry(DPP_DEV_T *dev, ETCAM_DUMP_INFO_T *p_etcam_dump_info, uint32_t addr_high32,
                                    uint32_t addr_low32, DPP_DTB_ENTRY_T *p_entry)
{
    if (DPP_STATUS rc = dpp_dtb_dump_entry_check(dev, p_entry)) {
        return rc;
    }
    // Checked after the entry check, so a null device or entry is reported first.
    if (p_etcam_dump_info == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev->device_id);
    }
    if (DPP_STATUS rc =
            dpp_dtb_etcam_dump_cmd_build(dev, p_etcam_dump_info, addr_high32, addr_low32, p_entry->cmd)) {
        return VEXA_DEV_ERR_CALLEE(dev->device_id, rc, "dpp_dtb_etcam_dump_info_write");
    }
    p_entry->data_in_cmd_flag = 1;
    return DPP_OK;
}

/* ---- dumps ------------------------------------------------------------------------------------------------- */

DPP_STATUS dpp_dtb_write_dump_desc_info(DPP_DEV_T *dev, uint32_t queue_id, uint32_t queue_element_id,
                                        const uint32_t *p_dump_info, uint32_t data_len, uint32_t desc_len,
                                        uint32_t *p_dump_data)
{
    // Order: checks, size check, handing the descriptor to the NP, waiting for success, copying
    // the result out, then clearing the finish interrupt.
    if (DPP_STATUS rc = DPP_DTB_QUEUE_CHECK(dev, queue_id)) {
        return rc;
    }
    uint32_t dev_id = dev->device_id;
    if (DPP_STATUS rc = VEXA_DEV_CHECK_INDEX(dev_id, queue_element_id, 0, DPP_DTB_QUEUE_ITEM_NUM_MAX - 1)) {
        return rc;
    }
    if (p_dump_info == nullptr || p_dump_data == nullptr) {
        return VEXA_DEV_ERR_POINT_NULL(dev_id);
    }
    // The element is given back here because nothing has been handed to the NP yet.
    if (DPP_STATUS rc = dpp_dtb_dump_size_check(dev, queue_id, queue_element_id, static_cast<uint64_t>(data_len) * 4)) {
        (void)dpp_dtb_tab_up_item_release(dev, queue_id, queue_element_id);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_dump_size_check");
    }

    // Sampled once, so the same interrupt mode is used both to issue the dump and to decide
    // whether the finish event must be cleared.
    uint32_t int_flag = dpp_dtb_interrupt_status_get();
    DPP_STATUS rc = dpp_dtb_tab_up_info_set(dev, queue_id, queue_element_id, int_flag, data_len, desc_len,
                                            p_dump_info);
    if (rc != DPP_OK) {
        VEXA_COMM_TRACE_ERROR("the queue %d element id %d dump info set failed!", queue_id, queue_element_id);
        (void)dpp_dtb_tab_up_item_release(dev, queue_id, queue_element_id);
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_info_set");
    }
    // The result is copied only after the NP has reported that the element completed.
    rc = dpp_dtb_tab_up_success_status_check(dev, queue_id, queue_element_id);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_success_status_check");
    }
    rc = dpp_dtb_tab_up_data_get(dev, queue_id, queue_element_id, data_len, p_dump_data);
    if (rc != DPP_OK) {
        return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_tab_up_data_get");
    }
    // The finish event is cleared only for a dump issued in interrupt mode.
    if (int_flag == 1) {
        rc = dpp_dtb_finish_interrupt_event_state_clr(dev, queue_id);
        if (rc != DPP_OK) {
            return VEXA_DEV_ERR_CALLEE(dev_id, rc, "dpp_dtb_finish_interrupt_event_state_clr");
        }
    }
    return DPP_OK;
}

DPP_STATUS dpp_dtb_se_smmu0_dma_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr, uint32_t depth,
                                     uint32_t *p_data, uint32_t *element_id)
{
    // eRAM and DDR dumps have no width, so 0 is passed for tb_width and ignored.
    return dpp_dtb_se_dma_dump(dev, queue_id, DtbDumpKind::eram, base_addr, 0, depth, p_data, element_id, __func__);
}

DPP_STATUS dpp_dtb_se_smmu1_dma_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t base_addr, uint32_t depth,
                                     uint32_t *p_data, uint32_t *element_id)
{
    return dpp_dtb_se_dma_dump(dev, queue_id, DtbDumpKind::ddr, base_addr, 0, depth, p_data, element_id, __func__);
}

DPP_STATUS dpp_dtb_se_zcam_dma_dump(DPP_DEV_T *dev, uint32_t queue_id, uint32_t addr, uint32_t tb_width,
                                    uint32_t depth, uint32_t *p_data, uint32_t *element_id)
{
    // tb_width is range-checked inside dpp_dtb_se_dma_dump before it sets the row size.
    return dpp_dtb_se_dma_dump(dev, queue_id, DtbDumpKind::zcam, addr, tb_width, depth, p_data, element_id,
                               __func__);
}

/* ---- switches and prints ------------------------------------------------------------------------------------ */

DPP_STATUS dpp_dtb_srh_mode_set(uint32_t srh_mode)
{
    // Stores the mode as given, with no check against known modes.
    g_dtb_srh_mode = srh_mode;
    return DPP_OK;
}

uint32_t dpp_dtb_srh_mode_get(void)
{
    return g_dtb_srh_mode;
}

DPP_STATUS dpp_data_buff_print(const uint8_t *buff, uint32_t size)
{
    if (buff == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    VEXA_COMM_PRINT("buff data is:\n");
    // Only whole 16-byte rows are printed. For example, size 40 prints two rows and leaves the
    // last 8 bytes out.
    for (uint32_t row = 0; row < size / 16; row++) {
        for (uint32_t w = 0; w < 4; w++) {
            uint32_t word = 0;
            // The copy avoids an unaligned read. Words print in host byte order, unlike the
            // big-endian dpp_dtb_cmd_print.
            __builtin_memcpy(&word, buff + 16 * row + 4 * w, sizeof(word));
            VEXA_COMM_PRINT("0x%08x  ", word);
        }
        VEXA_COMM_PRINT("\n");
    }
    VEXA_COMM_PRINT("\n");
    return DPP_OK;
}

DPP_STATUS dpp_dtb_data_print(const uint8_t *p_data, uint32_t len)
{
    if (p_data == nullptr) {
        return VEXA_ERR_POINT_NULL();
    }
    VEXA_COMM_TRACE_INFO("%s:", "data:\n");
    uint32_t i = 0;
    // Prints four bytes per line, then any 1 to 3 leftover bytes on one line. For example, len 6
    // prints one four-byte line followed by two bytes.
    for (; i + 4 <= len; i += 4) {
        VEXA_COMM_TRACE_INFO("0x%02x %02x %02x %02x \n", p_data[i], p_data[i + 1], p_data[i + 2], p_data[i + 3]);
    }
    for (; i < len; i++) {
        VEXA_COMM_TRACE_INFO("0x%02x", p_data[i]);
    }
    VEXA_COMM_TRACE_INFO("\n");
    return DPP_OK;
}
}
