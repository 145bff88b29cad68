/*
 * The register catalogue: field tables and rows, checked at compile time.
 *
 * Rows are kept sorted by reg_no and only the registers the module uses
 * are present.  Where a register's number, address or geometry is not
 * dictated by a user of this table (the ETM credit, threshold and shaping
 * registers, the packet-receiver global words and the statistics eRAM
 * window), the layout and the power-up defaults below are this driver's
 * own register map; the emulated adapter carries the same map and a test
 * holds the two together.  Memories (flags 1) are addressed by entry: their
 * steps count entries, not bytes.
 */
#include <cstddef>

#include "dpp_pci.h"
#include "dpp_reg_info.h"

namespace {

// Builds one catalogue row from positional arguments. N is deduced from the reference to the
// fields array, so the row's field count always equals the length of the table passed in and
// cannot drift when a field is added or removed. A plain pointer would not bind to the array
// reference and would not compile. For example, the pp_td_th row passes addr 0x8100, width 4,
// m_size 0, n_size 64, m_step 0, n_step 4 and a one-entry table, so its field count comes out as
// 1.
template <size_t N>
constexpr DPP_REG_T dpp_reg_row(const char *name, uint32_t reg_no, uint32_t module_no, uint32_t flags,
                                uint32_t array_type, uint32_t addr, uint32_t width, uint32_t m_size,
                                uint32_t n_size, uint32_t m_step, uint32_t n_step, const DPP_FIELD_T (&fields)[N],
                                DPP_REG_WRITE p_write_fun, DPP_REG_READ p_read_fun)
{
    // The position of each value in these braces decides which DPP_REG_T member it fills: name,
    // reg_no, module_no, flags, array_type, addr, width, m_size, n_size, m_step, n_step, the count
    // N, the table, then the write and read routines. Swapping two uint32_t arguments in a call
    // above still compiles. The checks further down test ranges and shapes, not which parameter a
    // value came from.
    return DPP_REG_T{name,   reg_no, module_no, flags, array_type, addr,   width,       m_size,
                     n_size, m_step, n_step,    N,     fields,     p_write_fun, p_read_fun};
}

/* A record holds one uint32_t per field, the last field last. */
template <size_t N>
constexpr bool dpp_reg_record_ok(size_t record_size, size_t last_offset, const DPP_FIELD_T (&)[N])
{
    // Example: a table of 2 fields needs an 8-byte record whose last member sits at offset 4. A
    // table of 31 fields needs 124 bytes, with the last member at 120. The unnamed array parameter
    // exists only to deduce N. With all members uint32_t, a record that has one member more or
    // fewer than the table changes sizeof and fails the first equality.
    return record_size == N * sizeof(uint32_t) && last_offset == (N - 1) * sizeof(uint32_t);
}

// Stringizes the record type into the assertion message, so a failed build names the record. The
// check fixes the record's total size and the place of its last member against the field table. It
// does not compare member names, or the order of the members before the last. A new member must
// therefore be placed by hand in the same order as its field entry.
#define DPP_REG_RECORD_CHECK(type, last_field, fields) \
    static_assert(dpp_reg_record_ok(sizeof(type), offsetof(type, last_field), fields), #type)

// One field in bits 1..0 (msb 1, length 2) whose default of 1 fits the 2-bit width the field check
// demands. Its row is a single 4-byte word at 0x70 with no array dimensions.
constexpr DPP_FIELD_T g_etm_cfgmt_cfgmt_blksize_fields[] = {
    {"cfgmt_blksize", DPP_FIELD_FLAG_CFG, 1, 2, 1, 0},
};
// Bit 0 alone. The row puts this word at 0x4010, followed by the two mask words at 0x4014 and
// 0x4018 and the credit value at 0x401C.
constexpr DPP_FIELD_T g_etm_qmu_cfgmt_qmu_pfc_en_fields[] = {
    {"cfgmt_qmu_pfc_en", DPP_FIELD_FLAG_CFG, 0, 1, 0, 0},
};
// One field spanning the whole word, bits 31..0. Full-width fields skip the default-fits test in
// dpp_reg_fields_ok.
constexpr DPP_FIELD_T g_etm_qmu_cfgmt_qmu_pfc_mask_1_fields[] = {
    {"cfgmt_qmu_pfc_mask_1", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Same full-word shape as mask_1, one word higher at 0x4018.
constexpr DPP_FIELD_T g_etm_qmu_cfgmt_qmu_pfc_mask_2_fields[] = {
    {"cfgmt_qmu_pfc_mask_2", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Bits 13..0 hold the value. The default 0x8FC is below 2^14 = 0x4000, so it passes the test that
// a default fits its field.
constexpr DPP_FIELD_T g_etm_qmu_qcfg_qsch_credit_value_fields[] = {
    {"qcfg_qsch_credit_value", DPP_FIELD_FLAG_CFG, 13, 14, 0x8FC, 0},
};
// Bit 0 of the word at 0x8000, which opens the block holding the tail-drop thresholds that follow.
constexpr DPP_FIELD_T g_etm_cgavd_cfgmt_byte_mode_fields[] = {
    {"cfgmt_byte_mode", DPP_FIELD_FLAG_CFG, 0, 1, 0, 0},
};
// msb 28 with length 29 covers bits 28..0 and leaves bits 31..29 unassigned. Gaps like this are
// allowed; only overlap is rejected. The default 0x1FF00 is below 2^29.
constexpr DPP_FIELD_T g_etm_cgavd_sys_td_th_fields[] = {
    {"sys_td_th", DPP_FIELD_FLAG_CFG, 28, 29, 0x1FF00, 0},
};
// Same 29-bit layout as sys_td_th. Its row is a one-dimensional array of 64 words from 0x8100, 4
// bytes apart, so element 63 lies at 0x8100 + 63 * 4 = 0x81FC.
constexpr DPP_FIELD_T g_etm_cgavd_pp_td_th_fields[] = {
    {"pp_td_th", DPP_FIELD_FLAG_CFG, 28, 29, 0x400, 0},
};
// 29-bit threshold again, default 0. Its row has 9216 entries from 0x20000 with a step of 1, so
// the last entry is 0x20000 + 9215 = 0x223FF, below the 0x24000 start of pp_num.
constexpr DPP_FIELD_T g_etm_cgavd_flow_td_th_fields[] = {
    {"flow_td_th", DPP_FIELD_FLAG_CFG, 28, 29, 0, 0},
};
// Bits 6..0 per entry of the second 9216-entry array, from 0x24000 through 0x263FF.
constexpr DPP_FIELD_T g_etm_cgavd_pp_num_fields[] = {
    {"pp_num", DPP_FIELD_FLAG_CFG, 6, 7, 0, 0},
};
// A single status bit at 0xC000, the first word of the credit block whose threshold words follow
// from 0xC004 to 0xC010.
constexpr DPP_FIELD_T g_etm_crdt_cfg_state_fields[] = {
    {"cfg_state", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// Bits 14..0, default 0x80, at 0xC004.
constexpr DPP_FIELD_T g_etm_crdt_th_sp_fields[] = {
    {"th_sp", DPP_FIELD_FLAG_CFG, 14, 15, 0x80, 0},
};
// Two 16-bit halves, listed high first as dpp_reg_fields_ok requires. th_fq takes 31..16,
// next_free then drops to 16, and th_wfq takes 15..0. Both default to 0x100. If the two entries
// were swapped, th_wfq would drop next_free to 0 and th_fq's msb 31 would then fail the overlap
// test.
constexpr DPP_FIELD_T g_etm_crdt_th_wfq_fq_fields[] = {
    {"th_fq", DPP_FIELD_FLAG_CFG, 31, 16, 0x100, 0},
    {"th_wfq", DPP_FIELD_FLAG_CFG, 15, 16, 0x100, 0},
};
// Same split as th_wfq_fq, with both halves defaulting to 0x200.
constexpr DPP_FIELD_T g_etm_crdt_th_wfq2_fq2_fields[] = {
    {"th_fq2", DPP_FIELD_FLAG_CFG, 31, 16, 0x200, 0},
    {"th_wfq2", DPP_FIELD_FLAG_CFG, 15, 16, 0x200, 0},
};
// Same split. Here the halves have different defaults: 0x400 high and 0x300 low.
constexpr DPP_FIELD_T g_etm_crdt_th_wfq4_fq4_fields[] = {
    {"th_fq4", DPP_FIELD_FLAG_CFG, 31, 16, 0x400, 0},
    {"th_wfq4", DPP_FIELD_FLAG_CFG, 15, 16, 0x300, 0},
};
// Three fields in one word: a status bit at 19, a bit flagged PULSE at 18 with default 1, and a
// 16-bit value in 15..0 whose default 0xFFFF is the largest a 16-bit field can take. Bits 17 and
// 16 are unassigned. The record check below names flow_alt_ind as the last of three members.
constexpr DPP_FIELD_T g_etm_crdt_flow_del_cmd_fields[] = {
    {"flow_del_busy", DPP_FIELD_FLAG_STATUS, 19, 1, 0, 0},
    {"flow_alt_cmd", DPP_FIELD_FLAG_PULSE, 18, 1, 1, 0},
    {"flow_alt_ind", DPP_FIELD_FLAG_CFG, 15, 16, 0xFFFF, 0},
};
// Bits 6..0 with default 1. The row repeats the word 64 times from 0xC100, 4 bytes apart, ending
// at 0xC1FC.
constexpr DPP_FIELD_T g_etm_crdt_pp_weight_fields[] = {
    {"pp_weight", DPP_FIELD_FLAG_CFG, 6, 7, 1, 0},
};
// Bits 3..0 in 64 words from 0xC200 to 0xC2FC, directly after the pp_weight array.
constexpr DPP_FIELD_T g_etm_crdt_pp_cfg_fields[] = {
    {"pp_cfg", DPP_FIELD_FLAG_CFG, 3, 4, 0, 0},
};
// A 26-bit value in bits 25..0, one per entry of a 64-entry array at 0x60000, so the last entry is
// 0x6003F.
constexpr DPP_FIELD_T g_etm_crdt_pp_weight_ram_fields[] = {
    {"pp_c_weight", DPP_FIELD_FLAG_CFG, 25, 26, 0, 0},
};
// msb 17 with length 17 spans bits 17..1, leaving bit 0 for the enable flag. After the first entry
// next_free falls to 1, so msb 0 is accepted. The array starts at 0x60100, past pp_weight_ram's
// last entry at 0x6003F.
constexpr DPP_FIELD_T g_etm_crdt_pp_cbs_shape_en_ram_fields[] = {
    {"pp_cbs", DPP_FIELD_FLAG_CFG, 17, 17, 0, 0},
    {"pp_c_shap_en", DPP_FIELD_FLAG_CFG, 0, 1, 0, 0},
};
// The row is 8 bytes wide, so the check starts next_free at 64 and se_insw may sit at bit 33, in
// the upper word. Below it: se_link in 30..16 with default 0x7FFF (all 15 bits set), cp_token_en
// at 15, se_w in 14..4 and se_pri in 3..0. Bits 63..34, 32 and 31 are unassigned. There are 25600
// entries from 0x40000, the last at 0x463FF.
constexpr DPP_FIELD_T g_etm_crdt_se_para_tbl_fields[] = {
    {"se_insw", DPP_FIELD_FLAG_CFG, 33, 1, 0, 0},
    {"se_link", DPP_FIELD_FLAG_CFG, 30, 15, 0x7FFF, 0},
    {"cp_token_en", DPP_FIELD_FLAG_CFG, 15, 1, 0, 0},
    {"se_w", DPP_FIELD_FLAG_CFG, 14, 11, 0, 0},
    {"se_pri", DPP_FIELD_FLAG_CFG, 3, 4, 0, 0},
};
// Same link, weight and priority positions as the SE table, but in a 4-byte entry, so nothing may
// sit above bit 31. 18432 entries from 0x48000 end at 0x4C7FF.
constexpr DPP_FIELD_T g_etm_crdt_flowque_para_tbl_fields[] = {
    {"flowque_link", DPP_FIELD_FLAG_CFG, 30, 15, 0x7FFF, 0},
    {"flowque_w", DPP_FIELD_FLAG_CFG, 14, 11, 0, 0},
    {"flowque_pri", DPP_FIELD_FLAG_CFG, 3, 4, 0, 0},
};
// Two status fields: a flag at bit 3 and a 3-bit value in 2..0. The array matches se_para_tbl's
// 25600 entries and runs from 0x50000 to 0x563FF.
constexpr DPP_FIELD_T g_etm_crdt_se_ins_tbl_fields[] = {
    {"se_ins_flag", DPP_FIELD_FLAG_STATUS, 3, 1, 0, 0},
    {"se_ins_priority", DPP_FIELD_FLAG_STATUS, 2, 3, 0, 0},
};
// One status bit per entry. There are 18432 entries from 0x58000 to 0x5C7FF, the same count as
// flowque_para_tbl.
constexpr DPP_FIELD_T g_etm_crdt_flowque_ins_tbl_fields[] = {
    {"flowque_ins", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// Full 32-bit word at 0x830. Together with port_en_1 and port_en_2 at 0x834 and 0x838 it forms
// three consecutive words.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_port_en_0_fields[] = {
    {"cfg_isch_port_en_0", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Second full word, at 0x834.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_port_en_1_fields[] = {
    {"cfg_isch_port_en_1", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Third full word, at 0x838.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_port_en_2_fields[] = {
    {"cfg_isch_port_en_2", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// The fourth word, at 0x83C, holds two single-bit fields at 26 and 25 above a 23-bit field in
// 22..0. Bits 31..27 and 24..23 are unassigned.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_port_en_3_fields[] = {
    {"cfg_port_change_en_0", DPP_FIELD_FLAG_CFG, 26, 1, 0, 0},
    {"cfg_port_change_en_1", DPP_FIELD_FLAG_CFG, 25, 1, 0, 0},
    {"cfg_isch_port_en_3", DPP_FIELD_FLAG_CFG, 22, 23, 0, 0},
};
// First of four full-word settings at 0x840, 0x844, 0x848 and 0x84C, directly after the
// port-enable words.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_pktrx_glbal_cfg_0_fields[] = {
    {"pktrx_glbal_cfg_0", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Second global word, 0x844.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_pktrx_glbal_cfg_1_fields[] = {
    {"pktrx_glbal_cfg_1", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Third global word, 0x848.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_pktrx_glbal_cfg_2_fields[] = {
    {"pktrx_glbal_cfg_2", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Fourth global word, 0x84C.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_pktrx_glbal_cfg_3_fields[] = {
    {"pktrx_glbal_cfg_3", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Full word at 0x9F4, apart from the 0x830..0x84C run.
constexpr DPP_FIELD_T g_nppu_pktrx_cfg_cpu_port_en_mask_fields[] = {
    {"cpu_port_en_mask", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Eleven 15-bit fields from bit 164 down to bit 0. Each msb is 15 below the previous one (164,
// 149, ..., 14), so the fields tile bits 164..0 with no gap. The entry is 24 bytes (192 bits),
// leaving 191..165 unassigned. The array has 128 entries from address 0, the last at 0x7F.
constexpr DPP_FIELD_T g_nppu_pbu_cfg_memid_0_pbu_fc_idmath_ram_fields[] = {
    {"lif_th_15", DPP_FIELD_FLAG_CFG, 164, 15, 0, 0},
    {"lif_prv_15", DPP_FIELD_FLAG_CFG, 149, 15, 0, 0},
    {"idma_prv_15", DPP_FIELD_FLAG_CFG, 134, 15, 0, 0},
    {"idma_th_cos0_15", DPP_FIELD_FLAG_CFG, 119, 15, 0, 0},
    {"idma_th_cos1_15", DPP_FIELD_FLAG_CFG, 104, 15, 0, 0},
    {"idma_th_cos2_15", DPP_FIELD_FLAG_CFG, 89, 15, 0, 0},
    {"idma_th_cos3_15", DPP_FIELD_FLAG_CFG, 74, 15, 0, 0},
    {"idma_th_cos4_15", DPP_FIELD_FLAG_CFG, 59, 15, 0, 0},
    {"idma_th_cos5_15", DPP_FIELD_FLAG_CFG, 44, 15, 0, 0},
    {"idma_th_cos6_15", DPP_FIELD_FLAG_CFG, 29, 15, 0, 0},
    {"idma_th_cos7_15", DPP_FIELD_FLAG_CFG, 14, 15, 0, 0},
};
// Eight 15-bit fields with msb 119 down to 14, tiling bits 119..0 of a 16-byte, 128-bit entry.
// This row also starts at address 0 in the same module as pbu_fc_idmath_ram. It has 57 entries,
// the last at 0x38.
constexpr DPP_FIELD_T g_nppu_pbu_cfg_memid_1_pbu_fc_macth_ram_fields[] = {
    {"cos7_th", DPP_FIELD_FLAG_CFG, 119, 15, 0, 0},
    {"cos6_th", DPP_FIELD_FLAG_CFG, 104, 15, 0, 0},
    {"cos5_th", DPP_FIELD_FLAG_CFG, 89, 15, 0, 0},
    {"cos4_th", DPP_FIELD_FLAG_CFG, 74, 15, 0, 0},
    {"cos3_th", DPP_FIELD_FLAG_CFG, 59, 15, 0, 0},
    {"cos2_th", DPP_FIELD_FLAG_CFG, 44, 15, 0, 0},
    {"cos1_th", DPP_FIELD_FLAG_CFG, 29, 15, 0, 0},
    {"cos0_th", DPP_FIELD_FLAG_CFG, 14, 15, 0, 0},
};
// Bit 0 of the word at 0x8000C.
constexpr DPP_FIELD_T g_ppu_ppu_ppu_debug_en_r_fields[] = {
    {"debug_en_r", DPP_FIELD_FLAG_CFG, 0, 1, 0, 0},
};
// Status bit 0 at 0x80048.
constexpr DPP_FIELD_T g_ppu_ppu_ppu_debug_vld_fields[] = {
    {"ppu_debug_vld", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// Full 32-bit word. Its row is a two-dimensional array with m_size 6, n_size 1 and m_step 0x8000,
// so the copy for m = 5 is at 0x8C000 + 5 * 0x8000 = 0xB4000. n_step is 0 because n only takes the
// value 0.
constexpr DPP_FIELD_T g_ppu4k_cluster_wr_high_data_r_mex_fields[] = {
    {"wr_high_data_r_mex", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Same shape, 4 bytes higher: copies at 0x8C004 through 0xB4004.
constexpr DPP_FIELD_T g_ppu4k_cluster_wr_low_data_r_mex_fields[] = {
    {"wr_low_data_r_mex", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// operate_type, flagged PULSE, sits at bit 8 above an 8-bit addr_r_mex in 7..0. This is the third
// of the per-m words, at 0x8C008 for m = 0 and 0xB4008 for m = 5.
constexpr DPP_FIELD_T g_ppu4k_cluster_addr_r_mex_fields[] = {
    {"operate_type", DPP_FIELD_FLAG_PULSE, 8, 1, 0, 0},
    {"addr_r_mex", DPP_FIELD_FLAG_CFG, 7, 8, 0, 0},
};
// msb 8 with length 8 covers bits 8..1, and the flag in bit 0 defaults to 1. The four
// hashN_ext_cfg_rgt words sit at 0x2800BC, 0x2800C0, 0x2800C4 and 0x2800C8.
constexpr DPP_FIELD_T g_se4k_se_alg_hash0_ext_cfg_rgt_fields[] = {
    {"hash0_ext_mode", DPP_FIELD_FLAG_CFG, 8, 8, 0, 0},
    {"hash0_ext_flag", DPP_FIELD_FLAG_CFG, 0, 1, 1, 0},
};
// Same layout as hash0's word, at 0x2800C0.
constexpr DPP_FIELD_T g_se4k_se_alg_hash1_ext_cfg_rgt_fields[] = {
    {"hash1_ext_mode", DPP_FIELD_FLAG_CFG, 8, 8, 0, 0},
    {"hash1_ext_flag", DPP_FIELD_FLAG_CFG, 0, 1, 1, 0},
};
// Same layout again, at 0x2800C4.
constexpr DPP_FIELD_T g_se4k_se_alg_hash2_ext_cfg_rgt_fields[] = {
    {"hash2_ext_mode", DPP_FIELD_FLAG_CFG, 8, 8, 0, 0},
    {"hash2_ext_flag", DPP_FIELD_FLAG_CFG, 0, 1, 1, 0},
};
// Same layout, at 0x2800C8, the last of the four.
constexpr DPP_FIELD_T g_se4k_se_alg_hash3_ext_cfg_rgt_fields[] = {
    {"hash3_ext_mode", DPP_FIELD_FLAG_CFG, 8, 8, 0, 0},
    {"hash3_ext_flag", DPP_FIELD_FLAG_CFG, 0, 1, 1, 0},
};
// Four 8-bit depths packed high to low: table 3 in 31..24 down to table 0 in 7..0. Each defaults
// to 0x12, which fits 8 bits. Tables 3..0 share this word at 0x2801A4; tables 7..4 take the next
// word.
constexpr DPP_FIELD_T g_se4k_se_alg_hash0_tbl30_depth_fields[] = {
    {"hash0_tbl3_depth", DPP_FIELD_FLAG_CFG, 31, 8, 0x12, 0},
    {"hash0_tbl2_depth", DPP_FIELD_FLAG_CFG, 23, 8, 0x12, 0},
    {"hash0_tbl1_depth", DPP_FIELD_FLAG_CFG, 15, 8, 0x12, 0},
    {"hash0_tbl0_depth", DPP_FIELD_FLAG_CFG, 7, 8, 0x12, 0},
};
// Tables 7..4 in the same byte positions, at 0x2801A8, right after the 3..0 word.
constexpr DPP_FIELD_T g_se4k_se_alg_hash0_tbl74_depth_fields[] = {
    {"hash0_tbl7_depth", DPP_FIELD_FLAG_CFG, 31, 8, 0x12, 0},
    {"hash0_tbl6_depth", DPP_FIELD_FLAG_CFG, 23, 8, 0x12, 0},
    {"hash0_tbl5_depth", DPP_FIELD_FLAG_CFG, 15, 8, 0x12, 0},
    {"hash0_tbl4_depth", DPP_FIELD_FLAG_CFG, 7, 8, 0x12, 0},
};
// Hash 1's first depth word, at 0x2801AC.
constexpr DPP_FIELD_T g_se4k_se_alg_hash1_tbl30_depth_fields[] = {
    {"hash1_tbl3_depth", DPP_FIELD_FLAG_CFG, 31, 8, 0x12, 0},
    {"hash1_tbl2_depth", DPP_FIELD_FLAG_CFG, 23, 8, 0x12, 0},
    {"hash1_tbl1_depth", DPP_FIELD_FLAG_CFG, 15, 8, 0x12, 0},
    {"hash1_tbl0_depth", DPP_FIELD_FLAG_CFG, 7, 8, 0x12, 0},
};
// Hash 1's second depth word, at 0x2801B0.
constexpr DPP_FIELD_T g_se4k_se_alg_hash1_tbl74_depth_fields[] = {
    {"hash1_tbl7_depth", DPP_FIELD_FLAG_CFG, 31, 8, 0x12, 0},
    {"hash1_tbl6_depth", DPP_FIELD_FLAG_CFG, 23, 8, 0x12, 0},
    {"hash1_tbl5_depth", DPP_FIELD_FLAG_CFG, 15, 8, 0x12, 0},
    {"hash1_tbl4_depth", DPP_FIELD_FLAG_CFG, 7, 8, 0x12, 0},
};
// Hash 2's pair starts at 0x2801B4.
constexpr DPP_FIELD_T g_se4k_se_alg_hash2_tbl30_depth_fields[] = {
    {"hash2_tbl3_depth", DPP_FIELD_FLAG_CFG, 31, 8, 0x12, 0},
    {"hash2_tbl2_depth", DPP_FIELD_FLAG_CFG, 23, 8, 0x12, 0},
    {"hash2_tbl1_depth", DPP_FIELD_FLAG_CFG, 15, 8, 0x12, 0},
    {"hash2_tbl0_depth", DPP_FIELD_FLAG_CFG, 7, 8, 0x12, 0},
};
// Hash 2's second word, at 0x2801B8.
constexpr DPP_FIELD_T g_se4k_se_alg_hash2_tbl74_depth_fields[] = {
    {"hash2_tbl7_depth", DPP_FIELD_FLAG_CFG, 31, 8, 0x12, 0},
    {"hash2_tbl6_depth", DPP_FIELD_FLAG_CFG, 23, 8, 0x12, 0},
    {"hash2_tbl5_depth", DPP_FIELD_FLAG_CFG, 15, 8, 0x12, 0},
    {"hash2_tbl4_depth", DPP_FIELD_FLAG_CFG, 7, 8, 0x12, 0},
};
// Hash 3's pair starts at 0x2801BC.
constexpr DPP_FIELD_T g_se4k_se_alg_hash3_tbl30_depth_fields[] = {
    {"hash3_tbl3_depth", DPP_FIELD_FLAG_CFG, 31, 8, 0x12, 0},
    {"hash3_tbl2_depth", DPP_FIELD_FLAG_CFG, 23, 8, 0x12, 0},
    {"hash3_tbl1_depth", DPP_FIELD_FLAG_CFG, 15, 8, 0x12, 0},
    {"hash3_tbl0_depth", DPP_FIELD_FLAG_CFG, 7, 8, 0x12, 0},
};
// Hash 3's second word, at 0x2801C0. The mono-flag word skips 0x2801C4 and sits at 0x2801C8.
constexpr DPP_FIELD_T g_se4k_se_alg_hash3_tbl74_depth_fields[] = {
    {"hash3_tbl7_depth", DPP_FIELD_FLAG_CFG, 31, 8, 0x12, 0},
    {"hash3_tbl6_depth", DPP_FIELD_FLAG_CFG, 23, 8, 0x12, 0},
    {"hash3_tbl5_depth", DPP_FIELD_FLAG_CFG, 15, 8, 0x12, 0},
    {"hash3_tbl4_depth", DPP_FIELD_FLAG_CFG, 7, 8, 0x12, 0},
};
// Four 8-bit fields: hash 3 in the top byte down to hash 0 in the low byte, so the order is
// reversed from the hash numbering. The word is at 0x2801C8.
constexpr DPP_FIELD_T g_se4k_se_alg_hash_mono_flag_fields[] = {
    {"hash3_mono_flag", DPP_FIELD_FLAG_CFG, 31, 8, 0, 0},
    {"hash2_mono_flag", DPP_FIELD_FLAG_CFG, 23, 8, 0, 0},
    {"hash1_mono_flag", DPP_FIELD_FLAG_CFG, 15, 8, 0, 0},
    {"hash0_mono_flag", DPP_FIELD_FLAG_CFG, 7, 8, 0, 0},
};
// Two 16-bit fields: hash 1 in 31..16 and hash 0 in 15..0. The defaults 0x5555 and 0 both fit
// within 16 bits.
constexpr DPP_FIELD_T g_se4k_se_alg_hash10_ext_crc_cfg_fields[] = {
    {"hash1_crc_cfg", DPP_FIELD_FLAG_CFG, 31, 16, 0x5555, 0},
    {"hash0_crc_cfg", DPP_FIELD_FLAG_CFG, 15, 16, 0, 0},
};
// Hash 3 in the high half and hash 2 in the low half, with defaults 0xFFFF and 0xAAAA. 0xFFFF is
// the largest default a 16-bit field may carry.
constexpr DPP_FIELD_T g_se4k_se_alg_hash32_ext_crc_cfg_fields[] = {
    {"hash3_crc_cfg", DPP_FIELD_FLAG_CFG, 31, 16, 0xFFFF, 0},
    {"hash2_crc_cfg", DPP_FIELD_FLAG_CFG, 15, 16, 0xAAAA, 0},
};
// Uses only bits 3..0 of a 64-byte entry: service_sel at 3, a 2-bit selector in 2..1 and st_en at
// 0. The row is a 4 by 8 array from 0x10000 with m_step 0x4000 and n_step 0x800, so element (3, 7)
// is at 0x10000 + 3 * 0x4000 + 7 * 0x800 = 0x1F800.
constexpr DPP_FIELD_T g_se4k_se_alg_zblock_service_configure_fields[] = {
    {"service_sel", DPP_FIELD_FLAG_CFG, 3, 1, 0, 0},
    {"hash_channel_sel", DPP_FIELD_FLAG_CFG, 2, 2, 0, 0},
    {"st_en", DPP_FIELD_FLAG_CFG, 0, 1, 0, 0},
};
// Four 4-bit groups, each a flag above a 3-bit table id: 27 and 26..24, 19 and 18..16, 11 and
// 10..8, 3 and 2..0. The array shape matches zblock_service_configure but starts at 0x10014, so
// its last element is 0x1F814.
constexpr DPP_FIELD_T g_se4k_se_alg_zblock_hash_zcell_mono_fields[] = {
    {"ha_zcell3_mono_flag", DPP_FIELD_FLAG_CFG, 27, 1, 0, 0},
    {"ha_zcell3_tbl_id", DPP_FIELD_FLAG_CFG, 26, 3, 0, 0},
    {"ha_zcell2_mono_flag", DPP_FIELD_FLAG_CFG, 19, 1, 0, 0},
    {"ha_zcell2_tbl_id", DPP_FIELD_FLAG_CFG, 18, 3, 0, 0},
    {"ha_zcell1_mono_flag", DPP_FIELD_FLAG_CFG, 11, 1, 0, 0},
    {"ha_zcell1_tbl_id", DPP_FIELD_FLAG_CFG, 10, 3, 0, 0},
    {"ha_zcell0_mono_flag", DPP_FIELD_FLAG_CFG, 3, 1, 0, 0},
    {"ha_zcell0_tbl_id", DPP_FIELD_FLAG_CFG, 2, 3, 0, 0},
};
// Same grouping as the zcell table. Its row starts one address later, at 0x10015, so its elements
// run to 0x1F815.
constexpr DPP_FIELD_T g_se4k_se_alg_zlock_hash_zreg_mono_fields[] = {
    {"ha_zreg3_mono_flag", DPP_FIELD_FLAG_CFG, 27, 1, 0, 0},
    {"ha_zreg3_tbl_id", DPP_FIELD_FLAG_CFG, 26, 3, 0, 0},
    {"ha_zreg2_mono_flag", DPP_FIELD_FLAG_CFG, 19, 1, 0, 0},
    {"ha_zreg2_tbl_id", DPP_FIELD_FLAG_CFG, 18, 3, 0, 0},
    {"ha_zreg1_mono_flag", DPP_FIELD_FLAG_CFG, 11, 1, 0, 0},
    {"ha_zreg1_tbl_id", DPP_FIELD_FLAG_CFG, 10, 3, 0, 0},
    {"ha_zreg0_mono_flag", DPP_FIELD_FLAG_CFG, 3, 1, 0, 0},
    {"ha_zreg0_tbl_id", DPP_FIELD_FLAG_CFG, 2, 3, 0, 0},
};
// First of four full-word data registers, 0x300004 to 0x300010. They come before the command word
// at 0x300014.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_wdat0_fields[] = {
    {"cpu_ind_wdat0", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Second data word, 0x300008.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_wdat1_fields[] = {
    {"cpu_ind_wdat1", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Third data word, 0x30000C.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_wdat2_fields[] = {
    {"cpu_ind_wdat2", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Fourth data word, 0x300010.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_wdat3_fields[] = {
    {"cpu_ind_wdat3", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// cpu_ind_rw at 31 and cpu_ind_rd_mode at 30, a 2-bit mode in 27..26, and a 26-bit address in
// 25..0. Bits 29..28 are unassigned.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_cmd_fields[] = {
    {"cpu_ind_rw", DPP_FIELD_FLAG_CFG, 31, 1, 0, 0},
    {"cpu_ind_rd_mode", DPP_FIELD_FLAG_CFG, 30, 1, 0, 0},
    {"cpu_req_mode", DPP_FIELD_FLAG_CFG, 27, 2, 0, 0},
    {"cpu_ind_addr", DPP_FIELD_FLAG_CFG, 25, 26, 0, 0},
};
// Status bit at 0x300040. It comes before the four read-data words at 0x300044 to 0x300050.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_rd_done_fields[] = {
    {"cpu_ind_rd_done", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// Full-word status at 0x300044.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_rdat0_fields[] = {
    {"cpu_ind_rdat0", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Full-word status at 0x300048.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_rdat1_fields[] = {
    {"cpu_ind_rdat1", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Full-word status at 0x30004C.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_rdat2_fields[] = {
    {"cpu_ind_rdat2", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Full-word status at 0x300050.
constexpr DPP_FIELD_T g_smmu0_smmu0_cpu_ind_rdat3_fields[] = {
    {"cpu_ind_rdat3", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Status bit 0 with default 1, at 0x30010C.
constexpr DPP_FIELD_T g_smmu0_smmu0_wr_arb_cpu_rdy_fields[] = {
    {"wr_arb_cpu_rdy", DPP_FIELD_FLAG_STATUS, 0, 1, 1, 0},
};
// One full-word field shared by twenty rows, etcam_cpu_ind_wdat0 through wdat19, at 0x200100 to
// 0x200100 + 19 * 4 = 0x20014C. The checks run per row, so sharing one table is allowed. An edit
// here changes all twenty rows at once.
constexpr DPP_FIELD_T g_stat_etcam_cpu_ind_wdat_fields[] = {
    {"cpu_ind_wdat", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Seven fields: a flag at 31, an 8-bit field in 30..23, a bit at 22, another 8-bit field in
// 21..14, a bit at 13, a 3-bit selector in 12..10 and a 9-bit addr in 8..0. Bit 9 is left
// unassigned.
constexpr DPP_FIELD_T g_stat_etcam_cpu_ind_ctrl_tmp0_fields[] = {
    {"reg_tcam_flag", DPP_FIELD_FLAG_CFG, 31, 1, 0, 0},
    {"flush", DPP_FIELD_FLAG_CFG, 30, 8, 0, 0},
    {"rd_wr", DPP_FIELD_FLAG_CFG, 22, 1, 0, 0},
    {"wr_mode", DPP_FIELD_FLAG_CFG, 21, 8, 0, 0},
    {"dat_or_mask", DPP_FIELD_FLAG_CFG, 13, 1, 0, 0},
    {"ram_sel", DPP_FIELD_FLAG_CFG, 12, 3, 0, 0},
    {"addr", DPP_FIELD_FLAG_CFG, 8, 9, 0, 0},
};
// Bits 9 and 8 are single flags above an 8-bit field in 7..0. Bits 31..10 are unassigned.
constexpr DPP_FIELD_T g_stat_etcam_cpu_ind_ctrl_tmp1_fields[] = {
    {"row_or_col_msk", DPP_FIELD_FLAG_CFG, 9, 1, 0, 0},
    {"vben", DPP_FIELD_FLAG_CFG, 8, 1, 0, 0},
    {"vbit", DPP_FIELD_FLAG_CFG, 7, 8, 0, 0},
};
// Status byte in 7..0 at 0x200158, after the two control words at 0x200150 and 0x200154.
constexpr DPP_FIELD_T g_stat_etcam_etcam_cpu_fl_fields[] = {
    {"etcam_cpu_fl", DPP_FIELD_FLAG_STATUS, 7, 8, 0, 0},
};
// Nine fields tile bits 147..0 of a 20-byte entry: drop at 147, enable at 146, a 9-bit profile id
// in 145..137, then status fields 136..124 (13 bits), 123..92 (32), 91..73 and 72..54 (19 each),
// and 53..27 and 26..0 (27 each). The adjacent tq_h and tq_l hold 13 plus 32 bits, since a single
// 45-bit field would fail the 32-bit length limit. There are 32768 entries from 0x14000000, the
// last at 0x14007FFF.
constexpr DPP_FIELD_T g_stat_car0_cara_queue_ram0_159_0_fields[] = {
    {"cara_drop", DPP_FIELD_FLAG_CFG, 147, 1, 0, 0},
    {"cara_plcr_en", DPP_FIELD_FLAG_CFG, 146, 1, 0, 0},
    {"cara_profile_id", DPP_FIELD_FLAG_CFG, 145, 9, 0, 0},
    {"cara_tq_h", DPP_FIELD_FLAG_STATUS, 136, 13, 0, 0},
    {"cara_tq_l", DPP_FIELD_FLAG_STATUS, 123, 32, 0, 0},
    {"cara_ted", DPP_FIELD_FLAG_STATUS, 91, 19, 0, 0},
    {"cara_tcd", DPP_FIELD_FLAG_STATUS, 72, 19, 0, 0},
    {"cara_tei", DPP_FIELD_FLAG_STATUS, 53, 27, 0, 0},
    {"cara_tci", DPP_FIELD_FLAG_STATUS, 26, 27, 0, 0},
};
// 31 fields in a 32-byte entry. At the top is the bit flagged PULSE at 224. Then come a bit at
// 216, a 2-bit field in 215..214, bits 213 and 212, two 24-bit fields (211..188, 187..164) and two
// 27-bit fields (163..137, 136..110). Below those, 22 five-bit fields run from 109 down to 0. Bits
// 255..225 and 223..217 are unassigned. There are 512 entries from 0x20040000, the last at
// 0x200401FF.
constexpr DPP_FIELD_T g_stat_car0_cara_profile_ram1_255_0_fields[] = {
    {"cara_profile_wr", DPP_FIELD_FLAG_PULSE, 224, 1, 0, 0},
    {"cara_pkt_sign", DPP_FIELD_FLAG_CFG, 216, 1, 0, 0},
    {"cara_cd", DPP_FIELD_FLAG_CFG, 215, 2, 0, 0},
    {"cara_cf", DPP_FIELD_FLAG_CFG, 213, 1, 0, 0},
    {"cara_cm", DPP_FIELD_FLAG_CFG, 212, 1, 0, 0},
    {"cara_eir", DPP_FIELD_FLAG_CFG, 211, 24, 0, 0},
    {"cara_cir", DPP_FIELD_FLAG_CFG, 187, 24, 0, 0},
    {"cara_ebs_pbs", DPP_FIELD_FLAG_CFG, 163, 27, 0, 0},
    {"cara_cbs", DPP_FIELD_FLAG_CFG, 136, 27, 0, 0},
    {"cara_c_pri1", DPP_FIELD_FLAG_CFG, 109, 5, 0, 0},
    {"cara_c_pri2", DPP_FIELD_FLAG_CFG, 104, 5, 0, 0},
    {"cara_c_pri3", DPP_FIELD_FLAG_CFG, 99, 5, 0, 0},
    {"cara_c_pri4", DPP_FIELD_FLAG_CFG, 94, 5, 0, 0},
    {"cara_c_pri5", DPP_FIELD_FLAG_CFG, 89, 5, 0, 0},
    {"cara_c_pri6", DPP_FIELD_FLAG_CFG, 84, 5, 0, 0},
    {"cara_c_pri7", DPP_FIELD_FLAG_CFG, 79, 5, 0, 0},
    {"cara_e_g_pri1", DPP_FIELD_FLAG_CFG, 74, 5, 0, 0},
    {"cara_e_g_pri2", DPP_FIELD_FLAG_CFG, 69, 5, 0, 0},
    {"cara_e_g_pri3", DPP_FIELD_FLAG_CFG, 64, 5, 0, 0},
    {"cara_e_g_pri4", DPP_FIELD_FLAG_CFG, 59, 5, 0, 0},
    {"cara_e_g_pri5", DPP_FIELD_FLAG_CFG, 54, 5, 0, 0},
    {"cara_e_g_pri6", DPP_FIELD_FLAG_CFG, 49, 5, 0, 0},
    {"cara_e_g_pri7", DPP_FIELD_FLAG_CFG, 44, 5, 0, 0},
    {"cara_e_y_pri0", DPP_FIELD_FLAG_CFG, 39, 5, 0, 0},
    {"cara_e_y_pri1", DPP_FIELD_FLAG_CFG, 34, 5, 0, 0},
    {"cara_e_y_pri2", DPP_FIELD_FLAG_CFG, 29, 5, 0, 0},
    {"cara_e_y_pri3", DPP_FIELD_FLAG_CFG, 24, 5, 0, 0},
    {"cara_e_y_pri4", DPP_FIELD_FLAG_CFG, 19, 5, 0, 0},
    {"cara_e_y_pri5", DPP_FIELD_FLAG_CFG, 14, 5, 0, 0},
    {"cara_e_y_pri6", DPP_FIELD_FLAG_CFG, 9, 5, 0, 0},
    {"cara_e_y_pri7", DPP_FIELD_FLAG_CFG, 4, 5, 0, 0},
};
// A 2-bit field in 1..0 with default 2, which fits. There is one per entry of 32768 entries, from
// 0x80000 to 0x87FFF.
constexpr DPP_FIELD_T g_stat_car0_cara_qovs_ram_ram2_fields[] = {
    {"cara_qovs", DPP_FIELD_FLAG_CFG, 1, 2, 2, 0},
};
// A 12-bit flow id in 14..3 and a 3-bit field in 2..0. There are 32768 entries from 0xC0000 to
// 0xC7FFF.
constexpr DPP_FIELD_T g_stat_car0_look_up_table1_fields[] = {
    {"cara_flow_id", DPP_FIELD_FLAG_CFG, 14, 12, 0, 0},
    {"cara_sp", DPP_FIELD_FLAG_CFG, 2, 3, 0, 0},
};
// Two flag bits at 19 and 18, a 3-bit field in 17..15 and a 15-bit field in 14..0, in the word at
// 0x2C0009.
constexpr DPP_FIELD_T g_stat_car0_cara_appoint_qnum_or_sp_fields[] = {
    {"cara_appoint_qnum_or_not", DPP_FIELD_FLAG_CFG, 19, 1, 0, 0},
    {"cara_appoint_sp_or_not", DPP_FIELD_FLAG_CFG, 18, 1, 0, 0},
    {"cara_plcr_stat_sp", DPP_FIELD_FLAG_CFG, 17, 3, 0, 0},
    {"cara_plcr_stat_qnum", DPP_FIELD_FLAG_CFG, 14, 15, 0, 0},
};
// Two bits, both defaulting to 1, in the word at 0x2C000A, next after 0x2C0009.
constexpr DPP_FIELD_T g_stat_car0_cara_cfgmt_count_mode_fields[] = {
    {"cara_cfgmt_count_overflow_mode", DPP_FIELD_FLAG_CFG, 1, 1, 1, 0},
    {"cara_cfgmt_count_rd_mode", DPP_FIELD_FLAG_CFG, 0, 1, 1, 0},
};
// Same bit layout as the cara queue table. There are 4096 entries from 0x14100000, the last at
// 0x14100FFF.
constexpr DPP_FIELD_T g_stat_car0_carb_queue_ram0_159_0_fields[] = {
    {"carb_drop", DPP_FIELD_FLAG_CFG, 147, 1, 0, 0},
    {"carb_plcr_en", DPP_FIELD_FLAG_CFG, 146, 1, 0, 0},
    {"carb_profile_id", DPP_FIELD_FLAG_CFG, 145, 9, 0, 0},
    {"carb_tq_h", DPP_FIELD_FLAG_STATUS, 136, 13, 0, 0},
    {"carb_tq_l", DPP_FIELD_FLAG_STATUS, 123, 32, 0, 0},
    {"carb_ted", DPP_FIELD_FLAG_STATUS, 91, 19, 0, 0},
    {"carb_tcd", DPP_FIELD_FLAG_STATUS, 72, 19, 0, 0},
    {"carb_tei", DPP_FIELD_FLAG_STATUS, 53, 27, 0, 0},
    {"carb_tci", DPP_FIELD_FLAG_STATUS, 26, 27, 0, 0},
};
constexpr DPP_FIELD_T g_stat_car0_carb_profile_ram1_255_0_fields[] = {
    {"carb_profile_wr", DPP_FIELD_FLAG_PULSE, 224, 1, 0, 0},
    {"carb_random_discard_en_e", DPP_FIELD_FLAG_CFG, 218, 1, 0, 0},
    {"carb_random_discard_en_c", DPP_FIELD_FLAG_CFG, 217, 1, 0, 0},
    {"carb_pkt_sign", DPP_FIELD_FLAG_CFG, 216, 1, 0, 0},
    {"carb_cd", DPP_FIELD_FLAG_CFG, 215, 2, 0, 0},
    {"carb_cf", DPP_FIELD_FLAG_CFG, 213, 1, 0, 0},
    {"carb_cm", DPP_FIELD_FLAG_CFG, 212, 1, 0, 0},
    {"carb_eir", DPP_FIELD_FLAG_CFG, 211, 24, 0, 0},
    {"carb_cir", DPP_FIELD_FLAG_CFG, 187, 24, 0, 0},
    {"carb_ebs_pbs", DPP_FIELD_FLAG_CFG, 163, 27, 0, 0},
    {"carb_cbs", DPP_FIELD_FLAG_CFG, 136, 27, 0, 0},
    {"carb_c_pri1", DPP_FIELD_FLAG_CFG, 109, 5, 0, 0},
    {"carb_c_pri2", DPP_FIELD_FLAG_CFG, 104, 5, 0, 0},
    {"carb_c_pri3", DPP_FIELD_FLAG_CFG, 99, 5, 0, 0},
    {"carb_c_pri4", DPP_FIELD_FLAG_CFG, 94, 5, 0, 0},
    {"carb_c_pri5", DPP_FIELD_FLAG_CFG, 89, 5, 0, 0},
    {"carb_c_pri6", DPP_FIELD_FLAG_CFG, 84, 5, 0, 0},
    {"carb_c_pri7", DPP_FIELD_FLAG_CFG, 79, 5, 0, 0},
    {"carb_e_g_pri1", DPP_FIELD_FLAG_CFG, 74, 5, 0, 0},
    {"carb_e_g_pri2", DPP_FIELD_FLAG_CFG, 69, 5, 0, 0},
    {"carb_e_g_pri3", DPP_FIELD_FLAG_CFG, 64, 5, 0, 0},
    {"carb_e_g_pri4", DPP_FIELD_FLAG_CFG, 59, 5, 0, 0},
    {"carb_e_g_pri5", DPP_FIELD_FLAG_CFG, 54, 5, 0, 0},
    {"carb_e_g_pri6", DPP_FIELD_FLAG_CFG, 49, 5, 0, 0},
    {"carb_e_g_pri7", DPP_FIELD_FLAG_CFG, 44, 5, 0, 0},
    {"carb_e_y_pri0", DPP_FIELD_FLAG_CFG, 39, 5, 0, 0},
    {"carb_e_y_pri1", DPP_FIELD_FLAG_CFG, 34, 5, 0, 0},
    {"carb_e_y_pri2", DPP_FIELD_FLAG_CFG, 29, 5, 0, 0},
    {"carb_e_y_pri3", DPP_FIELD_FLAG_CFG, 24, 5, 0, 0},
    {"carb_e_y_pri4", DPP_FIELD_FLAG_CFG, 19, 5, 0, 0},
    {"carb_e_y_pri5", DPP_FIELD_FLAG_CFG, 14, 5, 0, 0},
    {"carb_e_y_pri6", DPP_FIELD_FLAG_CFG, 9, 5, 0, 0},
    {"carb_e_y_pri7", DPP_FIELD_FLAG_CFG, 4, 5, 0, 0},
};
// A 2-bit field with default 2. There are 4096 entries from 0x180000 to 0x180FFF.
constexpr DPP_FIELD_T g_stat_car0_carb_qovs_ram_ram2_fields[] = {
    {"carb_qovs", DPP_FIELD_FLAG_CFG, 1, 2, 2, 0},
};
// Here the flow id is 10 bits, in 12..3, against 12 bits in look_up_table1. There are 4096 entries
// from 0x1C0000 to 0x1C0FFF.
constexpr DPP_FIELD_T g_stat_car0_look_up_table2_fields[] = {
    {"carb_flow_id", DPP_FIELD_FLAG_CFG, 12, 10, 0, 0},
    {"carb_sp", DPP_FIELD_FLAG_CFG, 2, 3, 0, 0},
};
// Third queue table, same layout. There are 1024 entries from 0x14200000 to 0x142003FF.
constexpr DPP_FIELD_T g_stat_car0_carc_queue_ram0_159_0_fields[] = {
    {"carc_drop", DPP_FIELD_FLAG_CFG, 147, 1, 0, 0},
    {"carc_plcr_en", DPP_FIELD_FLAG_CFG, 146, 1, 0, 0},
    {"carc_profile_id", DPP_FIELD_FLAG_CFG, 145, 9, 0, 0},
    {"carc_tq_h", DPP_FIELD_FLAG_STATUS, 136, 13, 0, 0},
    {"carc_tq_l", DPP_FIELD_FLAG_STATUS, 123, 32, 0, 0},
    {"carc_ted", DPP_FIELD_FLAG_STATUS, 91, 19, 0, 0},
    {"carc_tcd", DPP_FIELD_FLAG_STATUS, 72, 19, 0, 0},
    {"carc_tei", DPP_FIELD_FLAG_STATUS, 53, 27, 0, 0},
    {"carc_tci", DPP_FIELD_FLAG_STATUS, 26, 27, 0, 0},
};
// Same 33-field layout as carb's profile. There are 32 entries from 0x20240000 to 0x2024001F.
constexpr DPP_FIELD_T g_stat_car0_carc_profile_ram1_255_0_fields[] = {
    {"carc_profile_wr", DPP_FIELD_FLAG_PULSE, 224, 1, 0, 0},
    {"carc_random_discard_en_e", DPP_FIELD_FLAG_CFG, 218, 1, 0, 0},
    {"carc_random_discard_en_c", DPP_FIELD_FLAG_CFG, 217, 1, 0, 0},
    {"carc_pkt_sign", DPP_FIELD_FLAG_CFG, 216, 1, 0, 0},
    {"carc_cd", DPP_FIELD_FLAG_CFG, 215, 2, 0, 0},
    {"carc_cf", DPP_FIELD_FLAG_CFG, 213, 1, 0, 0},
    {"carc_cm", DPP_FIELD_FLAG_CFG, 212, 1, 0, 0},
    {"carc_eir", DPP_FIELD_FLAG_CFG, 211, 24, 0, 0},
    {"carc_cir", DPP_FIELD_FLAG_CFG, 187, 24, 0, 0},
    {"carc_ebs_pbs", DPP_FIELD_FLAG_CFG, 163, 27, 0, 0},
    {"carc_cbs", DPP_FIELD_FLAG_CFG, 136, 27, 0, 0},
    {"carc_c_pri1", DPP_FIELD_FLAG_CFG, 109, 5, 0, 0},
    {"carc_c_pri2", DPP_FIELD_FLAG_CFG, 104, 5, 0, 0},
    {"carc_c_pri3", DPP_FIELD_FLAG_CFG, 99, 5, 0, 0},
    {"carc_c_pri4", DPP_FIELD_FLAG_CFG, 94, 5, 0, 0},
    {"carc_c_pri5", DPP_FIELD_FLAG_CFG, 89, 5, 0, 0},
    {"carc_c_pri6", DPP_FIELD_FLAG_CFG, 84, 5, 0, 0},
    {"carc_c_pri7", DPP_FIELD_FLAG_CFG, 79, 5, 0, 0},
    {"carc_e_g_pri1", DPP_FIELD_FLAG_CFG, 74, 5, 0, 0},
    {"carc_e_g_pri2", DPP_FIELD_FLAG_CFG, 69, 5, 0, 0},
    {"carc_e_g_pri3", DPP_FIELD_FLAG_CFG, 64, 5, 0, 0},
    {"carc_e_g_pri4", DPP_FIELD_FLAG_CFG, 59, 5, 0, 0},
    {"carc_e_g_pri5", DPP_FIELD_FLAG_CFG, 54, 5, 0, 0},
    {"carc_e_g_pri6", DPP_FIELD_FLAG_CFG, 49, 5, 0, 0},
    {"carc_e_g_pri7", DPP_FIELD_FLAG_CFG, 44, 5, 0, 0},
    {"carc_e_y_pri0", DPP_FIELD_FLAG_CFG, 39, 5, 0, 0},
    {"carc_e_y_pri1", DPP_FIELD_FLAG_CFG, 34, 5, 0, 0},
    {"carc_e_y_pri2", DPP_FIELD_FLAG_CFG, 29, 5, 0, 0},
    {"carc_e_y_pri3", DPP_FIELD_FLAG_CFG, 24, 5, 0, 0},
    {"carc_e_y_pri4", DPP_FIELD_FLAG_CFG, 19, 5, 0, 0},
    {"carc_e_y_pri5", DPP_FIELD_FLAG_CFG, 14, 5, 0, 0},
    {"carc_e_y_pri6", DPP_FIELD_FLAG_CFG, 9, 5, 0, 0},
    {"carc_e_y_pri7", DPP_FIELD_FLAG_CFG, 4, 5, 0, 0},
};
// A 2-bit field with default 2. There are 1024 entries from 0x280000 to 0x2803FF.
constexpr DPP_FIELD_T g_stat_car0_carc_qovs_ram_ram2_fields[] = {
    {"carc_qovs", DPP_FIELD_FLAG_CFG, 1, 2, 2, 0},
};
// 24 fields tile bits 491..0 of a 64-byte entry. The _e group fills 491..246 and the _c group
// fills 245..0, each with widths 27, 27, 27, 14, 9, 32, 14, 9, 32, 14, 9, 32. Each _h/_l pair is
// adjacent, 9 plus 32 bits, because no one field may exceed 32. There are 32 entries from
// 0x402D0000, the last at 0x402D001F.
constexpr DPP_FIELD_T g_stat_car0_carb_random_ram_fields[] = {
    {"para8_e", DPP_FIELD_FLAG_CFG, 491, 27, 0, 0},
    {"para7_e", DPP_FIELD_FLAG_CFG, 464, 27, 0, 0},
    {"para6_e", DPP_FIELD_FLAG_CFG, 437, 27, 0, 0},
    {"para5_e", DPP_FIELD_FLAG_CFG, 410, 14, 0, 0},
    {"para4_h_e", DPP_FIELD_FLAG_CFG, 396, 9, 0, 0},
    {"para4_l_e", DPP_FIELD_FLAG_CFG, 387, 32, 0, 0},
    {"para3_e", DPP_FIELD_FLAG_CFG, 355, 14, 0, 0},
    {"para2_h_e", DPP_FIELD_FLAG_CFG, 341, 9, 0, 0},
    {"para2_l_e", DPP_FIELD_FLAG_CFG, 332, 32, 0, 0},
    {"para1_e", DPP_FIELD_FLAG_CFG, 300, 14, 0, 0},
    {"para0_h_e", DPP_FIELD_FLAG_CFG, 286, 9, 0, 0},
    {"para0_l_e", DPP_FIELD_FLAG_CFG, 277, 32, 0, 0},
    {"para8_c", DPP_FIELD_FLAG_CFG, 245, 27, 0, 0},
    {"para7_c", DPP_FIELD_FLAG_CFG, 218, 27, 0, 0},
    {"para6_c", DPP_FIELD_FLAG_CFG, 191, 27, 0, 0},
    {"para5_c", DPP_FIELD_FLAG_CFG, 164, 14, 0, 0},
    {"para4_h_c", DPP_FIELD_FLAG_CFG, 150, 9, 0, 0},
    {"para4_l_c", DPP_FIELD_FLAG_CFG, 141, 32, 0, 0},
    {"para3_c", DPP_FIELD_FLAG_CFG, 109, 14, 0, 0},
    {"para2_h_c", DPP_FIELD_FLAG_CFG, 95, 9, 0, 0},
    {"para2_l_c", DPP_FIELD_FLAG_CFG, 86, 32, 0, 0},
    {"para1_c", DPP_FIELD_FLAG_CFG, 54, 14, 0, 0},
    {"para0_h_c", DPP_FIELD_FLAG_CFG, 40, 9, 0, 0},
    {"para0_l_c", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Same entries as carb_random_ram's table, kept as a separate array. There are 8 entries from
// 0x402E0000, the last at 0x402E0007.
constexpr DPP_FIELD_T g_stat_car0_carc_random_ram_fields[] = {
    {"para8_e", DPP_FIELD_FLAG_CFG, 491, 27, 0, 0},
    {"para7_e", DPP_FIELD_FLAG_CFG, 464, 27, 0, 0},
    {"para6_e", DPP_FIELD_FLAG_CFG, 437, 27, 0, 0},
    {"para5_e", DPP_FIELD_FLAG_CFG, 410, 14, 0, 0},
    {"para4_h_e", DPP_FIELD_FLAG_CFG, 396, 9, 0, 0},
    {"para4_l_e", DPP_FIELD_FLAG_CFG, 387, 32, 0, 0},
    {"para3_e", DPP_FIELD_FLAG_CFG, 355, 14, 0, 0},
    {"para2_h_e", DPP_FIELD_FLAG_CFG, 341, 9, 0, 0},
    {"para2_l_e", DPP_FIELD_FLAG_CFG, 332, 32, 0, 0},
    {"para1_e", DPP_FIELD_FLAG_CFG, 300, 14, 0, 0},
    {"para0_h_e", DPP_FIELD_FLAG_CFG, 286, 9, 0, 0},
    {"para0_l_e", DPP_FIELD_FLAG_CFG, 277, 32, 0, 0},
    {"para8_c", DPP_FIELD_FLAG_CFG, 245, 27, 0, 0},
    {"para7_c", DPP_FIELD_FLAG_CFG, 218, 27, 0, 0},
    {"para6_c", DPP_FIELD_FLAG_CFG, 191, 27, 0, 0},
    {"para5_c", DPP_FIELD_FLAG_CFG, 164, 14, 0, 0},
    {"para4_h_c", DPP_FIELD_FLAG_CFG, 150, 9, 0, 0},
    {"para4_l_c", DPP_FIELD_FLAG_CFG, 141, 32, 0, 0},
    {"para3_c", DPP_FIELD_FLAG_CFG, 109, 14, 0, 0},
    {"para2_h_c", DPP_FIELD_FLAG_CFG, 95, 9, 0, 0},
    {"para2_l_c", DPP_FIELD_FLAG_CFG, 86, 32, 0, 0},
    {"para1_c", DPP_FIELD_FLAG_CFG, 54, 14, 0, 0},
    {"para0_h_c", DPP_FIELD_FLAG_CFG, 40, 9, 0, 0},
    {"para0_l_c", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Full word at 0x30000E.
constexpr DPP_FIELD_T g_stat_car0_pkt_size_offset_fields[] = {
    {"pkt_size_offset", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// A 14-bit value in 13..0. The a, b and c words sit at 0x300010, 0x300011 and 0x300012.
constexpr DPP_FIELD_T g_stat_car0_max_pkt_size_a_fields[] = {
    {"max_pkt_size_a", DPP_FIELD_FLAG_CFG, 13, 14, 0, 0},
};
// Second of the three words, 0x300011.
constexpr DPP_FIELD_T g_stat_car0_max_pkt_size_b_fields[] = {
    {"max_pkt_size_b", DPP_FIELD_FLAG_CFG, 13, 14, 0, 0},
};
// Third of the three words, 0x300012.
constexpr DPP_FIELD_T g_stat_car0_max_pkt_size_c_fields[] = {
    {"max_pkt_size_c", DPP_FIELD_FLAG_CFG, 13, 14, 0, 0},
};
// A 2-bit field in 1..0, in the word at 0x300013.
constexpr DPP_FIELD_T g_stat_car0_car_hierarchy_mode_fields[] = {
    {"car_hierarchy_mode", DPP_FIELD_FLAG_CFG, 1, 2, 0, 0},
};
constexpr DPP_FIELD_T g_stat_car0_cara_queue_ram0_159_0_pkt_fields[] = {
    {"cara_drop", DPP_FIELD_FLAG_CFG, 147, 1, 0, 0},
    {"cara_plcr_en", DPP_FIELD_FLAG_CFG, 146, 1, 0, 0},
    {"cara_profile_id", DPP_FIELD_FLAG_CFG, 145, 9, 0, 0},
    {"cara_tq_h", DPP_FIELD_FLAG_STATUS, 136, 13, 0, 0},
    {"cara_tq_l", DPP_FIELD_FLAG_STATUS, 123, 32, 0, 0},
    {"cara_dc_high", DPP_FIELD_FLAG_STATUS, 50, 5, 0, 0},
    {"cara_dc_low", DPP_FIELD_FLAG_STATUS, 45, 32, 0, 0},
    {"cara_tc", DPP_FIELD_FLAG_STATUS, 13, 14, 0, 0},
};
// Twelve fields over the same base, width and 512 entries as cara_profile_ram1_255_0. The PULSE
// bit at 224 and the bit at 216 keep their places. A 30-bit field takes 189..160, a 14-bit field
// takes 150..137, and eight 5-bit fields fill 39..0.
constexpr DPP_FIELD_T g_stat_car0_cara_profile_ram1_255_0_pkt_fields[] = {
    {"cara_profile_wr", DPP_FIELD_FLAG_PULSE, 224, 1, 0, 0},
    {"cara_pkt_sign", DPP_FIELD_FLAG_CFG, 216, 1, 0, 0},
    {"cara_pkt_cir", DPP_FIELD_FLAG_CFG, 189, 30, 0, 0},
    {"cara_pkt_cbs", DPP_FIELD_FLAG_CFG, 150, 14, 0, 0},
    {"cara_pri0", DPP_FIELD_FLAG_CFG, 39, 5, 0, 0},
    {"cara_pri1", DPP_FIELD_FLAG_CFG, 34, 5, 0, 0},
    {"cara_pri2", DPP_FIELD_FLAG_CFG, 29, 5, 0, 0},
    {"cara_pri3", DPP_FIELD_FLAG_CFG, 24, 5, 0, 0},
    {"cara_pri4", DPP_FIELD_FLAG_CFG, 19, 5, 0, 0},
    {"cara_pri5", DPP_FIELD_FLAG_CFG, 14, 5, 0, 0},
    {"cara_pri6", DPP_FIELD_FLAG_CFG, 9, 5, 0, 0},
    {"cara_pri7", DPP_FIELD_FLAG_CFG, 4, 5, 0, 0},
};
// Full-word field with default 0x68000, at 0x200040.
constexpr DPP_FIELD_T g_stat_stat_cfg_ppu_eram_base_addr_fields[] = {
    {"ppu_eram_base_addr", DPP_FIELD_FLAG_CFG, 31, 32, 0x68000, 0},
};
// Full-word field with default 0xE000, at 0x200044, just after the base word.
constexpr DPP_FIELD_T g_stat_stat_cfg_ppu_eram_depth_fields[] = {
    {"ppu_eram_depth", DPP_FIELD_FLAG_CFG, 31, 32, 0xE000, 0},
};
// Eight 4-bit fields, block 7 in 31..28 down to block 0 in 3..0, in the word at 0x202000.
constexpr DPP_FIELD_T g_stat4k_etcam_block0_7_port_id_cfg_fields[] = {
    {"etcam_block7_port_id", DPP_FIELD_FLAG_CFG, 31, 4, 0, 0},
    {"etcam_block6_port_id", DPP_FIELD_FLAG_CFG, 27, 4, 0, 0},
    {"etcam_block5_port_id", DPP_FIELD_FLAG_CFG, 23, 4, 0, 0},
    {"etcam_block4_port_id", DPP_FIELD_FLAG_CFG, 19, 4, 0, 0},
    {"etcam_block3_port_id", DPP_FIELD_FLAG_CFG, 15, 4, 0, 0},
    {"etcam_block2_port_id", DPP_FIELD_FLAG_CFG, 11, 4, 0, 0},
    {"etcam_block1_port_id", DPP_FIELD_FLAG_CFG, 7, 4, 0, 0},
    {"etcam_block0_port_id", DPP_FIELD_FLAG_CFG, 3, 4, 0, 0},
};
// Four 7-bit fields at 30..24, 22..16, 14..8 and 6..0, leaving bits 31, 23, 15 and 7 unassigned.
// The word is at 0x202004.
constexpr DPP_FIELD_T g_stat4k_etcam_block0_3_base_addr_cfg_fields[] = {
    {"etcam_block3_base_addr", DPP_FIELD_FLAG_CFG, 30, 7, 0, 0},
    {"etcam_block2_base_addr", DPP_FIELD_FLAG_CFG, 22, 7, 0, 0},
    {"etcam_block1_base_addr", DPP_FIELD_FLAG_CFG, 14, 7, 0, 0},
    {"etcam_block0_base_addr", DPP_FIELD_FLAG_CFG, 6, 7, 0, 0},
};
// Blocks 7..4 in the same positions, at 0x202008.
constexpr DPP_FIELD_T g_stat4k_etcam_block4_7_base_addr_cfg_fields[] = {
    {"etcam_block7_base_addr", DPP_FIELD_FLAG_CFG, 30, 7, 0, 0},
    {"etcam_block6_base_addr", DPP_FIELD_FLAG_CFG, 22, 7, 0, 0},
    {"etcam_block5_base_addr", DPP_FIELD_FLAG_CFG, 14, 7, 0, 0},
    {"etcam_block4_base_addr", DPP_FIELD_FLAG_CFG, 6, 7, 0, 0},
};
// Full word. The row repeats it for 128 queues 0x20 bytes apart from 0x2000000, putting queue 127
// at 0x2000000 + 127 * 0x20 = 0x2000FE0. This row and the other four queue rows are the only rows
// that name routines, dpp_write and dpp_read; every other row passes nullptr. The static_asserts
// below tie this table's msb and length pairs to the header's copies.
constexpr DPP_FIELD_T g_dtb4k_dtb_enq_cfg_queue_dtb_addr_h_0_127_fields[] = {
    {"cfg_queue_dtb_addr_h", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Second word of each queue's slot, at offset 4. Queue 127's copy is at 0x2000FE4.
constexpr DPP_FIELD_T g_dtb4k_dtb_enq_cfg_queue_dtb_addr_l_0_127_fields[] = {
    {"cfg_queue_dtb_addr_l", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Bits 30 and 29 are single flags and the length takes 9..0. Bits 31 and 28..10 are unassigned.
// This is the third word of the slot, at offset 8.
constexpr DPP_FIELD_T g_dtb4k_dtb_enq_cfg_queue_dtb_len_0_127_fields[] = {
    {"cfg_dtb_cmd_type", DPP_FIELD_FLAG_CFG, 30, 1, 0, 0},
    {"cfg_dtb_cmd_int_en", DPP_FIELD_FLAG_CFG, 29, 1, 0, 0},
    {"cfg_queue_dtb_len", DPP_FIELD_FLAG_CFG, 9, 10, 0, 0},
};
// A 6-bit status in 5..0 whose default 0x20 is below 2^6 = 64. This is the fourth word, at offset
// 0xC.
constexpr DPP_FIELD_T g_dtb4k_dtb_enq_info_queue_buf_space_left_0_127_fields[] = {
    {"info_queue_buf_space_left", DPP_FIELD_FLAG_STATUS, 5, 6, 0x20, 0},
};
// Seven fields: bits 31 and 30, a 4-bit field in 27..24, an 8-bit field in 23..16, a 7-bit field
// in 14..8, a 3-bit field in 7..5 and bit 0. As the fifth word, at offset 0x10, it ends at 0x14,
// inside the 0x20 slot.
constexpr DPP_FIELD_T g_dtb4k_dtb_enq_cfg_epid_v_func_num_0_127_fields[] = {
    {"dbi_en", DPP_FIELD_FLAG_CFG, 31, 1, 0, 0},
    {"queue_en", DPP_FIELD_FLAG_CFG, 30, 1, 0, 0},
    {"cfg_epid", DPP_FIELD_FLAG_CFG, 27, 4, 0, 0},
    {"cfg_vfunc_num", DPP_FIELD_FLAG_CFG, 23, 8, 0, 0},
    {"cfg_vector", DPP_FIELD_FLAG_CFG, 14, 7, 0, 0},
    {"cfg_func_num", DPP_FIELD_FLAG_CFG, 7, 3, 0, 0},
    {"cfg_vfunc_active", DPP_FIELD_FLAG_CFG, 0, 1, 0, 0},
};
// Two full-word settings at 0x2F28 and 0x2F2C. Their rows sit after the DTB4K rows, so the
// sorted-reg_no check requires their numbers to lie above the DTB4K ones and below the DTB ones.
constexpr DPP_FIELD_T g_nppu_pbu_cfg_cfg_pfc_rdy_high_time_fields[] = {
    {"cfg_pfc_rdy_high_time", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// Second word, 0x2F2C.
constexpr DPP_FIELD_T g_nppu_pbu_cfg_cfg_pfc_rdy_low_time_fields[] = {
    {"cfg_pfc_rdy_low_time", DPP_FIELD_FLAG_CFG, 31, 32, 0, 0},
};
// First of four full-word status words, 0x3000000 to 0x300000C.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cfg_finish_int_event0_fields[] = {
    {"cfg_finish_int_event0", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x3000004.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cfg_finish_int_event1_fields[] = {
    {"cfg_finish_int_event1", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x3000008.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cfg_finish_int_event2_fields[] = {
    {"cfg_finish_int_event2", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x300000C.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cfg_finish_int_event3_fields[] = {
    {"cfg_finish_int_event3", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// A 16-bit field in 15..0 at 0x3000180. Bits 31..16 are unassigned.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cfg_dtb_debug_mode_en_fields[] = {
    {"cfg_dtb_debug_mode_en", DPP_FIELD_FLAG_CFG, 15, 16, 0, 0},
};
// Opens the rd_table group. Each of the five groups that follow has six words in the same order:
// address high, address low, length, user, onload count, error count. This group runs from
// 0x3000184 to 0x3000198. rd_pd starts at 0x30001A0, leaving 0x300019C out, and the three write
// groups follow every 0x18 bytes from 0x30001B8.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_table_addr_high_fields[] = {
    {"info_axi_last_rd_table_addr_high", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Low half of the address, 0x3000188.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_table_addr_low_fields[] = {
    {"info_axi_last_rd_table_addr_low", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Full-word length, 0x300018C.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_table_len_fields[] = {
    {"info_axi_last_rd_table_len", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Five status fields: a bit at 31, 4 bits in 27..24, 8 bits in 23..16, 3 bits in 7..5 and bit 0.
// These are the positions of the per-queue cfg_epid_v_func_num word, without its bit 30 and its
// 7-bit field in 14..8.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_table_user_fields[] = {
    {"info_rd_table_user_en", DPP_FIELD_FLAG_STATUS, 31, 1, 0, 0},
    {"info_rd_table_epid", DPP_FIELD_FLAG_STATUS, 27, 4, 0, 0},
    {"info_rd_table_vfunc_num", DPP_FIELD_FLAG_STATUS, 23, 8, 0, 0},
    {"info_rd_table_func_num", DPP_FIELD_FLAG_STATUS, 7, 3, 0, 0},
    {"info_rd_table_vfunc_active", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// A 4-bit status in 3..0, at 0x3000194.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_table_onload_cnt_fields[] = {
    {"info_axi_last_rd_table_onload_cnt", DPP_FIELD_FLAG_STATUS, 3, 4, 0, 0},
};
// An 8-bit field flagged CNT in 7..0, at 0x3000198.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cnt_axi_rd_table_resp_err_fields[] = {
    {"cnt_axi_rd_table_resp_err", DPP_FIELD_FLAG_CNT, 7, 8, 0, 0},
};
// The rd_pd group begins at 0x30001A0.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_pd_addr_high_fields[] = {
    {"info_axi_last_rd_pd_addr_high", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x30001A4.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_pd_addr_low_fields[] = {
    {"info_axi_last_rd_pd_addr_low", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x30001A8.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_pd_len_fields[] = {
    {"info_axi_last_rd_pd_len", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Same five positions as the rd_table user word, at 0x30001AC.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_pd_user_fields[] = {
    {"info_rd_pd_user_en", DPP_FIELD_FLAG_STATUS, 31, 1, 0, 0},
    {"info_rd_pd_epid", DPP_FIELD_FLAG_STATUS, 27, 4, 0, 0},
    {"info_rd_pd_vfunc_num", DPP_FIELD_FLAG_STATUS, 23, 8, 0, 0},
    {"info_rd_pd_func_num", DPP_FIELD_FLAG_STATUS, 7, 3, 0, 0},
    {"info_rd_pd_vfunc_active", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// A 4-bit status in 3..0, at 0x30001B0.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_rd_pd_onload_cnt_fields[] = {
    {"info_axi_last_rd_pd_onload_cnt", DPP_FIELD_FLAG_STATUS, 3, 4, 0, 0},
};
// An 8-bit CNT field, at 0x30001B4.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cnt_axi_rd_pd_resp_err_fields[] = {
    {"cnt_axi_rd_pd_resp_err", DPP_FIELD_FLAG_CNT, 7, 8, 0, 0},
};
// The wr_ctrl group begins at 0x30001B8.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ctrl_addr_high_fields[] = {
    {"info_axi_last_wr_ctrl_addr_high", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x30001BC.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ctrl_addr_low_fields[] = {
    {"info_axi_last_wr_ctrl_addr_low", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x30001C0.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ctrl_len_fields[] = {
    {"info_axi_last_wr_ctrl_len", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Same user-word positions, at 0x30001C4.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ctrl_user_fields[] = {
    {"info_wr_ctrl_user_en", DPP_FIELD_FLAG_STATUS, 31, 1, 0, 0},
    {"info_wr_ctrl_epid", DPP_FIELD_FLAG_STATUS, 27, 4, 0, 0},
    {"info_wr_ctrl_vfunc_num", DPP_FIELD_FLAG_STATUS, 23, 8, 0, 0},
    {"info_wr_ctrl_func_num", DPP_FIELD_FLAG_STATUS, 7, 3, 0, 0},
    {"info_wr_ctrl_vfunc_active", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// At 0x30001C8.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ctrl_onload_cnt_fields[] = {
    {"info_axi_last_wr_ctrl_onload_cnt", DPP_FIELD_FLAG_STATUS, 3, 4, 0, 0},
};
// At 0x30001CC.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cnt_axi_wr_ctrl_resp_err_fields[] = {
    {"cnt_axi_wr_ctrl_resp_err", DPP_FIELD_FLAG_CNT, 7, 8, 0, 0},
};
// The wr_ddr group begins at 0x30001D0.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ddr_addr_high_fields[] = {
    {"info_axi_last_wr_ddr_addr_high", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x30001D4.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ddr_addr_low_fields[] = {
    {"info_axi_last_wr_ddr_addr_low", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x30001D8.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ddr_len_fields[] = {
    {"info_axi_last_wr_ddr_len", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Same user-word positions, at 0x30001DC.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ddr_user_fields[] = {
    {"info_wr_ddr_user_en", DPP_FIELD_FLAG_STATUS, 31, 1, 0, 0},
    {"info_wr_ddr_epid", DPP_FIELD_FLAG_STATUS, 27, 4, 0, 0},
    {"info_wr_ddr_vfunc_num", DPP_FIELD_FLAG_STATUS, 23, 8, 0, 0},
    {"info_wr_ddr_func_num", DPP_FIELD_FLAG_STATUS, 7, 3, 0, 0},
    {"info_wr_ddr_vfunc_active", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// At 0x30001E0.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_ddr_onload_cnt_fields[] = {
    {"info_axi_last_wr_ddr_onload_cnt", DPP_FIELD_FLAG_STATUS, 3, 4, 0, 0},
};
// At 0x30001E4.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cnt_axi_wr_ddr_resp_err_fields[] = {
    {"cnt_axi_wr_ddr_resp_err", DPP_FIELD_FLAG_CNT, 7, 8, 0, 0},
};
// The wr_fin group begins at 0x30001E8.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_fin_addr_high_fields[] = {
    {"info_axi_last_wr_fin_addr_high", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x30001EC.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_fin_addr_low_fields[] = {
    {"info_axi_last_wr_fin_addr_low", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// At 0x30001F0.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_fin_len_fields[] = {
    {"info_axi_last_wr_fin_len", DPP_FIELD_FLAG_STATUS, 31, 32, 0, 0},
};
// Same user-word positions, at 0x30001F4.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_fin_user_fields[] = {
    {"info_wr_fin_user_en", DPP_FIELD_FLAG_STATUS, 31, 1, 0, 0},
    {"info_wr_fin_epid", DPP_FIELD_FLAG_STATUS, 27, 4, 0, 0},
    {"info_wr_fin_vfunc_num", DPP_FIELD_FLAG_STATUS, 23, 8, 0, 0},
    {"info_wr_fin_func_num", DPP_FIELD_FLAG_STATUS, 7, 3, 0, 0},
    {"info_wr_fin_vfunc_active", DPP_FIELD_FLAG_STATUS, 0, 1, 0, 0},
};
// At 0x30001F8.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_axi_last_wr_fin_onload_cnt_fields[] = {
    {"info_axi_last_wr_fin_onload_cnt", DPP_FIELD_FLAG_STATUS, 3, 4, 0, 0},
};
// At 0x30001FC, the end of the AXI groups.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_cnt_axi_wr_fin_resp_err_fields[] = {
    {"cnt_axi_wr_fin_resp_err", DPP_FIELD_FLAG_CNT, 7, 8, 0, 0},
};
// Full-word status with default 0x5. It is the first of five state words at 0x3000248 to
// 0x3000258.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_wr_ctrl_state_fields[] = {
    {"info_wr_ctrl_state", DPP_FIELD_FLAG_STATUS, 31, 32, 0x5, 0},
};
// Full-word status with default 0x80004, at 0x300024C.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_rd_table_state_fields[] = {
    {"info_rd_table_state", DPP_FIELD_FLAG_STATUS, 31, 32, 0x80004, 0},
};
// Full-word status with default 0x20020, at 0x3000250.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_rd_pd_state_fields[] = {
    {"info_rd_pd_state", DPP_FIELD_FLAG_STATUS, 31, 32, 0x20020, 0},
};
// Full-word status with default 0x2A, at 0x3000254.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_dump_cmd_state_fields[] = {
    {"info_dump_cmd_state", DPP_FIELD_FLAG_STATUS, 31, 32, 0x2A, 0},
};
// Full-word status with default 0x1, at 0x3000258. Its row is the last in the catalogue, so it
// must carry the highest reg_no.
constexpr DPP_FIELD_T g_dtb_dtb_cfg_info_wr_ddr_state_fields[] = {
    {"info_wr_ddr_state", DPP_FIELD_FLAG_STATUS, 31, 32, 0x1, 0},
};

} // namespace

// One row per register or array, built by dpp_reg_row. Row order is enforced: dpp_reg_catalogue_ok
// demands strictly rising reg_no down the array, so a new row goes at its number's place, not
// simply at the end of its section. The two NPPU flow-control rows placed after the DTB4K block
// show this. The array has static storage, so pointers to its rows and to the field tables stay
// valid for the whole run.
constexpr DPP_REG_T g_dpp_reg_info[] = {
    /* ETM: block size, PFC, credit value, tail drop, credit scheduler */
    dpp_reg_row("cfgmt_blksize", ETM_CFGMT_CFGMT_BLKSIZEr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x70, 4, 0, 0, 0x0, 0x0, g_etm_cfgmt_cfgmt_blksize_fields, nullptr, nullptr),
    dpp_reg_row("cfgmt_qmu_pfc_en", ETM_QMU_CFGMT_QMU_PFC_ENr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x4010, 4, 0, 0, 0x0, 0x0, g_etm_qmu_cfgmt_qmu_pfc_en_fields, nullptr, nullptr),
    dpp_reg_row("cfgmt_qmu_pfc_mask_1", ETM_QMU_CFGMT_QMU_PFC_MASK_1r, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x4014, 4, 0, 0, 0x0, 0x0, g_etm_qmu_cfgmt_qmu_pfc_mask_1_fields, nullptr, nullptr),
    dpp_reg_row("cfgmt_qmu_pfc_mask_2", ETM_QMU_CFGMT_QMU_PFC_MASK_2r, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x4018, 4, 0, 0, 0x0, 0x0, g_etm_qmu_cfgmt_qmu_pfc_mask_2_fields, nullptr, nullptr),
    dpp_reg_row("qcfg_qsch_credit_value", ETM_QMU_QCFG_QSCH_CREDIT_VALUEr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x401C, 4, 0, 0, 0x0, 0x0, g_etm_qmu_qcfg_qsch_credit_value_fields, nullptr, nullptr),
    dpp_reg_row("cfgmt_byte_mode", ETM_CGAVD_CFGMT_BYTE_MODEr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x8000, 4, 0, 0, 0x0, 0x0, g_etm_cgavd_cfgmt_byte_mode_fields, nullptr, nullptr),
    dpp_reg_row("sys_td_th", ETM_CGAVD_SYS_TD_THr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x8004, 4, 0, 0, 0x0, 0x0, g_etm_cgavd_sys_td_th_fields, nullptr, nullptr),
    dpp_reg_row("pp_td_th", ETM_CGAVD_PP_TD_THr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_UNI_ARRAY,
                0x8100, 4, 0, 64, 0x0, 0x4, g_etm_cgavd_pp_td_th_fields, nullptr, nullptr),
    dpp_reg_row("flow_td_th", ETM_CGAVD_FLOW_TD_THr, ETM, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x20000, 4, 0, 9216, 0x0, 0x1, g_etm_cgavd_flow_td_th_fields, nullptr, nullptr),
    dpp_reg_row("pp_num", ETM_CGAVD_PP_NUMr, ETM, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x24000, 4, 0, 9216, 0x0, 0x1, g_etm_cgavd_pp_num_fields, nullptr, nullptr),
    dpp_reg_row("cfg_state", ETM_CRDT_CFG_STATEr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0xC000, 4, 0, 0, 0x0, 0x0, g_etm_crdt_cfg_state_fields, nullptr, nullptr),
    dpp_reg_row("th_sp", ETM_CRDT_TH_SPr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0xC004, 4, 0, 0, 0x0, 0x0, g_etm_crdt_th_sp_fields, nullptr, nullptr),
    dpp_reg_row("th_wfq_fq", ETM_CRDT_TH_WFQ_FQr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0xC008, 4, 0, 0, 0x0, 0x0, g_etm_crdt_th_wfq_fq_fields, nullptr, nullptr),
    dpp_reg_row("th_wfq2_fq2", ETM_CRDT_TH_WFQ2_FQ2r, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0xC00C, 4, 0, 0, 0x0, 0x0, g_etm_crdt_th_wfq2_fq2_fields, nullptr, nullptr),
    dpp_reg_row("th_wfq4_fq4", ETM_CRDT_TH_WFQ4_FQ4r, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0xC010, 4, 0, 0, 0x0, 0x0, g_etm_crdt_th_wfq4_fq4_fields, nullptr, nullptr),
    dpp_reg_row("flow_del_cmd", ETM_CRDT_FLOW_DEL_CMDr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0xC014, 4, 0, 0, 0x0, 0x0, g_etm_crdt_flow_del_cmd_fields, nullptr, nullptr),
    dpp_reg_row("pp_weight", ETM_CRDT_PP_WEIGHTr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_UNI_ARRAY,
                0xC100, 4, 0, 64, 0x0, 0x4, g_etm_crdt_pp_weight_fields, nullptr, nullptr),
    dpp_reg_row("pp_cfg", ETM_CRDT_PP_CFGr, ETM, DPP_REG_FLAG_DIRECT, DPP_REG_UNI_ARRAY,
                0xC200, 4, 0, 64, 0x0, 0x4, g_etm_crdt_pp_cfg_fields, nullptr, nullptr),
    dpp_reg_row("pp_weight_ram", ETM_CRDT_PP_WEIGHT_RAMr, ETM, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x60000, 4, 0, 64, 0x0, 0x1, g_etm_crdt_pp_weight_ram_fields, nullptr, nullptr),
    dpp_reg_row("pp_cbs_shape_en_ram", ETM_CRDT_PP_CBS_SHAPE_EN_RAMr, ETM, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x60100, 4, 0, 64, 0x0, 0x1, g_etm_crdt_pp_cbs_shape_en_ram_fields, nullptr, nullptr),
    dpp_reg_row("se_para_tbl", ETM_CRDT_SE_PARA_TBLr, ETM, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x40000, 8, 0, 25600, 0x0, 0x1, g_etm_crdt_se_para_tbl_fields, nullptr, nullptr),
    dpp_reg_row("flowque_para_tbl", ETM_CRDT_FLOWQUE_PARA_TBLr, ETM, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x48000, 4, 0, 18432, 0x0, 0x1, g_etm_crdt_flowque_para_tbl_fields, nullptr, nullptr),
    dpp_reg_row("se_ins_tbl", ETM_CRDT_SE_INS_TBLr, ETM, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x50000, 4, 0, 25600, 0x0, 0x1, g_etm_crdt_se_ins_tbl_fields, nullptr, nullptr),
    dpp_reg_row("flowque_ins_tbl", ETM_CRDT_FLOWQUE_INS_TBLr, ETM, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x58000, 4, 0, 18432, 0x0, 0x1, g_etm_crdt_flowque_ins_tbl_fields, nullptr, nullptr),

    /* NPPU packet receiver */
    dpp_reg_row("port_en_0", NPPU_PKTRX_CFG_PORT_EN_0r, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x830, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_port_en_0_fields, nullptr, nullptr),
    dpp_reg_row("port_en_1", NPPU_PKTRX_CFG_PORT_EN_1r, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x834, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_port_en_1_fields, nullptr, nullptr),
    dpp_reg_row("port_en_2", NPPU_PKTRX_CFG_PORT_EN_2r, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x838, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_port_en_2_fields, nullptr, nullptr),
    dpp_reg_row("port_en_3", NPPU_PKTRX_CFG_PORT_EN_3r, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x83C, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_port_en_3_fields, nullptr, nullptr),
    dpp_reg_row("pktrx_glbal_cfg_0", NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0r, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x840, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_pktrx_glbal_cfg_0_fields, nullptr, nullptr),
    dpp_reg_row("pktrx_glbal_cfg_1", NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_1r, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x844, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_pktrx_glbal_cfg_1_fields, nullptr, nullptr),
    dpp_reg_row("pktrx_glbal_cfg_2", NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_2r, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x848, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_pktrx_glbal_cfg_2_fields, nullptr, nullptr),
    dpp_reg_row("pktrx_glbal_cfg_3", NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_3r, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x84C, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_pktrx_glbal_cfg_3_fields, nullptr, nullptr),
    dpp_reg_row("cpu_port_en_mask", NPPU_PKTRX_CFG_CPU_PORT_EN_MASKr, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x9F4, 4, 0, 0, 0x0, 0x0, g_nppu_pktrx_cfg_cpu_port_en_mask_fields, nullptr, nullptr),

    /* NPPU packet buffer flow control */
    dpp_reg_row("pbu_fc_idmath_ram", NPPU_PBU_CFG_MEMID_0_PBU_FC_IDMATH_RAMr, NPPU, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x0, 24, 0, 128, 0x0, 0x1, g_nppu_pbu_cfg_memid_0_pbu_fc_idmath_ram_fields, nullptr, nullptr),
    dpp_reg_row("pbu_fc_macth_ram", NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAMr, NPPU, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x0, 16, 0, 57, 0x0, 0x1, g_nppu_pbu_cfg_memid_1_pbu_fc_macth_ram_fields, nullptr, nullptr),

    /* PPU debug */
    dpp_reg_row("ppu_debug_en_r", PPU_PPU_PPU_DEBUG_EN_Rr, PPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x8000C, 4, 0, 0, 0x0, 0x0, g_ppu_ppu_ppu_debug_en_r_fields, nullptr, nullptr),
    dpp_reg_row("ppu_debug_vld", PPU_PPU_PPU_DEBUG_VLDr, PPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x80048, 4, 0, 0, 0x0, 0x0, g_ppu_ppu_ppu_debug_vld_fields, nullptr, nullptr),

    /* PPU cluster SDT write (m = cluster 0..5) */
    dpp_reg_row("wr_high_data_r_mex", PPU4K_CLUSTER_WR_HIGH_DATA_R_MEXr, PPU4K, DPP_REG_FLAG_DIRECT, DPP_REG_BIN_ARRAY,
                0x8C000, 4, 6, 1, 0x8000, 0x0, g_ppu4k_cluster_wr_high_data_r_mex_fields, nullptr, nullptr),
    dpp_reg_row("wr_low_data_r_mex", PPU4K_CLUSTER_WR_LOW_DATA_R_MEXr, PPU4K, DPP_REG_FLAG_DIRECT, DPP_REG_BIN_ARRAY,
                0x8C004, 4, 6, 1, 0x8000, 0x0, g_ppu4k_cluster_wr_low_data_r_mex_fields, nullptr, nullptr),
    dpp_reg_row("addr_r_mex", PPU4K_CLUSTER_ADDR_R_MEXr, PPU4K, DPP_REG_FLAG_DIRECT, DPP_REG_BIN_ARRAY,
                0x8C008, 4, 6, 1, 0x8000, 0x0, g_ppu4k_cluster_addr_r_mex_fields, nullptr, nullptr),

    /* SE hash configuration */
    dpp_reg_row("hash0_ext_cfg_rgt", SE4K_SE_ALG_HASH0_EXT_CFG_RGTr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2800BC, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash0_ext_cfg_rgt_fields, nullptr, nullptr),
    dpp_reg_row("hash1_ext_cfg_rgt", SE4K_SE_ALG_HASH1_EXT_CFG_RGTr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2800C0, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash1_ext_cfg_rgt_fields, nullptr, nullptr),
    dpp_reg_row("hash2_ext_cfg_rgt", SE4K_SE_ALG_HASH2_EXT_CFG_RGTr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2800C4, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash2_ext_cfg_rgt_fields, nullptr, nullptr),
    dpp_reg_row("hash3_ext_cfg_rgt", SE4K_SE_ALG_HASH3_EXT_CFG_RGTr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2800C8, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash3_ext_cfg_rgt_fields, nullptr, nullptr),
    dpp_reg_row("hash0_tbl30_depth", SE4K_SE_ALG_HASH0_TBL30_DEPTHr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801A4, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash0_tbl30_depth_fields, nullptr, nullptr),
    dpp_reg_row("hash0_tbl74_depth", SE4K_SE_ALG_HASH0_TBL74_DEPTHr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801A8, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash0_tbl74_depth_fields, nullptr, nullptr),
    dpp_reg_row("hash1_tbl30_depth", SE4K_SE_ALG_HASH1_TBL30_DEPTHr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801AC, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash1_tbl30_depth_fields, nullptr, nullptr),
    dpp_reg_row("hash1_tbl74_depth", SE4K_SE_ALG_HASH1_TBL74_DEPTHr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801B0, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash1_tbl74_depth_fields, nullptr, nullptr),
    dpp_reg_row("hash2_tbl30_depth", SE4K_SE_ALG_HASH2_TBL30_DEPTHr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801B4, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash2_tbl30_depth_fields, nullptr, nullptr),
    dpp_reg_row("hash2_tbl74_depth", SE4K_SE_ALG_HASH2_TBL74_DEPTHr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801B8, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash2_tbl74_depth_fields, nullptr, nullptr),
    dpp_reg_row("hash3_tbl30_depth", SE4K_SE_ALG_HASH3_TBL30_DEPTHr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801BC, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash3_tbl30_depth_fields, nullptr, nullptr),
    dpp_reg_row("hash3_tbl74_depth", SE4K_SE_ALG_HASH3_TBL74_DEPTHr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801C0, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash3_tbl74_depth_fields, nullptr, nullptr),
    dpp_reg_row("hash_mono_flag", SE4K_SE_ALG_HASH_MONO_FLAGr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801C8, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash_mono_flag_fields, nullptr, nullptr),
    dpp_reg_row("hash10_ext_crc_cfg", SE4K_SE_ALG_HASH10_EXT_CRC_CFGr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801CC, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash10_ext_crc_cfg_fields, nullptr, nullptr),
    dpp_reg_row("hash32_ext_crc_cfg", SE4K_SE_ALG_HASH32_EXT_CRC_CFGr, SE4K, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2801D0, 4, 0, 0, 0x0, 0x0, g_se4k_se_alg_hash32_ext_crc_cfg_fields, nullptr, nullptr),
    dpp_reg_row("zblock_service_configure", SE4K_SE_ALG_ZBLOCK_SERVICE_CONFIGUREr, SE4K, DPP_REG_FLAG_INDIRECT, DPP_REG_BIN_ARRAY,
                0x10000, 64, 4, 8, 0x4000, 0x800, g_se4k_se_alg_zblock_service_configure_fields, nullptr, nullptr),
    dpp_reg_row("zblock_hash_zcell_mono", SE4K_SE_ALG_ZBLOCK_HASH_ZCELL_MONOr, SE4K, DPP_REG_FLAG_INDIRECT, DPP_REG_BIN_ARRAY,
                0x10014, 64, 4, 8, 0x4000, 0x800, g_se4k_se_alg_zblock_hash_zcell_mono_fields, nullptr, nullptr),
    dpp_reg_row("zlock_hash_zreg_mono", SE4K_SE_ALG_ZLOCK_HASH_ZREG_MONOr, SE4K, DPP_REG_FLAG_INDIRECT, DPP_REG_BIN_ARRAY,
                0x10015, 64, 4, 8, 0x4000, 0x800, g_se4k_se_alg_zlock_hash_zreg_mono_fields, nullptr, nullptr),

    /* SMMU0 CPU indirect access */
    dpp_reg_row("cpu_ind_wdat0", SMMU0_SMMU0_CPU_IND_WDAT0r, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300004, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_wdat0_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_wdat1", SMMU0_SMMU0_CPU_IND_WDAT1r, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300008, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_wdat1_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_wdat2", SMMU0_SMMU0_CPU_IND_WDAT2r, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30000C, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_wdat2_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_wdat3", SMMU0_SMMU0_CPU_IND_WDAT3r, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300010, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_wdat3_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_cmd", SMMU0_SMMU0_CPU_IND_CMDr, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300014, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_cmd_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_rd_done", SMMU0_SMMU0_CPU_IND_RD_DONEr, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300040, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_rd_done_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_rdat0", SMMU0_SMMU0_CPU_IND_RDAT0r, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300044, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_rdat0_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_rdat1", SMMU0_SMMU0_CPU_IND_RDAT1r, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300048, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_rdat1_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_rdat2", SMMU0_SMMU0_CPU_IND_RDAT2r, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30004C, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_rdat2_fields, nullptr, nullptr),
    dpp_reg_row("cpu_ind_rdat3", SMMU0_SMMU0_CPU_IND_RDAT3r, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300050, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_cpu_ind_rdat3_fields, nullptr, nullptr),
    dpp_reg_row("wr_arb_cpu_rdy", SMMU0_SMMU0_WR_ARB_CPU_RDYr, SE, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30010C, 4, 0, 0, 0x0, 0x0, g_smmu0_smmu0_wr_arb_cpu_rdy_fields, nullptr, nullptr),

    /* eTCAM CPU indirect access */
    dpp_reg_row("etcam_cpu_ind_wdat0", STAT_ETCAM_CPU_IND_WDAT0r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200100, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat1", STAT_ETCAM_CPU_IND_WDAT1r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200104, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat2", STAT_ETCAM_CPU_IND_WDAT2r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200108, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat3", STAT_ETCAM_CPU_IND_WDAT3r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x20010C, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat4", STAT_ETCAM_CPU_IND_WDAT4r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200110, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat5", STAT_ETCAM_CPU_IND_WDAT5r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200114, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat6", STAT_ETCAM_CPU_IND_WDAT6r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200118, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat7", STAT_ETCAM_CPU_IND_WDAT7r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x20011C, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat8", STAT_ETCAM_CPU_IND_WDAT8r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200120, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat9", STAT_ETCAM_CPU_IND_WDAT9r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200124, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat10", STAT_ETCAM_CPU_IND_WDAT10r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200128, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat11", STAT_ETCAM_CPU_IND_WDAT11r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x20012C, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat12", STAT_ETCAM_CPU_IND_WDAT12r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200130, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat13", STAT_ETCAM_CPU_IND_WDAT13r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200134, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat14", STAT_ETCAM_CPU_IND_WDAT14r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200138, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat15", STAT_ETCAM_CPU_IND_WDAT15r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x20013C, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat16", STAT_ETCAM_CPU_IND_WDAT16r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200140, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat17", STAT_ETCAM_CPU_IND_WDAT17r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200144, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat18", STAT_ETCAM_CPU_IND_WDAT18r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200148, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_wdat19", STAT_ETCAM_CPU_IND_WDAT19r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x20014C, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_wdat_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_ctrl_tmp0", STAT_ETCAM_CPU_IND_CTRL_TMP0r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200150, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_ctrl_tmp0_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_ind_ctrl_tmp1", STAT_ETCAM_CPU_IND_CTRL_TMP1r, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200154, 4, 0, 0, 0x0, 0x0, g_stat_etcam_cpu_ind_ctrl_tmp1_fields, nullptr, nullptr),
    dpp_reg_row("etcam_cpu_fl", STAT_ETCAM_ETCAM_CPU_FLr, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200158, 4, 0, 0, 0x0, 0x0, g_stat_etcam_etcam_cpu_fl_fields, nullptr, nullptr),

    /* CAR policers */
    dpp_reg_row("cara_queue_ram0_159_0", STAT_CAR0_CARA_QUEUE_RAM0_159_0r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x14000000, 20, 0, 32768, 0x0, 0x1, g_stat_car0_cara_queue_ram0_159_0_fields, nullptr, nullptr),
    dpp_reg_row("cara_profile_ram1_255_0", STAT_CAR0_CARA_PROFILE_RAM1_255_0r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x20040000, 32, 0, 512, 0x0, 0x1, g_stat_car0_cara_profile_ram1_255_0_fields, nullptr, nullptr),
    dpp_reg_row("cara_qovs_ram_ram2", STAT_CAR0_CARA_QOVS_RAM_RAM2r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x80000, 4, 0, 32768, 0x0, 0x1, g_stat_car0_cara_qovs_ram_ram2_fields, nullptr, nullptr),
    dpp_reg_row("look_up_table1", STAT_CAR0_LOOK_UP_TABLE1r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0xC0000, 4, 0, 32768, 0x0, 0x1, g_stat_car0_look_up_table1_fields, nullptr, nullptr),
    dpp_reg_row("cara_appoint_qnum_or_sp", STAT_CAR0_CARA_APPOINT_QNUM_OR_SPr, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2C0009, 4, 0, 0, 0x0, 0x0, g_stat_car0_cara_appoint_qnum_or_sp_fields, nullptr, nullptr),
    dpp_reg_row("cara_cfgmt_count_mode", STAT_CAR0_CARA_CFGMT_COUNT_MODEr, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2C000A, 4, 0, 0, 0x0, 0x0, g_stat_car0_cara_cfgmt_count_mode_fields, nullptr, nullptr),
    dpp_reg_row("carb_queue_ram0_159_0", STAT_CAR0_CARB_QUEUE_RAM0_159_0r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x14100000, 20, 0, 4096, 0x0, 0x1, g_stat_car0_carb_queue_ram0_159_0_fields, nullptr, nullptr),
    dpp_reg_row("carb_profile_ram1_255_0", STAT_CAR0_CARB_PROFILE_RAM1_255_0r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x20140000, 32, 0, 128, 0x0, 0x1, g_stat_car0_carb_profile_ram1_255_0_fields, nullptr, nullptr),
    dpp_reg_row("carb_qovs_ram_ram2", STAT_CAR0_CARB_QOVS_RAM_RAM2r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x180000, 4, 0, 4096, 0x0, 0x1, g_stat_car0_carb_qovs_ram_ram2_fields, nullptr, nullptr),
    dpp_reg_row("look_up_table2", STAT_CAR0_LOOK_UP_TABLE2r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x1C0000, 4, 0, 4096, 0x0, 0x1, g_stat_car0_look_up_table2_fields, nullptr, nullptr),
    dpp_reg_row("carc_queue_ram0_159_0", STAT_CAR0_CARC_QUEUE_RAM0_159_0r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x14200000, 20, 0, 1024, 0x0, 0x1, g_stat_car0_carc_queue_ram0_159_0_fields, nullptr, nullptr),
    dpp_reg_row("carc_profile_ram1_255_0", STAT_CAR0_CARC_PROFILE_RAM1_255_0r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x20240000, 32, 0, 32, 0x0, 0x1, g_stat_car0_carc_profile_ram1_255_0_fields, nullptr, nullptr),
    dpp_reg_row("carc_qovs_ram_ram2", STAT_CAR0_CARC_QOVS_RAM_RAM2r, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x280000, 4, 0, 1024, 0x0, 0x1, g_stat_car0_carc_qovs_ram_ram2_fields, nullptr, nullptr),
    dpp_reg_row("carb_random_ram", STAT_CAR0_CARB_RANDOM_RAMr, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x402D0000, 64, 0, 32, 0x0, 0x1, g_stat_car0_carb_random_ram_fields, nullptr, nullptr),
    dpp_reg_row("carc_random_ram", STAT_CAR0_CARC_RANDOM_RAMr, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x402E0000, 64, 0, 8, 0x0, 0x1, g_stat_car0_carc_random_ram_fields, nullptr, nullptr),
    dpp_reg_row("pkt_size_offset", STAT_CAR0_PKT_SIZE_OFFSETr, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30000E, 4, 0, 0, 0x0, 0x0, g_stat_car0_pkt_size_offset_fields, nullptr, nullptr),
    dpp_reg_row("max_pkt_size_a", STAT_CAR0_MAX_PKT_SIZE_Ar, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300010, 4, 0, 0, 0x0, 0x0, g_stat_car0_max_pkt_size_a_fields, nullptr, nullptr),
    dpp_reg_row("max_pkt_size_b", STAT_CAR0_MAX_PKT_SIZE_Br, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300011, 4, 0, 0, 0x0, 0x0, g_stat_car0_max_pkt_size_b_fields, nullptr, nullptr),
    dpp_reg_row("max_pkt_size_c", STAT_CAR0_MAX_PKT_SIZE_Cr, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300012, 4, 0, 0, 0x0, 0x0, g_stat_car0_max_pkt_size_c_fields, nullptr, nullptr),
    dpp_reg_row("car_hierarchy_mode", STAT_CAR0_CAR_HIERARCHY_MODEr, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300013, 4, 0, 0, 0x0, 0x0, g_stat_car0_car_hierarchy_mode_fields, nullptr, nullptr),
    dpp_reg_row("cara_queue_ram0_159_0_pkt", STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKTr, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x14000000, 20, 0, 32768, 0x0, 0x1, g_stat_car0_cara_queue_ram0_159_0_pkt_fields, nullptr, nullptr),
    dpp_reg_row("cara_profile_ram1_255_0_pkt", STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKTr, STAT, DPP_REG_FLAG_INDIRECT, DPP_REG_UNI_ARRAY,
                0x20040000, 32, 0, 512, 0x0, 0x1, g_stat_car0_cara_profile_ram1_255_0_pkt_fields, nullptr, nullptr),

    /* statistics eRAM window */
    dpp_reg_row("ppu_eram_base_addr", STAT_STAT_CFG_PPU_ERAM_BASE_ADDRr, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200040, 4, 0, 0, 0x0, 0x0, g_stat_stat_cfg_ppu_eram_base_addr_fields, nullptr, nullptr),
    dpp_reg_row("ppu_eram_depth", STAT_STAT_CFG_PPU_ERAM_DEPTHr, STAT, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x200044, 4, 0, 0, 0x0, 0x0, g_stat_stat_cfg_ppu_eram_depth_fields, nullptr, nullptr),

    /* eTCAM block registers (STAT4K window; carried by the firmware like every row but DTB4K's) */
    dpp_reg_row("etcam_block0_7_port_id_cfg", STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFGr, STAT4K, DPP_REG_FLAG_DIRECT,
                DPP_REG_NUL_ARRAY, 0x202000, 4, 0, 0, 0x0, 0x0, g_stat4k_etcam_block0_7_port_id_cfg_fields, nullptr,
                nullptr),
    dpp_reg_row("etcam_block0_3_base_addr_cfg", STAT4K_ETCAM_BLOCK0_3_BASE_ADDR_CFGr, STAT4K, DPP_REG_FLAG_DIRECT,
                DPP_REG_NUL_ARRAY, 0x202004, 4, 0, 0, 0x0, 0x0, g_stat4k_etcam_block0_3_base_addr_cfg_fields, nullptr,
                nullptr),
    dpp_reg_row("etcam_block4_7_base_addr_cfg", STAT4K_ETCAM_BLOCK4_7_BASE_ADDR_CFGr, STAT4K, DPP_REG_FLAG_DIRECT,
                DPP_REG_NUL_ARRAY, 0x202008, 4, 0, 0, 0x0, 0x0, g_stat4k_etcam_block4_7_base_addr_cfg_fields, nullptr,
                nullptr),

    /* DTB queue block (per queue, BAR window) */
    dpp_reg_row("cfg_queue_dtb_addr_h_0_127", DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r, DTB4K, DPP_REG_FLAG_DIRECT, DPP_REG_UNI_ARRAY,
                0x2000000, 4, 0, 128, 0x0, 0x20, g_dtb4k_dtb_enq_cfg_queue_dtb_addr_h_0_127_fields, dpp_write, dpp_read),
    dpp_reg_row("cfg_queue_dtb_addr_l_0_127", DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127r, DTB4K, DPP_REG_FLAG_DIRECT, DPP_REG_UNI_ARRAY,
                0x2000004, 4, 0, 128, 0x0, 0x20, g_dtb4k_dtb_enq_cfg_queue_dtb_addr_l_0_127_fields, dpp_write, dpp_read),
    dpp_reg_row("cfg_queue_dtb_len_0_127", DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127r, DTB4K, DPP_REG_FLAG_DIRECT, DPP_REG_UNI_ARRAY,
                0x2000008, 4, 0, 128, 0x0, 0x20, g_dtb4k_dtb_enq_cfg_queue_dtb_len_0_127_fields, dpp_write, dpp_read),
    dpp_reg_row("info_queue_buf_space_left_0_127", DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127r, DTB4K, DPP_REG_FLAG_DIRECT, DPP_REG_UNI_ARRAY,
                0x200000C, 4, 0, 128, 0x0, 0x20, g_dtb4k_dtb_enq_info_queue_buf_space_left_0_127_fields, dpp_write, dpp_read),
    dpp_reg_row("cfg_epid_v_func_num_0_127", DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r, DTB4K, DPP_REG_FLAG_DIRECT, DPP_REG_UNI_ARRAY,
                0x2000010, 4, 0, 128, 0x0, 0x20, g_dtb4k_dtb_enq_cfg_epid_v_func_num_0_127_fields, dpp_write, dpp_read),

    /* NPPU packet buffer flow control */
    dpp_reg_row("cfg_pfc_rdy_high_time", NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIMEr, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2F28, 4, 0, 0, 0x0, 0x0, g_nppu_pbu_cfg_cfg_pfc_rdy_high_time_fields, nullptr, nullptr),
    dpp_reg_row("cfg_pfc_rdy_low_time", NPPU_PBU_CFG_CFG_PFC_RDY_LOW_TIMEr, NPPU, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x2F2C, 4, 0, 0, 0x0, 0x0, g_nppu_pbu_cfg_cfg_pfc_rdy_low_time_fields, nullptr, nullptr),

    /* DTB configuration, AXI last operation and state */
    dpp_reg_row("cfg_finish_int_event0", DTB_DTB_CFG_CFG_FINISH_INT_EVENT0r, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000000, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cfg_finish_int_event0_fields, nullptr, nullptr),
    dpp_reg_row("cfg_finish_int_event1", DTB_DTB_CFG_CFG_FINISH_INT_EVENT1r, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000004, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cfg_finish_int_event1_fields, nullptr, nullptr),
    dpp_reg_row("cfg_finish_int_event2", DTB_DTB_CFG_CFG_FINISH_INT_EVENT2r, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000008, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cfg_finish_int_event2_fields, nullptr, nullptr),
    dpp_reg_row("cfg_finish_int_event3", DTB_DTB_CFG_CFG_FINISH_INT_EVENT3r, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300000C, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cfg_finish_int_event3_fields, nullptr, nullptr),
    dpp_reg_row("cfg_dtb_debug_mode_en", DTB_DTB_CFG_CFG_DTB_DEBUG_MODE_ENr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000180, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cfg_dtb_debug_mode_en_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_table_addr_high", DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_HIGHr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000184, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_table_addr_high_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_table_addr_low", DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_LOWr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000188, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_table_addr_low_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_table_len", DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_LENr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300018C, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_table_len_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_table_user", DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USERr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000190, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_table_user_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_table_onload_cnt", DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ONLOAD_CNTr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000194, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_table_onload_cnt_fields, nullptr, nullptr),
    dpp_reg_row("cnt_axi_rd_table_resp_err", DTB_DTB_CFG_CNT_AXI_RD_TABLE_RESP_ERRr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000198, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cnt_axi_rd_table_resp_err_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_pd_addr_high", DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_HIGHr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001A0, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_pd_addr_high_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_pd_addr_low", DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_LOWr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001A4, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_pd_addr_low_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_pd_len", DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_LENr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001A8, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_pd_len_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_pd_user", DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USERr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001AC, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_pd_user_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_rd_pd_onload_cnt", DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ONLOAD_CNTr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001B0, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_rd_pd_onload_cnt_fields, nullptr, nullptr),
    dpp_reg_row("cnt_axi_rd_pd_resp_err", DTB_DTB_CFG_CNT_AXI_RD_PD_RESP_ERRr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001B4, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cnt_axi_rd_pd_resp_err_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ctrl_addr_high", DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_HIGHr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001B8, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ctrl_addr_high_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ctrl_addr_low", DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_LOWr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001BC, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ctrl_addr_low_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ctrl_len", DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_LENr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001C0, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ctrl_len_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ctrl_user", DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USERr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001C4, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ctrl_user_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ctrl_onload_cnt", DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ONLOAD_CNTr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001C8, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ctrl_onload_cnt_fields, nullptr, nullptr),
    dpp_reg_row("cnt_axi_wr_ctrl_resp_err", DTB_DTB_CFG_CNT_AXI_WR_CTRL_RESP_ERRr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001CC, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cnt_axi_wr_ctrl_resp_err_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ddr_addr_high", DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_HIGHr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001D0, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ddr_addr_high_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ddr_addr_low", DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_LOWr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001D4, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ddr_addr_low_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ddr_len", DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_LENr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001D8, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ddr_len_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ddr_user", DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USERr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001DC, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ddr_user_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_ddr_onload_cnt", DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ONLOAD_CNTr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001E0, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_ddr_onload_cnt_fields, nullptr, nullptr),
    dpp_reg_row("cnt_axi_wr_ddr_resp_err", DTB_DTB_CFG_CNT_AXI_WR_DDR_RESP_ERRr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001E4, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cnt_axi_wr_ddr_resp_err_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_fin_addr_high", DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_HIGHr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001E8, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_fin_addr_high_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_fin_addr_low", DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_LOWr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001EC, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_fin_addr_low_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_fin_len", DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_LENr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001F0, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_fin_len_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_fin_user", DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USERr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001F4, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_fin_user_fields, nullptr, nullptr),
    dpp_reg_row("info_axi_last_wr_fin_onload_cnt", DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ONLOAD_CNTr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001F8, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_axi_last_wr_fin_onload_cnt_fields, nullptr, nullptr),
    dpp_reg_row("cnt_axi_wr_fin_resp_err", DTB_DTB_CFG_CNT_AXI_WR_FIN_RESP_ERRr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x30001FC, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_cnt_axi_wr_fin_resp_err_fields, nullptr, nullptr),
    dpp_reg_row("info_wr_ctrl_state", DTB_DTB_CFG_INFO_WR_CTRL_STATEr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000248, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_wr_ctrl_state_fields, nullptr, nullptr),
    dpp_reg_row("info_rd_table_state", DTB_DTB_CFG_INFO_RD_TABLE_STATEr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x300024C, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_rd_table_state_fields, nullptr, nullptr),
    dpp_reg_row("info_rd_pd_state", DTB_DTB_CFG_INFO_RD_PD_STATEr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000250, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_rd_pd_state_fields, nullptr, nullptr),
    dpp_reg_row("info_dump_cmd_state", DTB_DTB_CFG_INFO_DUMP_CMD_STATEr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000254, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_dump_cmd_state_fields, nullptr, nullptr),
    dpp_reg_row("info_wr_ddr_state", DTB_DTB_CFG_INFO_WR_DDR_STATEr, DTB, DPP_REG_FLAG_DIRECT, DPP_REG_NUL_ARRAY,
                0x3000258, 4, 0, 0, 0x0, 0x0, g_dtb_dtb_cfg_info_wr_ddr_state_fields, nullptr, nullptr),
};

// Row count taken from the array itself, so adding or removing a row needs no edit here. Each loop
// below stops at it.
constexpr uint32_t g_dpp_reg_info_num = sizeof(g_dpp_reg_info) / sizeof(g_dpp_reg_info[0]);

namespace {

/* Fields lie inside the register, most significant first, without overlap,
 * each 1..32 bits wide with a default that fits. */
constexpr bool dpp_reg_fields_ok(const DPP_REG_T &reg)
{
    // Every row must name a non-empty table. The loop below dereferences p_fields without a
    // further test.
    if (reg.p_fields == nullptr || reg.field_num == 0) {
        return false;
    }
    // A 4-byte register starts at 32, so msb 31 is the highest allowed. An 8-byte row such as
    // se_para_tbl starts at 64, and a 64-byte row at 512.
    uint32_t next_free = reg.width * 8; /* every bit from here up is taken */
    // Walks the fields in table order, which is why a table must list its most significant field
    // first.
    for (uint32_t i = 0; i < reg.field_num; i++) {
        const DPP_FIELD_T &field = reg.p_fields[i];
        // len must be 1..32, and msb_pos + 1 >= len keeps the low end at or above bit 0. For
        // example, msb 3 with len 5 would need bit -1 and is rejected, while msb 0 with len 1
        // passes since 1 >= 1.
        if (field.len == 0 || field.len > 32 || field.msb_pos + 1u < field.len) {
            return false;
        }
        // The field's top bit must lie below every bit already taken. In th_wfq_fq, next_free is
        // 16 after th_fq (31..16), so th_wfq's msb 15 passes but an msb of 16 would overlap and
        // fail.
        if (field.msb_pos >= next_free) {
            return false;
        }
        // The default may have no set bits at or above len. For the 8-bit depth fields, 0x12 >> 8
        // is 0, while a default of 0x100 in an 8-bit field would fail. Fields of 32 bits skip the
        // test, which keeps the shift count below 32.
        if (field.len < 32 && (field.default_value >> field.len) != 0) {
            return false;
        }
        // Moves the boundary down to the field's lowest bit, so bits between fields stay free and
        // gaps are allowed. In the eTCAM tmp0 word, ram_sel leaves next_free at 10, addr's msb 8
        // then passes, and bit 9 stays unused.
        next_free = field.msb_pos + 1u - field.len;
    }
    return true;
}

/* Width a whole number of words within the image; array shape consistent
 * with array_type; the last element still has a 32-bit address. */
constexpr bool dpp_reg_geometry_ok(const DPP_REG_T &reg)
{
    // Width counts bytes and must be a multiple of 4 from 4 up to DPP_REG_WIDTH_MAX. Since the
    // 64-byte rows (zblock_service_configure and the random arrays) pass, that maximum is at least
    // 64.
    if (reg.width < 4 || reg.width > DPP_REG_WIDTH_MAX || reg.width % 4 != 0) {
        return false;
    }
    // module_no 0, any value at or past MODULE_MAX, and CAR are all refused, so no row may name
    // CAR; the CAR policer rows carry STAT instead. flags must be 0, 1 or 2.
    if (reg.module_no == 0 || reg.module_no >= MODULE_MAX || reg.module_no == CAR || reg.flags > 2) {
        return false;
    }
    // Kept in 64 bits so that a large base plus offsets cannot wrap before the final comparison.
    uint64_t last = reg.addr;
    switch (reg.array_type) {
    case DPP_REG_NUL_ARRAY:
        // A scalar register has no dimensions; any nonzero size makes the row fail.
        return reg.m_size == 0 && reg.n_size == 0;
    case DPP_REG_UNI_ARRAY:
        // One-dimensional arrays use n only, so m_size must stay 0 and n_size must be at least 1.
        if (reg.m_size != 0 || reg.n_size == 0) {
            return false;
        }
        // Address of the last element. For cara_queue_ram0_159_0 this is 0x14000000 + 32767 * 1 =
        // 0x14007FFF, and for the DTB4K rows 0x2000000 + 127 * 0x20 = 0x2000FE0.
        last += static_cast<uint64_t>(reg.n_size - 1) * reg.n_step;
        break;
    case DPP_REG_BIN_ARRAY:
        // Both dimensions must be at least 1. The PPU4K rows satisfy this with n_size 1 and n_step
        // 0.
        if (reg.m_size == 0 || reg.n_size == 0) {
            return false;
        }
        // Offset of element (m_size - 1, n_size - 1). For zblock_service_configure this gives
        // 0x10000 + 3 * 0x4000 + 7 * 0x800 = 0x1F800.
        last += static_cast<uint64_t>(reg.m_size - 1) * reg.m_step +
                static_cast<uint64_t>(reg.n_size - 1) * reg.n_step;
        break;
    default:
        // Any other array_type value fails the row.
        return false;
    }
    // The last element must still have a 32-bit address. carb_random_ram's last element,
    // 0x402D001F, passes.
    return last <= 0xFFFFFFFFu;
}

constexpr bool dpp_reg_catalogue_ok()
{
    for (uint32_t i = 0; i < g_dpp_reg_info_num; i++) {
        const DPP_REG_T &reg = g_dpp_reg_info[i];
        // reg_no must be below DPP_REG_ENUM_MAX_VALUE and strictly above the previous row's, which
        // rules out both duplicate and out-of-order rows. Because of this, the first match
        // dpp_reg_row_of finds is the only one.
        if (reg.reg_no >= DPP_REG_ENUM_MAX_VALUE || (i > 0 && reg.reg_no <= g_dpp_reg_info[i - 1].reg_no)) {
            return false;
        }
        // Geometry is tested before fields. Either one failing fails the whole catalogue.
        if (!dpp_reg_geometry_ok(reg) || !dpp_reg_fields_ok(reg)) {
            return false;
        }
    }
    return true;
}

// Evaluated at compile time over every row. The build stops with this message if any row breaks
// the rules above, but the message does not say which row.
static_assert(dpp_reg_catalogue_ok(), "register catalogue row out of shape");

// Linear search by reg_no, usable in constant expressions. It returns nullptr when no row has that
// number, and in this file it is called only by the compile-time DTB4K checks below.
constexpr const DPP_REG_T *dpp_reg_row_of(uint32_t reg_no)
{
    for (uint32_t i = 0; i < g_dpp_reg_info_num; i++) {
        if (g_dpp_reg_info[i].reg_no == reg_no) {
            return &g_dpp_reg_info[i];
        }
    }
    return nullptr;
}

/* A row of the DTB4K per-queue block is what dpp_reg_info.h says it is:
 * one word per queue at its place in the block, reached by the one-word
 * window routines, with exactly the given fields. */
template <size_t N>
constexpr bool dpp_reg_dtb4k_queue_row_ok(uint32_t reg_no, const dpp_reg_word_field (&fields)[N])
{
    // A missing row makes the assertion fail rather than dereference nullptr, since the nullptr
    // test comes first in the || chain and short-circuits the rest.
    const DPP_REG_T *p_reg = dpp_reg_row_of(reg_no);
    // Compares the row with the header's description: module DTB4K, direct, one-dimensional, 4
    // bytes wide, DPP_DEV_DTB_QUEUE_MAX elements spaced DPP_DTB4K_QUEUE_BLOCK_STEP apart, queue 0
    // at the header's computed address, dpp_write and dpp_read, and exactly N fields. The rows'
    // n_size of 128 and n_step of 0x20 must therefore equal those header values.
    if (p_reg == nullptr || p_reg->module_no != DTB4K || p_reg->flags != DPP_REG_FLAG_DIRECT ||
        p_reg->array_type != DPP_REG_UNI_ARRAY || p_reg->width != 4 || p_reg->n_size != DPP_DEV_DTB_QUEUE_MAX ||
        p_reg->n_step != DPP_DTB4K_QUEUE_BLOCK_STEP || p_reg->addr != dpp_dtb4k_queue_reg_addr(reg_no, 0) ||
        p_reg->p_write_fun != dpp_write || p_reg->p_read_fun != dpp_read || p_reg->field_num != N) {
        return false;
    }
    // Only msb_pos and len are compared, position by position; names, flags and defaults may
    // differ from the header copy. The field_num test above keeps i inside both arrays.
    for (uint32_t i = 0; i < N; i++) {
        if (p_reg->p_fields[i].msb_pos != fields[i].msb_pos || p_reg->p_fields[i].len != fields[i].len) {
            return false;
        }
    }
    return true;
}

// Each of the five per-queue rows must agree with its header field list, so a layout edit made on
// only one side stops the build.
static_assert(dpp_reg_dtb4k_queue_row_ok(DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r, k_dtb4k_queue_addr_h_fields));
static_assert(dpp_reg_dtb4k_queue_row_ok(DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127r, k_dtb4k_queue_addr_l_fields));
static_assert(dpp_reg_dtb4k_queue_row_ok(DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127r, k_dtb4k_queue_len_fields));
static_assert(dpp_reg_dtb4k_queue_row_ok(DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127r,
                                         k_dtb4k_queue_space_left_fields));
static_assert(dpp_reg_dtb4k_queue_row_ok(DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r, k_dtb4k_queue_vm_fields));
// The last word of queue 0's slot, cfg_epid_v_func_num at offset 0x10, must end within one step of
// the block start. With the rows' 0x20 step, 0x10 + 4 = 0x14 fits, so queue q's five words never
// spill into queue q+1's slot.
static_assert(dpp_dtb4k_queue_reg_addr(DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127r, 0) + 4u <=
              DPP_DTB4K_QUEUE_BLOCK_ADDR + DPP_DTB4K_QUEUE_BLOCK_STEP);

// One field, so the record must be 4 bytes with cfgmt_blksize at offset 0.
DPP_REG_RECORD_CHECK(DPP_ETM_CFGMT_CFGMT_BLKSIZE_T, cfgmt_blksize,
                     g_etm_cfgmt_cfgmt_blksize_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_QMU_CFGMT_QMU_PFC_EN_T, cfgmt_qmu_pfc_en,
                     g_etm_qmu_cfgmt_qmu_pfc_en_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_QMU_CFGMT_QMU_PFC_MASK_1_T, cfgmt_qmu_pfc_mask_1,
                     g_etm_qmu_cfgmt_qmu_pfc_mask_1_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_QMU_CFGMT_QMU_PFC_MASK_2_T, cfgmt_qmu_pfc_mask_2,
                     g_etm_qmu_cfgmt_qmu_pfc_mask_2_fields);
// One field, so a 4-byte record. The 14-bit value is stored in a full uint32_t member.
DPP_REG_RECORD_CHECK(DPP_ETM_QMU_QCFG_QSCH_CREDIT_VALUE_T, qcfg_qsch_credit_value,
                     g_etm_qmu_qcfg_qsch_credit_value_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CGAVD_CFGMT_BYTE_MODE_T, cfgmt_byte_mode,
                     g_etm_cgavd_cfgmt_byte_mode_fields);
// One field, so a 4-byte record.
DPP_REG_RECORD_CHECK(DPP_ETM_CGAVD_SYS_TD_TH_T, sys_td_th,
                     g_etm_cgavd_sys_td_th_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CGAVD_PP_TD_TH_T, pp_td_th,
                     g_etm_cgavd_pp_td_th_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CGAVD_FLOW_TD_TH_T, flow_td_th,
                     g_etm_cgavd_flow_td_th_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CGAVD_PP_NUM_T, pp_num,
                     g_etm_cgavd_pp_num_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_CFG_STATE_T, cfg_state,
                     g_etm_crdt_cfg_state_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_TH_SP_T, th_sp,
                     g_etm_crdt_th_sp_fields);
// Two fields, so 8 bytes with th_wfq, the table's last entry, at offset 4. The record follows the
// table's high-first order, with th_fq first.
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_TH_WFQ_FQ_T, th_wfq,
                     g_etm_crdt_th_wfq_fq_fields);
// 8 bytes, th_wfq2 at 4.
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_TH_WFQ2_FQ2_T, th_wfq2,
                     g_etm_crdt_th_wfq2_fq2_fields);
// 8 bytes, th_wfq4 at 4.
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_TH_WFQ4_FQ4_T, th_wfq4,
                     g_etm_crdt_th_wfq4_fq4_fields);
// Three fields give 12 bytes, with flow_alt_ind at offset 8.
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_FLOW_DEL_CMD_T, flow_alt_ind,
                     g_etm_crdt_flow_del_cmd_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_PP_WEIGHT_T, pp_weight,
                     g_etm_crdt_pp_weight_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_PP_CFG_T, pp_cfg,
                     g_etm_crdt_pp_cfg_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_PP_WEIGHT_RAM_T, pp_c_weight,
                     g_etm_crdt_pp_weight_ram_fields);
// 8 bytes, pp_c_shap_en at 4.
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_PP_CBS_SHAPE_EN_RAM_T, pp_c_shap_en,
                     g_etm_crdt_pp_cbs_shape_en_ram_fields);
// Five fields give a 20-byte record with se_pri at 16, although the register entry is 8 bytes. The
// record holds one word per field, not the register's bit image.
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_SE_PARA_TBL_T, se_pri,
                     g_etm_crdt_se_para_tbl_fields);
// 12 bytes, flowque_pri at 8.
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_FLOWQUE_PARA_TBL_T, flowque_pri,
                     g_etm_crdt_flowque_para_tbl_fields);
// 8 bytes, se_ins_priority at 4.
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_SE_INS_TBL_T, se_ins_priority,
                     g_etm_crdt_se_ins_tbl_fields);
DPP_REG_RECORD_CHECK(DPP_ETM_CRDT_FLOWQUE_INS_TBL_T, flowque_ins,
                     g_etm_crdt_flowque_ins_tbl_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_PORT_EN_0_T, cfg_isch_port_en_0,
                     g_nppu_pktrx_cfg_port_en_0_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_PORT_EN_1_T, cfg_isch_port_en_1,
                     g_nppu_pktrx_cfg_port_en_1_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_PORT_EN_2_T, cfg_isch_port_en_2,
                     g_nppu_pktrx_cfg_port_en_2_fields);
// Three fields: 12 bytes, with cfg_isch_port_en_3 at 8.
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_PORT_EN_3_T, cfg_isch_port_en_3,
                     g_nppu_pktrx_cfg_port_en_3_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0_T, pktrx_glbal_cfg_0,
                     g_nppu_pktrx_cfg_pktrx_glbal_cfg_0_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_1_T, pktrx_glbal_cfg_1,
                     g_nppu_pktrx_cfg_pktrx_glbal_cfg_1_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_2_T, pktrx_glbal_cfg_2,
                     g_nppu_pktrx_cfg_pktrx_glbal_cfg_2_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_3_T, pktrx_glbal_cfg_3,
                     g_nppu_pktrx_cfg_pktrx_glbal_cfg_3_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PKTRX_CFG_CPU_PORT_EN_MASK_T, cpu_port_en_mask,
                     g_nppu_pktrx_cfg_cpu_port_en_mask_fields);
// Eleven fields: 44 bytes with idma_th_cos7_15 at 40, compared with a 24-byte entry.
DPP_REG_RECORD_CHECK(DPP_NPPU_PBU_CFG_MEMID_0_PBU_FC_IDMATH_RAM_T, idma_th_cos7_15,
                     g_nppu_pbu_cfg_memid_0_pbu_fc_idmath_ram_fields);
// Eight fields: 32 bytes with cos0_th at 28, compared with a 16-byte entry.
DPP_REG_RECORD_CHECK(DPP_NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAM_T, cos0_th,
                     g_nppu_pbu_cfg_memid_1_pbu_fc_macth_ram_fields);
DPP_REG_RECORD_CHECK(DPP_PPU_PPU_PPU_DEBUG_EN_R_T, debug_en_r,
                     g_ppu_ppu_ppu_debug_en_r_fields);
DPP_REG_RECORD_CHECK(DPP_PPU_PPU_PPU_DEBUG_VLD_T, ppu_debug_vld,
                     g_ppu_ppu_ppu_debug_vld_fields);
DPP_REG_RECORD_CHECK(DPP_PPU4K_CLUSTER_WR_HIGH_DATA_R_MEX_T, wr_high_data_r_mex,
                     g_ppu4k_cluster_wr_high_data_r_mex_fields);
DPP_REG_RECORD_CHECK(DPP_PPU4K_CLUSTER_WR_LOW_DATA_R_MEX_T, wr_low_data_r_mex,
                     g_ppu4k_cluster_wr_low_data_r_mex_fields);
// 8 bytes, addr_r_mex at 4.
DPP_REG_RECORD_CHECK(DPP_PPU4K_CLUSTER_ADDR_R_MEX_T, addr_r_mex,
                     g_ppu4k_cluster_addr_r_mex_fields);
// 8 bytes for each of the four ext_cfg records, with the flag, listed last, at 4.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH0_EXT_CFG_RGT_T, hash0_ext_flag,
                     g_se4k_se_alg_hash0_ext_cfg_rgt_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH1_EXT_CFG_RGT_T, hash1_ext_flag,
                     g_se4k_se_alg_hash1_ext_cfg_rgt_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH2_EXT_CFG_RGT_T, hash2_ext_flag,
                     g_se4k_se_alg_hash2_ext_cfg_rgt_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH3_EXT_CFG_RGT_T, hash3_ext_flag,
                     g_se4k_se_alg_hash3_ext_cfg_rgt_fields);
// Four depths: 16 bytes, with the table-0 depth, listed last, at 12.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH0_TBL30_DEPTH_T, hash0_tbl0_depth,
                     g_se4k_se_alg_hash0_tbl30_depth_fields);
// 16 bytes, with the table-4 depth at 12.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH0_TBL74_DEPTH_T, hash0_tbl4_depth,
                     g_se4k_se_alg_hash0_tbl74_depth_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH1_TBL30_DEPTH_T, hash1_tbl0_depth,
                     g_se4k_se_alg_hash1_tbl30_depth_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH1_TBL74_DEPTH_T, hash1_tbl4_depth,
                     g_se4k_se_alg_hash1_tbl74_depth_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH2_TBL30_DEPTH_T, hash2_tbl0_depth,
                     g_se4k_se_alg_hash2_tbl30_depth_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH2_TBL74_DEPTH_T, hash2_tbl4_depth,
                     g_se4k_se_alg_hash2_tbl74_depth_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH3_TBL30_DEPTH_T, hash3_tbl0_depth,
                     g_se4k_se_alg_hash3_tbl30_depth_fields);
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH3_TBL74_DEPTH_T, hash3_tbl4_depth,
                     g_se4k_se_alg_hash3_tbl74_depth_fields);
// 16 bytes, hash0_mono_flag at 12.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH_MONO_FLAG_T, hash0_mono_flag,
                     g_se4k_se_alg_hash_mono_flag_fields);
// 8 bytes, hash0_crc_cfg at 4.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH10_EXT_CRC_CFG_T, hash0_crc_cfg,
                     g_se4k_se_alg_hash10_ext_crc_cfg_fields);
// 8 bytes, hash2_crc_cfg at 4.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_HASH32_EXT_CRC_CFG_T, hash2_crc_cfg,
                     g_se4k_se_alg_hash32_ext_crc_cfg_fields);
// Three fields: 12 bytes with st_en at 8, compared with a 64-byte entry.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_ZBLOCK_SERVICE_CONFIGURE_T, st_en,
                     g_se4k_se_alg_zblock_service_configure_fields);
// Eight fields: 32 bytes, ha_zcell0_tbl_id at 28.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_ZBLOCK_HASH_ZCELL_MONO_T, ha_zcell0_tbl_id,
                     g_se4k_se_alg_zblock_hash_zcell_mono_fields);
// Same size for the zreg record, ha_zreg0_tbl_id at 28.
DPP_REG_RECORD_CHECK(DPP_SE4K_SE_ALG_ZLOCK_HASH_ZREG_MONO_T, ha_zreg0_tbl_id,
                     g_se4k_se_alg_zlock_hash_zreg_mono_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_WDAT0_T, cpu_ind_wdat0,
                     g_smmu0_smmu0_cpu_ind_wdat0_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_WDAT1_T, cpu_ind_wdat1,
                     g_smmu0_smmu0_cpu_ind_wdat1_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_WDAT2_T, cpu_ind_wdat2,
                     g_smmu0_smmu0_cpu_ind_wdat2_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_WDAT3_T, cpu_ind_wdat3,
                     g_smmu0_smmu0_cpu_ind_wdat3_fields);
// Four fields: 16 bytes, cpu_ind_addr at 12.
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_CMD_T, cpu_ind_addr,
                     g_smmu0_smmu0_cpu_ind_cmd_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_RD_DONE_T, cpu_ind_rd_done,
                     g_smmu0_smmu0_cpu_ind_rd_done_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_RDAT0_T, cpu_ind_rdat0,
                     g_smmu0_smmu0_cpu_ind_rdat0_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_RDAT1_T, cpu_ind_rdat1,
                     g_smmu0_smmu0_cpu_ind_rdat1_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_RDAT2_T, cpu_ind_rdat2,
                     g_smmu0_smmu0_cpu_ind_rdat2_fields);
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_CPU_IND_RDAT3_T, cpu_ind_rdat3,
                     g_smmu0_smmu0_cpu_ind_rdat3_fields);
// One field, so 4 bytes at offset 0.
DPP_REG_RECORD_CHECK(DPP_SMMU0_SMMU0_WR_ARB_CPU_RDY_T, wr_arb_cpu_rdy,
                     g_smmu0_smmu0_wr_arb_cpu_rdy_fields);
// Nine fields: 36 bytes, cara_tci at 32.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_T, cara_tci,
                     g_stat_car0_cara_queue_ram0_159_0_fields);
// 31 fields: 124 bytes, cara_e_y_pri7 at 120.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T, cara_e_y_pri7,
                     g_stat_car0_cara_profile_ram1_255_0_fields);
// 4 bytes, cara_qovs at 0.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARA_QOVS_RAM_RAM2_T, cara_qovs,
                     g_stat_car0_cara_qovs_ram_ram2_fields);
// 8 bytes, cara_sp at 4.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_LOOK_UP_TABLE1_T, cara_sp,
                     g_stat_car0_look_up_table1_fields);
// Four fields: 16 bytes, cara_plcr_stat_qnum at 12.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARA_APPOINT_QNUM_OR_SP_T, cara_plcr_stat_qnum,
                     g_stat_car0_cara_appoint_qnum_or_sp_fields);
// 8 bytes, cara_cfgmt_count_rd_mode at 4.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARA_CFGMT_COUNT_MODE_T, cara_cfgmt_count_rd_mode,
                     g_stat_car0_cara_cfgmt_count_mode_fields);
// 36 bytes, carb_tci at 32.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARB_QUEUE_RAM0_159_0_T, carb_tci,
                     g_stat_car0_carb_queue_ram0_159_0_fields);
// 33 fields: 132 bytes, carb_e_y_pri7 at 128.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARB_PROFILE_RAM1_255_0_T, carb_e_y_pri7,
                     g_stat_car0_carb_profile_ram1_255_0_fields);
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARB_QOVS_RAM_RAM2_T, carb_qovs,
                     g_stat_car0_carb_qovs_ram_ram2_fields);
// 8 bytes, carb_sp at 4.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_LOOK_UP_TABLE2_T, carb_sp,
                     g_stat_car0_look_up_table2_fields);
// 36 bytes, carc_tci at 32.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARC_QUEUE_RAM0_159_0_T, carc_tci,
                     g_stat_car0_carc_queue_ram0_159_0_fields);
// 132 bytes, carc_e_y_pri7 at 128.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARC_PROFILE_RAM1_255_0_T, carc_e_y_pri7,
                     g_stat_car0_carc_profile_ram1_255_0_fields);
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARC_QOVS_RAM_RAM2_T, carc_qovs,
                     g_stat_car0_carc_qovs_ram_ram2_fields);
// 24 fields: 96 bytes, para0_l_c at 92.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARB_RANDOM_RAM_T, para0_l_c,
                     g_stat_car0_carb_random_ram_fields);
// The carc record must meet the same numbers. The two records are distinct types, so they may use
// the same member names.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARC_RANDOM_RAM_T, para0_l_c,
                     g_stat_car0_carc_random_ram_fields);
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_PKT_SIZE_OFFSET_T, pkt_size_offset,
                     g_stat_car0_pkt_size_offset_fields);
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_MAX_PKT_SIZE_A_T, max_pkt_size_a,
                     g_stat_car0_max_pkt_size_a_fields);
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_MAX_PKT_SIZE_B_T, max_pkt_size_b,
                     g_stat_car0_max_pkt_size_b_fields);
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_MAX_PKT_SIZE_C_T, max_pkt_size_c,
                     g_stat_car0_max_pkt_size_c_fields);
// 4 bytes, car_hierarchy_mode at 0.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CAR_HIERARCHY_MODE_T, car_hierarchy_mode,
                     g_stat_car0_car_hierarchy_mode_fields);
// Eight fields: 32 bytes with cara_tc at 28. This record is distinct from the 36-byte one for the
// same array.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKT_T, cara_tc,
                     g_stat_car0_cara_queue_ram0_159_0_pkt_fields);
// Twelve fields: 48 bytes, cara_pri7 at 44.
DPP_REG_RECORD_CHECK(DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKT_T, cara_pri7,
                     g_stat_car0_cara_profile_ram1_255_0_pkt_fields);
// 4 bytes, ppu_eram_base_addr at 0.
DPP_REG_RECORD_CHECK(DPP_STAT_STAT_CFG_PPU_ERAM_BASE_ADDR_T, ppu_eram_base_addr,
                     g_stat_stat_cfg_ppu_eram_base_addr_fields);
DPP_REG_RECORD_CHECK(DPP_STAT_STAT_CFG_PPU_ERAM_DEPTH_T, ppu_eram_depth,
                     g_stat_stat_cfg_ppu_eram_depth_fields);
// One check covers the twenty wdat rows, since they all share this field table.
DPP_REG_RECORD_CHECK(DPP_STAT_ETCAM_CPU_IND_WDAT_T, cpu_ind_wdat, g_stat_etcam_cpu_ind_wdat_fields);
// Seven fields: 28 bytes, addr at 24.
DPP_REG_RECORD_CHECK(DPP_STAT_ETCAM_CPU_IND_CTRL_TMP0_T, addr, g_stat_etcam_cpu_ind_ctrl_tmp0_fields);
// 12 bytes, vbit at 8.
DPP_REG_RECORD_CHECK(DPP_STAT_ETCAM_CPU_IND_CTRL_TMP1_T, vbit, g_stat_etcam_cpu_ind_ctrl_tmp1_fields);
// 4 bytes, etcam_cpu_fl at 0.
DPP_REG_RECORD_CHECK(DPP_STAT_ETCAM_ETCAM_CPU_FL_T, etcam_cpu_fl, g_stat_etcam_etcam_cpu_fl_fields);
// Eight fields: 32 bytes, etcam_block0_port_id at 28.
DPP_REG_RECORD_CHECK(DPP_STAT4K_ETCAM_BLOCK0_7_PORT_ID_CFG_T, etcam_block0_port_id,
                     g_stat4k_etcam_block0_7_port_id_cfg_fields);
// 16 bytes, etcam_block0_base_addr at 12.
DPP_REG_RECORD_CHECK(DPP_STAT4K_ETCAM_BLOCK0_3_BASE_ADDR_CFG_T, etcam_block0_base_addr,
                     g_stat4k_etcam_block0_3_base_addr_cfg_fields);
// 16 bytes, etcam_block4_base_addr at 12.
DPP_REG_RECORD_CHECK(DPP_STAT4K_ETCAM_BLOCK4_7_BASE_ADDR_CFG_T, etcam_block4_base_addr,
                     g_stat4k_etcam_block4_7_base_addr_cfg_fields);
// The five DTB4K records are checked here against their field tables, while the static_asserts
// above check the same tables against the header lists.
DPP_REG_RECORD_CHECK(DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127_T, cfg_queue_dtb_addr_h,
                     g_dtb4k_dtb_enq_cfg_queue_dtb_addr_h_0_127_fields);
DPP_REG_RECORD_CHECK(DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127_T, cfg_queue_dtb_addr_l,
                     g_dtb4k_dtb_enq_cfg_queue_dtb_addr_l_0_127_fields);
// 12 bytes, cfg_queue_dtb_len at 8.
DPP_REG_RECORD_CHECK(DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127_T, cfg_queue_dtb_len,
                     g_dtb4k_dtb_enq_cfg_queue_dtb_len_0_127_fields);
// 4 bytes, info_queue_buf_space_left at 0.
DPP_REG_RECORD_CHECK(DPP_DTB4K_DTB_ENQ_INFO_QUEUE_BUF_SPACE_LEFT_0_127_T, info_queue_buf_space_left,
                     g_dtb4k_dtb_enq_info_queue_buf_space_left_0_127_fields);
// Seven fields: 28 bytes, cfg_vfunc_active at 24.
DPP_REG_RECORD_CHECK(DPP_DTB4K_DTB_ENQ_CFG_EPID_V_FUNC_NUM_0_127_T, cfg_vfunc_active,
                     g_dtb4k_dtb_enq_cfg_epid_v_func_num_0_127_fields);
// 4 bytes at offset 0.
DPP_REG_RECORD_CHECK(DPP_NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIME_T, cfg_pfc_rdy_high_time,
                     g_nppu_pbu_cfg_cfg_pfc_rdy_high_time_fields);
DPP_REG_RECORD_CHECK(DPP_NPPU_PBU_CFG_CFG_PFC_RDY_LOW_TIME_T, cfg_pfc_rdy_low_time,
                     g_nppu_pbu_cfg_cfg_pfc_rdy_low_time_fields);
// 4 bytes for each of the four event records.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CFG_FINISH_INT_EVENT0_T, cfg_finish_int_event0,
                     g_dtb_dtb_cfg_cfg_finish_int_event0_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CFG_FINISH_INT_EVENT1_T, cfg_finish_int_event1,
                     g_dtb_dtb_cfg_cfg_finish_int_event1_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CFG_FINISH_INT_EVENT2_T, cfg_finish_int_event2,
                     g_dtb_dtb_cfg_cfg_finish_int_event2_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CFG_FINISH_INT_EVENT3_T, cfg_finish_int_event3,
                     g_dtb_dtb_cfg_cfg_finish_int_event3_fields);
// 4 bytes, cfg_dtb_debug_mode_en at 0.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CFG_DTB_DEBUG_MODE_EN_T, cfg_dtb_debug_mode_en,
                     g_dtb_dtb_cfg_cfg_dtb_debug_mode_en_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_HIGH_T, info_axi_last_rd_table_addr_high,
                     g_dtb_dtb_cfg_info_axi_last_rd_table_addr_high_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ADDR_LOW_T, info_axi_last_rd_table_addr_low,
                     g_dtb_dtb_cfg_info_axi_last_rd_table_addr_low_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_LEN_T, info_axi_last_rd_table_len,
                     g_dtb_dtb_cfg_info_axi_last_rd_table_len_fields);
// Five fields: 20 bytes, info_rd_table_vfunc_active at 16.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T, info_rd_table_vfunc_active,
                     g_dtb_dtb_cfg_info_axi_last_rd_table_user_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_ONLOAD_CNT_T, info_axi_last_rd_table_onload_cnt,
                     g_dtb_dtb_cfg_info_axi_last_rd_table_onload_cnt_fields);
// 4 bytes, the counter at 0.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CNT_AXI_RD_TABLE_RESP_ERR_T, cnt_axi_rd_table_resp_err,
                     g_dtb_dtb_cfg_cnt_axi_rd_table_resp_err_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_HIGH_T, info_axi_last_rd_pd_addr_high,
                     g_dtb_dtb_cfg_info_axi_last_rd_pd_addr_high_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ADDR_LOW_T, info_axi_last_rd_pd_addr_low,
                     g_dtb_dtb_cfg_info_axi_last_rd_pd_addr_low_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_LEN_T, info_axi_last_rd_pd_len,
                     g_dtb_dtb_cfg_info_axi_last_rd_pd_len_fields);
// 20 bytes, info_rd_pd_vfunc_active at 16.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USER_T, info_rd_pd_vfunc_active,
                     g_dtb_dtb_cfg_info_axi_last_rd_pd_user_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_ONLOAD_CNT_T, info_axi_last_rd_pd_onload_cnt,
                     g_dtb_dtb_cfg_info_axi_last_rd_pd_onload_cnt_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CNT_AXI_RD_PD_RESP_ERR_T, cnt_axi_rd_pd_resp_err,
                     g_dtb_dtb_cfg_cnt_axi_rd_pd_resp_err_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_HIGH_T, info_axi_last_wr_ctrl_addr_high,
                     g_dtb_dtb_cfg_info_axi_last_wr_ctrl_addr_high_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ADDR_LOW_T, info_axi_last_wr_ctrl_addr_low,
                     g_dtb_dtb_cfg_info_axi_last_wr_ctrl_addr_low_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_LEN_T, info_axi_last_wr_ctrl_len,
                     g_dtb_dtb_cfg_info_axi_last_wr_ctrl_len_fields);
// 20 bytes, info_wr_ctrl_vfunc_active at 16.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USER_T, info_wr_ctrl_vfunc_active,
                     g_dtb_dtb_cfg_info_axi_last_wr_ctrl_user_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_ONLOAD_CNT_T, info_axi_last_wr_ctrl_onload_cnt,
                     g_dtb_dtb_cfg_info_axi_last_wr_ctrl_onload_cnt_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CNT_AXI_WR_CTRL_RESP_ERR_T, cnt_axi_wr_ctrl_resp_err,
                     g_dtb_dtb_cfg_cnt_axi_wr_ctrl_resp_err_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_HIGH_T, info_axi_last_wr_ddr_addr_high,
                     g_dtb_dtb_cfg_info_axi_last_wr_ddr_addr_high_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ADDR_LOW_T, info_axi_last_wr_ddr_addr_low,
                     g_dtb_dtb_cfg_info_axi_last_wr_ddr_addr_low_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_LEN_T, info_axi_last_wr_ddr_len,
                     g_dtb_dtb_cfg_info_axi_last_wr_ddr_len_fields);
// 20 bytes, info_wr_ddr_vfunc_active at 16.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USER_T, info_wr_ddr_vfunc_active,
                     g_dtb_dtb_cfg_info_axi_last_wr_ddr_user_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_ONLOAD_CNT_T, info_axi_last_wr_ddr_onload_cnt,
                     g_dtb_dtb_cfg_info_axi_last_wr_ddr_onload_cnt_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CNT_AXI_WR_DDR_RESP_ERR_T, cnt_axi_wr_ddr_resp_err,
                     g_dtb_dtb_cfg_cnt_axi_wr_ddr_resp_err_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_HIGH_T, info_axi_last_wr_fin_addr_high,
                     g_dtb_dtb_cfg_info_axi_last_wr_fin_addr_high_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ADDR_LOW_T, info_axi_last_wr_fin_addr_low,
                     g_dtb_dtb_cfg_info_axi_last_wr_fin_addr_low_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_LEN_T, info_axi_last_wr_fin_len,
                     g_dtb_dtb_cfg_info_axi_last_wr_fin_len_fields);
// 20 bytes, info_wr_fin_vfunc_active at 16.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USER_T, info_wr_fin_vfunc_active,
                     g_dtb_dtb_cfg_info_axi_last_wr_fin_user_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_ONLOAD_CNT_T, info_axi_last_wr_fin_onload_cnt,
                     g_dtb_dtb_cfg_info_axi_last_wr_fin_onload_cnt_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_CNT_AXI_WR_FIN_RESP_ERR_T, cnt_axi_wr_fin_resp_err,
                     g_dtb_dtb_cfg_cnt_axi_wr_fin_resp_err_fields);
// 4 bytes for each of the five state records, each with its one field at 0.
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_WR_CTRL_STATE_T, info_wr_ctrl_state,
                     g_dtb_dtb_cfg_info_wr_ctrl_state_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_RD_TABLE_STATE_T, info_rd_table_state,
                     g_dtb_dtb_cfg_info_rd_table_state_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_RD_PD_STATE_T, info_rd_pd_state,
                     g_dtb_dtb_cfg_info_rd_pd_state_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_DUMP_CMD_STATE_T, info_dump_cmd_state,
                     g_dtb_dtb_cfg_info_dump_cmd_state_fields);
DPP_REG_RECORD_CHECK(DPP_DTB_DTB_CFG_INFO_WR_DDR_STATE_T, info_wr_ddr_state,
                     g_dtb_dtb_cfg_info_wr_ddr_state_fields);

} // namespace
