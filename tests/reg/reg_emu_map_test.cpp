// The driver's register catalogue against the test bed()'s register map: the
// same rows at the same places, the same power-up values, and the bits the
// hardware owns; then what the map does to the driver's accesses.
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "np_emu_internal.h"
#include "reg_test_util.h"

namespace {

using reg_test::RegTest;

// An image of `words` 32-bit words, word 0 most significant, with value
// placed at bits msb .. msb - len + 1 counted from bit 0 of the last word.
void place(std::vector<uint32_t> &img, uint32_t msb, uint32_t len, uint32_t value)
{
    // Walks the len low bits of value and ORs each set bit into the image, so bits above len are
    // dropped and bits already set stay set. Bit i lands at absolute bit msb + 1 - len + i, in
    // word size - 1 - bit / 32, because the last word holds bits 0..31. In a 5-word image, msb 147
    // len 1 sets bit 19 of word 0.
    for (uint32_t i = 0; i < len; i++) {
        if ((value >> i) & 1) {
            uint32_t bit = msb + 1 - len + i;
            img[img.size() - 1 - bit / 32] |= 1u << (bit % 32);
        }
    }
}

std::vector<uint32_t> catalogue_defaults(const DPP_REG_T &r)
{
    // The image is width / 4 words, all zero, with each field's default ORed in at its place, so
    // bits outside every field stay zero.
    std::vector<uint32_t> img(r.width / 4, 0);
    for (uint32_t k = 0; k < r.field_num; k++) {
        place(img, r.p_fields[k].msb_pos, r.p_fields[k].len, r.p_fields[k].default_value);
    }
    return img;
}

// Linear search by name over the row's fields, returning nullptr when no field has that name.
const DPP_FIELD_T *catalogue_field(const DPP_REG_T &r, const std::string &name)
{
    for (uint32_t k = 0; k < r.field_num; k++) {
        if (name == r.p_fields[k].p_name) {
            return &r.p_fields[k];
        }
    }
    return nullptr;
}

// Fields flagged STATUS or CNT are taken as the bits the hardware owns; any other flag counts as
// configuration.
bool hardware_kind(const DPP_FIELD_T &f)
{
    return f.flags == DPP_FIELD_FLAG_STATUS || f.flags == DPP_FIELD_FLAG_CNT;
}

// For each row in the bed()'s map, the catalogue must have the same name, place, width and flags.
// The driver's first and last element addresses must fall inside the row and one step past the
// last must not. Its power-up image must be exactly the catalogue's defaults, and any field the
// bed() treats as read-only must be a status or count field. Then every catalogue row must be
// found in the map.
TEST(RegEmuMap, EveryMappedRowMatchesTheCatalogue)
{
    const auto &map = np_emu::reg_map();
    ASSERT_FALSE(map.empty());
    for (const np_emu::RowInfo &e : map) {
        std::string desc = std::to_string(e.reg_no) + " " + e.name;
        const DPP_REG_T *r = dpp_reg_info_get(e.reg_no);
        ASSERT_NE(r, nullptr) << desc << ": mapped by the test bed(), absent from the catalogue";
        EXPECT_STREQ(r->reg_name, e.name) << desc;
        EXPECT_EQ(r->addr, e.addr) << desc;
        EXPECT_EQ(r->width, e.width) << desc;
        EXPECT_EQ(static_cast<int>(r->flags), e.subtype) << desc;
        // shape: the map counts a missing dimension as one element, step 0
        EXPECT_EQ(r->array_type == DPP_REG_BIN_ARRAY ? r->m_size : 1u, e.m_size) << desc;
        EXPECT_EQ(r->array_type == DPP_REG_NUL_ARRAY ? 1u : r->n_size, e.n_size) << desc;
        EXPECT_EQ(r->m_step, e.m_step) << desc;
        EXPECT_EQ(r->n_step, e.n_step) << desc;
        // the driver's first and last elements are the bed()'s, one past is not
        uint32_t m_last = e.m_size - 1, n_last = e.n_size - 1;
        EXPECT_TRUE(np_emu::row_element(e, dpp_reg_get_reg_addr(e.reg_no, 0, 0))) << desc;
        EXPECT_TRUE(np_emu::row_element(e, dpp_reg_get_reg_addr(e.reg_no, m_last, n_last))) << desc;
        // A row without an n dimension has n_step 0, and adding 0 would land on the last element
        // again, so the one-past check is skipped there.
        if (e.n_step != 0) {
            EXPECT_FALSE(np_emu::row_element(e, dpp_reg_get_reg_addr(e.reg_no, m_last, n_last) + e.n_step)) << desc;
        }

        // power-up image: every catalogue default and nothing else
        EXPECT_EQ(e.reset_image(), catalogue_defaults(*r)) << desc;
        for (const np_emu::FieldInfo &f : e.fields) {
            const DPP_FIELD_T *cf = catalogue_field(*r, f.name);
            ASSERT_NE(cf, nullptr) << desc << " field " << f.name;
            EXPECT_EQ(cf->msb_pos, f.msb) << desc << " " << f.name;
            EXPECT_EQ(cf->len, f.len) << desc << " " << f.name;
            // Only one direction is required: a field the bed() lets software write may still be a
            // status or count field in the catalogue.
            if (f.ro) {
                EXPECT_TRUE(hardware_kind(*cf)) << desc << " " << f.name << ": read-only in the bed(), "
                                                << "configuration in the catalogue";
            }
        }
        // A row that is read-only as a whole in the bed() may contain no configuration field at
        // all.
        if (e.read_only) {
            for (uint32_t k = 0; k < r->field_num; k++) {
                EXPECT_TRUE(hardware_kind(r->p_fields[k])) << desc << " " << r->p_fields[k].p_name;
            }
        }

        // a view shares the entries of a row of the same place and shape
        const np_emu::RowInfo *s = np_emu::row_info(e.storage);
        ASSERT_NE(s, nullptr) << desc;
        EXPECT_EQ(s->storage, s->reg_no) << desc;
        EXPECT_EQ(s->addr, e.addr) << desc;
        EXPECT_EQ(s->width, e.width) << desc;
        EXPECT_EQ(s->n_size, e.n_size) << desc;
    }

    // and every catalogue row has its place in the bed()
    for (uint32_t i = 0; i < g_dpp_reg_info_num; i++) {
        EXPECT_NE(np_emu::row_info(g_dpp_reg_info[i].reg_no), nullptr)
            << g_dpp_reg_info[i].reg_no << " " << g_dpp_reg_info[i].reg_name << ": not in the test bed()'s map";
    }
}

// Rows 796 and 797 are packet-mode views stored in rows 721 and 722; those byte-mode rows and row
// 738 are their own storage.
TEST(RegEmuMap, PacketModeViewsShareTheByteModeEntries)
{
    struct Case {
        uint32_t view, storage;
    } cases[] = {{796, 721}, {797, 722}, {721, 721}, {722, 722}, {738, 738}};
    for (const auto &c : cases) {
        const np_emu::RowInfo *e = np_emu::row_info(c.view);
        ASSERT_NE(e, nullptr) << c.view;
        EXPECT_EQ(e->storage, c.storage) << c.view;
    }
}

// dpp_reg_read fills one word per field, in catalogue order. Each output word starts as
// 0xEEEEEEEE, so a word the read leaves unset fails the comparison. For example, {0x5555, 0} for
// the hash 1/0 crc register is hash1_crc_cfg followed by hash0_crc_cfg.
TEST_F(RegTest, PowerUpValuesReadThroughTheDriver)
{
    struct Case {
        const char *desc;
        uint32_t reg_no, m, n;
        std::vector<uint32_t> record;
    } cases[] = {
        {"block size 256", ETM_CFGMT_CFGMT_BLKSIZEr, 0, 0, {1}},
        {"credit value", ETM_QMU_QCFG_QSCH_CREDIT_VALUEr, 0, 0, {0x8FC}},
        {"system tail drop", ETM_CGAVD_SYS_TD_THr, 0, 0, {0x1FF00}},
        {"port 63 tail drop", ETM_CGAVD_PP_TD_THr, 0, 63, {0x400}},
        {"flow 9215 tail drop", ETM_CGAVD_FLOW_TD_THr, 0, 9215, {0}},
        {"SP threshold", ETM_CRDT_TH_SPr, 0, 0, {0x80}},
        {"FQ / WFQ thresholds", ETM_CRDT_TH_WFQ_FQr, 0, 0, {0x100, 0x100}},
        {"FQ2 / WFQ2 thresholds", ETM_CRDT_TH_WFQ2_FQ2r, 0, 0, {0x200, 0x200}},
        {"FQ4 / WFQ4 thresholds", ETM_CRDT_TH_WFQ4_FQ4r, 0, 0, {0x400, 0x300}},
        {"delete command idle", ETM_CRDT_FLOW_DEL_CMDr, 0, 0, {0, 1, 0xFFFF}},
        {"port 0 weight", ETM_CRDT_PP_WEIGHTr, 0, 0, {1}},
        {"last SE unlinked", ETM_CRDT_SE_PARA_TBLr, 0, 25599, {0, 0x7FFF, 0, 0, 0}},
        {"last flow link unlinked", ETM_CRDT_FLOWQUE_PARA_TBLr, 0, 18431, {0x7FFF, 0, 0}},
        {"credit idle", ETM_CRDT_CFG_STATEr, 0, 0, {0}},
        {"global word 3", NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_3r, 0, 0, {0}},
        {"hash 2 extension flag", SE4K_SE_ALG_HASH2_EXT_CFG_RGTr, 0, 0, {0, 1}},
        {"hash 1 depths 7..4", SE4K_SE_ALG_HASH1_TBL74_DEPTHr, 0, 0, {0x12, 0x12, 0x12, 0x12}},
        {"hash 1/0 crc", SE4K_SE_ALG_HASH10_EXT_CRC_CFGr, 0, 0, {0x5555, 0x0000}},
        {"hash 3/2 crc", SE4K_SE_ALG_HASH32_EXT_CRC_CFGr, 0, 0, {0xFFFF, 0xAAAA}},
        {"SMMU0 write ready", SMMU0_SMMU0_WR_ARB_CPU_RDYr, 0, 0, {1}},
        {"level A flow 0x7FFF overflow mode", STAT_CAR0_CARA_QOVS_RAM_RAM2r, 0, 0x7FFF, {2}},
        {"level B flow 0 overflow mode", STAT_CAR0_CARB_QOVS_RAM_RAM2r, 0, 0, {2}},
        {"level C flow 1023 overflow mode", STAT_CAR0_CARC_QOVS_RAM_RAM2r, 0, 1023, {2}},
        {"count mode", STAT_CAR0_CARA_CFGMT_COUNT_MODEr, 0, 0, {1, 1}},
        {"counter area base", STAT_STAT_CFG_PPU_ERAM_BASE_ADDRr, 0, 0, {0x68000}},
        {"counter area depth", STAT_STAT_CFG_PPU_ERAM_DEPTHr, 0, 0, {0xE000}},
        {"read table channel idle", DTB_DTB_CFG_INFO_RD_TABLE_STATEr, 0, 0, {0x80004}},
        {"dump command idle", DTB_DTB_CFG_INFO_DUMP_CMD_STATEr, 0, 0, {0x2A}},
    };
    for (const auto &c : cases) {
        std::vector<uint32_t> got(c.record.size(), 0xEEEEEEEEu);
        ASSERT_EQ(dpp_reg_read(&dev(), c.reg_no, c.m, c.n, got.data()), DPP_OK) << c.desc;
        EXPECT_EQ(got, c.record) << c.desc;
    }
}

// The binding write carries zeros in the six token-state fields, yet the bed() keeps the
// hardware's state: only drop, plcr_en and profile_id change in the stored entry. A read-back then
// returns the bound values next to the untouched state. Each case uses a flow at an edge of its
// level, at addr + flow because n_step is 1.
TEST_F(RegTest, PolicerStateSurvivesABindingWrite)
{
    struct Case {
        const char *desc;
        uint32_t reg_no, flow, addr;
    } cases[] = {
        {"level A, last flow", STAT_CAR0_CARA_QUEUE_RAM0_159_0r, 0x7FFF, 0x14000000 + 0x7FFF},
        {"level B, last flow", STAT_CAR0_CARB_QUEUE_RAM0_159_0r, 4095, 0x14100000 + 4095},
        {"level C, flow 0", STAT_CAR0_CARC_QUEUE_RAM0_159_0r, 0, 0x14200000},
    };
    for (const auto &c : cases) {
        // the hardware's token state: tq_h, tq_l, ted, tcd, tei, tci
        std::vector<uint32_t> state(5, 0);
        // The 5-word (20-byte) entry image holds only token state, at the bit places of row 721's
        // fields.
        place(state, 136, 13, 0x1ABC);
        place(state, 123, 32, 0xDEADBEEF);
        place(state, 91, 19, 0x12345);
        place(state, 72, 19, 0x54321);
        place(state, 53, 27, 0x1234567);
        place(state, 26, 27, 0x7654321);
        bed().set_agent_reg(0, c.reg_no, c.addr, state);

        // drop, plcr_en, profile_id and zeros over the state
        uint32_t bind[9] = {1, 1, 0x155, 0, 0, 0, 0, 0, 0};
        ASSERT_EQ(dpp_reg_write(&dev(), c.reg_no, 0, c.flow, bind), DPP_OK) << c.desc;
        std::vector<uint32_t> want = state;
        place(want, 147, 1, 1);
        place(want, 146, 1, 1);
        place(want, 145, 9, 0x155);
        EXPECT_EQ(bed().agent_reg(0, c.reg_no, c.addr), want) << c.desc;

        uint32_t got[9] = {};
        ASSERT_EQ(dpp_reg_read(&dev(), c.reg_no, 0, c.flow, got), DPP_OK) << c.desc;
        EXPECT_EQ(std::vector<uint32_t>(got, got + 9),
                  (std::vector<uint32_t>{1, 1, 0x155, 0x1ABC, 0xDEADBEEF, 0x12345, 0x54321, 0x1234567, 0x7654321}))
            << c.desc;
    }
}

TEST_F(RegTest, PacketModeViewsReachTheSameEntry)
{
    const uint32_t flow = 0x1234, addr = 0x14000000 + flow;

    // bound in byte mode, seen in packet mode; the bed()'s state is still 0
    DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_T byte{1, 0, 511, 0, 0, 0, 0, 0, 0};
    // With n_step 1, flow 0x1234 is the entry at 0x14001234; the record binds drop 1, plcr_en 0
    // and all nine bits of profile_id.
    ASSERT_EQ(dpp_reg_write(&dev(), STAT_CAR0_CARA_QUEUE_RAM0_159_0r, 0, flow, &byte), DPP_OK);
    DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKT_T pkt{};
    ASSERT_EQ(dpp_reg_read(&dev(), STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKTr, 0, flow, &pkt), DPP_OK);
    EXPECT_EQ(pkt.cara_drop, 1u);
    EXPECT_EQ(pkt.cara_plcr_en, 0u);
    EXPECT_EQ(pkt.cara_profile_id, 511u);
    EXPECT_EQ(pkt.cara_dc_low, 0u);

    // the hardware counts in packet mode; a packet-mode write keeps that and
    // the byte-mode state bits the packet view does not name (ted here)
    std::vector<uint32_t> hw = bed().agent_reg(0, STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKTr, addr);
    ASSERT_EQ(hw.size(), 5u);
    // Sets dc_high, dc_low and tc to all ones, plus ted (bits 91..73), which only the byte-mode
    // row names.
    place(hw, 50, 5, 0x1F);
    place(hw, 45, 32, 0xFFFFFFFF);
    place(hw, 13, 14, 0x3FFF);
    place(hw, 91, 19, 0x7FFFF);
    bed().set_agent_reg(0, STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKTr, addr, hw);
    // Reading the same entry through the byte-mode row returns the identical image, since both
    // rows use one storage.
    EXPECT_EQ(bed().agent_reg(0, STAT_CAR0_CARA_QUEUE_RAM0_159_0r, addr), hw);

    DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKT_T rebind{0, 1, 7, 0, 0, 0, 0, 0};
    ASSERT_EQ(dpp_reg_write(&dev(), STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKTr, 0, flow, &rebind), DPP_OK);
    DPP_STAT_CAR0_CARA_QUEUE_RAM0_159_0_T seen{};
    ASSERT_EQ(dpp_reg_read(&dev(), STAT_CAR0_CARA_QUEUE_RAM0_159_0r, 0, flow, &seen), DPP_OK);
    EXPECT_EQ(seen.cara_drop, 0u);
    EXPECT_EQ(seen.cara_plcr_en, 1u);
    EXPECT_EQ(seen.cara_profile_id, 7u);
    EXPECT_EQ(seen.cara_ted, 0x7FFFFu);
    ASSERT_EQ(dpp_reg_read(&dev(), STAT_CAR0_CARA_QUEUE_RAM0_159_0_PKTr, 0, flow, &pkt), DPP_OK);
    // rebind carried zeros for dc_high, dc_low and tc, yet they keep the all-ones values set in
    // the bed() above.
    EXPECT_EQ(pkt.cara_dc_high, 0x1Fu);
    EXPECT_EQ(pkt.cara_dc_low, 0xFFFFFFFFu);
    EXPECT_EQ(pkt.cara_tc, 0x3FFFu);

    // a packet-mode profile is the byte-mode profile's entry
    DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKT_T prof{0, 1, 0x1FFFFFFF, 0x2AAA, 1, 2, 3, 4, 5, 6, 7, 8};
    // The record's fields in order are profile_wr 0, pkt_sign 1, pkt_cir 0x1FFFFFFF, pkt_cbs
    // 0x2AAA, then pri0..pri7 as 1..8.
    ASSERT_EQ(dpp_reg_write(&dev(), STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKTr, 0, 3, &prof), DPP_OK);
    // Both rows return the same image for entry 3, at 0x20040000 + 3.
    EXPECT_EQ(bed().agent_reg(0, STAT_CAR0_CARA_PROFILE_RAM1_255_0r, 0x20040000 + 3),
              bed().agent_reg(0, STAT_CAR0_CARA_PROFILE_RAM1_255_0_PKTr, 0x20040000 + 3));
    DPP_STAT_CAR0_CARA_PROFILE_RAM1_255_0_T as_byte{};
    ASSERT_EQ(dpp_reg_read(&dev(), STAT_CAR0_CARA_PROFILE_RAM1_255_0r, 0, 3, &as_byte), DPP_OK);
    EXPECT_EQ(as_byte.cara_pkt_sign, 1u);
    EXPECT_EQ(as_byte.cara_cir, 0xFFFFFFu);   // bits 187..164 of pkt_cir's 189..160
    EXPECT_EQ(as_byte.cara_e_y_pri0, 1u);
    EXPECT_EQ(as_byte.cara_e_y_pri7, 8u);
}

// Each register here is read-only as a whole. write32 fails, exactly one agent message is
// exchanged, its reply's byte 4 holds 3 (the status the bed() gives such a write), and the stored
// image is what it was before.
TEST_F(RegTest, WholeReadOnlyRegistersRefuseWrites)
{
    struct Case {
        const char *desc;
        uint32_t reg_no, addr;
        std::vector<uint32_t> before;
    } cases[] = {
        {"PPU debug valid", PPU_PPU_PPU_DEBUG_VLDr, 0x80048, {0}},
        {"write-control state", DTB_DTB_CFG_INFO_WR_CTRL_STATEr, 0x3000248, {0x5}},
        {"last read-pd length", DTB_DTB_CFG_INFO_AXI_LAST_RD_PD_LENr, 0x30001A8, {0}},
    };
    for (const auto &c : cases) {
        bed().clear_agent_messages();
        EXPECT_EQ(dpp_reg_write32(&dev(), c.reg_no, 0xFFFFFFFF), DPP_ERR) << c.desc;
        auto msgs = bed().agent_messages();
        ASSERT_EQ(msgs.size(), 1u) << c.desc;
        ASSERT_GE(msgs[0].reply.size(), 8u) << c.desc;
        EXPECT_EQ(msgs[0].reply[4], 3u) << c.desc << ": status of a write to a read-only register";
        EXPECT_EQ(bed().agent_reg(0, c.reg_no, c.addr), c.before) << c.desc;
    }
}

// Writes that fit no element of the row are refused with DPP_ERR, one agent message and a recorded
// violation. In the table, cases with an address between or past elements expect status 1, and
// those whose width disagrees with the row expect 2. Violations are cleared after each case so
// that the next check sees only its own.
TEST_F(RegTest, TestBedRowsAreValidatedLikeTheOthers)
{
    struct Case {
        const char *desc;
        uint32_t flags, reg_no, width, addr;
        uint8_t status;
    } cases[] = {
        {"port tail drop between two ports", 0, ETM_CGAVD_PP_TD_THr, 4, 0x8100 + 2, 1},
        {"flow tail drop one past flow 9215", 1, ETM_CGAVD_FLOW_TD_THr, 4, 0x20000 + 9216, 1},
        {"SE parameter entry as one word", 1, ETM_CRDT_SE_PARA_TBLr, 4, 0x40000, 2},
        {"global word 0 at word 1's place", 0, NPPU_PKTRX_CFG_PKTRX_GLBAL_CFG_0r, 4, 0x844, 1},
        {"eRAM depth as two words", 0, STAT_STAT_CFG_PPU_ERAM_DEPTHr, 8, 0x200044, 2},
    };
    for (const auto &c : cases) {
        bed().clear_agent_messages();
        uint32_t data[2] = {0x1, 0x2};
        // data has two words, enough for the 8-byte case; the 4-byte cases send only the first.
        EXPECT_EQ(dpp_agent_channel_reg_write(&dev(), c.flags, c.reg_no, c.width, c.addr, data), DPP_ERR) << c.desc;
        auto msgs = bed().agent_messages();
        ASSERT_EQ(msgs.size(), 1u) << c.desc;
        ASSERT_GE(msgs[0].reply.size(), 8u) << c.desc;
        EXPECT_EQ(msgs[0].reply[4], c.status) << c.desc;
        EXPECT_FALSE(bed().violations().empty()) << c.desc;
        bed().clear_violations();
    }

    // a memory entry sent as a plain register is served, and noted
    uint32_t word = 5;
    // A subtype mismatch alone is not refused: the entry is written, DPP_OK comes back, and
    // exactly one violation names both subtypes.
    EXPECT_EQ(dpp_agent_channel_reg_write(&dev(), 0, ETM_CGAVD_PP_NUMr, 4, 0x24000 + 9215, &word), DPP_OK);
    auto v = bed().violations();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_NE(v[0].find("subtype 0, the register's is 1"), std::string::npos) << v[0];
    bed().clear_violations();
}

} // namespace
