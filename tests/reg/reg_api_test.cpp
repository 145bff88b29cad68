// Register access by number: what reaches the BAR or the firmware for a
// record, and what is refused before anything is sent.
#include <cstring>

#include "reg_test_util.h"

namespace {

using np_emu::AgentFault;
using np_emu::EventKind;
using np_test::events_of;
using np_test::kNp;
using np_test::kOperRd;
using np_test::kOperWr;
using np_test::kWindow;
using np_test::log_count;
using np_test::reg_body;
using reg_test::RegTest;

// Fills output buffers before each call, so any word the call did not write still reads as this
// value.
constexpr uint32_t kSentinel = 0xEEEEEEEEu;

TEST_F(RegTest, QueueLengthWriteIsOneBarWrite)
{
    // the queue's address halves first, as the kick protocol wants
    DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127_T addr_h{0};
    DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127_T addr_l{0x100};
    ASSERT_EQ(dpp_reg_write(&dev(), DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_H_0_127r, 0, 5, &addr_h), DPP_OK);
    ASSERT_EQ(dpp_reg_write(&dev(), DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127r, 0, 5, &addr_l), DPP_OK);
    // Drops the two address writes so that only the length write is counted below.
    bed().clear_events();

    // Packs to 0x40000020: the first field 1 lands at bit 30, the middle field is 0 and 0x20 sits
    // in the low bits.
    DPP_DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127_T len{1, 0, 0x20};
    ASSERT_EQ(dpp_reg_write(&dev(), DTB4K_DTB_ENQ_CFG_QUEUE_DTB_LEN_0_127r, 0, 5, &len), DPP_OK);

    auto writes = events_of(bed(), EventKind::mmio_write);
    ASSERT_EQ(writes.size(), 1u);
    // Queue 5's 32-byte block starts at 5 x 32 in the window, and the length register is at 0x8
    // inside it.
    EXPECT_EQ(writes[0].addr, kWindow + 0x8 + 5 * 32);
    EXPECT_EQ(writes[0].value, 0x40000020u);
    EXPECT_EQ(bed().np_bar_reg(0, 0x2000008 + 5 * 32), 0x40000020u);
    // A DTB4K row goes only to the BAR; no firmware message is sent for it.
    EXPECT_TRUE(bed().agent_messages().empty());
}

TEST_F(RegTest, QueueRowsReadAndWriteThroughTheBar)
{
    struct Case {
        const char *desc;
        uint32_t reg_no, queue, off;       // off: register within the queue's 32-byte block
        std::vector<uint32_t> record;      // written (empty: read only)
        uint32_t hw;                       // register value after the write / before the read
        std::vector<uint32_t> want;        // record read back
    } cases[] = {
        {"817 high address", 817, 3, 0x0, {0x0ABCDEF1}, 0x0ABCDEF1, {0x0ABCDEF1}},
        {"818 low address, last queue", 818, 127, 0x4, {0xFEDCBA98}, 0xFEDCBA98, {0xFEDCBA98}},
        {"821 all seven fields", 821, 9, 0x10, {1, 1, 5, 0xAB, 0x0A, 1, 0}, 0xC5AB0A20, {1, 1, 5, 0xAB, 0x0A, 1, 0}},
        {"821 vfunc_active alone", 821, 0, 0x10, {0, 0, 0, 0, 0, 0, 1}, 0x00000001, {0, 0, 0, 0, 0, 0, 1}},
        {"820 free count at reset", 820, 64, 0xC, {}, 32, {32}},
    };
    // Each case writes unless its record is empty, expects one BAR write of the packed word, then
    // reads back with one BAR read and no write. For 821, {1,1,5,0xAB,0x0A,1,0} packs as bit 31,
    // bit 30, 5 at bit 24, 0xAB at bit 16, 0x0A at bit 8 and 1 at bit 5, giving 0xC5AB0A20.
    for (const auto &c : cases) {
        // Each queue owns a 32-byte block in the BAR window, and off picks the register inside
        // that block.
        uint64_t bar_off = kWindow + 32 * c.queue + c.off;
        if (!c.record.empty()) {
            bed().clear_events();
            ASSERT_EQ(dpp_reg_write(&dev(), c.reg_no, 0, c.queue, c.record.data()), DPP_OK) << c.desc;
            auto writes = events_of(bed(), EventKind::mmio_write);
            ASSERT_EQ(writes.size(), 1u) << c.desc;
            EXPECT_EQ(writes[0].addr, bar_off) << c.desc;
            EXPECT_EQ(writes[0].value, c.hw) << c.desc;
        }
        // Checked even for the read-only case, where 820 shows its reset free count of 32.
        EXPECT_EQ(bed().np_bar_reg(0, kNp + 32 * c.queue + c.off), c.hw) << c.desc;

        bed().clear_events();
        std::vector<uint32_t> got(c.want.size(), kSentinel);
        ASSERT_EQ(dpp_reg_read(&dev(), c.reg_no, 0, c.queue, got.data()), DPP_OK) << c.desc;
        EXPECT_EQ(got, c.want) << c.desc;
        auto reads = events_of(bed(), EventKind::mmio_read);
        ASSERT_EQ(reads.size(), 1u) << c.desc;
        EXPECT_EQ(reads[0].addr, bar_off) << c.desc;
        // A read must not write anything back to the register.
        EXPECT_TRUE(events_of(bed(), EventKind::mmio_write).empty()) << c.desc;
    }
    EXPECT_TRUE(bed().agent_messages().empty());
}

TEST_F(RegTest, FirmwareRowsTravelAsRegMessages)
{
    struct Case {
        const char *desc;
        uint32_t reg_no, m, n;
        std::vector<uint32_t> record;
        uint8_t subtype;
        uint32_t addr;
        std::vector<uint32_t> words;       // register image, word 0 most significant
    } cases[] = {
        {"SE4K crc cfg 659", 659, 0, 0, {0x1234, 0xABCD}, 0, 0x2801CC, {0x1234ABCD}},
        {"SMMU0 indirect command 669", 669, 0, 0, {1, 1, 2, 0x3FFFFFF}, 0, 0x300014, {0xCBFFFFFF}},
        {"PPU4K cluster 5 high data 575", 575, 5, 0, {0xCAFEBABE}, 0, 0x8C000 + 5 * 0x8000, {0xCAFEBABE}},
        {"PFC ready low time 1720", 1720, 0, 0, {7}, 0, 0x2F2C, {7}},
        {"SE4K zblock service, 64 bytes, m1 n2", 661, 1, 2, {1, 2, 1}, 1, 0x10000 + 16384 + 2 * 2048,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xD}},
        {"PBU IDMA thresholds 517, 24 bytes, port 7", 517, 0, 7,
         {0x1234, 0x0ABC, 0x3FFC, 100, 200, 300, 400, 500, 600, 700, 800}, 1, 7,
         {0x00000004, 0x8D055E3F, 0xFC00C803, 0x20096019, 0x003E8096, 0x015E0320}},
        {"PBU MAC thresholds 518, port 113 entry", 518, 0, 56, {10, 20, 30, 40, 50, 60, 70, 80}, 1, 56,
         {0x00001400, 0x5000F002, 0x8006400F, 0x00230050}},
        {"CAR B random curve 771, fields across words", 771, 0, 31,
         {0x7FFFFFF, 0, 0, 0, 0, 0xDEADBEEF, 0, 0, 0, 0, 0, 0,
          0, 0, 0, 0, 0, 0, 0, 0, 0xCAFEF00D, 0, 0, 0x12345678},
         1, 0x402D0000 + 31,
         {0x00000FFF, 0xFFFE0000, 0, 0x0000000D, 0xEADBEEF0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00657F78, 0x06800000,
          0x12345678}},
    };
    // Firmware rows go as one REG message each way: the write carries the register image and the
    // read carries only the length. Subtype 0 cases use a register address such as 0x2801CC. The
    // addr of subtype 1 cases grows with the element; for 661 with m = 1, n = 2 it is 0x10000 +
    // 16384 + 2 x 2048.
    for (const auto &c : cases) {
        // Length in 32-bit words of the image, for example 6 for the 24-byte PBU row and 16 for
        // the 64-byte zblock register.
        uint32_t val_len = static_cast<uint32_t>(c.words.size());
        bed().clear_agent_messages();
        // For 669, {1, 1, 2, 0x3FFFFFF} packs as 0x80000000 + 0x40000000 + 0x08000000 + 0x03FFFFFF
        // = 0xCBFFFFFF.
        ASSERT_EQ(dpp_reg_write(&dev(), c.reg_no, c.m, c.n, c.record.data()), DPP_OK) << c.desc;
        auto msgs = bed().agent_messages();
        ASSERT_EQ(msgs.size(), 1u) << c.desc;
        EXPECT_EQ(msgs[0].body, reg_body(c.subtype, kOperWr, c.reg_no, c.addr, val_len, c.words)) << c.desc;
        EXPECT_EQ(bed().agent_reg(0, c.reg_no, c.addr), c.words) << c.desc;

        bed().clear_agent_messages();
        // One word per record field, so the read must unpack the image into exactly the record
        // that was written.
        std::vector<uint32_t> got(c.record.size(), kSentinel);
        ASSERT_EQ(dpp_reg_read(&dev(), c.reg_no, c.m, c.n, got.data()), DPP_OK) << c.desc;
        EXPECT_EQ(got, c.record) << c.desc;
        msgs = bed().agent_messages();
        ASSERT_EQ(msgs.size(), 1u) << c.desc;
        EXPECT_EQ(msgs[0].body, reg_body(c.subtype, kOperRd, c.reg_no, c.addr, val_len)) << c.desc;
    }
    // No case touches the BAR, although every row was both written and read.
    EXPECT_TRUE(events_of(bed(), EventKind::mmio_write).empty());
    EXPECT_TRUE(events_of(bed(), EventKind::mmio_read).empty());
}

TEST_F(RegTest, TypedRecordReadsFieldByField)
{
    // the firmware holds a register image; the record gets each field
    bed().set_agent_reg(0, NPPU_PKTRX_CFG_PORT_EN_3r, 0x83C, {0x06000005});
    // The image 0x06000005 gives 1 to both change-enable fields and 5 to the ISCH field, and the
    // sentinels show that each field is overwritten.
    DPP_NPPU_PKTRX_CFG_PORT_EN_3_T port_en{kSentinel, kSentinel, kSentinel};
    ASSERT_EQ(dpp_reg_read(&dev(), NPPU_PKTRX_CFG_PORT_EN_3r, 0, 0, &port_en), DPP_OK);
    EXPECT_EQ(port_en.cfg_port_change_en_0, 1u);
    EXPECT_EQ(port_en.cfg_port_change_en_1, 1u);
    EXPECT_EQ(port_en.cfg_isch_port_en_3, 5u);

    // Element 25599 is the last of the 25600-entry table. Word 0 is the more significant half, so
    // se_insw comes from its 0x2 and the other four fields come from 0x7FFF8FF7.
    bed().set_agent_reg(0, ETM_CRDT_SE_PARA_TBLr, 0x40000 + 25599, {0x2, 0x7FFF8FF7});
    DPP_ETM_CRDT_SE_PARA_TBL_T se{};
    ASSERT_EQ(dpp_reg_read(&dev(), ETM_CRDT_SE_PARA_TBLr, 0, 25599, &se), DPP_OK);
    EXPECT_EQ(se.se_insw, 1u);
    EXPECT_EQ(se.se_link, 0x7FFFu);
    EXPECT_EQ(se.cp_token_en, 1u);
    EXPECT_EQ(se.se_w, 0xFFu);
    EXPECT_EQ(se.se_pri, 7u);
}

TEST_F(RegTest, ValueWiderThanFieldIsMasked)
{
    struct Case {
        const char *desc;
        uint32_t reg_no, n;
        std::vector<uint32_t> record;
        bool bar;
        uint32_t addr;
        uint32_t value;
    } cases[] = {
        {"821 every field too wide", 821, 4, {3, 1, 0x1F, 0x1AB, 0xFF, 0xF, 2}, true, kNp + 4 * 32 + 0x10,
         0xCFAB7FE0},
        {"429 change bits and 23-bit port field", 429, 0, {3, 2, 0xFFFFFFFF}, false, 0x83C, 0x047FFFFF},
        {"546 even value in a 1-bit field becomes 0", 546, 0, {0xFFFFFFFE}, false, 0x8000C, 0},
        {"7 sys_td_th keeps 29 bits", ETM_CGAVD_SYS_TD_THr, 0, {0xFFFFFFFF}, false, 0x8004, 0x1FFFFFFF},
    };
    // Each field is cut to its width before packing. In the 821 case, 3 becomes 1, 0x1F in a 4-bit
    // field becomes 0xF, 0x1AB becomes 0xAB, 0xFF in a 7-bit field becomes 0x7F, 0xF in a 3-bit
    // field becomes 7 and vfunc_active 2 becomes 0, giving 0xCFAB7FE0.
    for (const auto &c : cases) {
        ASSERT_EQ(dpp_reg_write(&dev(), c.reg_no, 0, c.n, c.record.data()), DPP_OK) << c.desc;
        // 821 is a BAR row, so its word is read from the BAR model; the other cases are checked as
        // one-word firmware images.
        if (c.bar) {
            EXPECT_EQ(bed().np_bar_reg(0, c.addr), c.value) << c.desc;
        } else {
            EXPECT_EQ(bed().agent_reg(0, c.reg_no, c.addr), std::vector<uint32_t>{c.value}) << c.desc;
        }
    }
}

TEST_F(RegTest, Write32OnlyForFourByteRegisters)
{
    struct Case {
        const char *desc;
        uint32_t reg_no;
        bool read;
    } cases[] = {
        {"write32 of the 24-byte PBU memory", 517, false},
        {"write32 of the 8-byte SE parameter table", ETM_CRDT_SE_PARA_TBLr, false},
        {"read32 of the 64-byte random curve", 771, true},
        {"read32 of the 64-byte zblock register", 661, true},
    };
    // Both 32-bit calls need a 4-byte register. Each wider register is refused with VALUE_INVALID,
    // the width line is logged twice, v keeps the sentinel and nothing is sent.
    for (const auto &c : cases) {
        vxp_user_log_clear();
        bed().clear_agent_messages();
        uint32_t v = kSentinel;
        // The write32 form takes no offsets and never touches v; only the read form passes &v.
        DPP_STATUS rc = c.read ? dpp_reg_read32(&dev(), c.reg_no, 0, 0, &v) : dpp_reg_write32(&dev(), c.reg_no, 1);
        EXPECT_EQ(rc, VEXA_RC_VALUE_INVALID) << c.desc;
        EXPECT_EQ(v, kSentinel) << c.desc;
        EXPECT_EQ(log_count("[min=0x4,max=0x4]"), 2u) << c.desc;
        expect_no_access(c.desc);
    }
}

TEST_F(RegTest, Write32WritesEveryElementThroughTheFirmware)
{
    struct Case {
        const char *desc;
        uint32_t reg_no;
        uint8_t subtype;
        uint32_t value;
        std::vector<uint32_t> addrs;
    } cases[] = {
        {"single register", DTB_DTB_CFG_CFG_DTB_DEBUG_MODE_ENr, 0, 0x5A, {0x3000180}},
        {"PPU4K rows, one per cluster", PPU4K_CLUSTER_WR_LOW_DATA_R_MEXr, 0, 0xA5A5A5A5,
         {0x8C004, 0x94004, 0x9C004, 0xA4004, 0xAC004, 0xB4004}},
        {"port array", ETM_CRDT_PP_CFGr, 0, 0x3, {}},
        {"DTB4K row still goes to the firmware", DTB4K_DTB_ENQ_CFG_QUEUE_DTB_ADDR_L_0_127r, 0, 0x12345678, {}},
    };
    for (uint32_t p = 0; p < 64; p++) {
        cases[2].addrs.push_back(0xC200 + 4 * p);
    }
    for (uint32_t q = 0; q < 128; q++) {
        cases[3].addrs.push_back(kNp + 4 + 32 * q);
    }
    // Write32 sends one firmware write of length 1 per element, in the order of the expected
    // addresses: 6 cluster rows 0x8000 apart, 64 port entries 4 apart from 0xC200, and 128 DTB4K
    // queues 32 apart.
    for (const auto &c : cases) {
        bed().clear_agent_messages();
        bed().clear_events();
        ASSERT_EQ(dpp_reg_write32(&dev(), c.reg_no, c.value), DPP_OK) << c.desc;
        auto msgs = bed().agent_messages();
        ASSERT_EQ(msgs.size(), c.addrs.size()) << c.desc;
        for (size_t i = 0; i < msgs.size(); i++) {
            EXPECT_EQ(msgs[i].body, reg_body(c.subtype, kOperWr, c.reg_no, c.addrs[i], 1, {c.value}))
                << c.desc << " element " << i;
        }
        // Even the DTB4K register, which dpp_reg_write sends to the BAR, goes through the firmware
        // here.
        EXPECT_TRUE(events_of(bed(), EventKind::mmio_write).empty()) << c.desc;
    }
    // The bed still ends with the value in the BAR register of queue 127, the last element
    // written.
    EXPECT_EQ(bed().np_bar_reg(0, kNp + 4 + 32 * 127), 0x12345678u);
}

TEST_F(RegTest, Write32StopsAtTheFirstFailure)
{
    // The fault lets the first two messages through and forces status 9 on the ones after them.
    bed().add_agent_fault(AgentFault{.type = 0, .oper = 0, .reg_no = -1, .skip = 2, .count = -1,
                                   .effect = AgentFault::Effect::force_result, .value = 9});
    EXPECT_EQ(dpp_reg_write32(&dev(), ETM_CRDT_PP_CFGr, 1), DPP_ERR);
    // Three messages out of the 64 port entries, so the call returns at the first failed element.
    EXPECT_EQ(bed().agent_messages().size(), 3u);
    EXPECT_TRUE(np_log_contains("Call dpp_agent_channel_reg_write Fail!"));
}

TEST_F(RegTest, Read32ReadsOneRawWord)
{
    // Preloaded images; read32 returns the stored word as it is, with no field unpacking.
    bed().set_agent_reg(0, NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIMEr, 0x2F28, {0xDEADBEEF});
    bed().set_agent_reg(0, ETM_CRDT_PP_WEIGHTr, 0xC100 + 4 * 63, {0x7F});
    uint32_t v = 0;
    ASSERT_EQ(dpp_reg_read32(&dev(), NPPU_PBU_CFG_CFG_PFC_RDY_HIGH_TIMEr, 0, 0, &v), DPP_OK);
    EXPECT_EQ(v, 0xDEADBEEFu);
    ASSERT_EQ(dpp_reg_read32(&dev(), ETM_CRDT_PP_WEIGHTr, 0, 63, &v), DPP_OK);
    EXPECT_EQ(v, 0x7Fu);
    auto msgs = bed().agent_messages();
    ASSERT_EQ(msgs.size(), 2u);
    // Both reads use subtype 0 and length 1, and the offset n = 63 appears only in the address,
    // 0xC100 + 4 x 63.
    EXPECT_EQ(msgs[0].body, reg_body(0, kOperRd, 1719, 0x2F28, 1));
    EXPECT_EQ(msgs[1].body, reg_body(0, kOperRd, ETM_CRDT_PP_WEIGHTr, 0xC100 + 4 * 63, 1));
}

TEST_F(RegTest, RegNoBeyondTheNumberingIsRefused)
{
    uint32_t rec[64] = {};
    struct Case {
        const char *desc;
        // One signature for all four calls, so the same refusals run through each; the write32
        // wrapper ignores the record pointer.
        DPP_STATUS (*call)(DPP_DEV_T *, uint32_t, uint32_t *);
    } cases[] = {
        {"write", [](DPP_DEV_T *d, uint32_t r, uint32_t *p) { return dpp_reg_write(d, r, 0, 0, p); }},
        {"read", [](DPP_DEV_T *d, uint32_t r, uint32_t *p) { return dpp_reg_read(d, r, 0, 0, p); }},
        {"write32", [](DPP_DEV_T *d, uint32_t r, uint32_t *) { return dpp_reg_write32(d, r, 1); }},
        {"read32", [](DPP_DEV_T *d, uint32_t r, uint32_t *p) { return dpp_reg_read32(d, r, 0, 0, p); }},
    };
    for (const auto &c : cases) {
        vxp_user_log_clear();
        bed().clear_agent_messages();
        // 4440 is 0x1158, one past the highest number 0x1157 = 4439, so it is refused as out of
        // range and the range line is logged twice.
        EXPECT_EQ(c.call(&dev(), 4440, rec), VEXA_RC_VALUE_INVALID) << c.desc;
        EXPECT_EQ(log_count("[Error:VALUE[0x1158] INVALID] [min=0x0,max=0x1157]"), 2u) << c.desc;
        expect_no_access(c.desc);

        // numbers inside the numbering that name no register: a missing row
        for (uint32_t reg_no : {0u, 25u, 657u, 4439u}) {
            vxp_user_log_clear();
            // A number inside the numbering that has no catalogue row gives POINT_NULL instead,
            // with the catalogue line and the null line logged once each.
            EXPECT_EQ(c.call(&dev(), reg_no, rec), VEXA_RC_POINT_NULL) << c.desc << " " << reg_no;
            EXPECT_EQ(log_count("reg_no " + std::to_string(reg_no) + " is not in the register catalogue"), 1u)
                << c.desc << " " << reg_no;
            EXPECT_EQ(log_count("[Error:POINT NULL]"), 1u) << c.desc << " " << reg_no;
            expect_no_access(c.desc);
        }
    }
    vxp_user_log_clear();
    // The lookup on its own returns null for 4440 and logs the range line once.
    EXPECT_EQ(dpp_reg_info_get(4440), nullptr);
    EXPECT_EQ(log_count("[Error:VALUE[0x1158] INVALID] [min=0x0,max=0x1157]"), 1u);
}

TEST_F(RegTest, OffsetBeyondTheArrayIsRefusedBeforeAccess)
{
    struct Case {
        const char *desc;
        int op;   // 0 write, 1 read, 2 read32
        uint32_t reg_no, m, n;
        const char *line;
    } cases[] = {
        {"queue 128 of 819", 0, 819, 0, 128, "reg n_offset is out of range, reg_no:819, n:128, size:128"},
        {"queue 200 of 821 read", 1, 821, 0, 200, "reg n_offset is out of range, reg_no:821, n:200, size:128"},
        {"queue 128 of 818 read32", 2, 818, 0, 128, "reg n_offset is out of range, reg_no:818, n:128, size:128"},
        {"zgroup 4", 0, 661, 4, 0,
         "reg n_offset or m_offset is out of range, reg_no:661, n:0, n_size:8, m:4, m_size:4,"},
        {"zblock 8", 1, 662, 0, 8,
         "reg n_offset or m_offset is out of range, reg_no:662, n:8, n_size:8, m:0, m_size:4,"},
        {"cluster 6", 0, 577, 6, 0,
         "reg n_offset or m_offset is out of range, reg_no:577, n:0, n_size:1, m:6, m_size:6,"},
        {"PBU port entry 128", 0, 517, 0, 128, "reg n_offset is out of range, reg_no:517, n:128, size:128"},
        {"SE id 25600 (FQ8 tail)", 0, ETM_CRDT_SE_PARA_TBLr, 0, 25600,
         "reg n_offset is out of range, reg_no:21, n:25600, size:25600"},
    };
    // Single-index arrays log only n against its size, while two-index arrays log n and m with
    // both sizes; 661 has 4 zgroups of 8 zblocks and 577 has 6 clusters of one row.
    for (const auto &c : cases) {
        vxp_user_log_clear();
        uint32_t rec[24];
        for (auto &w : rec) {
            w = kSentinel;
        }
        DPP_STATUS rc = c.op == 0   ? dpp_reg_write(&dev(), c.reg_no, c.m, c.n, rec)
                        : c.op == 1 ? dpp_reg_read(&dev(), c.reg_no, c.m, c.n, rec)
                                    : dpp_reg_read32(&dev(), c.reg_no, c.m, c.n, rec);
        EXPECT_EQ(rc, VEXA_RC_VALUE_INVALID) << c.desc;
        EXPECT_EQ(log_count(c.line), 1u) << c.desc;
        // A refused read copies nothing into the record.
        EXPECT_EQ(rec[0], kSentinel) << c.desc;
        expect_no_access(c.desc);
    }

    // the last element of each is fine
    uint32_t rec[24] = {};
    // The last valid elements (n = 127 of 517, m = 3 n = 7 of 661, m = 5 of 577) pass the check,
    // and each sends one firmware message.
    EXPECT_EQ(dpp_reg_write(&dev(), 517, 0, 127, rec), DPP_OK);
    EXPECT_EQ(dpp_reg_write(&dev(), 661, 3, 7, rec), DPP_OK);
    EXPECT_EQ(dpp_reg_write(&dev(), 577, 5, 0, rec), DPP_OK);
    EXPECT_EQ(bed().agent_messages().size(), 3u);
}

TEST_F(RegTest, FailedAccessIsPropagatedAndLeavesTheRecord)
{
    struct Case {
        const char *desc;
        int oper;
        AgentFault::Effect effect;
        uint32_t value;
        int op;   // 0 write, 1 read, 2 read32
        DPP_STATUS want;
        const char *callee;
    } cases[] = {
        {"read, firmware status 5", 1, AgentFault::Effect::force_result, 5, 1, DPP_ERR,
         "Call dpp_agent_channel_reg_read Fail!"},
        {"read, bad reply marker", 1, AgentFault::Effect::bad_marker, 0, 1, DPP_ERR,
         "Call dpp_agent_channel_reg_read Fail!"},
        {"read32, firmware status 2", 1, AgentFault::Effect::force_result, 2, 2, DPP_ERR,
         "Call dpp_agent_channel_reg_read Fail!"},
        {"write, transport error", 0, AgentFault::Effect::transport_error, 0xFFFFFF92, 0, DPP_ERR,
         "Call dpp_agent_channel_reg_write Fail!"},
    };
    for (const auto &c : cases) {
        // Faults are cleared and images reseeded on each pass, so only this case's fault is
        // active.
        bed().clear_faults();
        bed().set_agent_reg(0, 517, 3, {1, 2, 3, 4, 5, 6});
        bed().set_agent_reg(0, 1719, 0x2F28, {0x1234});
        bed().add_agent_fault(AgentFault{.type = 0, .oper = c.oper, .effect = c.effect, .value = c.value});
        vxp_user_log_clear();
        // Eleven words, the field count of 517's record.
        uint32_t rec[11];
        for (auto &w : rec) {
            w = kSentinel;
        }
        DPP_STATUS rc = c.op == 0   ? dpp_reg_write(&dev(), 517, 0, 3, rec)
                        : c.op == 1 ? dpp_reg_read(&dev(), 517, 0, 3, rec)
                                    : dpp_reg_read32(&dev(), 1719, 0, 0, rec);
        EXPECT_EQ(rc, c.want) << c.desc;
        EXPECT_TRUE(np_log_contains(c.callee)) << c.desc;
        // On every failure the record keeps its sentinels: a failed read copies nothing out, and a
        // write leaves its input as it was.
        for (auto w : rec) {
            EXPECT_EQ(w, kSentinel) << c.desc;
        }
    }
    // a refused write leaves the stored image as it was
    EXPECT_EQ(bed().agent_reg(0, 517, 3), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST_F(RegTest, ArgumentChecks)
{
    uint32_t rec[8] = {};
    // A copy of the handle with device id 2; the check's log line gives 1 as the highest id
    // accepted.
    DPP_DEV_T bad = dev();
    bad.device_id = 2;
    struct Case {
        const char *desc;
        DPP_STATUS rc, want;
    } cases[] = {
        {"write, null handle", dpp_reg_write(nullptr, 819, 0, 0, rec), VEXA_RC_POINT_NULL},
        {"write, null record", dpp_reg_write(&dev(), 819, 0, 0, nullptr), VEXA_RC_POINT_NULL},
        {"write, device 2", dpp_reg_write(&bad, 819, 0, 0, rec), VEXA_RC_VALUE_INVALID},
        {"read, null handle", dpp_reg_read(nullptr, 659, 0, 0, rec), VEXA_RC_POINT_NULL},
        {"read, null record", dpp_reg_read(&dev(), 659, 0, 0, nullptr), VEXA_RC_POINT_NULL},
        {"read, device 2", dpp_reg_read(&bad, 659, 0, 0, rec), VEXA_RC_VALUE_INVALID},
        {"write32, null handle", dpp_reg_write32(nullptr, 4156, 0), VEXA_RC_POINT_NULL},
        {"write32, device 2", dpp_reg_write32(&bad, 4156, 0), VEXA_RC_VALUE_INVALID},
        {"read32, null result", dpp_reg_read32(&dev(), 4156, 0, 0, nullptr), VEXA_RC_POINT_NULL},
        {"read32, device 2", dpp_reg_read32(&bad, 4156, 0, 0, rec), VEXA_RC_VALUE_INVALID},
    };
    // Every call already ran while the table was built, so the loop only compares their statuses.
    for (const auto &c : cases) {
        EXPECT_EQ(c.rc, c.want) << c.desc;
    }
    // None of the refused calls reached the BAR or the firmware.
    expect_no_access("argument checks");
    EXPECT_TRUE(np_log_contains("[Error:POINT NULL] ! FUNCTION : dpp_reg_write!"));
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x2] INVALID] [max=0x1] ! FUNCTION :dpp_reg_read !"));
}

TEST_F(RegTest, DebugLinesOfWriteAndRead)
{
    // Debug level turns on the trace lines counted below.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_DEBUG);
    DPP_SE4K_SE_ALG_HASH10_EXT_CRC_CFG_T crc{0x1234, 0xABCD};
    ASSERT_EQ(dpp_reg_write(&dev(), SE4K_SE_ALG_HASH10_EXT_CRC_CFGr, 0, 0, &crc), DPP_OK);
    EXPECT_EQ(log_count("vexa_comm_write_bits_ex data = 0x"), 1u);
    // The record {0x1234, 0xABCD} appears packed as one word, followed by the register number and
    // its base address 0x2801CC.
    EXPECT_EQ(log_count("VEXA_COMM_CONVERT32 data = 0x1234abcd.\n"), 1u);
    EXPECT_EQ(log_count("reg_no = 659. m_offset = 0 n_offset = 0\n"), 1u);
    EXPECT_EQ(log_count("baseaddr = 0x002801cc.\n"), 1u);

    vxp_user_log_clear();
    DPP_NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAM_T mac{};
    ASSERT_EQ(dpp_reg_read(&dev(), NPPU_PBU_CFG_MEMID_1_PBU_FC_MACTH_RAMr, 0, 2, &mac), DPP_OK);
    // A 16-byte row gives four data lines, one per word, and its base address is printed as the
    // element number 2.
    EXPECT_EQ(log_count("dpp_reg_read data = 0x00000000.\n"), 4u);
    EXPECT_EQ(log_count("baseaddr = 0x00000002.\n"), 1u);
}

} // namespace
