// The test bed's register map, one row per register.
//
// Positions come from the hardware description where it gives them (DTB
// queue and configuration blocks, SE hash and zblock registers, SMMU0
// indirect access, CAR, PBU thresholds, PPU and packet receiver).  The rest
// (ETM credit, threshold and shaping registers, the packet receiver's global
// words, the statistics eRAM window) is this test bed's own map, which the
// driver's register catalogue must follow; a cross-check test holds the two
// together.
//
// To add a register, add its row where its number sorts: the compile-time
// checks below refuse an unsorted map, fields that overlap or leave the
// register, and a view of a row that is not there.
#include "np_emu_regmap.h"

#include <algorithm>

#include "np_emu_util.h"

namespace np_emu {

namespace {

constexpr FieldInfo cfg(const char *name, uint16_t msb, uint16_t len, uint32_t reset)
{
    return FieldInfo{name, msb, len, reset, false};
}

constexpr FieldInfo ro(const char *name, uint16_t msb, uint16_t len)
{
    return FieldInfo{name, msb, len, 0, true};
}

// a state machine register: every bit the hardware's, reading `idle` at power-up
constexpr FieldInfo state(const char *name, uint32_t idle)
{
    return FieldInfo{name, 31, 32, idle, true};
}

constexpr RowInfo reg(uint32_t no, const char *name, uint32_t addr, FieldList fields = {})
{
    return RowInfo{no, name, kRegType, addr, 4, 1, 0, 1, 0, false, no, fields};
}

// a register whose every bit the hardware drives
constexpr RowInfo status_reg(uint32_t no, const char *name, uint32_t addr, FieldList fields = {})
{
    RowInfo r = reg(no, name, addr, fields);
    r.read_only = true;
    return r;
}

// n registers, n_step bytes apart
constexpr RowInfo reg_array(uint32_t no, const char *name, uint32_t addr, uint32_t n, uint32_t n_step,
                            FieldList fields = {})
{
    return RowInfo{no, name, kRegType, addr, 4, 1, 0, n, n_step, false, no, fields};
}

// n memory entries of `width` bytes at entry addresses addr, addr + 1, ...
constexpr RowInfo mem(uint32_t no, const char *name, uint32_t addr, uint32_t width, uint32_t n,
                      FieldList fields = {})
{
    return RowInfo{no, name, kMemType, addr, width, 1, 0, n, 1, false, no, fields};
}

// a second view of the entries of row `storage`
constexpr RowInfo view_of(RowInfo r, uint32_t storage)
{
    r.storage = storage;
    return r;
}

// one register per PPU cluster: m = cluster 0..5
constexpr RowInfo cluster_reg(uint32_t no, const char *name, uint32_t addr)
{
    return RowInfo{no, name, kRegType, addr, 4, 6, 0x8000, 1, 0, false, no, {}};
}

// one 512-bit register per zblock: m = zgroup 0..3, n = zblock 0..7
constexpr RowInfo zblock_reg(uint32_t no, const char *name, uint32_t addr)
{
    return RowInfo{no, name, kMemType, addr, 64, 4, 16384, 8, 2048, false, no, {}};
}

// The policer state the hardware keeps in a byte-mode CAR flow entry, next
// to the binding fields (drop, plcr_en, profile_id) the driver writes.
constexpr FieldList car_queue_state(const char *tq_h, const char *tq_l, const char *ted, const char *tcd,
                                    const char *tei, const char *tci)
{
    return {ro(tq_h, 136, 13), ro(tq_l, 123, 32), ro(ted, 91, 19), ro(tcd, 72, 19), ro(tei, 53, 27), ro(tci, 26, 27)};
}

// SE hash table depths: table t's depth sits at bits 8 * (t % 4) + 7 .. 8 * (t % 4)
constexpr FieldList depths(const char *t3, const char *t2, const char *t1, const char *t0)
{
    return {cfg(t3, 31, 8, 0x12), cfg(t2, 23, 8, 0x12), cfg(t1, 15, 8, 0x12), cfg(t0, 7, 8, 0x12)};
}

constexpr uint32_t kNp = 0x2000000;   // DTB4K window: queue q's block at kNp + 0x20 * q

constexpr RowInfo kMap[] = {
    // ETM: block size, PFC, credit value, tail drop (this test bed's map)
    reg(1, "cfgmt_blksize", 0x70, {cfg("cfgmt_blksize", 1, 2, 1)}),
    reg(2, "cfgmt_qmu_pfc_en", 0x4010),
    reg(3, "cfgmt_qmu_pfc_mask_1", 0x4014),
    reg(4, "cfgmt_qmu_pfc_mask_2", 0x4018),
    reg(5, "qcfg_qsch_credit_value", 0x401C, {cfg("qcfg_qsch_credit_value", 13, 14, 0x8FC)}),
    reg(6, "cfgmt_byte_mode", 0x8000),
    reg(7, "sys_td_th", 0x8004, {cfg("sys_td_th", 28, 29, 0x1FF00)}),
    reg_array(8, "pp_td_th", 0x8100, 64, 4, {cfg("pp_td_th", 28, 29, 0x400)}),
    mem(9, "flow_td_th", 0x20000, 4, 9216),
    mem(10, "pp_num", 0x24000, 4, 9216),
    // ETM credit scheduler; the thresholds split the SE ids into
    // FQ 0..0x7FF, FQ2 ..0xFFF, FQ4 ..0x1FFF, FQ8 ..0x3FFF, SP ..0x43FF,
    // WFQ ..0x47FF, WFQ2 ..0x4FFF, WFQ4 ..0x57FF, WFQ8 ..0x63FF
    reg(11, "cfg_state", 0xC000),
    reg(12, "th_sp", 0xC004, {cfg("th_sp", 14, 15, 0x80)}),
    reg(13, "th_wfq_fq", 0xC008, {cfg("th_fq", 31, 16, 0x100), cfg("th_wfq", 15, 16, 0x100)}),
    reg(14, "th_wfq2_fq2", 0xC00C, {cfg("th_fq2", 31, 16, 0x200), cfg("th_wfq2", 15, 16, 0x200)}),
    reg(15, "th_wfq4_fq4", 0xC010, {cfg("th_fq4", 31, 16, 0x400), cfg("th_wfq4", 15, 16, 0x300)}),
    reg(16, "flow_del_cmd", 0xC014, {cfg("flow_alt_cmd", 18, 1, 1), cfg("flow_alt_ind", 15, 16, 0xFFFF)}),
    reg_array(17, "pp_weight", 0xC100, 64, 4, {cfg("pp_weight", 6, 7, 1)}),
    reg_array(18, "pp_cfg", 0xC200, 64, 4),
    mem(19, "pp_weight_ram", 0x60000, 4, 64),
    mem(20, "pp_cbs_shape_en_ram", 0x60100, 4, 64),
    mem(21, "se_para_tbl", 0x40000, 8, 25600, {cfg("se_link", 30, 15, 0x7FFF)}),
    mem(22, "flowque_para_tbl", 0x48000, 4, 18432, {cfg("flowque_link", 30, 15, 0x7FFF)}),
    mem(23, "se_ins_tbl", 0x50000, 4, 25600),
    mem(24, "flowque_ins_tbl", 0x58000, 4, 18432),

    // NPPU packet receiver: port enables, global words (this test bed's), CPU mask
    reg(426, "port_en_0", 0x830),
    reg(427, "port_en_1", 0x834),
    reg(428, "port_en_2", 0x838),
    reg(429, "port_en_3", 0x83C),
    reg(430, "pktrx_glbal_cfg_0", 0x840),
    reg(431, "pktrx_glbal_cfg_1", 0x844),
    reg(432, "pktrx_glbal_cfg_2", 0x848),
    reg(433, "pktrx_glbal_cfg_3", 0x84C),
    reg(447, "cpu_port_en_mask", 0x9F4),

    // NPPU packet buffer flow-control thresholds, one entry per port
    mem(517, "pbu_fc_idmath_ram", 0, 24, 128),
    mem(518, "pbu_fc_macth_ram", 0, 16, 57),

    // PPU debug
    reg(546, "ppu_debug_en_r", 0x8000C),
    status_reg(550, "ppu_debug_vld", 0x80048, {ro("ppu_debug_vld", 0, 1)}),

    // PPU cluster SDT write registers
    cluster_reg(575, "wr_high_data_r_mex", 0x8C000),
    cluster_reg(576, "wr_low_data_r_mex", 0x8C004),
    cluster_reg(577, "addr_r_mex", 0x8C008),

    // SE hash configuration
    reg(645, "hash0_ext_cfg_rgt", 0x2800BC, {cfg("hash0_ext_flag", 0, 1, 1)}),
    reg(646, "hash1_ext_cfg_rgt", 0x2800C0, {cfg("hash1_ext_flag", 0, 1, 1)}),
    reg(647, "hash2_ext_cfg_rgt", 0x2800C4, {cfg("hash2_ext_flag", 0, 1, 1)}),
    reg(648, "hash3_ext_cfg_rgt", 0x2800C8, {cfg("hash3_ext_flag", 0, 1, 1)}),
    reg(649, "hash0_tbl30_depth", 0x2801A4,
        depths("hash0_tbl3_depth", "hash0_tbl2_depth", "hash0_tbl1_depth", "hash0_tbl0_depth")),
    reg(650, "hash0_tbl74_depth", 0x2801A8,
        depths("hash0_tbl7_depth", "hash0_tbl6_depth", "hash0_tbl5_depth", "hash0_tbl4_depth")),
    reg(651, "hash1_tbl30_depth", 0x2801AC,
        depths("hash1_tbl3_depth", "hash1_tbl2_depth", "hash1_tbl1_depth", "hash1_tbl0_depth")),
    reg(652, "hash1_tbl74_depth", 0x2801B0,
        depths("hash1_tbl7_depth", "hash1_tbl6_depth", "hash1_tbl5_depth", "hash1_tbl4_depth")),
    reg(653, "hash2_tbl30_depth", 0x2801B4,
        depths("hash2_tbl3_depth", "hash2_tbl2_depth", "hash2_tbl1_depth", "hash2_tbl0_depth")),
    reg(654, "hash2_tbl74_depth", 0x2801B8,
        depths("hash2_tbl7_depth", "hash2_tbl6_depth", "hash2_tbl5_depth", "hash2_tbl4_depth")),
    reg(655, "hash3_tbl30_depth", 0x2801BC,
        depths("hash3_tbl3_depth", "hash3_tbl2_depth", "hash3_tbl1_depth", "hash3_tbl0_depth")),
    reg(656, "hash3_tbl74_depth", 0x2801C0,
        depths("hash3_tbl7_depth", "hash3_tbl6_depth", "hash3_tbl5_depth", "hash3_tbl4_depth")),
    reg(658, "hash_mono_flag", 0x2801C8),
    reg(659, "hash10_ext_crc_cfg", 0x2801CC, {cfg("hash1_crc_cfg", 31, 16, 0x5555), cfg("hash0_crc_cfg", 15, 16, 0)}),
    reg(660, "hash32_ext_crc_cfg", 0x2801D0,
        {cfg("hash3_crc_cfg", 31, 16, 0xFFFF), cfg("hash2_crc_cfg", 15, 16, 0xAAAA)}),
    zblock_reg(661, "zblock_service_configure", 0x10000),
    zblock_reg(662, "zblock_hash_zcell_mono", 0x10014),
    zblock_reg(663, "zlock_hash_zreg_mono", 0x10015),

    // SMMU0 CPU indirect access
    reg(665, "cpu_ind_wdat0", 0x300004),
    reg(666, "cpu_ind_wdat1", 0x300008),
    reg(667, "cpu_ind_wdat2", 0x30000C),
    reg(668, "cpu_ind_wdat3", 0x300010),
    reg(669, "cpu_ind_cmd", 0x300014),
    // the engine drives the completion, the read result and the ready bit
    status_reg(670, "cpu_ind_rd_done", 0x300040, {ro("cpu_ind_rd_done", 0, 1)}),
    status_reg(671, "cpu_ind_rdat0", 0x300044, {ro("cpu_ind_rdat0", 31, 32)}),
    status_reg(672, "cpu_ind_rdat1", 0x300048, {ro("cpu_ind_rdat1", 31, 32)}),
    status_reg(673, "cpu_ind_rdat2", 0x30004C, {ro("cpu_ind_rdat2", 31, 32)}),
    status_reg(674, "cpu_ind_rdat3", 0x300050, {ro("cpu_ind_rdat3", 31, 32)}),
    status_reg(676, "wr_arb_cpu_rdy", 0x30010C, {FieldInfo{"wr_arb_cpu_rdy", 0, 1, 1, true}}),

    // eTCAM CPU indirect access: twenty write-data words, the two command
    // words (a write of ctrl_tmp0 executes) and the almost-full flags
    reg(698, "etcam_cpu_ind_wdat0", 0x200100),
    reg(699, "etcam_cpu_ind_wdat1", 0x200104),
    reg(700, "etcam_cpu_ind_wdat2", 0x200108),
    reg(701, "etcam_cpu_ind_wdat3", 0x20010C),
    reg(702, "etcam_cpu_ind_wdat4", 0x200110),
    reg(703, "etcam_cpu_ind_wdat5", 0x200114),
    reg(704, "etcam_cpu_ind_wdat6", 0x200118),
    reg(705, "etcam_cpu_ind_wdat7", 0x20011C),
    reg(706, "etcam_cpu_ind_wdat8", 0x200120),
    reg(707, "etcam_cpu_ind_wdat9", 0x200124),
    reg(708, "etcam_cpu_ind_wdat10", 0x200128),
    reg(709, "etcam_cpu_ind_wdat11", 0x20012C),
    reg(710, "etcam_cpu_ind_wdat12", 0x200130),
    reg(711, "etcam_cpu_ind_wdat13", 0x200134),
    reg(712, "etcam_cpu_ind_wdat14", 0x200138),
    reg(713, "etcam_cpu_ind_wdat15", 0x20013C),
    reg(714, "etcam_cpu_ind_wdat16", 0x200140),
    reg(715, "etcam_cpu_ind_wdat17", 0x200144),
    reg(716, "etcam_cpu_ind_wdat18", 0x200148),
    reg(717, "etcam_cpu_ind_wdat19", 0x20014C),
    reg(718, "etcam_cpu_ind_ctrl_tmp0", 0x200150),
    reg(719, "etcam_cpu_ind_ctrl_tmp1", 0x200154),
    status_reg(720, "etcam_cpu_fl", 0x200158, {ro("etcam_cpu_fl", 7, 8)}),

    // CAR policers, levels A, B, C
    mem(721, "cara_queue_ram0_159_0", 0x14000000, 20, 32768,
        car_queue_state("cara_tq_h", "cara_tq_l", "cara_ted", "cara_tcd", "cara_tei", "cara_tci")),
    mem(722, "cara_profile_ram1_255_0", 0x20040000, 32, 512),
    mem(723, "cara_qovs_ram_ram2", 0x80000, 4, 32768, {cfg("cara_qovs", 1, 2, 2)}),
    mem(724, "look_up_table1", 0xC0000, 4, 32768),
    reg(734, "cara_appoint_qnum_or_sp", 0x2C0009),
    reg(735, "cara_cfgmt_count_mode", 0x2C000A,
        {cfg("cara_cfgmt_count_overflow_mode", 1, 1, 1), cfg("cara_cfgmt_count_rd_mode", 0, 1, 1)}),
    mem(738, "carb_queue_ram0_159_0", 0x14100000, 20, 4096,
        car_queue_state("carb_tq_h", "carb_tq_l", "carb_ted", "carb_tcd", "carb_tei", "carb_tci")),
    mem(739, "carb_profile_ram1_255_0", 0x20140000, 32, 128),
    mem(740, "carb_qovs_ram_ram2", 0x180000, 4, 4096, {cfg("carb_qovs", 1, 2, 2)}),
    mem(741, "look_up_table2", 0x1C0000, 4, 4096),
    mem(755, "carc_queue_ram0_159_0", 0x14200000, 20, 1024,
        car_queue_state("carc_tq_h", "carc_tq_l", "carc_ted", "carc_tcd", "carc_tei", "carc_tci")),
    mem(756, "carc_profile_ram1_255_0", 0x20240000, 32, 32),
    mem(757, "carc_qovs_ram_ram2", 0x280000, 4, 1024, {cfg("carc_qovs", 1, 2, 2)}),
    mem(771, "carb_random_ram", 0x402D0000, 64, 32),
    mem(772, "carc_random_ram", 0x402E0000, 64, 8),
    reg(785, "pkt_size_offset", 0x30000E),
    reg(787, "max_pkt_size_a", 0x300010),
    reg(788, "max_pkt_size_b", 0x300011),
    reg(789, "max_pkt_size_c", 0x300012),
    reg(790, "car_hierarchy_mode", 0x300013),
    // packet-mode views of the level-A flow and profile entries
    view_of(mem(796, "cara_queue_ram0_159_0_pkt", 0x14000000, 20, 32768,
                {ro("cara_tq_h", 136, 13), ro("cara_tq_l", 123, 32), ro("cara_dc_high", 50, 5),
                 ro("cara_dc_low", 45, 32), ro("cara_tc", 13, 14)}),
            721),
    view_of(mem(797, "cara_profile_ram1_255_0_pkt", 0x20040000, 32, 512), 722),

    // statistics eRAM window: the counter area at row 0x68000, 0xE000 rows deep
    reg(800, "ppu_eram_base_addr", 0x200040, {cfg("ppu_eram_base_addr", 31, 32, 0x68000)}),
    reg(801, "ppu_eram_depth", 0x200044, {cfg("ppu_eram_depth", 31, 32, 0xE000)}),

    // eTCAM block registers: table id and base address of each block
    reg(813, "etcam_block0_7_port_id_cfg", 0x202000),
    reg(814, "etcam_block0_3_base_addr_cfg", 0x202004),
    reg(815, "etcam_block4_7_base_addr_cfg", 0x202008),

    // DTB queue block, one per queue (the BAR window's register file)
    reg_array(817, "cfg_queue_dtb_addr_h_0_127", kNp + 0x0, 128, 0x20),
    reg_array(818, "cfg_queue_dtb_addr_l_0_127", kNp + 0x4, 128, 0x20),
    reg_array(819, "cfg_queue_dtb_len_0_127", kNp + 0x8, 128, 0x20),
    RowInfo{820, "info_queue_buf_space_left_0_127", kRegType, kNp + 0xC, 4, 1, 0, 128, 0x20, true, 820,
            {FieldInfo{"info_queue_buf_space_left", 5, 6, 32, true}}},
    reg_array(821, "cfg_epid_v_func_num_0_127", kNp + 0x10, 128, 0x20),

    // PBU PFC ready time
    reg(1719, "cfg_pfc_rdy_high_time", 0x2F28),
    reg(1720, "cfg_pfc_rdy_low_time", 0x2F2C),

    // DTB configuration: finish events (write 1 to clear), debug mode
    reg(4140, "cfg_finish_int_event0", 0x3000000),
    reg(4141, "cfg_finish_int_event1", 0x3000004),
    reg(4142, "cfg_finish_int_event2", 0x3000008),
    reg(4143, "cfg_finish_int_event3", 0x300000C),
    reg(4156, "cfg_dtb_debug_mode_en", 0x3000180),
    // AXI last operation, one family of six per channel
    status_reg(4157, "info_axi_last_rd_table_addr_high", 0x3000184),
    status_reg(4158, "info_axi_last_rd_table_addr_low", 0x3000188),
    status_reg(4159, "info_axi_last_rd_table_len", 0x300018C),
    status_reg(4160, "info_axi_last_rd_table_user", 0x3000190),
    status_reg(4161, "info_axi_last_rd_table_onload_cnt", 0x3000194),
    status_reg(4162, "cnt_axi_rd_table_resp_err", 0x3000198),
    status_reg(4163, "info_axi_last_rd_pd_addr_high", 0x30001A0),
    status_reg(4164, "info_axi_last_rd_pd_addr_low", 0x30001A4),
    status_reg(4165, "info_axi_last_rd_pd_len", 0x30001A8),
    status_reg(4166, "info_axi_last_rd_pd_user", 0x30001AC),
    status_reg(4167, "info_axi_last_rd_pd_onload_cnt", 0x30001B0),
    status_reg(4168, "cnt_axi_rd_pd_resp_err", 0x30001B4),
    status_reg(4169, "info_axi_last_wr_ctrl_addr_high", 0x30001B8),
    status_reg(4170, "info_axi_last_wr_ctrl_addr_low", 0x30001BC),
    status_reg(4171, "info_axi_last_wr_ctrl_len", 0x30001C0),
    status_reg(4172, "info_axi_last_wr_ctrl_user", 0x30001C4),
    status_reg(4173, "info_axi_last_wr_ctrl_onload_cnt", 0x30001C8),
    status_reg(4174, "cnt_axi_wr_ctrl_resp_err", 0x30001CC),
    status_reg(4175, "info_axi_last_wr_ddr_addr_high", 0x30001D0),
    status_reg(4176, "info_axi_last_wr_ddr_addr_low", 0x30001D4),
    status_reg(4177, "info_axi_last_wr_ddr_len", 0x30001D8),
    status_reg(4178, "info_axi_last_wr_ddr_user", 0x30001DC),
    status_reg(4179, "info_axi_last_wr_ddr_onload_cnt", 0x30001E0),
    status_reg(4180, "cnt_axi_wr_ddr_resp_err", 0x30001E4),
    status_reg(4181, "info_axi_last_wr_fin_addr_high", 0x30001E8),
    status_reg(4182, "info_axi_last_wr_fin_addr_low", 0x30001EC),
    status_reg(4183, "info_axi_last_wr_fin_len", 0x30001F0),
    status_reg(4184, "info_axi_last_wr_fin_user", 0x30001F4),
    status_reg(4185, "info_axi_last_wr_fin_onload_cnt", 0x30001F8),
    status_reg(4186, "cnt_axi_wr_fin_resp_err", 0x30001FC),
    // state machines read their idle value at power-up
    status_reg(4205, "info_wr_ctrl_state", 0x3000248, {state("info_wr_ctrl_state", 0x5)}),
    status_reg(4206, "info_rd_table_state", 0x300024C, {state("info_rd_table_state", 0x80004)}),
    status_reg(4207, "info_rd_pd_state", 0x3000250, {state("info_rd_pd_state", 0x20020)}),
    status_reg(4208, "info_dump_cmd_state", 0x3000254, {state("info_dump_cmd_state", 0x2A)}),
    status_reg(4209, "info_wr_ddr_state", 0x3000258, {state("info_wr_ddr_state", 0x1)}),
};

// ---- compile-time checks of the map ---------------------------------------------------------

constexpr bool sorted_unique(std::span<const RowInfo> rows)
{
    for (size_t i = 1; i < rows.size(); i++) {
        if (rows[i - 1].reg_no >= rows[i].reg_no) {
            return false;
        }
    }
    return true;
}

// every field inside the register, no two fields of a row sharing a bit
constexpr bool fields_fit(const RowInfo &r)
{
    for (const FieldInfo &f : r.fields) {
        if (f.len == 0 || f.len > 32 || f.msb + 1u < f.len || f.msb >= 8 * r.width) {
            return false;
        }
        for (const FieldInfo &g : r.fields) {
            if (&f != &g && f.msb - f.len < g.msb && g.msb - g.len < f.msb) {
                return false;
            }
        }
    }
    return true;
}

constexpr bool shapes_valid(const RowInfo &r)
{
    return r.width % 4 == 0 && r.width != 0 && r.m_size != 0 && r.n_size != 0 && (r.m_size == 1 || r.m_step != 0) &&
           (r.n_size == 1 || r.n_step != 0);
}

// a view names a row of its own place and shape that keeps its own entries
constexpr bool views_valid(std::span<const RowInfo> rows)
{
    for (const RowInfo &v : rows) {
        if (v.storage == v.reg_no) {
            continue;
        }
        bool found = false;
        for (const RowInfo &s : rows) {
            found = found || (s.reg_no == v.storage && s.storage == s.reg_no && s.addr == v.addr &&
                              s.width == v.width && s.n_size == v.n_size);
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

constexpr bool rows_valid(std::span<const RowInfo> rows)
{
    for (const RowInfo &r : rows) {
        if (!fields_fit(r) || !shapes_valid(r) || r.name == nullptr) {
            return false;
        }
    }
    return true;
}

static_assert(sorted_unique(kMap), "register map rows must be sorted by reg_no, each number once");
static_assert(rows_valid(kMap), "a register map row has fields outside the register or overlapping, or a bad shape");
static_assert(views_valid(kMap), "a register map view names no row of its place and shape");

} // namespace

std::vector<uint32_t> RowInfo::reset_image() const
{
    std::vector<uint32_t> img(width / 4, 0);
    for (const FieldInfo &f : fields) {
        set_image_field(img, f.msb, f.len, f.reset);
    }
    return img;
}

std::vector<uint32_t> RowInfo::ro_mask() const
{
    std::vector<uint32_t> mask(width / 4, 0);
    for (const FieldInfo &f : fields) {
        if (f.ro) {
            set_image_field(mask, f.msb, f.len, 0xFFFFFFFFu);
        }
    }
    return mask;
}

std::span<const RowInfo> reg_map()
{
    return kMap;
}

const RowInfo *row_info(uint32_t reg_no)
{
    const RowInfo *end = std::end(kMap);
    const RowInfo *it =
        std::lower_bound(std::begin(kMap), end, reg_no, [](const RowInfo &a, uint32_t n) { return a.reg_no < n; });
    return (it != end && it->reg_no == reg_no) ? it : nullptr;
}

bool row_element(const RowInfo &r, uint32_t addr)
{
    if (addr < r.addr) {
        return false;
    }
    uint64_t d = addr - r.addr;
    for (uint64_t m = 0; m < std::max<uint32_t>(r.m_size, 1); m++) {
        uint64_t base = m * r.m_step;
        if (d < base) {
            break;
        }
        uint64_t rest = d - base;
        if (r.n_step == 0) {
            if (rest == 0) {
                return true;
            }
        } else if (rest % r.n_step == 0 && rest / r.n_step < std::max<uint32_t>(r.n_size, 1)) {
            return true;
        }
        if (r.m_step == 0) {
            break;
        }
    }
    return false;
}

} // namespace np_emu
