// The test bed's register map: every register the firmware keeps for REG
// messages, with the geometry it validates, the power-up image and the bits
// the hardware owns.
//
// Positions come from the hardware description where it gives them (DTB
// queue and configuration blocks, SE hash and zblock registers, SMMU0
// indirect access, CAR, PBU thresholds, PPU and packet receiver).  The rest
// (ETM credit, threshold and shaping registers, the packet receiver's global
// words, the statistics eRAM window) is this test bed's own map, which the
// driver's register catalogue must follow; a cross-check test holds the two
// together.
#include <algorithm>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

constexpr int kRegType = 0;   // plain register
constexpr int kMemType = 1;   // memory: the address counts entries

FieldInfo cfg(const char *name, uint16_t msb, uint16_t len, uint32_t reset)
{
    return FieldInfo{name, msb, len, reset, false};
}

FieldInfo ro(const char *name, uint16_t msb, uint16_t len)
{
    return FieldInfo{name, msb, len, 0, true};
}

RowInfo reg(uint32_t no, const char *name, uint32_t addr, std::vector<FieldInfo> fields = {})
{
    return RowInfo{no, name, kRegType, addr, 4, 1, 0, 1, 0, false, no, std::move(fields)};
}

// a register whose every bit the hardware drives
RowInfo status_reg(uint32_t no, const char *name, uint32_t addr, std::vector<FieldInfo> fields = {})
{
    RowInfo r = reg(no, name, addr, std::move(fields));
    r.read_only = true;
    return r;
}

// n registers, n_step bytes apart
RowInfo reg_array(uint32_t no, const char *name, uint32_t addr, uint32_t n, uint32_t n_step,
                  std::vector<FieldInfo> fields = {})
{
    return RowInfo{no, name, kRegType, addr, 4, 1, 0, n, n_step, false, no, std::move(fields)};
}

// n memory entries of `width` bytes at entry addresses addr, addr + 1, ...
RowInfo mem(uint32_t no, const char *name, uint32_t addr, uint32_t width, uint32_t n,
            std::vector<FieldInfo> fields = {})
{
    return RowInfo{no, name, kMemType, addr, width, 1, 0, n, 1, false, no, std::move(fields)};
}

// The policer state the hardware keeps in a byte-mode CAR flow entry, next
// to the binding fields (drop, plcr_en, profile_id) the driver writes.
std::vector<FieldInfo> car_queue_state(const char *const (&name)[6])
{
    return {ro(name[0], 136, 13), ro(name[1], 123, 32), ro(name[2], 91, 19),
            ro(name[3], 72, 19),  ro(name[4], 53, 27),  ro(name[5], 26, 27)};
}

constexpr const char *kCaraState[6] = {"cara_tq_h", "cara_tq_l", "cara_ted", "cara_tcd", "cara_tei", "cara_tci"};
constexpr const char *kCarbState[6] = {"carb_tq_h", "carb_tq_l", "carb_ted", "carb_tcd", "carb_tei", "carb_tci"};
constexpr const char *kCarcState[6] = {"carc_tq_h", "carc_tq_l", "carc_ted", "carc_tcd", "carc_tei", "carc_tci"};

void set_bits(std::vector<uint32_t> &img, uint32_t msb, uint32_t len, uint32_t value)
{
    uint32_t nbits = static_cast<uint32_t>(img.size()) * 32;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        if (bit >= nbits || ((value >> i) & 1) == 0) {
            continue;
        }
        img[img.size() - 1 - bit / 32] |= 1u << (bit % 32);
    }
}

std::vector<RowInfo> build_map()
{
    std::vector<RowInfo> r;

    // ETM: block size, PFC, credit value, tail drop (this test bed's map)
    r.push_back(reg(1, "cfgmt_blksize", 0x70, {cfg("cfgmt_blksize", 1, 2, 1)}));
    r.push_back(reg(2, "cfgmt_qmu_pfc_en", 0x4010));
    r.push_back(reg(3, "cfgmt_qmu_pfc_mask_1", 0x4014));
    r.push_back(reg(4, "cfgmt_qmu_pfc_mask_2", 0x4018));
    r.push_back(reg(5, "qcfg_qsch_credit_value", 0x401C, {cfg("qcfg_qsch_credit_value", 13, 14, 0x8FC)}));
    r.push_back(reg(6, "cfgmt_byte_mode", 0x8000));
    r.push_back(reg(7, "sys_td_th", 0x8004, {cfg("sys_td_th", 28, 29, 0x1FF00)}));
    r.push_back(reg_array(8, "pp_td_th", 0x8100, 64, 4, {cfg("pp_td_th", 28, 29, 0x400)}));
    r.push_back(mem(9, "flow_td_th", 0x20000, 4, 9216));
    r.push_back(mem(10, "pp_num", 0x24000, 4, 9216));
    // ETM credit scheduler; the thresholds split the SE ids into
    // FQ 0..0x7FF, FQ2 ..0xFFF, FQ4 ..0x1FFF, FQ8 ..0x3FFF, SP ..0x43FF,
    // WFQ ..0x47FF, WFQ2 ..0x4FFF, WFQ4 ..0x57FF, WFQ8 ..0x63FF
    r.push_back(reg(11, "cfg_state", 0xC000));
    r.push_back(reg(12, "th_sp", 0xC004, {cfg("th_sp", 14, 15, 0x80)}));
    r.push_back(reg(13, "th_wfq_fq", 0xC008, {cfg("th_fq", 31, 16, 0x100), cfg("th_wfq", 15, 16, 0x100)}));
    r.push_back(reg(14, "th_wfq2_fq2", 0xC00C, {cfg("th_fq2", 31, 16, 0x200), cfg("th_wfq2", 15, 16, 0x200)}));
    r.push_back(reg(15, "th_wfq4_fq4", 0xC010, {cfg("th_fq4", 31, 16, 0x400), cfg("th_wfq4", 15, 16, 0x300)}));
    r.push_back(reg(16, "flow_del_cmd", 0xC014, {cfg("flow_alt_cmd", 18, 1, 1), cfg("flow_alt_ind", 15, 16, 0xFFFF)}));
    r.push_back(reg_array(17, "pp_weight", 0xC100, 64, 4, {cfg("pp_weight", 6, 7, 1)}));
    r.push_back(reg_array(18, "pp_cfg", 0xC200, 64, 4));
    r.push_back(mem(19, "pp_weight_ram", 0x60000, 4, 64));
    r.push_back(mem(20, "pp_cbs_shape_en_ram", 0x60100, 4, 64));
    r.push_back(mem(21, "se_para_tbl", 0x40000, 8, 25600, {cfg("se_link", 30, 15, 0x7FFF)}));
    r.push_back(mem(22, "flowque_para_tbl", 0x48000, 4, 18432, {cfg("flowque_link", 30, 15, 0x7FFF)}));
    r.push_back(mem(23, "se_ins_tbl", 0x50000, 4, 25600));
    r.push_back(mem(24, "flowque_ins_tbl", 0x58000, 4, 18432));

    // NPPU packet receiver: port enables, global words (this test bed's), CPU mask
    r.push_back(reg(426, "port_en_0", 0x830));
    r.push_back(reg(427, "port_en_1", 0x834));
    r.push_back(reg(428, "port_en_2", 0x838));
    r.push_back(reg(429, "port_en_3", 0x83C));
    r.push_back(reg(430, "pktrx_glbal_cfg_0", 0x840));
    r.push_back(reg(431, "pktrx_glbal_cfg_1", 0x844));
    r.push_back(reg(432, "pktrx_glbal_cfg_2", 0x848));
    r.push_back(reg(433, "pktrx_glbal_cfg_3", 0x84C));
    r.push_back(reg(447, "cpu_port_en_mask", 0x9F4));

    // NPPU packet buffer flow-control thresholds, one entry per port
    r.push_back(mem(517, "pbu_fc_idmath_ram", 0, 24, 128));
    r.push_back(mem(518, "pbu_fc_macth_ram", 0, 16, 57));

    // PPU debug
    r.push_back(reg(546, "ppu_debug_en_r", 0x8000C));
    r.push_back(status_reg(550, "ppu_debug_vld", 0x80048, {ro("ppu_debug_vld", 0, 1)}));

    // PPU cluster SDT write registers, m = cluster 0..5
    for (uint32_t k = 0; k < 3; k++) {
        static const char *const name[3] = {"wr_high_data_r_mex", "wr_low_data_r_mex", "addr_r_mex"};
        r.push_back(RowInfo{575 + k, name[k], kRegType, 0x8C000 + 4 * k, 4, 6, 0x8000, 1, 0, false, 575 + k, {}});
    }

    // SE hash configuration
    static const char *const ext_name[4] = {"hash0_ext_cfg_rgt", "hash1_ext_cfg_rgt", "hash2_ext_cfg_rgt",
                                            "hash3_ext_cfg_rgt"};
    static const char *const ext_flag[4] = {"hash0_ext_flag", "hash1_ext_flag", "hash2_ext_flag", "hash3_ext_flag"};
    static const char *const depth_name[4][2] = {{"hash0_tbl30_depth", "hash0_tbl74_depth"},
                                                 {"hash1_tbl30_depth", "hash1_tbl74_depth"},
                                                 {"hash2_tbl30_depth", "hash2_tbl74_depth"},
                                                 {"hash3_tbl30_depth", "hash3_tbl74_depth"}};
    static const char *const depth_field[4][8] = {
        {"hash0_tbl0_depth", "hash0_tbl1_depth", "hash0_tbl2_depth", "hash0_tbl3_depth", "hash0_tbl4_depth",
         "hash0_tbl5_depth", "hash0_tbl6_depth", "hash0_tbl7_depth"},
        {"hash1_tbl0_depth", "hash1_tbl1_depth", "hash1_tbl2_depth", "hash1_tbl3_depth", "hash1_tbl4_depth",
         "hash1_tbl5_depth", "hash1_tbl6_depth", "hash1_tbl7_depth"},
        {"hash2_tbl0_depth", "hash2_tbl1_depth", "hash2_tbl2_depth", "hash2_tbl3_depth", "hash2_tbl4_depth",
         "hash2_tbl5_depth", "hash2_tbl6_depth", "hash2_tbl7_depth"},
        {"hash3_tbl0_depth", "hash3_tbl1_depth", "hash3_tbl2_depth", "hash3_tbl3_depth", "hash3_tbl4_depth",
         "hash3_tbl5_depth", "hash3_tbl6_depth", "hash3_tbl7_depth"},
    };
    for (uint32_t h = 0; h < 4; h++) {
        r.push_back(reg(645 + h, ext_name[h], 0x2800BC + 4 * h, {cfg(ext_flag[h], 0, 1, 1)}));
        for (uint32_t half = 0; half < 2; half++) {
            // table t's depth sits at bits 8 * (t % 4) + 7 .. 8 * (t % 4)
            std::vector<FieldInfo> depths;
            for (uint32_t t = 4 * half + 4; t-- > 4 * half;) {
                depths.push_back(cfg(depth_field[h][t], static_cast<uint16_t>(8 * (t % 4) + 7), 8, 0x12));
            }
            r.push_back(reg(649 + 2 * h + half, depth_name[h][half], 0x2801A4 + 8 * h + 4 * half, depths));
        }
    }
    r.push_back(reg(658, "hash_mono_flag", 0x2801C8));
    r.push_back(reg(659, "hash10_ext_crc_cfg", 0x2801CC,
                    {cfg("hash1_crc_cfg", 31, 16, 0x5555), cfg("hash0_crc_cfg", 15, 16, 0x0000)}));
    r.push_back(reg(660, "hash32_ext_crc_cfg", 0x2801D0,
                    {cfg("hash3_crc_cfg", 31, 16, 0xFFFF), cfg("hash2_crc_cfg", 15, 16, 0xAAAA)}));
    // zblock registers: m = zgroup 0..3, n = zblock 0..7
    static const char *const zblk_name[3] = {"zblock_service_configure", "zblock_hash_zcell_mono",
                                             "zlock_hash_zreg_mono"};
    static const uint32_t zblk_addr[3] = {0x10000, 0x10014, 0x10015};
    for (uint32_t k = 0; k < 3; k++) {
        r.push_back(RowInfo{661 + k, zblk_name[k], kMemType, zblk_addr[k], 64, 4, 16384, 8, 2048, false, 661 + k, {}});
    }

    // SMMU0 CPU indirect access
    static const char *const wdat[4] = {"cpu_ind_wdat0", "cpu_ind_wdat1", "cpu_ind_wdat2", "cpu_ind_wdat3"};
    static const char *const rdat[4] = {"cpu_ind_rdat0", "cpu_ind_rdat1", "cpu_ind_rdat2", "cpu_ind_rdat3"};
    for (uint32_t k = 0; k < 4; k++) {
        r.push_back(reg(665 + k, wdat[k], 0x300004 + 4 * k));
        r.push_back(reg(671 + k, rdat[k], 0x300044 + 4 * k));
    }
    r.push_back(reg(669, "cpu_ind_cmd", 0x300014));
    r.push_back(reg(670, "cpu_ind_rd_done", 0x300040));
    r.push_back(reg(676, "wr_arb_cpu_rdy", 0x30010C, {cfg("wr_arb_cpu_rdy", 0, 1, 1)}));

    // CAR policers, levels A, B, C
    r.push_back(mem(721, "cara_queue_ram0_159_0", 0x14000000, 20, 32768, car_queue_state(kCaraState)));
    r.push_back(mem(722, "cara_profile_ram1_255_0", 0x20040000, 32, 512));
    r.push_back(mem(723, "cara_qovs_ram_ram2", 0x80000, 4, 32768, {cfg("cara_qovs", 1, 2, 2)}));
    r.push_back(mem(724, "look_up_table1", 0xC0000, 4, 32768));
    r.push_back(reg(734, "cara_appoint_qnum_or_sp", 0x2C0009));
    r.push_back(reg(735, "cara_cfgmt_count_mode", 0x2C000A,
                    {cfg("cara_cfgmt_count_overflow_mode", 1, 1, 1), cfg("cara_cfgmt_count_rd_mode", 0, 1, 1)}));
    r.push_back(mem(738, "carb_queue_ram0_159_0", 0x14100000, 20, 4096, car_queue_state(kCarbState)));
    r.push_back(mem(739, "carb_profile_ram1_255_0", 0x20140000, 32, 128));
    r.push_back(mem(740, "carb_qovs_ram_ram2", 0x180000, 4, 4096, {cfg("carb_qovs", 1, 2, 2)}));
    r.push_back(mem(741, "look_up_table2", 0x1C0000, 4, 4096));
    r.push_back(mem(755, "carc_queue_ram0_159_0", 0x14200000, 20, 1024, car_queue_state(kCarcState)));
    r.push_back(mem(756, "carc_profile_ram1_255_0", 0x20240000, 32, 32));
    r.push_back(mem(757, "carc_qovs_ram_ram2", 0x280000, 4, 1024, {cfg("carc_qovs", 1, 2, 2)}));
    r.push_back(mem(771, "carb_random_ram", 0x402D0000, 64, 32));
    r.push_back(mem(772, "carc_random_ram", 0x402E0000, 64, 8));
    r.push_back(reg(785, "pkt_size_offset", 0x30000E));
    r.push_back(reg(787, "max_pkt_size_a", 0x300010));
    r.push_back(reg(788, "max_pkt_size_b", 0x300011));
    r.push_back(reg(789, "max_pkt_size_c", 0x300012));
    r.push_back(reg(790, "car_hierarchy_mode", 0x300013));
    // packet-mode views of the level-A flow and profile entries
    RowInfo pkt_queue = mem(796, "cara_queue_ram0_159_0_pkt", 0x14000000, 20, 32768,
                            {ro("cara_tq_h", 136, 13), ro("cara_tq_l", 123, 32), ro("cara_dc_high", 50, 5),
                             ro("cara_dc_low", 45, 32), ro("cara_tc", 13, 14)});
    pkt_queue.storage = 721;
    r.push_back(pkt_queue);
    RowInfo pkt_profile = mem(797, "cara_profile_ram1_255_0_pkt", 0x20040000, 32, 512);
    pkt_profile.storage = 722;
    r.push_back(pkt_profile);

    // statistics eRAM window: the counter area at row 0x68000, 0xE000 rows deep
    r.push_back(reg(800, "ppu_eram_base_addr", 0x200040, {cfg("ppu_eram_base_addr", 31, 32, 0x68000)}));
    r.push_back(reg(801, "ppu_eram_depth", 0x200044, {cfg("ppu_eram_depth", 31, 32, 0xE000)}));

    // DTB queue block, one per queue (the BAR window's register file)
    static const char *const queue_name[kQueueRegs] = {
        "cfg_queue_dtb_addr_h_0_127", "cfg_queue_dtb_addr_l_0_127", "cfg_queue_dtb_len_0_127",
        "info_queue_buf_space_left_0_127", "cfg_epid_v_func_num_0_127",
    };
    for (uint32_t k = 0; k < kQueueRegs; k++) {
        RowInfo q = reg_array(kRegQueueFirst + k, queue_name[k], kNpWindowBase + 4 * k, kDtbQueues, kQueueStride);
        if (k == kSpaceLeft) {
            q.read_only = true;
            q.fields = {FieldInfo{"info_queue_buf_space_left", 5, 6, kSpaceLeftReset, true}};
        }
        r.push_back(q);
    }

    // PBU PFC ready time
    r.push_back(reg(1719, "cfg_pfc_rdy_high_time", 0x2F28));
    r.push_back(reg(1720, "cfg_pfc_rdy_low_time", 0x2F2C));

    // DTB configuration: finish events, debug mode, AXI last operation, state
    static const char *const event_name[4] = {"cfg_finish_int_event0", "cfg_finish_int_event1",
                                              "cfg_finish_int_event2", "cfg_finish_int_event3"};
    for (uint32_t k = 0; k < 4; k++) {
        r.push_back(reg(4140 + k, event_name[k], 0x3000000 + 4 * k));
    }
    r.push_back(reg(4156, "cfg_dtb_debug_mode_en", 0x3000180));
    static const char *const axi_name[5][6] = {
        {"info_axi_last_rd_table_addr_high", "info_axi_last_rd_table_addr_low", "info_axi_last_rd_table_len",
         "info_axi_last_rd_table_user", "info_axi_last_rd_table_onload_cnt", "cnt_axi_rd_table_resp_err"},
        {"info_axi_last_rd_pd_addr_high", "info_axi_last_rd_pd_addr_low", "info_axi_last_rd_pd_len",
         "info_axi_last_rd_pd_user", "info_axi_last_rd_pd_onload_cnt", "cnt_axi_rd_pd_resp_err"},
        {"info_axi_last_wr_ctrl_addr_high", "info_axi_last_wr_ctrl_addr_low", "info_axi_last_wr_ctrl_len",
         "info_axi_last_wr_ctrl_user", "info_axi_last_wr_ctrl_onload_cnt", "cnt_axi_wr_ctrl_resp_err"},
        {"info_axi_last_wr_ddr_addr_high", "info_axi_last_wr_ddr_addr_low", "info_axi_last_wr_ddr_len",
         "info_axi_last_wr_ddr_user", "info_axi_last_wr_ddr_onload_cnt", "cnt_axi_wr_ddr_resp_err"},
        {"info_axi_last_wr_fin_addr_high", "info_axi_last_wr_fin_addr_low", "info_axi_last_wr_fin_len",
         "info_axi_last_wr_fin_user", "info_axi_last_wr_fin_onload_cnt", "cnt_axi_wr_fin_resp_err"},
    };
    static const uint32_t family[5] = {0x3000184, 0x30001A0, 0x30001B8, 0x30001D0, 0x30001E8};
    for (uint32_t c = 0; c < 5; c++) {
        for (uint32_t k = 0; k < 6; k++) {
            r.push_back(status_reg(4157 + 6 * c + k, axi_name[c][k], family[c] + 4 * k));
        }
    }
    // state machines read their idle value at power-up
    static const char *const state_name[5] = {"info_wr_ctrl_state", "info_rd_table_state", "info_rd_pd_state",
                                              "info_dump_cmd_state", "info_wr_ddr_state"};
    static const uint32_t idle[5] = {0x5, 0x80004, 0x20020, 0x2A, 0x1};
    for (uint32_t k = 0; k < 5; k++) {
        r.push_back(status_reg(4205 + k, state_name[k], 0x3000248 + 4 * k,
                               {FieldInfo{state_name[k], 31, 32, idle[k], true}}));
    }

    std::sort(r.begin(), r.end(), [](const RowInfo &a, const RowInfo &b) { return a.reg_no < b.reg_no; });
    return r;
}

} // namespace

std::vector<uint32_t> RowInfo::reset_image() const
{
    std::vector<uint32_t> img(width / 4, 0);
    for (const FieldInfo &f : fields) {
        set_bits(img, f.msb, f.len, f.reset);
    }
    return img;
}

std::vector<uint32_t> RowInfo::ro_mask() const
{
    std::vector<uint32_t> mask(width / 4, 0);
    for (const FieldInfo &f : fields) {
        if (f.ro) {
            set_bits(mask, f.msb, f.len, 0xFFFFFFFFu);
        }
    }
    return mask;
}

const std::vector<RowInfo> &reg_map()
{
    static const std::vector<RowInfo> rows = build_map();
    return rows;
}

const RowInfo *row_info(uint32_t reg_no)
{
    const std::vector<RowInfo> &rows = reg_map();
    auto it = std::lower_bound(rows.begin(), rows.end(), reg_no,
                               [](const RowInfo &a, uint32_t n) { return a.reg_no < n; });
    return (it != rows.end() && it->reg_no == reg_no) ? &*it : nullptr;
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
