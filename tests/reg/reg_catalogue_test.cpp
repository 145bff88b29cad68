// The register catalogue as data: shape of every row, the rows other parts
// depend on, element addresses and the BAR 4K window conversion.
#include <string>
#include <vector>

#include "reg_test_util.h"

namespace {

using np_test::log_count;

// One expected field of a catalogue row, listed in the row's own field order: msb is the position
// of its most significant bit, len its width in bits and dflt the default_value the row must
// carry.
struct Field {
    std::string name;
    uint32_t msb, len, dflt;
};

// all rows present, in number order (absent numbers are looked up too)
std::vector<const DPP_REG_T *> present_rows()
{
    // Asks for every number from 0 up to, but not including, DPP_REG_ENUM_MAX_VALUE, so the result
    // is in ascending number order. Numbers without a row come back as nullptr and are skipped,
    // and each such lookup also writes the log line that NumbersWithoutARowAreRefused counts.
    std::vector<const DPP_REG_T *> out;
    for (uint32_t no = 0; no < DPP_REG_ENUM_MAX_VALUE; no++) {
        if (const DPP_REG_T *r = dpp_reg_info_get(no)) {
            out.push_back(r);
        }
    }
    return out;
}

TEST(RegCatalogue, EveryRowIsWellFormed)
{
    auto rows = present_rows();
    // The lookup must find exactly as many rows as the table holds, and the i-th row found must be
    // the table's i-th entry itself, compared by address. Together these mean the table is sorted
    // by number and every entry is reachable through dpp_reg_info_get.
    ASSERT_EQ(rows.size(), g_dpp_reg_info_num);
    for (size_t i = 0; i < rows.size(); i++) {
        const DPP_REG_T &r = *rows[i];
        std::string desc = std::string(r.reg_name) + " (" + std::to_string(r.reg_no) + ")";
        EXPECT_EQ(&r, &g_dpp_reg_info[i]) << desc;
        // width counts bytes: a multiple of 4 from 4 to 64 is a whole number of 32-bit words, one
        // to sixteen, which is the width / 4 word count catalogue_defaults in reg_emu_map_test.cpp
        // sizes its image with.
        EXPECT_TRUE(r.width % 4 == 0 && r.width >= 4 && r.width <= 64) << desc;
        EXPECT_LE(r.flags, 2u) << desc;
        EXPECT_LE(r.array_type, 2u) << desc;
        // Both checks compare two booleans, so a row carries read and write routines if and only
        // if its module is DTB4K; any other module with a routine, or a DTB4K row without one,
        // fails.
        EXPECT_EQ(r.module_no == DTB4K, r.p_write_fun != nullptr) << desc;
        EXPECT_EQ(r.module_no == DTB4K, r.p_read_fun != nullptr) << desc;
        ASSERT_GT(r.field_num, 0u) << desc;
        // fields most significant first, inside the register, no overlap
        uint32_t free_above = r.width * 8;
        // free_above is the exclusive upper bound for the next field's msb. It starts one past the
        // register's top bit and after each field drops to that field's lowest bit, so fields must
        // come most significant first and cannot overlap. Row 429, width 4: 32, then msb 26 len 1
        // leaves 26, msb 25 len 1 leaves 25, msb 22 len 23 leaves 0.
        for (uint32_t k = 0; k < r.field_num; k++) {
            const DPP_FIELD_T &f = r.p_fields[k];
            std::string fd = desc + " field " + f.p_name;
            EXPECT_GE(f.len, 1u) << fd;
            EXPECT_LE(f.len, 32u) << fd;
            EXPECT_LT(f.msb_pos, free_above) << fd;
            // msb_pos + 1 >= len keeps the field's lowest bit, msb_pos + 1 - len, at or above bit
            // 0; without it the assignment to free_above below would wrap around to a huge
            // unsigned value.
            EXPECT_GE(f.msb_pos + 1u, f.len) << fd;
            // A 32-bit field can hold any default, and shifting a uint32_t by 32 is undefined, so
            // the fit check only runs below 32 bits. For example, len 2 with default 2 gives 2 >>
            // 2 == 0 and passes, while default 4 would fail.
            if (f.len < 32) {
                EXPECT_EQ(f.default_value >> f.len, 0u) << fd;
            }
            free_above = f.msb_pos + 1u - f.len;
        }
    }
}

// Pins the exact number, name, module, flags, array_type, address, width and both dimensions of
// selected rows. Where a field list is given, it also pins every field's name, msb, length and
// default in catalogue order. Rows 661 and 662 use both dimensions: 4 groups 16384 apart, each
// with 8 entries 2048 apart.
TEST(RegCatalogue, RowsOtherPartsDependOn)
{
    struct Case {
        uint32_t reg_no;
        const char *name;
        uint32_t module, flags, array_type, addr, width, m_size, m_step, n_size, n_step;
        std::vector<Field> fields;   // empty: only the shape is checked
    } cases[] = {
        {1, "cfgmt_blksize", ETM, 0, 0, 0x70, 4, 0, 0, 0, 0, {{"cfgmt_blksize", 1, 2, 1}}},
        {426, "port_en_0", NPPU, 0, 0, 0x830, 4, 0, 0, 0, 0, {{"cfg_isch_port_en_0", 31, 32, 0}}},
        {429, "port_en_3", NPPU, 0, 0, 0x83C, 4, 0, 0, 0, 0,
         {{"cfg_port_change_en_0", 26, 1, 0}, {"cfg_port_change_en_1", 25, 1, 0}, {"cfg_isch_port_en_3", 22, 23, 0}}},
        {447, "cpu_port_en_mask", NPPU, 0, 0, 0x9F4, 4, 0, 0, 0, 0, {{"cpu_port_en_mask", 31, 32, 0}}},
        {517, "pbu_fc_idmath_ram", NPPU, 1, 1, 0, 24, 0, 0, 128, 1, {}},
        {518, "pbu_fc_macth_ram", NPPU, 1, 1, 0, 16, 0, 0, 57, 1,
         {{"cos7_th", 119, 15, 0}, {"cos6_th", 104, 15, 0}, {"cos5_th", 89, 15, 0}, {"cos4_th", 74, 15, 0},
          {"cos3_th", 59, 15, 0}, {"cos2_th", 44, 15, 0}, {"cos1_th", 29, 15, 0}, {"cos0_th", 14, 15, 0}}},
        {546, "ppu_debug_en_r", PPU, 0, 0, 0x8000C, 4, 0, 0, 0, 0, {{"debug_en_r", 0, 1, 0}}},
        {550, "ppu_debug_vld", PPU, 0, 0, 0x80048, 4, 0, 0, 0, 0, {{"ppu_debug_vld", 0, 1, 0}}},
        {575, "wr_high_data_r_mex", PPU4K, 0, 2, 0x8C000, 4, 6, 0x8000, 1, 0, {{"wr_high_data_r_mex", 31, 32, 0}}},
        {577, "addr_r_mex", PPU4K, 0, 2, 0x8C008, 4, 6, 0x8000, 1, 0,
         {{"operate_type", 8, 1, 0}, {"addr_r_mex", 7, 8, 0}}},
        {645, "hash0_ext_cfg_rgt", SE4K, 0, 0, 0x2800BC, 4, 0, 0, 0, 0,
         {{"hash0_ext_mode", 8, 8, 0}, {"hash0_ext_flag", 0, 1, 1}}},
        {648, "hash3_ext_cfg_rgt", SE4K, 0, 0, 0x2800C8, 4, 0, 0, 0, 0,
         {{"hash3_ext_mode", 8, 8, 0}, {"hash3_ext_flag", 0, 1, 1}}},
        {655, "hash3_tbl30_depth", SE4K, 0, 0, 0x2801BC, 4, 0, 0, 0, 0,
         {{"hash3_tbl3_depth", 31, 8, 0x12}, {"hash3_tbl2_depth", 23, 8, 0x12}, {"hash3_tbl1_depth", 15, 8, 0x12},
          {"hash3_tbl0_depth", 7, 8, 0x12}}},
        {656, "hash3_tbl74_depth", SE4K, 0, 0, 0x2801C0, 4, 0, 0, 0, 0,
         {{"hash3_tbl7_depth", 31, 8, 0x12}, {"hash3_tbl6_depth", 23, 8, 0x12}, {"hash3_tbl5_depth", 15, 8, 0x12},
          {"hash3_tbl4_depth", 7, 8, 0x12}}},
        {658, "hash_mono_flag", SE4K, 0, 0, 0x2801C8, 4, 0, 0, 0, 0,
         {{"hash3_mono_flag", 31, 8, 0}, {"hash2_mono_flag", 23, 8, 0}, {"hash1_mono_flag", 15, 8, 0},
          {"hash0_mono_flag", 7, 8, 0}}},
        {659, "hash10_ext_crc_cfg", SE4K, 0, 0, 0x2801CC, 4, 0, 0, 0, 0,
         {{"hash1_crc_cfg", 31, 16, 0x5555}, {"hash0_crc_cfg", 15, 16, 0}}},
        {660, "hash32_ext_crc_cfg", SE4K, 0, 0, 0x2801D0, 4, 0, 0, 0, 0,
         {{"hash3_crc_cfg", 31, 16, 0xFFFF}, {"hash2_crc_cfg", 15, 16, 0xAAAA}}},
        {661, "zblock_service_configure", SE4K, 1, 2, 0x10000, 64, 4, 16384, 8, 2048,
         {{"service_sel", 3, 1, 0}, {"hash_channel_sel", 2, 2, 0}, {"st_en", 0, 1, 0}}},
        {662, "zblock_hash_zcell_mono", SE4K, 1, 2, 0x10014, 64, 4, 16384, 8, 2048,
         {{"ha_zcell3_mono_flag", 27, 1, 0}, {"ha_zcell3_tbl_id", 26, 3, 0}, {"ha_zcell2_mono_flag", 19, 1, 0},
          {"ha_zcell2_tbl_id", 18, 3, 0}, {"ha_zcell1_mono_flag", 11, 1, 0}, {"ha_zcell1_tbl_id", 10, 3, 0},
          {"ha_zcell0_mono_flag", 3, 1, 0}, {"ha_zcell0_tbl_id", 2, 3, 0}}},
        {663, "zlock_hash_zreg_mono", SE4K, 1, 2, 0x10015, 64, 4, 16384, 8, 2048, {}},
        {665, "cpu_ind_wdat0", SE, 0, 0, 0x300004, 4, 0, 0, 0, 0, {{"cpu_ind_wdat0", 31, 32, 0}}},
        {668, "cpu_ind_wdat3", SE, 0, 0, 0x300010, 4, 0, 0, 0, 0, {{"cpu_ind_wdat3", 31, 32, 0}}},
        {669, "cpu_ind_cmd", SE, 0, 0, 0x300014, 4, 0, 0, 0, 0,
         {{"cpu_ind_rw", 31, 1, 0}, {"cpu_ind_rd_mode", 30, 1, 0}, {"cpu_req_mode", 27, 2, 0},
          {"cpu_ind_addr", 25, 26, 0}}},
        {670, "cpu_ind_rd_done", SE, 0, 0, 0x300040, 4, 0, 0, 0, 0, {{"cpu_ind_rd_done", 0, 1, 0}}},
        {674, "cpu_ind_rdat3", SE, 0, 0, 0x300050, 4, 0, 0, 0, 0, {{"cpu_ind_rdat3", 31, 32, 0}}},
        {676, "wr_arb_cpu_rdy", SE, 0, 0, 0x30010C, 4, 0, 0, 0, 0, {{"wr_arb_cpu_rdy", 0, 1, 1}}},
        {721, "cara_queue_ram0_159_0", STAT, 1, 1, 0x14000000, 20, 0, 0, 32768, 1,
         {{"cara_drop", 147, 1, 0}, {"cara_plcr_en", 146, 1, 0}, {"cara_profile_id", 145, 9, 0},
          {"cara_tq_h", 136, 13, 0}, {"cara_tq_l", 123, 32, 0}, {"cara_ted", 91, 19, 0}, {"cara_tcd", 72, 19, 0},
          {"cara_tei", 53, 27, 0}, {"cara_tci", 26, 27, 0}}},
        {722, "cara_profile_ram1_255_0", STAT, 1, 1, 0x20040000, 32, 0, 0, 512, 1, {}},
        {723, "cara_qovs_ram_ram2", STAT, 1, 1, 0x80000, 4, 0, 0, 32768, 1, {{"cara_qovs", 1, 2, 2}}},
        {724, "look_up_table1", STAT, 1, 1, 0xC0000, 4, 0, 0, 32768, 1,
         {{"cara_flow_id", 14, 12, 0}, {"cara_sp", 2, 3, 0}}},
        {734, "cara_appoint_qnum_or_sp", STAT, 0, 0, 0x2C0009, 4, 0, 0, 0, 0,
         {{"cara_appoint_qnum_or_not", 19, 1, 0}, {"cara_appoint_sp_or_not", 18, 1, 0},
          {"cara_plcr_stat_sp", 17, 3, 0}, {"cara_plcr_stat_qnum", 14, 15, 0}}},
        {735, "cara_cfgmt_count_mode", STAT, 0, 0, 0x2C000A, 4, 0, 0, 0, 0,
         {{"cara_cfgmt_count_overflow_mode", 1, 1, 1}, {"cara_cfgmt_count_rd_mode", 0, 1, 1}}},
        {738, "carb_queue_ram0_159_0", STAT, 1, 1, 0x14100000, 20, 0, 0, 4096, 1, {}},
        {739, "carb_profile_ram1_255_0", STAT, 1, 1, 0x20140000, 32, 0, 0, 128, 1, {}},
        {740, "carb_qovs_ram_ram2", STAT, 1, 1, 0x180000, 4, 0, 0, 4096, 1, {{"carb_qovs", 1, 2, 2}}},
        {741, "look_up_table2", STAT, 1, 1, 0x1C0000, 4, 0, 0, 4096, 1,
         {{"carb_flow_id", 12, 10, 0}, {"carb_sp", 2, 3, 0}}},
        {755, "carc_queue_ram0_159_0", STAT, 1, 1, 0x14200000, 20, 0, 0, 1024, 1, {}},
        {756, "carc_profile_ram1_255_0", STAT, 1, 1, 0x20240000, 32, 0, 0, 32, 1, {}},
        {757, "carc_qovs_ram_ram2", STAT, 1, 1, 0x280000, 4, 0, 0, 1024, 1, {{"carc_qovs", 1, 2, 2}}},
        {771, "carb_random_ram", STAT, 1, 1, 0x402D0000, 64, 0, 0, 32, 1, {}},
        {772, "carc_random_ram", STAT, 1, 1, 0x402E0000, 64, 0, 0, 8, 1, {}},
        {785, "pkt_size_offset", STAT, 0, 0, 0x30000E, 4, 0, 0, 0, 0, {{"pkt_size_offset", 31, 32, 0}}},
        {787, "max_pkt_size_a", STAT, 0, 0, 0x300010, 4, 0, 0, 0, 0, {{"max_pkt_size_a", 13, 14, 0}}},
        {789, "max_pkt_size_c", STAT, 0, 0, 0x300012, 4, 0, 0, 0, 0, {{"max_pkt_size_c", 13, 14, 0}}},
        {790, "car_hierarchy_mode", STAT, 0, 0, 0x300013, 4, 0, 0, 0, 0, {{"car_hierarchy_mode", 1, 2, 0}}},
        {796, "cara_queue_ram0_159_0_pkt", STAT, 1, 1, 0x14000000, 20, 0, 0, 32768, 1,
         {{"cara_drop", 147, 1, 0}, {"cara_plcr_en", 146, 1, 0}, {"cara_profile_id", 145, 9, 0},
          {"cara_tq_h", 136, 13, 0}, {"cara_tq_l", 123, 32, 0}, {"cara_dc_high", 50, 5, 0},
          {"cara_dc_low", 45, 32, 0}, {"cara_tc", 13, 14, 0}}},
        {797, "cara_profile_ram1_255_0_pkt", STAT, 1, 1, 0x20040000, 32, 0, 0, 512, 1,
         {{"cara_profile_wr", 224, 1, 0}, {"cara_pkt_sign", 216, 1, 0}, {"cara_pkt_cir", 189, 30, 0},
          {"cara_pkt_cbs", 150, 14, 0}, {"cara_pri0", 39, 5, 0}, {"cara_pri1", 34, 5, 0}, {"cara_pri2", 29, 5, 0},
          {"cara_pri3", 24, 5, 0}, {"cara_pri4", 19, 5, 0}, {"cara_pri5", 14, 5, 0}, {"cara_pri6", 9, 5, 0},
          {"cara_pri7", 4, 5, 0}}},
        {817, "cfg_queue_dtb_addr_h_0_127", DTB4K, 0, 1, 0x2000000, 4, 0, 0, 128, 32,
         {{"cfg_queue_dtb_addr_h", 31, 32, 0}}},
        {819, "cfg_queue_dtb_len_0_127", DTB4K, 0, 1, 0x2000008, 4, 0, 0, 128, 32,
         {{"cfg_dtb_cmd_type", 30, 1, 0}, {"cfg_dtb_cmd_int_en", 29, 1, 0}, {"cfg_queue_dtb_len", 9, 10, 0}}},
        {820, "info_queue_buf_space_left_0_127", DTB4K, 0, 1, 0x200000C, 4, 0, 0, 128, 32,
         {{"info_queue_buf_space_left", 5, 6, 32}}},
        {821, "cfg_epid_v_func_num_0_127", DTB4K, 0, 1, 0x2000010, 4, 0, 0, 128, 32,
         {{"dbi_en", 31, 1, 0}, {"queue_en", 30, 1, 0}, {"cfg_epid", 27, 4, 0}, {"cfg_vfunc_num", 23, 8, 0},
          {"cfg_vector", 14, 7, 0}, {"cfg_func_num", 7, 3, 0}, {"cfg_vfunc_active", 0, 1, 0}}},
        {1719, "cfg_pfc_rdy_high_time", NPPU, 0, 0, 0x2F28, 4, 0, 0, 0, 0, {{"cfg_pfc_rdy_high_time", 31, 32, 0}}},
        {1720, "cfg_pfc_rdy_low_time", NPPU, 0, 0, 0x2F2C, 4, 0, 0, 0, 0, {{"cfg_pfc_rdy_low_time", 31, 32, 0}}},
        {4140, "cfg_finish_int_event0", DTB, 0, 0, 0x3000000, 4, 0, 0, 0, 0, {}},
        {4143, "cfg_finish_int_event3", DTB, 0, 0, 0x300000C, 4, 0, 0, 0, 0, {}},
        {4156, "cfg_dtb_debug_mode_en", DTB, 0, 0, 0x3000180, 4, 0, 0, 0, 0, {{"cfg_dtb_debug_mode_en", 15, 16, 0}}},
        {4157, "info_axi_last_rd_table_addr_high", DTB, 0, 0, 0x3000184, 4, 0, 0, 0, 0, {}},
        {4160, "info_axi_last_rd_table_user", DTB, 0, 0, 0x3000190, 4, 0, 0, 0, 0,
         {{"info_rd_table_user_en", 31, 1, 0}, {"info_rd_table_epid", 27, 4, 0},
          {"info_rd_table_vfunc_num", 23, 8, 0}, {"info_rd_table_func_num", 7, 3, 0},
          {"info_rd_table_vfunc_active", 0, 1, 0}}},
        {4162, "cnt_axi_rd_table_resp_err", DTB, 0, 0, 0x3000198, 4, 0, 0, 0, 0,
         {{"cnt_axi_rd_table_resp_err", 7, 8, 0}}},
        {4163, "info_axi_last_rd_pd_addr_high", DTB, 0, 0, 0x30001A0, 4, 0, 0, 0, 0, {}},
        {4169, "info_axi_last_wr_ctrl_addr_high", DTB, 0, 0, 0x30001B8, 4, 0, 0, 0, 0, {}},
        {4175, "info_axi_last_wr_ddr_addr_high", DTB, 0, 0, 0x30001D0, 4, 0, 0, 0, 0, {}},
        {4185, "info_axi_last_wr_fin_onload_cnt", DTB, 0, 0, 0x30001F8, 4, 0, 0, 0, 0,
         {{"info_axi_last_wr_fin_onload_cnt", 3, 4, 0}}},
        {4186, "cnt_axi_wr_fin_resp_err", DTB, 0, 0, 0x30001FC, 4, 0, 0, 0, 0, {}},
        {4205, "info_wr_ctrl_state", DTB, 0, 0, 0x3000248, 4, 0, 0, 0, 0, {{"info_wr_ctrl_state", 31, 32, 5}}},
        {4208, "info_dump_cmd_state", DTB, 0, 0, 0x3000254, 4, 0, 0, 0, 0, {}},
        {4209, "info_wr_ddr_state", DTB, 0, 0, 0x3000258, 4, 0, 0, 0, 0, {}},
    };
    for (const auto &c : cases) {
        const DPP_REG_T *r = dpp_reg_info_get(c.reg_no);
        // ASSERT rather than EXPECT: the checks below dereference r, so a missing row must end the
        // test here.
        ASSERT_NE(r, nullptr) << c.reg_no;
        std::string desc = std::to_string(c.reg_no) + " " + c.name;
        EXPECT_STREQ(r->reg_name, c.name) << desc;
        EXPECT_EQ(r->reg_no, c.reg_no) << desc;
        EXPECT_EQ(r->module_no, c.module) << desc;
        EXPECT_EQ(r->flags, c.flags) << desc;
        EXPECT_EQ(r->array_type, c.array_type) << desc;
        EXPECT_EQ(r->addr, c.addr) << desc;
        EXPECT_EQ(r->width, c.width) << desc;
        EXPECT_EQ(r->m_size, c.m_size) << desc;
        EXPECT_EQ(r->m_step, c.m_step) << desc;
        EXPECT_EQ(r->n_size, c.n_size) << desc;
        EXPECT_EQ(r->n_step, c.n_step) << desc;
        if (c.fields.empty()) {
            continue;
        }
        // The count is asserted before the loop indexes p_fields[k], so k never passes the row's
        // field_num.
        ASSERT_EQ(r->field_num, c.fields.size()) << desc;
        for (size_t k = 0; k < c.fields.size(); k++) {
            const DPP_FIELD_T &f = r->p_fields[k];
            // p_name is a C string; comparing it with a std::string compares the characters, not
            // the pointers.
            EXPECT_EQ(f.p_name, c.fields[k].name) << desc << " field " << k;
            EXPECT_EQ(f.msb_pos, c.fields[k].msb) << desc << " " << c.fields[k].name;
            EXPECT_EQ(f.len, c.fields[k].len) << desc << " " << c.fields[k].name;
            EXPECT_EQ(f.default_value, c.fields[k].dflt) << desc << " " << c.fields[k].name;
        }
    }
}

// Each listed number has no row: the lookup returns nullptr and logs exactly one line naming that
// number. The log is cleared before each lookup so that the count of 1 belongs to that number
// alone.
TEST(RegCatalogue, NumbersWithoutARowAreRefused)
{
    for (uint32_t no : {0u, 425u, 657u, 664u, 675u, 816u, 4144u, 4187u, 4439u}) {
        vxp_user_log_clear();
        EXPECT_EQ(dpp_reg_info_get(no), nullptr) << no;
        EXPECT_EQ(log_count("reg_no " + std::to_string(no) + " is not in the register catalogue.\n"), 1u) << no;
    }
    // the DTB4K module has five rows, all of them carried
    uint32_t dtb4k = 0;
    // Adding the comparison's bool counts 0 or 1 per row. With the routine check in
    // EveryRowIsWellFormed, this fixes the rows that carry routines at exactly five.
    for (const auto *r : present_rows()) {
        dtb4k += r->module_no == DTB4K;
    }
    EXPECT_EQ(dtb4k, 5u);
}

// An element's address is the row's addr plus m times m_step plus n times n_step, and an index of
// a dimension the row has is checked against that dimension's size. Zgroup 3 zblock 7 of row 661:
// 0x10000 + 0xC000 + 0x3800 = 0x1F800. Row 1 has no dimensions, so indexes 9, 9 still give 0x70.
// Row 819 has 128 queues, so index 128 is refused, as are numbers without a row.
TEST(RegCatalogue, ElementAddresses)
{
    struct Case {
        const char *desc;
        uint32_t reg_no, m, n;
        DPP_STATUS rc;
        uint32_t addr;
    } cases[] = {
        {"queue 5 length", 819, 0, 5, DPP_OK, 0x2000008 + 5 * 32},
        {"last queue vm info", 821, 0, 127, DPP_OK, 0x2000010 + 127 * 32},
        {"zgroup 3 zblock 7", 661, 3, 7, DPP_OK, 0x10000 + 3 * 16384 + 7 * 2048},
        {"cluster 5", 577, 5, 0, DPP_OK, 0x8C008 + 5 * 0x8000},
        {"single register ignores offsets", 1, 9, 9, DPP_OK, 0x70},
        {"PBU entry 127", 517, 0, 127, DPP_OK, 127},
        {"queue 128", 819, 0, 128, VEXA_RC_VALUE_INVALID, 0xABCD},
        {"zgroup 4", 661, 4, 0, VEXA_RC_VALUE_INVALID, 0xABCD},
        {"zblock 8", 661, 0, 8, VEXA_RC_VALUE_INVALID, 0xABCD},
        {"no row", 2000, 0, 0, VEXA_RC_VALUE_INVALID, 0xABCD},
        {"beyond the numbering", 4440, 0, 0, VEXA_RC_VALUE_INVALID, 0xABCD},
    };
    for (const auto &c : cases) {
        uint32_t addr = 0xABCD;
        // addr starts as 0xABCD on each pass: a refused call must leave it untouched and a
        // successful one must overwrite it.
        EXPECT_EQ(dpp_reg_addr_calc(c.reg_no, c.m, c.n, &addr), c.rc) << c.desc;
        EXPECT_EQ(addr, c.addr) << c.desc;
        // dpp_reg_get_reg_addr returns the same address directly, or 0 wherever dpp_reg_addr_calc
        // refuses.
        EXPECT_EQ(dpp_reg_get_reg_addr(c.reg_no, c.m, c.n), c.rc == DPP_OK ? c.addr : 0u) << c.desc;
    }
}

// Non-memory registers of a windowed module keep their offset within a 4K page and move to that
// module's page above 0x2000000, so SE4K 0x2800BC keeps 0xBC and becomes 0x20080BC. PPU4K
// clusters, 0x8000 apart, take consecutive pages: cluster 1's 0x94008 becomes 0x2003008 and
// cluster 5's 0xB4000 becomes 0x2007000. Memory entries, DTB4K, modules without a window and an
// SE4K address below the window come back unchanged.
TEST(RegCatalogue, WindowConversion)
{
    struct Case {
        const char *desc;
        uint32_t module, flags, addr, want;
    } cases[] = {
        {"memory entries stay as they are", SE4K, 1, 0x10000, 0x10000},
        {"DTB4K is its own window", DTB4K, 0, 0x2000008 + 5 * 32, 0x2000008 + 5 * 32},
        {"SE4K register", SE4K, 0, 0x2800BC, 0x2008000 + 0xBC},
        {"SE4K last crc register", SE4K, 0, 0x2801D0, 0x2008000 + 0x1D0},
        {"SMMU14K", SMMU14K, 0, 0x310010, 0x2009010},
        {"STAT4K", STAT4K, 0, 0x202004, 0x2001004},
        {"PPU4K cluster 0", PPU4K, 0, 0x8C004, 0x2002004},
        {"PPU4K cluster 1", PPU4K, 0, 0x8C008 + 0x8000, 0x2003008},
        {"PPU4K cluster 5", PPU4K, 0, 0x8C000 + 5 * 0x8000, 0x2007000},
        {"module without a window", ETM, 0, 0x70, 0x70},
        {"NPPU has no window", NPPU, 0, 0x830, 0x830},
        {"below the window base", SE4K, 0, 0x1000, 0x1000},
    };
    // The first argument is 0 in every case; only the module, flags and address vary.
    for (const auto &c : cases) {
        EXPECT_EQ(dpp_reg_addr_convert(0, c.module, c.flags, c.addr), c.want) << c.desc;
    }
}

} // namespace
