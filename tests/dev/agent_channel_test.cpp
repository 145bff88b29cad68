// Agent messages as the emulated firmware received them, byte by byte, and
// the reply checks.  Expected bodies are written from the firmware's message
// tables (offsets, widths, little-endian), not from the module's records.
#include "dev_test_util.h"

#include <cstdio>
#include <cstring>
#include <functional>

using dev_test::Loaded;
using np_test::le16;
using np_test::le32;
using np_test::le64;
using np_test::log_count;
using np_test::logged_by;

namespace {

// A message body built field by field at the documented offsets.
struct Body {
    // Zero-filled, so unused bytes and unterminated text keep the zeros the firmware tables
    // expect.
    explicit Body(size_t n) : b(n, 0) {}
    Body &u8(size_t at, uint8_t v)
    {
        // at() throws on an offset past the end, so a wrong offset fails the test and never writes
        // outside the buffer.
        b.at(at) = v;
        return *this;
    }
    Body &u32(size_t at, uint32_t v)
    {
        for (size_t i = 0; i < 4; i++) {
            // Little-endian: u32(16, 0x5A) writes 5A 00 00 00 at bytes 16 to 19.
            b.at(at + i) = static_cast<uint8_t>(v >> (8 * i));
        }
        return *this;
    }
    Body &text(size_t at, const char *s, size_t max)
    {
        // Copies at most max characters and stops at a NUL without writing a terminator. A
        // 36-character name with max 32 fills exactly 32 bytes.
        for (size_t i = 0; i < max && s[i] != '\0'; i++) {
            b.at(at + i) = static_cast<uint8_t>(s[i]);
        }
        return *this;
    }
    std::vector<uint8_t> b;
};

// Header: devId, type, byte 2, byte 3.
Body head(size_t n, uint8_t dev_id, uint8_t type, uint8_t b2 = 0, uint8_t b3 = 0)
{
    // Returns the Body by value so that field calls can be chained onto it.
    Body m(n);
    m.u8(0, dev_id).u8(1, type).u8(2, b2).u8(3, b3);
    return m;
}

class AgentChannel : public Loaded {
protected:
    // Adds a PF with epid 1 and function 3 in slot kSlot; its pcie_id 0x2B03 is later checked as
    // the message source.
    void SetUp() override
    {
        Loaded::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        np_emu::FunctionOptions opt;
        opt.epid = 1;
        opt.func_num = 3;
        opt.pcie_id = 0x2B03;
        add_pf(kSlot, opt);
        fresh();
    }

    // The one message sent since the last clear, with its descriptor checked.
    np_emu::AgentMessage only_message(uint32_t rep_len)
    {
        // Expects exactly one message since the last clear, so a call that sends zero or two
        // messages fails here.
        std::vector<np_emu::AgentMessage> msgs = bed().agent_messages();
        EXPECT_EQ(msgs.size(), 1u);
        if (msgs.empty()) {
            return np_emu::AgentMessage{};
        }
        const np_emu::AgentMessage &m = msgs.back();
        // The window sits 0x2000 past the channel base, both in the virtual mapping and in the
        // BAR's physical address.
        EXPECT_EQ(m.virt_addr, dev().pcie_channel.base_addr + 0x2000);
        EXPECT_EQ(m.bar_phys, fn().bar_phys() + 0x2000);
        EXPECT_EQ(m.payload_len, m.body.size());
        EXPECT_EQ(m.emec, 0u);
        EXPECT_EQ(m.src, 1u);        // PF
        EXPECT_EQ(m.dst, 3u);        // RISC
        EXPECT_EQ(m.event_id, 16u);
        EXPECT_EQ(m.src_pcieid, 0x2B03u);
        EXPECT_EQ(m.dst_pcieid, 0u);
        // The reply buffer is four bytes longer than the caller's reply length, so rep_len is that
        // length, for example 68 for a 64-byte register.
        EXPECT_EQ(m.buffer_len, rep_len + 4);
        EXPECT_TRUE(m.reply_buffer_was_zero);
        // Clearing here lets the next call count only its own message.
        bed().clear_agent_messages();
        return m;
    }

    static constexpr uint16_t kSlot = 12;
    static constexpr uint16_t kVport = 0x1300;   // epid 1, function 3
};

TEST_F(AgentChannel, RegisterWriteAndRead)
{
    // a 64-byte register of type 1, element 0
    uint32_t image[16];
    for (uint32_t i = 0; i < 16; i++) {
        // Multiplication binds before XOR, so i = 0 gives 0x11111111 ^ 0x80000000 = 0x91111111,
        // and every word has its top bit set.
        image[i] = 0x11111111u * (i + 1) ^ 0x80000000u;
    }
    uint32_t data[16];
    std::memcpy(data, image, sizeof(data));
    ASSERT_EQ(dpp_agent_channel_reg_write(&dev(), 1, 661, 64, 0x10000, data), DPP_OK);
    Body w = head(144, 0, 0, 1, 0);
    // 64 bytes travel as 16 words. Byte 2 holds the register type (1) and byte 3 the direction: 0
    // here and 1 for the read below. The body stays 144 bytes whatever the length.
    w.u32(4, 661).u32(8, 0x10000).u32(12, 16);
    for (uint32_t i = 0; i < 16; i++) {
        w.u32(16 + 4 * i, image[i]);
    }
    // The reply is 4 status bytes plus 64 data bytes, so the length is 68.
    np_emu::AgentMessage m = only_message(68);
    EXPECT_EQ(m.body, w.b);
    EXPECT_EQ(std::memcmp(data, image, sizeof(data)), 0) << "the firmware echoes the image";

    uint32_t back[16] = {};
    ASSERT_EQ(dpp_agent_channel_reg_read(&dev(), 1, 661, 64, 0x10000, back), DPP_OK);
    Body r = head(144, 0, 0, 1, 1);
    r.u32(4, 661).u32(8, 0x10000).u32(12, 16);
    m = only_message(68);
    EXPECT_EQ(m.body, r.b);
    EXPECT_EQ(std::memcmp(back, image, sizeof(back)), 0);

    // one-word register of type 0
    uint32_t word = 0x5A;
    ASSERT_EQ(dpp_agent_channel_reg_write(&dev(), 0, 4156, 4, 0x3000180, &word), DPP_OK);
    Body w1 = head(144, 0, 0, 0, 0);
    // A four-byte register sends a word count of 1, and its reply length is 4 + 4 = 8.
    w1.u32(4, 4156).u32(8, 0x3000180).u32(12, 1).u32(16, 0x5A);
    EXPECT_EQ(only_message(8).body, w1.b);
}

// The write image is replaced by what the firmware answers: here a reply
// that carries the status word only, so the image comes back as zeros.
TEST_F(AgentChannel, RegisterWriteTakesTheFirmwareImage)
{
    np_emu::AgentFault f;
    f.type = 0;
    // Replies to type 0 messages are cut to the status word alone.
    f.effect = np_emu::AgentFault::Effect::reply_len;
    f.value = 4;
    bed().add_agent_fault(f);
    uint32_t data[2] = {0xCAFE, 0xBEEF};
    ASSERT_EQ(dpp_agent_channel_reg_write(&dev(), 0, 3000, 8, 0x123450, data), DPP_OK);
    // The caller's words are overwritten from the short reply, so they read as zero, although the
    // emulated register holds the written values.
    EXPECT_EQ(data[0], 0u);
    EXPECT_EQ(data[1], 0u);
    EXPECT_EQ(bed().agent_reg(kSlot, 3000, 0x123450), (std::vector<uint32_t>{0xCAFE, 0xBEEF}));

    // a read-only register is refused (status 3) and the image stays
    uint32_t ro = 0x12345678;
    // The firmware refuses the write, so reg_write reports DPP_ERR and the caller's word is not
    // replaced.
    EXPECT_EQ(dpp_agent_channel_reg_write(&dev(), 0, 4205, 4, 0x3000248, &ro), DPP_ERR);
    EXPECT_EQ(ro, 0x12345678u);
    bed().clear_agent_messages();
}

// A non-zero status word fails the access and leaves the caller's words.
TEST_F(AgentChannel, RegisterStatusWordFailure)
{
    np_emu::AgentFault f;
    f.type = 0;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 7;
    // Count 2 covers both the read and the write below.
    f.count = 2;
    bed().add_agent_fault(f);
    uint32_t data[2] = {0xAAAAAAAA, 0xBBBBBBBB};
    EXPECT_EQ(dpp_agent_channel_reg_read(&dev(), 0, 3001, 8, 0x200, data), DPP_ERR);
    EXPECT_EQ(data[0], 0xAAAAAAAAu);
    EXPECT_EQ(data[1], 0xBBBBBBBBu);
    // The failure is logged once at each level, first in the shared sender and then in reg_read.
    EXPECT_EQ(log_count("dpp_agent_channel_reg_sync_send: dpp_agent_channel_sync_send failed in buffer\n"), 1u);
    EXPECT_EQ(log_count("dpp_agent_channel_reg_read: dpp_agent_channel_reg_sync_send failed\n"), 1u);
    EXPECT_EQ(dpp_agent_channel_reg_write(&dev(), 0, 3001, 8, 0x200, data), DPP_ERR);
    EXPECT_EQ(data[0], 0xAAAAAAAAu);
    EXPECT_EQ(data[1], 0xBBBBBBBBu);

    uint32_t big[33] = {};
    // 132 bytes, 33 words, is refused as an invalid value.
    EXPECT_EQ(dpp_agent_channel_reg_read(&dev(), 0, 3001, 132, 0x200, big), VEXA_RC_VALUE_INVALID);
    EXPECT_EQ(dpp_agent_channel_reg_read(&dev(), 0, 3001, 4, 0x200, nullptr), VEXA_RC_POINT_NULL);
}

TEST_F(AgentChannel, DtbQueueRequestAndRelease)
{
    uint32_t q = 0xDEAD;
    ASSERT_EQ(dpp_agent_channel_dtb_queue_request(&dev(), "pf", kVport, &q), DPP_OK);
    Body req = head(44, 0, 1, 0, 0);
    // The name takes bytes 4 to 35, the vport byte 36 and the queue id byte 40. A request sends
    // queue 0.
    req.text(4, "pf", 32).u32(36, kVport).u32(40, 0);
    np_emu::AgentMessage m = only_message(8);
    EXPECT_EQ(m.body, req.b);
    // The queue id is the reply's word at offset 8.
    EXPECT_EQ(q, le32(m.reply, 8));
    EXPECT_TRUE(bed().dtb_queue(kSlot, q).granted);

    ASSERT_EQ(dpp_agent_channel_dtb_queue_release(&dev(), "pf", q), DPP_OK);
    Body rel = head(44, 0, 1, 1, 0);
    // A release sends vport 0 with the granted queue id.
    rel.text(4, "pf", 32).u32(36, 0).u32(40, q);
    EXPECT_EQ(only_message(8).body, rel.b);
    EXPECT_FALSE(bed().dtb_queue(kSlot, q).granted);
}

// The name field holds at most 32 characters and no terminator; the trace
// of it stops there too.
TEST_F(AgentChannel, DtbQueueNameIsBounded)
{
    const char *name = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The request and release traces are printed only at INFO or above.
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    uint32_t q = 0;
    ASSERT_EQ(dpp_agent_channel_dtb_queue_request(&dev(), name, kVport, &q), DPP_OK);
    Body req = head(44, 0, 1, 0, 0);
    req.text(4, name, 32).u32(36, kVport);
    EXPECT_EQ(only_message(8).body, req.b);
    // The trace prints the same 32 bytes that were sent, with no terminator beyond them.
    EXPECT_EQ(log_count("dpp_agent_channel_dtb_queue_request: msgcfg.name = abcdefghijklmnopqrstuvwxyz012345.\n"), 1u);
    char line[64];
    // Built at run time because the emulator picks the queue id.
    std::snprintf(line, sizeof(line), "dpp_agent_channel_dtb_queue_request: queue_id: %u.\n", q);
    EXPECT_EQ(log_count(line), 1u);
    EXPECT_EQ(log_count("dpp_agent_channel_dtb_queue_request: msg_result: 0.\n"), 1u);
    EXPECT_TRUE(logged_by(line, "VEXA_COMM_TRACE_INFO"));

    vxp_user_log_clear();
    EXPECT_EQ(dpp_agent_channel_dtb_queue_release(&dev(), name, q), DPP_OK);
    const char *release_lines[] = {
        "dpp_agent_channel_dtb_queue_release: msgcfg.name = abcdefghijklmnopqrstuvwxyz012345.\n",
        "dpp_agent_channel_dtb_queue_release: msg_result: 0.\n",
    };
    for (const char *l : release_lines) {
        EXPECT_EQ(log_count(l), 1u) << l;
        EXPECT_TRUE(logged_by(l, "VEXA_COMM_TRACE_INFO")) << l;
    }
    bed().clear_agent_messages();
}

// A refused request still hands back the id the firmware sent.
TEST_F(AgentChannel, DtbQueueRefusalKeepsTheId)
{
    np_emu::AgentFault f;
    // The forced result applies only to type 1 operation 0, which is the request.
    f.type = 1;
    f.oper = 0;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 0xD80;
    bed().add_agent_fault(f);
    uint32_t q = 0;
    // The firmware's result word becomes the return value, and the id at offset 8 is still copied
    // out.
    EXPECT_EQ(dpp_agent_channel_dtb_queue_request(&dev(), "pf", kVport, &q), 0xD80u);
    np_emu::AgentMessage m = only_message(8);
    EXPECT_EQ(le32(m.reply, 4), 0xD80u);
    EXPECT_EQ(q, le32(m.reply, 8));
    EXPECT_EQ(q, 0xFFFFFFFFu);
}

TEST_F(AgentChannel, SchedulerIds)
{
    struct Case {
        const char *what;
        uint32_t type, num;
        uint8_t wire_num;
    } cases[] = {
        {"WFQ asks for one", 5, 4, 1},
        {"FQ8 asks for one", 3, 8, 1},
        {"a flow scheduler asks for num", 9, 4, 4},
        {"a flow scheduler with num 1", 9, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint64_t id = 0;
        // Byte 3 carries the count that is sent: types 5 and 3 send 1 whatever num is, and type 9
        // sends num. A request puts 0xFFFF in the id field at offset 20.
        ASSERT_EQ(dpp_agent_channel_tm_seid_request(&dev(), 3, kVport, 2, c.type, c.num, &id), DPP_OK);
        Body req = head(24, 0, 2, 0, c.wire_num);
        req.u32(4, 3).u32(8, kVport).u32(12, 2).u32(16, c.type).u32(20, 0xFFFF);
        np_emu::AgentMessage m = only_message(8);
        EXPECT_EQ(m.body, req.b);
        // All eight reply bytes from offset 4 form the id as they are, and bits 24 to 27 hold the
        // type.
        EXPECT_EQ(id, le64(m.reply, 4)) << "stored raw";
        EXPECT_EQ(id >> 24 & 0xF, c.type);

        // A release sends only the low 16 bits of the id.
        uint32_t se = static_cast<uint32_t>(id & 0xFFFF);
        ASSERT_EQ(dpp_agent_channel_tm_seid_release(&dev(), 3, kVport, 2, c.type, 1, se), DPP_OK);
        Body rel = head(24, 0, 2, 1, 1);
        rel.u32(4, 3).u32(8, kVport).u32(12, 2).u32(16, c.type).u32(20, se);
        EXPECT_EQ(only_message(8).body, rel.b);
    }
    // the firmware's refusal of a release is its byte 0
    EXPECT_EQ(dpp_agent_channel_tm_seid_release(&dev(), 3, kVport, 2, 5, 1, 0x4400), 2u);
    bed().clear_agent_messages();

    uint64_t base = 0;
    // The call passes 7 and the vport, and the body also carries 4 at offset 12 and type 5 at
    // offset 16, with operation 2 and count 1.
    ASSERT_EQ(dpp_agent_channel_tm_base_node_get(&dev(), 7, kVport, &base), DPP_OK);
    Body q = head(24, 0, 2, 2, 1);
    q.u32(4, 7).u32(8, kVport).u32(12, 4).u32(16, 5).u32(20, 0xFFFF);
    np_emu::AgentMessage m = only_message(8);
    EXPECT_EQ(m.body, q.b);
    EXPECT_EQ(base, le64(m.reply, 4));
    // 4 << 28 | 5 << 24 | 0x4407 is 0x45004407.
    EXPECT_EQ(base, (4ull << 28) | (5ull << 24) | (0x4400 + 7));

    // a refused request: the raw reply still reaches the caller
    np_emu::AgentFault f;
    f.type = 2;
    f.oper = 0;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 0x33;
    bed().add_agent_fault(f);
    uint64_t id = 0;
    ASSERT_EQ(dpp_agent_channel_tm_seid_request(&dev(), 3, kVport, 2, 5, 1, &id), DPP_OK);
    // The forced result turns up in the id's top byte, while the call itself still returns DPP_OK.
    EXPECT_EQ(id >> 56, 0x33u);
}

TEST_F(AgentChannel, PolicerProfileIds)
{
    uint64_t id = 0;
    ASSERT_EQ(dpp_agent_channel_plcr_profileid_request(&dev(), kVport, 1, &id), DPP_OK);
    Body req = head(16, 0, 3, 0, 0);
    // Offset 4 holds the vport and offset 8 the CAR type. A request sends 0xFFFF at offset 12, and
    // a release sends the profile there.
    req.u32(4, kVport).u32(8, 1).u32(12, 0xFFFF);
    np_emu::AgentMessage m = only_message(8);
    EXPECT_EQ(m.body, req.b);
    EXPECT_EQ(id, le64(m.reply, 4)) << "stored raw";
    uint32_t profile = static_cast<uint32_t>(id >> 32);   // the firmware's second word

    ASSERT_EQ(dpp_agent_channel_plcr_profileid_release(&dev(), kVport, 1, profile), DPP_OK);
    Body rel = head(16, 0, 3, 1, 0);
    rel.u32(4, kVport).u32(8, 1).u32(12, profile);
    EXPECT_EQ(only_message(8).body, rel.b);
    // Releasing the same profile twice is refused with the firmware's byte 0.
    EXPECT_EQ(dpp_agent_channel_plcr_profileid_release(&dev(), kVport, 1, profile), 2u) << "already released";
}

TEST_F(AgentChannel, ShapingAndTailDrop)
{
    struct Case {
        const char *what;
        std::function<DPP_STATUS(DPP_DEV_T *)> call;
        std::vector<uint8_t> body;
    } cases[] = {
        {"flow shape", [](DPP_DEV_T *d) { return dpp_agent_channel_tm_flow_shape(d, 9215, 1000, 2000, 1, 3000, 4000); },
         head(28, 0, 8).u32(4, 9215).u32(8, 1000).u32(12, 2000).u32(16, 1).u32(20, 3000).u32(24, 4000).b},
        {"tail drop", [](DPP_DEV_T *d) { return dpp_agent_channel_tm_td_set(d, 1, 63, 0x400); },
         head(16, 0, 9).u32(4, 1).u32(8, 63).u32(12, 0x400).b},
        {"SE shape", [](DPP_DEV_T *d) { return dpp_agent_channel_tm_se_shape(d, 25599, 11, 12, 0, 13, 14); },
         head(28, 0, 10).u32(4, 25599).u32(8, 11).u32(12, 12).u32(16, 0).u32(20, 13).u32(24, 14).b},
        {"port shape", [](DPP_DEV_T *d) { return dpp_agent_channel_tm_port_shape(d, 5, 0x12345, 0x678, 1); },
         head(20, 0, 11).u32(4, 5).u32(8, 0x12345).u32(12, 0x678).u32(16, 1).b},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.call(&dev()), DPP_OK);
        EXPECT_EQ(only_message(8).body, c.body);
    }
    // The emulator keeps one record for the flow shape and one for the port shape.
    ASSERT_EQ(bed().flow_shapes(kSlot).size(), 1u);
    EXPECT_EQ(bed().flow_shapes(kSlot)[0].ebs, 4000u);
    ASSERT_EQ(bed().pp_shapes(kSlot).size(), 1u);
    EXPECT_EQ(bed().pp_shapes(kSlot)[0].cir, 0x12345u);

    // out of range for the firmware: its byte 0 comes back
    EXPECT_EQ(dpp_agent_channel_tm_port_shape(&dev(), 64, 1, 1, 1), 1u);
    EXPECT_EQ(dpp_agent_channel_tm_td_set(&dev(), 3, 0, 0), 1u);
}

TEST_F(AgentChannel, CarRateChoosesTheProfileLayout)
{
    DPP_STAT_CAR_PROFILE_CFG_T byte_cfg{};
    byte_cfg.profile_id = 99;   // not sent: the index is the argument
    byte_cfg.pkt_sign = 0;
    byte_cfg.cd = 2;
    byte_cfg.cf = 1;
    byte_cfg.cm = 1;
    byte_cfg.cir = 0x7FFFFF;
    byte_cfg.cbs = 0x1234567;
    byte_cfg.eir = 0x100;
    byte_cfg.ebs = 0x200;
    byte_cfg.random_disc_e = 1;
    byte_cfg.random_disc_c = 0;
    for (uint32_t i = 0; i < 8; i++) {
        byte_cfg.c_pri[i] = i;
        byte_cfg.e_green_pri[i] = 8 + i;
        byte_cfg.e_yellow_pri[i] = 16 + i;
    }
    DPP_STAT_CAR_PKT_PROFILE_CFG_T pkt_cfg{};
    pkt_cfg.profile_id = 77;
    pkt_cfg.pkt_sign = 1;
    pkt_cfg.cir = 0x1FFFFFFF;
    pkt_cfg.cbs = 8191;
    for (uint32_t i = 0; i < 8; i++) {
        pkt_cfg.pri[i] = 31 - i;
    }

    // In byte mode the body is 148 bytes. Offset 12 carries the config's pkt_sign, not the
    // argument, and the three priority tables start at 52, 84 and 116, each with eight words (116
    // + 32 = 148).
    auto byte_body = [&](uint32_t level, uint32_t profile) {
        Body m = head(148, 0, 12);
        m.u32(4, level).u32(8, profile).u32(12, 0).u32(16, 2).u32(20, 1).u32(24, 1).u32(28, 0x7FFFFF);
        m.u32(32, 0x1234567).u32(36, 0x100).u32(40, 0x200).u32(44, 1).u32(48, 0);
        for (uint32_t i = 0; i < 8; i++) {
            m.u32(52 + 4 * i, i).u32(84 + 4 * i, 8 + i).u32(116 + 4 * i, 16 + i);
        }
        return m.b;
    };
    // In packet mode the body is 56 bytes, and the profile at offset 8 comes from the argument
    // (500), not from the config's 77.
    Body pkt = head(56, 0, 13);
    pkt.u32(4, 0).u32(8, 500).u32(12, 1).u32(16, 0x1FFFFFFF).u32(20, 8191);
    for (uint32_t i = 0; i < 8; i++) {
        pkt.u32(24 + 4 * i, 31 - i);
    }

    struct Case {
        const char *what;
        uint32_t car_type, pkt_sign, profile;
        void *cfg;
        std::vector<uint8_t> body;
    } cases[] = {
        {"level A, packet mode: 56 bytes", 0, 1, 500, &pkt_cfg, pkt.b},
        {"level A, byte mode: 148 bytes", 0, 0, 511, &byte_cfg, byte_body(0, 511)},
        {"level B with pkt_sign 1 stays in byte mode", 1, 1, 127, &byte_cfg, byte_body(1, 127)},
        {"level C", 2, 0, 31, &byte_cfg, byte_body(2, 31)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(dpp_agent_channel_plcr_car_rate(&dev(), c.car_type, c.pkt_sign, c.profile, c.cfg), DPP_OK);
        EXPECT_EQ(only_message(8).body, c.body);
    }
    // One packet-mode record and three byte-mode records reached the emulator.
    EXPECT_EQ(bed().car_pkt_rates(kSlot).size(), 1u);
    EXPECT_EQ(bed().car_rates(kSlot).size(), 3u);
    // profile beyond level C's pool: the firmware's byte 0
    EXPECT_EQ(dpp_agent_channel_plcr_car_rate(&dev(), 2, 0, 32, &byte_cfg), 1u);
    // A null config is refused as a null pointer.
    EXPECT_EQ(dpp_agent_channel_plcr_car_rate(&dev(), 2, 0, 31, nullptr), VEXA_RC_POINT_NULL);
}

TEST_F(AgentChannel, HashKeyWriteAndRead)
{
    uint32_t key[10];
    for (uint32_t i = 0; i < 10; i++) {
        key[i] = 0x01020304u + 0x10101010u * i;
    }
    ASSERT_EQ(dpp_agent_channel_ppu_thash_rsk(&dev(), DPP_PPU_THASH_RSK_WR, key), DPP_OK);
    // A write sets byte 2 to 1 and sends ten words after the header, 4 + 40 = 44 bytes, and the
    // reply is the status word only.
    Body wr = head(44, 0, 14, 1, 0);
    for (uint32_t i = 0; i < 10; i++) {
        wr.u32(4 + 4 * i, key[i]);
    }
    EXPECT_EQ(only_message(4).body, wr.b);
    EXPECT_EQ(bed().rss_key(kSlot), std::vector<uint32_t>(key, key + 10));

    uint32_t back[10] = {};
    ASSERT_EQ(dpp_agent_channel_ppu_thash_rsk(&dev(), DPP_PPU_THASH_RSK_RD, back), DPP_OK);
    // A read sets byte 2 to 0 and expects a reply of 40 key bytes.
    EXPECT_EQ(only_message(40).body, head(44, 0, 14, 0, 0).b) << "a read sends a zero key";
    EXPECT_EQ(std::vector<uint32_t>(back, back + 10), std::vector<uint32_t>(key, key + 10));

    np_emu::AgentFault f;
    f.type = 14;
    f.oper = 1;
    f.effect = np_emu::AgentFault::Effect::force_result;
    f.value = 0x55;
    bed().add_agent_fault(f);
    // The forced result on a write comes back as the return value.
    EXPECT_EQ(dpp_agent_channel_ppu_thash_rsk(&dev(), DPP_PPU_THASH_RSK_WR, key), 0x55u);
    bed().clear_agent_messages();

    vxp_user_log_clear();
    // Only operations 0 and 1 are accepted. Neither refusal below sends a message, as the empty
    // list shows.
    EXPECT_EQ(dpp_agent_channel_ppu_thash_rsk(&dev(), 2, key), VEXA_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("[Error:VALUE[0x2] INVALID] [min=0x0,max=0x1]"));
    EXPECT_EQ(dpp_agent_channel_ppu_thash_rsk(&dev(), 0, nullptr), VEXA_RC_POINT_NULL);
    EXPECT_TRUE(bed().agent_messages().empty());
}

// ---- the exchange itself ---------------------------------------------------------

TEST_F(AgentChannel, ReplyLengthCopiesTheShorterOfBoth)
{
    struct Case {
        const char *what;
        uint32_t reply_len;   // forced payload length
        size_t copied;
    } cases[] = {
        {"short reply", 6, 6},
        {"exact", 12, 12},
        {"long reply is cut", 20, 12},
        {"empty reply", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        uint32_t init[2] = {0x77665544, 0x33221100};
        uint32_t data[2];
        std::memcpy(data, init, sizeof(data));
        // Puts known words into register 3002, and the raw read below returns them.
        ASSERT_EQ(dpp_agent_channel_reg_write(&dev(), 0, 3002, 8, 0x40, data), DPP_OK);
        bed().clear_agent_messages();

        np_emu::AgentFault f;
        f.type = 0;
        f.effect = np_emu::AgentFault::Effect::reply_len;
        f.value = c.reply_len;
        bed().add_agent_fault(f);
        DPP_AGENT_CHANNEL_REG_MSG_T msg{};
        msg.type = DPP_REG_MSG;
        msg.oper = DPP_RD;
        msg.reg_no = 3002;
        msg.addr = 0x40;
        msg.val_len = 2;
        // The wrapper pairs the body's size with its address.
        DPP_AGENT_CHANNEL_MSG_T wrap{sizeof(msg), &msg};
        uint8_t out[12 + 8];
        // All 20 bytes are marked, so any write beyond the 12 requested would show.
        std::memset(out, 0xEE, sizeof(out));
        ASSERT_EQ(dpp_agent_channel_sync_send(&dev(), &wrap, out, 12), DPP_OK);
        np_emu::AgentMessage m = only_message(12);
        // The forced length appears as the reply's 16-bit field at offset 1.
        EXPECT_EQ(le16(m.reply, 1), c.reply_len);
        std::vector<uint8_t> expect(sizeof(out), 0xEE);
        // Four zero status bytes, then the two words in little-endian order. At most min(reply
        // length, 12) bytes are copied, so a length of 6 copies 6 bytes and a length of 20 copies
        // 12.
        std::vector<uint8_t> payload = {0, 0, 0, 0, 0x44, 0x55, 0x66, 0x77, 0x00, 0x11, 0x22, 0x33};
        for (size_t i = 0; i < c.copied; i++) {
            expect[i] = i < payload.size() ? payload[i] : 0;
        }
        EXPECT_EQ(std::vector<uint8_t>(out, out + sizeof(out)), expect);
    }
}

TEST_F(AgentChannel, TransportAndMarkerFailures)
{
    DPP_AGENT_CHANNEL_PLCR_MSG_T body{};
    body.type = DPP_PLCR_MSG;
    body.oper = PROFILEID_RELEASE;
    body.car_type = 0;
    body.profile_id = 3;
    DPP_AGENT_CHANNEL_MSG_T wrap{sizeof(body), &body};
    uint8_t out[8];

    np_emu::AgentFault transport;
    transport.type = 3;
    transport.effect = np_emu::AgentFault::Effect::transport_error;
    // Count 2 covers the raw call and the wrapper call.
    transport.value = 0xFFFFFF92;
    transport.count = 2;
    bed().add_agent_fault(transport);
    std::memset(out, 0xEE, sizeof(out));
    // The raw call returns the transport's code unchanged and leaves out untouched.
    EXPECT_EQ(dpp_agent_channel_sync_send(&dev(), &wrap, out, sizeof(out)), 0xFFFFFF92u);
    EXPECT_EQ(log_count("[ErrorCode:0xffffff92], dpp_agent_channel_sync_send Call crvx_bar_chan_sync_msg_send Fail!\n"),
              1u);
    EXPECT_EQ(out[0], 0xEE);
    // the wrappers turn any failure of the exchange into 1
    EXPECT_EQ(dpp_agent_channel_plcr_profileid_release(&dev(), 0, 0, 3), DPP_ERR);
    EXPECT_EQ(log_count("dpp_agent_channel_plcr_sync_send: dpp_agent_channel_sync_send failed\n"), 1u);

    np_emu::AgentFault marker;
    marker.type = 3;
    marker.effect = np_emu::AgentFault::Effect::bad_marker;
    marker.value = 0xFE;
    marker.count = 2;
    bed().add_agent_fault(marker);
    vxp_user_log_clear();
    // A bad marker fails with DPP_ERR and a log line of its own, and again nothing is copied into
    // out.
    EXPECT_EQ(dpp_agent_channel_sync_send(&dev(), &wrap, out, sizeof(out)), DPP_ERR);
    EXPECT_EQ(log_count("dpp_agent_channel_sync_send: crvx_bar_chan_sync_msg_send failed.\n"), 1u);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(dpp_agent_channel_plcr_profileid_release(&dev(), 0, 0, 3), DPP_ERR);

    // a shaping message whose exchange fails
    np_emu::AgentFault shape;
    shape.type = 11;
    shape.effect = np_emu::AgentFault::Effect::bad_marker;
    bed().add_agent_fault(shape);
    vxp_user_log_clear();
    // Shaping calls log their own failure line.
    EXPECT_EQ(dpp_agent_channel_tm_port_shape(&dev(), 1, 1, 1, 1), DPP_ERR);
    EXPECT_EQ(log_count("dpp_agent_channel_tm_port_shape: dpp_agent_channel_sync_send failed\n"), 1u);
    bed().clear_agent_messages();
}

// A handle whose channel was never set up must not reach the transport.
TEST_F(AgentChannel, RefusesAHandleWithoutChannel)
{
    uint32_t allocated = g_vexa_malloc_num;
    // A zeroed handle has no channel base. Every entry point must stop before sending and must not
    // keep a reply buffer.
    DPP_DEV_T none{};
    uint32_t v = 0;
    uint64_t id = 0;
    EXPECT_EQ(dpp_agent_channel_reg_read(&none, 0, 3003, 4, 0, &v), DPP_ERR);
    EXPECT_EQ(dpp_agent_channel_tm_base_node_get(&none, 0, 0, &id), DPP_ERR);
    DPP_AGENT_CHANNEL_TM_MSG_T body{};
    DPP_AGENT_CHANNEL_MSG_T wrap{sizeof(body), &body};
    vxp_user_log_clear();
    // The raw sender names the null pointer it met.
    EXPECT_EQ(dpp_agent_channel_sync_send(&none, &wrap, &id, 8), VEXA_RC_POINT_NULL);
    EXPECT_TRUE(np_log_contains("[Error:POINT NULL] ! FUNCTION : dpp_agent_channel_sync_send!\n"));
    EXPECT_EQ(dpp_agent_channel_sync_send(&dev(), nullptr, &id, 8), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_agent_channel_sync_send(&dev(), &wrap, nullptr, 8), VEXA_RC_POINT_NULL);
    EXPECT_TRUE(bed().agent_messages().empty());
    EXPECT_EQ(g_vexa_malloc_num, allocated) << "no reply buffer left behind";
}

// The message window address is traced at DEBUG only.
TEST_F(AgentChannel, WindowAddressTracedAtDebug)
{
    char line[80];
    // The expected line is built from the live channel base plus 0x2000.
    std::snprintf(line, sizeof(line), "dpp_agent_channel_sync_send: in.virt_addr 0x%llx.\n",
                  static_cast<unsigned long long>(dev().pcie_channel.base_addr + 0x2000));
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_INFO);
    ASSERT_EQ(dpp_agent_channel_tm_td_set(&dev(), 1, 2, 3), DPP_OK);
    // At INFO level the window address is not traced.
    EXPECT_EQ(log_count(line), 0u);
    vexa_comm_set_print_level(VEXA_TRACE_LEVEL_DEBUG);
    ASSERT_EQ(dpp_agent_channel_tm_td_set(&dev(), 1, 2, 3), DPP_OK);
    EXPECT_EQ(log_count(line), 1u);
    EXPECT_TRUE(logged_by(line, "VEXA_COMM_TRACE_DEBUG"));
    bed().clear_agent_messages();
}

TEST_F(AgentChannel, InitAndExitDoNothing)
{
    // Neither call sends a message or reports an error.
    EXPECT_EQ(dpp_agent_channel_init(), DPP_OK);
    EXPECT_EQ(dpp_agent_channel_exit(), DPP_OK);
    EXPECT_TRUE(bed().agent_messages().empty());
}

} // namespace
