// DTB queue registers (817..821 through the BAR), the configuration block
// through the firmware, and the diagnostics printed after a time-out.
#include <cstdio>

#include "dtb_test_util.h"

namespace {

using namespace dtb_test;
using np_emu::EventKind;

// A kick writes three registers of the queue: high address, low address, then length. cmd_vld is
// never part of the length word. In the second case, cmd_type and int_en add 0x60000000 above the
// count 0x3FF.
TEST_F(DtbDev, KickWritesHighLowThenLength)
{
    struct Case {
        const char *desc;
        uint32_t queue;
        DPP_DTB_QUEUE_ITEM_INFO_T info;
        uint32_t want_h, want_l, want_len;   // register values as written
    } cases[] = {
        {"down, 1 unit", 5, {1, 0, 0, 1, 0x12345678, 0x0A5}, 0x0A5, 0x12345678, 0x00000001},
        {"up with interrupt, 1023 units", 6, {1, 1, 1, 1023, 0x0000FFF1, 0}, 0, 0x0000FFF1, 0x600003FF},
        {"last queue, cmd_vld not written", 127, {0, 0, 0, 0x20, 1, 0x0FFFFFFF}, 0x0FFFFFFF, 1, 0x20},
    };
    for (const auto &c : cases) {
        bed().clear_events();
        DPP_DTB_QUEUE_ITEM_INFO_T info = c.info;
        ASSERT_EQ(dpp_dtb_queue_item_info_set(&dev(), c.queue, &info), DPP_OK) << c.desc;
        auto w = writes();
        ASSERT_EQ(w.size(), 3u) << c.desc;
        EXPECT_EQ(w[0].addr, reg_off(c.queue, 0)) << c.desc;
        EXPECT_EQ(w[0].value, c.want_h) << c.desc;
        EXPECT_EQ(w[1].addr, reg_off(c.queue, 1)) << c.desc;
        EXPECT_EQ(w[1].value, c.want_l) << c.desc;
        EXPECT_EQ(w[2].addr, reg_off(c.queue, 2)) << c.desc << ": the length goes last";
        EXPECT_EQ(w[2].value, c.want_len) << c.desc;
        // A kick goes only through the BAR, with no firmware message.
        EXPECT_TRUE(bed().agent_messages().empty()) << c.desc;
    }
}

// Each case breaks one field. Queue 128 is one past the last queue.
TEST_F(DtbDev, KickArgumentChecksTouchNothing)
{
    struct Case {
        const char *desc;
        uint32_t queue;
        DPP_DTB_QUEUE_ITEM_INFO_T info;
        DPP_STATUS want;
    } cases[] = {
        {"length 0", 0, {1, 0, 0, 0, 0, 0}, VEXA_RC_VALUE_INVALID},
        {"length 1024", 0, {1, 0, 0, 1024, 0, 0}, VEXA_RC_VALUE_INVALID},
        {"cmd_vld 2", 0, {2, 0, 0, 1, 0, 0}, VEXA_RC_VALUE_INVALID},
        {"cmd_type 2", 0, {1, 2, 0, 1, 0, 0}, VEXA_RC_VALUE_INVALID},
        {"int_en 2", 0, {1, 0, 2, 1, 0, 0}, VEXA_RC_VALUE_INVALID},
        {"queue 128", 128, {1, 0, 0, 1, 0, 0}, VEXA_RC_VALUE_INVALID},
    };
    for (const auto &c : cases) {
        DPP_DTB_QUEUE_ITEM_INFO_T info = c.info;
        EXPECT_EQ(dpp_dtb_queue_item_info_set(&dev(), c.queue, &info), c.want) << c.desc;
    }
    EXPECT_EQ(dpp_dtb_queue_item_info_set(&dev(), 0, nullptr), VEXA_RC_POINT_NULL);
    DPP_DTB_QUEUE_ITEM_INFO_T ok{1, 0, 0, 1, 0, 0};
    EXPECT_EQ(dpp_dtb_queue_item_info_set(nullptr, 0, &ok), VEXA_RC_POINT_NULL);
    DPP_DEV_T bad = dev();
    bad.device_id = 2;
    // device_id 2 is refused like a bad field.
    EXPECT_EQ(dpp_dtb_queue_item_info_set(&bad, 0, &ok), VEXA_RC_VALUE_INVALID);
    // None of the refused calls wrote a register or sent a message.
    EXPECT_TRUE(writes().empty());
    EXPECT_TRUE(bed().agent_messages().empty());
}

TEST_F(DtbDev, FreeCountAndFunctionBinding)
{
    uint32_t n = 0;
    ASSERT_EQ(dpp_dtb_queue_unused_item_num_get(&dev(), 9, &n), DPP_OK);
    EXPECT_EQ(n, 32u) << "reset value";
    // Forces queue 9's free-count register to 0x1E, which the getter returns as 30.
    bed().force_dtb_free_count(0, 9, 0x1E);
    ASSERT_EQ(dpp_dtb_queue_unused_item_num_get(&dev(), 9, &n), DPP_OK);
    EXPECT_EQ(n, 30u);
    bed().force_dtb_free_count(0, 9, -1);

    // 821: seven fields in register order
    DPP_DTB_QUEUE_VM_INFO_T vm{1, 1, 5, 0xAB, 0x0A, 1, 0};
    bed().clear_events();
    ASSERT_EQ(dpp_dtb_queue_vm_info_set(&dev(), 9, &vm), DPP_OK);
    auto w = writes();
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].addr, reg_off(9, 4));
    EXPECT_EQ(w[0].value, 0xC5AB0A20u);
    DPP_DTB_QUEUE_VM_INFO_T back{};
    // The getter unpacks the same word back into the seven fields.
    ASSERT_EQ(dpp_dtb_queue_vm_info_get(&dev(), 9, &back), DPP_OK);
    EXPECT_EQ(std::vector<uint32_t>({back.dbi_en, back.queue_en, back.epid, back.vfunc_num, back.vector,
                                     back.func_num, back.vfunc_active}),
              std::vector<uint32_t>({1, 1, 5, 0xAB, 0x0A, 1, 0}));
}

TEST_F(DtbDev, EnableIsReadModifyWriteOfOneBit)
{
    // INFO level so the success lines are printed.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    // Queue registers are 0x20 bytes apart, and +0x10 is queue 3's fifth register, the one
    // reg_off(3, 4) names.
    bed().set_np_bar_reg(0, kNp + 0x20 * 3 + 0x10, 0x85AB0A21);   // dbi_en, epid 5, ..., queue_en 0
    struct Case {
        const char *desc;
        uint32_t enable;
        uint32_t want_reg;
        const char *set_line;
        const char *get_line;
    } cases[] = {
        {"enable", 1, 0xC5AB0A21, "dtb queue [3] enable_set [1] success.\n",
         "dpp_dtb_queue_enable_get queue 3 enable: 1 success.\n"},
        {"disable", 0, 0x85AB0A21, "dtb queue [3] enable_set [0] success.\n",
         "dpp_dtb_queue_enable_get queue 3 enable: 0 success.\n"},
    };
    for (const auto &c : cases) {
        vxp_user_log_clear();
        // Only 0x40000000 changes, 0x85… becoming 0xC5… and back, and every other field is kept.
        ASSERT_EQ(dpp_dtb_queue_enable_set(&dev(), 3, c.enable), DPP_OK) << c.desc;
        EXPECT_EQ(bed().np_bar_reg(0, kNp + 0x20 * 3 + 0x10), c.want_reg) << c.desc;
        uint32_t en = 7;
        ASSERT_EQ(dpp_dtb_queue_enable_get(&dev(), 3, &en), DPP_OK) << c.desc;
        EXPECT_EQ(en, c.enable) << c.desc;
        EXPECT_EQ(log_count(c.set_line), 1u) << c.desc;
        EXPECT_EQ(log_count(c.get_line), 1u) << c.desc;
    }
    // Only 0 and 1 are accepted.
    EXPECT_EQ(dpp_dtb_queue_enable_set(&dev(), 3, 2), VEXA_RC_VALUE_INVALID);
}

// The event word is read, the queue's bit replaced, and the whole word
// written back.  The registers are write-1-to-clear, so writing back the
// other queues' pending bits clears them too: the sequence's known hazard.
TEST_F(DtbDev, FinishEventReadModifyWrite)
{
    struct Case {
        const char *desc;
        uint32_t queue;
        // Queue q's bit is bit q % 32 of register 4140 + q / 32, at address 0x3000000 + 4 × (q /
        // 32). Queue 37 is register 1, bit 5 (0x20). Its pending 0x120 also holds queue 40's bit
        // 0x100. Writing 0x120 back clears both. Value 0 writes 0x100, which clears queue 40 and
        // leaves 0x020.
        uint32_t value;          // 1: the clear operation
        uint32_t reg_no, addr;   // event register of the queue
        uint32_t pending;        // bits pending before
        uint32_t written;        // word the module writes
        uint32_t after;          // what the register then holds
    } cases[] = {
        {"queue 37 is register 1 bit 5; queue 40's bit goes too", 37, 1, 4141, 0x3000004, 0x120, 0x120, 0},
        {"value 0 writes the other bits back", 37, 0, 4141, 0x3000004, 0x120, 0x100, 0x020},
        {"queue 0 on register 0", 0, 1, 4140, 0x3000000, 0x80000000, 0x80000001, 0},
        {"queue 127 on register 3", 127, 1, 4143, 0x300000C, 0x80000000, 0x80000000, 0},
    };
    for (const auto &c : cases) {
        bed().set_agent_reg(0, c.reg_no, c.addr, {c.pending});
        bed().clear_agent_messages();
        if (c.value == 1) {
            ASSERT_EQ(dpp_dtb_finish_interrupt_event_state_clr(&dev(), c.queue), DPP_OK) << c.desc;
        } else {
            ASSERT_EQ(dpp_dtb_finish_interrupt_event_state_set(&dev(), c.queue, 0), DPP_OK) << c.desc;
        }
        auto msgs = bed().agent_messages();
        ASSERT_EQ(msgs.size(), 2u) << c.desc;
        // body[3] is 1 for a read and 0 for a write. The register number is at byte 4, the address
        // at 8 and the value at 16, little-endian.
        EXPECT_EQ(msgs[0].body[3], 1) << c.desc << ": read first";
        EXPECT_EQ(le32(msgs[0].body, 4), c.reg_no) << c.desc;
        EXPECT_EQ(msgs[1].body[3], 0) << c.desc << ": then the write";
        EXPECT_EQ(le32(msgs[1].body, 4), c.reg_no) << c.desc;
        EXPECT_EQ(le32(msgs[1].body, 8), c.addr) << c.desc;
        EXPECT_EQ(le32(msgs[1].body, 16), c.written) << c.desc;
        EXPECT_EQ(bed().agent_reg(0, c.reg_no, c.addr), std::vector<uint32_t>{c.after}) << c.desc;
    }
    // Only 0 and 1 are accepted.
    EXPECT_EQ(dpp_dtb_finish_interrupt_event_state_set(&dev(), 1, 2), VEXA_RC_VALUE_INVALID);
}

TEST_F(DtbDev, FinishEventReadFailureWritesNothing)
{
    // Fails the read of register 4140, where queue 2's bit lives.
    bed().add_agent_fault({0, 1, 4140, 0, 1, np_emu::AgentFault::Effect::force_result, 1});
    EXPECT_NE(dpp_dtb_finish_interrupt_event_state_clr(&dev(), 2), DPP_OK);
    auto msgs = bed().agent_messages();
    ASSERT_EQ(msgs.size(), 1u);
    // After the failed read, no write follows.
    EXPECT_EQ(msgs[0].body[3], 1) << "only the read went out";
}

TEST_F(DtbDev, DebugModeTest)
{
    struct Case {
        uint32_t value;
        DPP_STATUS want;
    } cases[] = {{0x5A, 1}, {0x5B, 0}, {0, 0}, {0x015A, 0}};
    for (const auto &c : cases) {
        bed().set_agent_reg(0, 4156, 0x3000180, {c.value});
        uint32_t v = 0;
        ASSERT_EQ(dpp_dtb_debug_mode_get(&dev(), &v), DPP_OK);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(dpp_dtb_mode_is_debug(&dev()), c.want) << std::hex << c.value;
    }
    // a failed read answers with the read's status (which the caller
    // cannot tell from "debug" when that status is 1)
    bed().add_agent_fault({0, 1, 4156, 0, 2, np_emu::AgentFault::Effect::force_result, 1});
    uint32_t v = 0;
    DPP_STATUS rc_get = dpp_dtb_debug_mode_get(&dev(), &v);
    EXPECT_NE(rc_get, DPP_OK);
    // The debug check passes the failed read's status through unchanged.
    EXPECT_EQ(dpp_dtb_mode_is_debug(&dev()), rc_get);
}

// Each family has six registers at consecutive numbers, 4 bytes apart.
TEST_F(DtbDev, AxiLastOperationFamilies)
{
    struct Case {
        const char *desc;
        uint32_t first_reg, first_addr;
        DPP_STATUS (*get)(DPP_DEV_T *, uint32_t *, uint32_t *, uint32_t *, void *, uint32_t *);
        DPP_STATUS (*err)(DPP_DEV_T *, uint32_t *);
    } cases[] = {
        {"rd_table", 4157, 0x3000184,
         [](DPP_DEV_T *d, uint32_t *h, uint32_t *l, uint32_t *n, void *u, uint32_t *o) {
             return dpp_dtb_axi_last_rd_table_info_get(d, h, l, n,
                                                       static_cast<DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T *>(u), o);
         },
         dpp_dtb_axi_rd_table_resp_err_cnt_get},
        {"rd_pd", 4163, 0x30001A0,
         [](DPP_DEV_T *d, uint32_t *h, uint32_t *l, uint32_t *n, void *u, uint32_t *o) {
             return dpp_dtb_axi_last_rd_pd_info_get(d, h, l, n,
                                                    static_cast<DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_USER_T *>(u), o);
         },
         dpp_dtb_axi_rd_pd_resp_err_cnt_get},
        {"wr_ctrl", 4169, 0x30001B8,
         [](DPP_DEV_T *d, uint32_t *h, uint32_t *l, uint32_t *n, void *u, uint32_t *o) {
             return dpp_dtb_axi_last_wr_ctrl_info_get(d, h, l, n,
                                                      static_cast<DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_CTRL_USER_T *>(u), o);
         },
         dpp_dtb_axi_wr_ctrl_resp_err_cnt_get},
        {"wr_ddr", 4175, 0x30001D0,
         [](DPP_DEV_T *d, uint32_t *h, uint32_t *l, uint32_t *n, void *u, uint32_t *o) {
             return dpp_dtb_axi_last_wr_ddr_info_get(d, h, l, n,
                                                     static_cast<DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_DDR_USER_T *>(u), o);
         },
         dpp_dtb_axi_wr_ddr_resp_err_cnt_get},
        {"wr_fin", 4181, 0x30001E8,
         [](DPP_DEV_T *d, uint32_t *h, uint32_t *l, uint32_t *n, void *u, uint32_t *o) {
             return dpp_dtb_axi_last_wr_fin_info_get(d, h, l, n,
                                                     static_cast<DPP_DTB_DTB_CFG_INFO_AXI_LAST_WR_FIN_USER_T *>(u), o);
         },
         dpp_dtb_axi_wr_fin_resp_err_cnt_get},
    };
    for (const auto &c : cases) {
        // address high, low, length, user, outstanding, errors at consecutive addresses
        const uint32_t image[6] = {0xA5, 0x00400010, 0x40, 0x8B230061, 0x3, 0x7};
        for (uint32_t k = 0; k < 6; k++) {
            // Same image for every family, so one set of expectations fits all five.
            bed().set_agent_reg(0, c.first_reg + k, c.first_addr + 4 * k, {image[k]});
        }
        bed().clear_agent_messages();
        uint32_t h = 0, l = 0, n = 0, o = 0, err = 0;
        uint32_t user[5] = {};
        ASSERT_EQ(c.get(&dev(), &h, &l, &n, user, &o), DPP_OK) << c.desc;
        EXPECT_EQ(h, 0xA5u) << c.desc;
        EXPECT_EQ(l, 0x00400010u) << c.desc;
        EXPECT_EQ(n, 0x40u) << c.desc;
        // User word 0x8B230061 splits into user_en 1, epid 0xB, vfunc_num 0x23, func_num 3 and
        // vfunc_active 1.
        EXPECT_EQ(std::vector<uint32_t>(user, user + 5), std::vector<uint32_t>({1, 0xB, 0x23, 3, 1})) << c.desc;
        auto msgs = bed().agent_messages();
        // Five reads, in register order from the family's first register.
        ASSERT_EQ(msgs.size(), 5u) << c.desc;
        for (uint32_t k = 0; k < 5; k++) {
            EXPECT_EQ(le32(msgs[k].body, 4), c.first_reg + k) << c.desc << ": reads in address order";
        }
        // The error counter is the sixth register, 7 in the image.
        ASSERT_EQ(c.err(&dev(), &err), DPP_OK) << c.desc;
        EXPECT_EQ(err, 7u) << c.desc;
        // A null user block or a null outstanding pointer is refused.
        EXPECT_EQ(c.get(&dev(), &h, &l, &n, nullptr, &o), VEXA_RC_POINT_NULL) << c.desc;
        EXPECT_EQ(c.get(&dev(), &h, &l, &n, user, nullptr), VEXA_RC_POINT_NULL) << c.desc;
        EXPECT_EQ(c.err(&dev(), nullptr), VEXA_RC_POINT_NULL) << c.desc;
    }
    // the outstanding count is the engine's own: pending jobs, here none
    uint32_t h = 0, l = 0, n = 0, o = 9;
    DPP_DTB_DTB_CFG_INFO_AXI_LAST_RD_TABLE_USER_T u{};
    // Register 4161, the fifth of the rd_table family, is cleared here.
    bed().set_agent_reg(0, 4161, 0x3000194, {0});
    ASSERT_EQ(dpp_dtb_axi_last_rd_table_info_get(&dev(), &h, &l, &n, &u, &o), DPP_OK);
    EXPECT_EQ(o, 0u);
}

TEST_F(DtbDev, StateRegistersReadInTheirOrder)
{
    uint32_t v[5] = {};
    ASSERT_EQ(dpp_dtb_state_info_get(&dev(), &v[0], &v[1], &v[2], &v[3], &v[4]), DPP_OK);
    EXPECT_EQ(std::vector<uint32_t>(v, v + 5), std::vector<uint32_t>({0x5, 0x80004, 0x20020, 0x1, 0x2A}))
        << "idle values: wr_ctrl, rd_table, rd_pd, wr_ddr, dump_cmd";
    std::vector<uint32_t> order;
    for (const auto &m : bed().agent_messages()) {
        order.push_back(le32(m.body, 4));
    }
    // wr_ddr (4209) is read before dump_cmd (4208), matching the output order: wr_ctrl, rd_table,
    // rd_pd, wr_ddr, dump_cmd.
    EXPECT_EQ(order, std::vector<uint32_t>({4205, 4206, 4207, 4209, 4208}));
    EXPECT_EQ(dpp_dtb_state_info_get(&dev(), &v[0], &v[1], nullptr, &v[3], &v[4]), VEXA_RC_POINT_NULL);
}

// Non-idle state registers show CURRENT beside CORRECT.
TEST_F(DtbDev, ChannelStatePrint)
{
    // Two registers are made non-idle: wr_ctrl 7 instead of 5 and rd_pd 0x20021 instead of
    // 0x20020.
    bed().set_agent_reg(0, 4205, 0x3000248, {0x7});
    bed().set_agent_reg(0, 4207, 0x3000250, {0x20021});
    ASSERT_EQ(diag_dpp_dtb_channels_state_info_prt(&dev()), DPP_OK);
    const char *lines[] = {
        "\n-------------- DTB CHANNEL STATE INFO  ----------------- \n",
        "----- REG ------------------- CURRENT  ------- CORRECT ----- \n",
        "info_wr_ctrl_state           0x00000007       0x00000005 \n",
        "info_rd_table_state          0x00080004       0x00080004 \n",
        "info_rd_pd_state             0x00020021       0x00020020 \n",
        "info_wr_ddr_state            0x00000001       0x00000001 \n",
        "info_dump_cmd_state          0x0000002a       0x0000002a \n",
    };
    // Each line must appear after the previous match. On a miss, at stays put so the lines after
    // it are still checked in order.
    long at = 0;
    for (const char *line : lines) {
        long i = log_index(line, at);
        EXPECT_GE(i, at) << line;
        at = i < 0 ? at : i + 1;
    }
}

TEST_F(DtbDev, AxiPrintsAndTheirOrder)
{
    // rd_table's high address and user word, plus wr_ctrl's error counter (4169 + 5 = 4174) set to
    // 2.
    bed().set_agent_reg(0, 4157, 0x3000184, {0xA5});
    bed().set_agent_reg(0, 4160, 0x3000190, {0x8B230061});
    bed().set_agent_reg(0, 4174, 0x30001CC, {0x2});
    ASSERT_EQ(diag_dpp_dtb_axi_last_operate_info_prt(&dev()), DPP_OK);
    ASSERT_EQ(diag_dpp_dtb_channels_axi_resp_err_cnt_prt(&dev()), DPP_OK);
    // Mirrors the print format: name left-aligned in 50 columns, value right-aligned in 18.
    auto cnt = [](const char *name, const char *val) {
        char buf[128];
        std::snprintf(buf, sizeof(buf), "%-50s  : %18s\n", name, val);
        return std::string(buf);
    };
    std::vector<std::string> seq = {
        "\n------------------ DTB DOWN TABLE LAST INFO ------------------\n",
        "**********axim last read table info***********\n",
        cnt("info_axi_last_rd_table_addr_high", "0x000000a5"),
        cnt("info_axi_last_rd_table_addr_low", "0x00000000"),
        cnt("info_axi_last_rd_table_len", "0x00000000"),
        cnt("info_axi_last_rd_table_user_en", "0x00000001"),
        cnt("info_axi_last_rd_table_epid", "0x0000000b"),
        cnt("info_axi_last_rd_table_vfunc_num", "0x00000023"),
        cnt("info_axi_last_rd_table_func_num", "0x00000003"),
        cnt("info_axi_last_rd_table_vfunc_active", "0x00000001"),
        cnt("info_axi_last_rd_table_onload_cnt", "0x00000000"),
        "**********axim last write ctrl info***********\n",
        cnt("info_axi_last_wr_ctrl_onload_cnt", "0x00000000"),
        "\n------------------ DTB DUMP TABLE LAST INFO ------------------\n",
        "**********axim last read pd info***********\n",
        cnt("info_axi_last_rd_pd_vfunc_active", "0x00000000"),
        "**********axim last write ddr info***********\n",
        cnt("info_axi_last_wr_ddr_addr_high", "0x00000000"),
        "**********axim last write final info***********\n",
        cnt("info_axi_last_wr_fin_onload_cnt", "0x00000000"),
        "\n --------------- DTB CHANNEL ERR STAT INFO --------------- \n",
        "********** dtb down table err cnt **********\n",
        cnt("cnt_axi_rd_table_resp_err", "0x00000000"),
        cnt("cnt_axi_wr_ctrl_resp_err", "0x00000002"),
        "********** dtb dump table err cnt **********\n",
        cnt("cnt_axi_rd_pd_resp_err", "0x00000000"),
        cnt("cnt_axi_wr_ddr_resp_err", "0x00000000"),
        cnt("cnt_axi_wr_fin_resp_err", "0x00000000"),
    };
    long at = 0;
    for (const auto &line : seq) {
        long i = log_index(line, at);
        EXPECT_GE(i, at) << line;
        at = i < 0 ? at : i + 1;
    }
}

TEST_F(DtbDev, DiagnosticStopsAtTheFirstFailingRead)
{
    // The second state read fails. Nothing is printed, not even the header, so all five reads come
    // before any output.
    bed().add_agent_fault({0, 1, 4206, 0, 1, np_emu::AgentFault::Effect::force_result, 1});
    EXPECT_NE(diag_dpp_dtb_channels_state_info_prt(&dev()), DPP_OK);
    EXPECT_EQ(log_count("DTB CHANNEL STATE INFO"), 0u);
    std::vector<uint32_t> order;
    for (const auto &m : bed().agent_messages()) {
        order.push_back(le32(m.body, 4));
    }
    // The reads stop at the failing one.
    EXPECT_EQ(order, std::vector<uint32_t>({4205, 4206}));

    bed().clear_agent_messages();
    // Fails rd_pd's error counter (4163 + 5). The down-table counts print before it, so the reads
    // and prints interleave and output stops at the failure.
    bed().add_agent_fault({0, 1, 4168, 0, 1, np_emu::AgentFault::Effect::force_result, 1});
    EXPECT_NE(diag_dpp_dtb_channels_axi_resp_err_cnt_prt(&dev()), DPP_OK);
    EXPECT_EQ(log_count("cnt_axi_rd_pd_resp_err"), 0u);
    EXPECT_EQ(log_count("cnt_axi_wr_ctrl_resp_err"), 1u) << "lines before the failure are printed";
}

} // namespace
