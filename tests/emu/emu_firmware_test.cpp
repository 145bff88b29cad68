// The management firmware: descriptor checks, reply framing, REG and DTB
// handlers, the id pools and the agent fault rules.
#include <functional>
#include <thread>

#include "emu_test_util.h"

namespace {

using emu_test::BedTest;
using emu_test::Reply;
using np_test::dtb_body;
using np_test::kNp;
using np_test::plcr_body;
using np_test::reg_body;
using np_test::tm_body;
using np_test::words_body;
using np_emu::AgentFault;


TEST_F(BedTest, RegWriteThenReadRoundTrip)
{
    // Each row gives a register number and address, the subtype passed to reg_body, the image the
    // firmware holds before any write and the words to write. An empty reset image means agent_reg
    // reports no stored words and a read returns zeros.
    struct Case {
        const char *desc;
        uint32_t reg_no, addr;
        uint8_t subtype;
        std::vector<uint32_t> reset;   // image before the write
        std::vector<uint32_t> value;
    } cases[] = {
        {"645 hash0 ext cfg", 645, 0x2800BC, 0, {0x1}, {0x305}},
        {"652 hash1 depths 7..4", 652, 0x2801B0, 0, {0x12121212}, {0x01020304}},
        {"660 crc cfg 3/2", 660, 0x2801D0, 0, {0xFFFFAAAA}, {0x12345678}},
        {"665 SMMU0 write data latch", 665, 0x300004, 0, {0x0}, {0xCAFEF00D}},
        {"661 element m1 n2, 16 words", 661, 0x10000 + 16384 + 2 * 2048, 1, std::vector<uint32_t>(16, 0),
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0xF00D}},
        {"unplaced row is plain storage", 3000, 0x123450, 0, {}, {0x3}},
    };
    // Every row is read through PF 0, written through PF 0 and read back through PF 1. The final
    // read through PF 1 shows that both functions of slot 0 reach one firmware image.
    for (const auto &c : cases) {
        uint32_t n = static_cast<uint32_t>(c.value.size());
        // The requested reply is a 4-byte status word plus one word per value. One value gives 4 +
        // 4 = 8 bytes; the 16-word row gives 4 + 64 = 68 bytes.
        uint16_t rep = static_cast<uint16_t>(4 + 4 * n);
        EXPECT_EQ(bed().agent_reg(0, c.reg_no, c.addr), c.reset) << c.desc;
        // The second reg_body argument sets the direction: 1 reads, and 0 writes the given words.
        // The calls below use it that way.
        Reply rd0 = pf0.send(reg_body(c.subtype, 1, c.reg_no, c.addr, n), rep);
        ASSERT_EQ(rd0.rc, 0) << c.desc;
        // A handled request comes back with rc 0, marker 0xFF in byte 0, the requested length,
        // byte 3 zero and status 0 in word 0. Payload words start at word 1.
        EXPECT_EQ(rd0.buf[0], 0xFF) << c.desc;
        EXPECT_EQ(rd0.len(), rep) << c.desc;
        EXPECT_EQ(rd0.buf[3], 0) << c.desc;
        EXPECT_EQ(rd0.word(0), 0u) << c.desc;
        for (uint32_t i = 0; i < n; i++) {
            EXPECT_EQ(rd0.word(1 + i), c.reset.empty() ? 0u : c.reset[i]) << c.desc << " reset word " << i;
        }
        // The write reply echoes the written words, so it is checked the same way a read is.
        Reply wr = pf0.send(reg_body(c.subtype, 0, c.reg_no, c.addr, n, c.value), rep);
        Reply rd = pf1.send(reg_body(c.subtype, 1, c.reg_no, c.addr, n), rep);
        for (uint32_t i = 0; i < n; i++) {
            EXPECT_EQ(wr.word(1 + i), c.value[i]) << c.desc << " echo word " << i;
            EXPECT_EQ(rd.word(1 + i), c.value[i]) << c.desc << " read word " << i;
        }
        // The backdoor image must now hold exactly the written words, including the unplaced row,
        // which is kept as plain storage.
        EXPECT_EQ(bed().agent_reg(0, c.reg_no, c.addr), c.value) << c.desc;
    }
    EXPECT_TRUE(bed().violations().empty());

    // the message as received: exact body and descriptor
    auto msgs = bed().agent_messages();
    ASSERT_FALSE(msgs.empty());
    const auto &m = msgs.front();
    EXPECT_EQ(m.body, reg_body(0, 1, 645, 0x2800BC, 1));
    EXPECT_EQ(m.src_pcieid, 0x0100);
    // The descriptor points at the function's BAR plus 0x2000, the message window that
    // DescriptorChecks guards.
    EXPECT_EQ(m.bar_phys, pf0.fn->bar_phys() + 0x2000);
    // The buffer is the 8-byte reply plus 4 header bytes, so 8 + 4 = 12. The stored reply has the
    // same size.
    EXPECT_EQ(m.buffer_len, 12);
    // The sender zero-fills the reply buffer before the send. A dirty buffer is a violation, as
    // DescriptorChecks shows.
    EXPECT_TRUE(m.reply_buffer_was_zero);
    EXPECT_EQ(m.reply.size(), 12u);
}

// Queue rows 817 to 821 at kNp + 0x20 * q + offset are the same registers as BAR 0x6000 + 0x20 * q
// + offset. For example, 819 of queue 3 is kNp + 0x68 on the firmware side and BAR 0x6068.
TEST_F(BedTest, RegQueueRowsShareTheBarRegisterFile)
{
    // 819 of queue 3 through the firmware, read back through the BAR
    Reply wr = pf0.send(reg_body(0, 0, 819, kNp + 0x8 + 3 * 0x20, 1, {0x40000010}), 8);
    EXPECT_EQ(wr.word(0), 0u);
    EXPECT_EQ(pf0.rd(0x6000 + 3 * 0x20 + 0x8), 0x40000010u);
    // 821 through the BAR, read through the firmware
    pf1.wr(0x6000 + 3 * 0x20 + 0x10, 0x80000040);
    EXPECT_EQ(pf0.send(reg_body(0, 1, 821, kNp + 0x10 + 3 * 0x20, 1), 8).word(1), 0x80000040u);
    // 820 is read-only on this path too
    Reply ro = pf0.send(reg_body(0, 0, 820, kNp + 0xC + 3 * 0x20, 1, {5}), 8);
    EXPECT_EQ(ro.word(0), 3u);
    EXPECT_EQ(ro.word(1), 32u);
    EXPECT_TRUE(bed().violations().empty());
}

// A malformed request still gets rc 0 and marker 0xFF, with its status in word 0. Each one also
// leaves a violation, which is cleared so the next row starts empty.
TEST_F(BedTest, RegErrorReplies)
{
    struct Case {
        const char *desc;
        std::vector<uint8_t> body;
        uint16_t rep_len;
        uint32_t status;
    } cases[] = {
        {"reg_no beyond the catalogue", reg_body(0, 1, 4440, 0, 1), 8, 1},
        {"val_len 0", reg_body(0, 1, 645, 0x2800BC, 0), 4, 2},
        {"val_len 33", reg_body(0, 1, 1, 0x70, 33), 136, 2},
        {"address of no element", reg_body(0, 1, 645, 0x2800C4, 1), 8, 1},
        {"queue row beyond queue 127", reg_body(0, 1, 817, kNp + 128 * 0x20, 1), 8, 1},
        {"width mismatch", reg_body(0, 1, 645, 0x2800BC, 2), 12, 2},
    };
    for (const auto &c : cases) {
        Reply r = pf0.send(c.body, c.rep_len);
        EXPECT_EQ(r.rc, 0) << c.desc;
        EXPECT_EQ(r.buf[0], 0xFF) << c.desc;
        EXPECT_EQ(r.word(0), c.status) << c.desc;
        EXPECT_FALSE(bed().violations().empty()) << c.desc;
        bed().clear_violations();
    }
    // Every row is a read, so register 645 must still hold its reset word.
    EXPECT_EQ(bed().agent_reg(0, 645, 0x2800BC), std::vector<uint32_t>{1});
}

TEST_F(BedTest, DtbQueueRequestAndRelease)
{
    // Because the name is exactly 32 characters, no terminator fits. The 31-character prefix below
    // must then fail as a different name.
    const std::string name = "vexa_dtb_queue_owner_with_32char";   // exactly 32, no NUL
    // The first dtb_body argument selects request (0) or release (1). Both PFs of slot 0 draw from
    // one pool, lowest free queue first, so PF 0 gets queue 0 and PF 1 gets queue 1.
    Reply r0 = pf0.send(dtb_body(0, name, 0x0000, 0), 8);
    Reply r1 = pf1.send(dtb_body(0, "pf1", 0x0100, 0), 8);
    EXPECT_EQ(r0.word(0), 0u);
    EXPECT_EQ(r0.word(1), 0u);
    EXPECT_EQ(r1.word(0), 0u);
    EXPECT_EQ(r1.word(1), 1u);
    EXPECT_EQ(bed().np_bar_reg(0, kNp + 0x10), 0x40000000u) << "queue_en set by the firmware";
    auto g = bed().dtb_queue(0, 0);
    EXPECT_TRUE(g.granted);
    EXPECT_EQ(g.name, name);
    EXPECT_EQ(g.fn, 0);
    EXPECT_EQ(bed().dtb_queue(0, 1).vport, 0x0100u);

    // This fills rows 817 to 819 of queue 0 through the BAR. The release below must clear them:
    // the loop at the end expects zero everywhere except 820, which returns to 32.
    pf0.wr(0x6000 + 0x0, 0x1);
    pf0.wr(0x6000 + 0x4, 0x2);
    pf0.wr(0x6000 + 0x8, 0x3);
    struct Case {
        const char *desc;
        std::string name;
        uint32_t queue;
        uint32_t result;
    } cases[] = {
        {"never granted", name, 7, 0xd14},
        {"beyond the pool", name, 128, 0xd14},
        {"other owner's name", name, 1, 0xd15},
        {"name one byte short", name.substr(0, 31), 0, 0xd15},
        {"owner", name, 0, 0},
        {"released twice", name, 0, 0xd14},
    };
    // The order of the rows matters. The short-name attempt comes before the owner's release, and
    // "released twice" then finds queue 0 already free. Word 1 always echoes the requested queue.
    for (const auto &c : cases) {
        Reply r = pf0.send(dtb_body(1, c.name, 0, c.queue), 8);
        EXPECT_EQ(r.word(0), c.result) << c.desc;
        EXPECT_EQ(r.word(1), c.queue) << c.desc;
    }
    for (uint32_t off = 0; off <= 0x10; off += 4) {
        EXPECT_EQ(bed().np_bar_reg(0, kNp + off), off == 0xC ? 32u : 0u) << "queue 0 register " << off;
    }
    EXPECT_TRUE(bed().dtb_queue(0, 1).granted);
    EXPECT_EQ(pf0.send(dtb_body(0, "again", 0, 0), 8).word(1), 0u) << "lowest free first";

    // With the pool emptied, a request gets status 0xD80 and queue 0xFFFFFFFF. The firmware counts
    // this as a normal refusal, not a violation.
    bed().exhaust_dtb_queues(0, true);
    Reply ex = pf0.send(dtb_body(0, "none", 0, 0), 8);
    EXPECT_EQ(ex.word(0), 0xD80u);
    EXPECT_EQ(ex.word(1), 0xFFFFFFFFu);
    EXPECT_TRUE(bed().violations().empty());

    // A grant that leaves queue_en clear
    bed().exhaust_dtb_queues(0, false);
    // After the pool is refilled, grants stop setting row 821. The check reads the 821 row of
    // whatever queue was granted.
    bed().set_dtb_grant_enables(0, false);
    Reply dark = pf0.send(dtb_body(0, "dark", 0, 0), 8);
    EXPECT_EQ(dark.word(0), 0u);
    EXPECT_EQ(bed().np_bar_reg(0, kNp + 0x20 * dark.word(1) + 0x10), 0u);
    EXPECT_TRUE(bed().violations().empty());

    // a vport that does not name the sender is noticed
    pf1.send(dtb_body(0, "x", 0x0000, 0), 8);
    expect_one_violation("does not name the sending function", "foreign vport");
}

TEST_F(BedTest, DescriptorChecks)
{
    using Tweak = std::function<void(crvx_pci_bar_msg &, crvx_msg_recviver_mem &, std::vector<uint8_t> &)>;
    struct Case {
        const char *desc;
        Tweak tweak;
        const char *needle;
    } cases[] = {
        {"emec", [](auto &in, auto &, auto &) { in.emec = 1; }, "descriptor"},
        {"src", [](auto &in, auto &, auto &) { in.src = MSG_CHAN_END_VF; }, "descriptor"},
        {"dst", [](auto &in, auto &, auto &) { in.dst = MSG_CHAN_END_MPF; }, "descriptor"},
        {"event_id", [](auto &in, auto &, auto &) { in.event_id = 15; }, "descriptor"},
        {"dst_pcieid", [](auto &in, auto &, auto &) { in.dst_pcieid = 1; }, "descriptor"},
        {"src_pcieid of the other PF", [](auto &in, auto &, auto &) { in.src_pcieid = 0x0101; }, "src_pcieid"},
        {"window offset", [](auto &in, auto &, auto &) { in.virt_addr += 4; }, "not 0x2000"},
        {"payload_len", [](auto &in, auto &, auto &) { in.payload_len = 140; }, "payload_len"},
        {"buffer_len", [](auto &, auto &out, auto &) { out.buffer_len = 11; }, "buffer_len"},
        {"dirty reply buffer", [](auto &, auto &, auto &buf) { buf[6] = 1; }, "zero-filled"},
    };
    // Each bad descriptor is still answered with rc 0 and marker 0xFF. It also yields exactly one
    // violation whose text contains the needle.
    for (const auto &c : cases) {
        Reply r = pf0.send(reg_body(0, 1, 645, 0x2800BC, 1), 8, c.tweak);
        EXPECT_EQ(r.rc, 0) << c.desc;
        EXPECT_EQ(r.buf[0], 0xFF) << c.desc;
        expect_one_violation(c.needle, c.desc);
    }
    // reserved header bytes and types never sent
    std::vector<uint8_t> dev1 = reg_body(0, 1, 645, 0x2800BC, 1);
    // Byte 0 of a message body is the devId, which must stay zero for a REG message.
    dev1[0] = 1;
    pf0.send(dev1, 8);
    expect_one_violation("devId", "devId of a REG message");
    auto shape = words_body(8, 28, {1, 2, 3, 0, 4, 5});
    // Header byte 3 of a shaping message is reserved. Setting it is flagged, but the result byte
    // stays 0.
    shape[3] = 9;
    EXPECT_EQ(pf0.send(shape, 8).buf[4], 0);
    expect_one_violation("reserved", "reserved byte of a shaping message");
    // Type 5 is answered with status 1 and flagged as a type the module never sends.
    Reply flr = pf0.send(words_body(5, 8, {}), 4);
    EXPECT_EQ(flr.word(0), 1u);
    expect_one_violation("never sent", "FLR message");
}

// Each row clears the faults, arms one fault that fires once and sends a REG read of 645. It then
// sends the same read again, which must come back normal.
TEST_F(BedTest, FaultEffects)
{
    struct Case {
        const char *desc;
        AgentFault fault;
        std::function<void(const Reply &)> check;
    } cases[] = {
        {"transport error", {0, -1, -1, 0, 1, AgentFault::Effect::transport_error, 0xFFFFFF92},
         [](const Reply &r) {
             // The transport error becomes rc, and the firmware writes nothing into the 12-byte
             // buffer.
             EXPECT_EQ(r.rc, static_cast<int>(0xFFFFFF92));
             EXPECT_EQ(r.buf, std::vector<uint8_t>(12, 0)) << "buffer untouched";
         }},
        {"bad marker", {0, 1, -1, 0, 1, AgentFault::Effect::bad_marker, 0x00},
         [](const Reply &r) {
             EXPECT_EQ(r.rc, 0);
             EXPECT_EQ(r.buf[0], 0x00);
             // Only the marker changes; word 1 still carries 645's reset value 1.
             EXPECT_EQ(r.word(1), 0x1u) << "payload still there";
         }},
        {"forced status", {0, -1, 645, 0, 1, AgentFault::Effect::force_result, 7},
         [](const Reply &r) { EXPECT_EQ(r.word(0), 7u); }},
        {"short reply", {-1, -1, -1, 0, 1, AgentFault::Effect::reply_len, 2},
         [](const Reply &r) {
             // The header claims 2 bytes, so byte 6, just past the 4-byte header and the 2 claimed
             // bytes, stays zero.
             EXPECT_EQ(r.len(), 2);
             EXPECT_EQ(r.buf[6], 0) << "nothing beyond the short payload";
         }},
        {"long reply, cut at the buffer", {-1, -1, -1, 0, 1, AgentFault::Effect::reply_len, 100},
         [](const Reply &r) {
             // The length field says 100, but the copy stops at the 12-byte buffer.
             EXPECT_EQ(r.len(), 100);
             EXPECT_EQ(r.buf.size(), 12u);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.desc);
        bed().clear_faults();
        bed().add_agent_fault(c.fault);
        Reply r = pf0.send(reg_body(0, 1, 645, 0x2800BC, 1), 8);
        c.check(r);
        Reply next = pf0.send(reg_body(0, 1, 645, 0x2800BC, 1), 8);
        EXPECT_EQ(next.rc, 0) << c.desc << ": fires once";
        EXPECT_EQ(next.buf[0], 0xFF) << c.desc;
        EXPECT_EQ(next.len(), 8) << c.desc;
        EXPECT_EQ(next.word(0), 0u) << c.desc;
    }
    // a forced refusal changes nothing in the firmware
    bed().clear_faults();
    // A forced refusal of a write returns status 1 and leaves 645 at 1 instead of 0x300.
    bed().add_agent_fault({0, 0, 645, 0, 1, AgentFault::Effect::force_result, 1});
    EXPECT_EQ(pf0.send(reg_body(0, 0, 645, 0x2800BC, 1, {0x300}), 8).word(0), 1u);
    EXPECT_EQ(bed().agent_reg(0, 645, 0x2800BC), std::vector<uint32_t>{1});
    // A forced failure of a DTB request grants nothing, so queue 0 stays free.
    bed().add_agent_fault({1, 0, -1, 0, 1, AgentFault::Effect::force_result, 0xd13});
    Reply q = pf0.send(dtb_body(0, "q", 0, 0), 8);
    EXPECT_EQ(q.word(0), 0xd13u);
    EXPECT_FALSE(bed().dtb_queue(0, 0).granted);

    // where each type carries the forced result; the firmware does not act
    struct Forced {
        const char *desc;
        std::vector<uint8_t> body;
        uint16_t rep_len;
        size_t word;
        uint32_t want;
    } forced[] = {
        {"SE id request: top byte of word 1", tm_body(0, 1, 0, 0, 0, 0, 0xFFFF), 8, 1, 0x01000000},
        {"base node query: top byte of word 1", tm_body(2, 1, 0, 0, 4, 5, 0xFFFF), 8, 1, 0x01000000},
        {"profile request: top byte of word 0", plcr_body(0, 0, 0, 0xFFFF), 8, 0, 0x01000000},
        {"profile release: byte 0", plcr_body(1, 0, 0, 0), 8, 0, 0x01},
        {"flow shape: byte 0", words_body(8, 28, {1, 1, 1, 0, 1, 1}), 8, 0, 0x01},
        {"hash key write: result", words_body(14, 44, {1, 2, 3}, 1), 4, 0, 0x01},
    };
    // Each message type carries a forced result in its own place, and none of the forced requests
    // is carried out. Afterwards no grants or shapes are recorded, and the RSS key stays ten zero
    // words.
    for (const auto &c : forced) {
        bed().clear_faults();
        // Byte 1 of the body is the message type, which the fault matches on.
        bed().add_agent_fault({c.body[1], -1, -1, 0, 1, AgentFault::Effect::force_result, 1});
        EXPECT_EQ(pf0.send(c.body, c.rep_len).word(c.word), c.want) << c.desc;
    }
    EXPECT_TRUE(bed().se_grants(0).empty());
    EXPECT_TRUE(bed().profile_grants(0).empty());
    EXPECT_TRUE(bed().flow_shapes(0).empty());
    EXPECT_EQ(bed().rss_key(0), std::vector<uint32_t>(10, 0));

    // skip and count: the second and third matching messages only
    bed().clear_faults();
    // Skip 1 and count 2 let the first matching DTB request pass and mark the next two.
    bed().add_agent_fault({1, -1, -1, 1, 2, AgentFault::Effect::bad_marker, 0x7F});
    AgentFault elsewhere{1, -1, -1, 0, -1, AgentFault::Effect::bad_marker, 0x7E};
    elsewhere.slot = 5;   // another adapter: never fires here
    bed().add_agent_fault(elsewhere);
    uint8_t marks[4];
    // The interleaved REG reads do not count toward the skip. So marks reads 0xFF, 0x7F, 0x7F,
    // 0xFF.
    for (int i = 0; i < 4; i++) {
        pf0.send(reg_body(0, 1, 645, 0x2800BC, 1), 8);   // other type: never matches
        marks[i] = pf0.send(dtb_body(0, "q", 0, 0), 8).buf[0];
    }
    EXPECT_EQ(marks[0], 0xFF);
    EXPECT_EQ(marks[1], 0x7F);
    EXPECT_EQ(marks[2], 0x7F);
    EXPECT_EQ(marks[3], 0xFF);
    EXPECT_TRUE(bed().violations().empty());
}

TEST_F(BedTest, SeIdsProfilesAndSettings)
{
    // SE ids: aligned blocks per type, base nodes kept out of the WFQ range
    struct IdCase {
        const char *desc;
        std::vector<uint8_t> body;
        uint32_t word0, word1;
    } ids[] = {
        {"FQ2", tm_body(0, 1, 2, 0, 3, 1, 0xFFFF), 3u << 28 | 1u << 24 | 0x800, 0},
        {"FQ2 again", tm_body(0, 1, 2, 0, 3, 1, 0xFFFF), 3u << 28 | 1u << 24 | 0x802, 0},
        {"FQ8", tm_body(0, 1, 2, 0, 2, 3, 0xFFFF), 2u << 28 | 3u << 24 | 0x2000, 0},
        {"WFQ after the base nodes", tm_body(0, 1, 2, 0, 1, 5, 0xFFFF), 1u << 28 | 5u << 24 | 0x4440, 0},
        {"FLOW_SCHE 4 ids", tm_body(0, 4, 2, 0, 0, 9, 0xFFFF), 9u << 24 | 0, 0},
        {"FLOW_SCHE next", tm_body(0, 1, 2, 0, 0, 9, 0xFFFF), 9u << 24 | 4, 0},
        {"type 10", tm_body(0, 1, 2, 0, 0, 10, 0xFFFF), 0, 0xFF000001},
        {"base node of port 3", tm_body(2, 1, 3, 0, 4, 5, 0xFFFF), 4u << 28 | 5u << 24 | 0x4403, 0},
        {"release FQ2 0x802", tm_body(1, 1, 2, 0, 3, 1, 0x802), 0, 0},
        {"release it again", tm_body(1, 1, 2, 0, 3, 1, 0x802), 2, 0},
        {"release with the wrong level", tm_body(1, 1, 2, 0, 2, 1, 0x800), 2, 0},
        {"FQ2 reuses 0x802", tm_body(0, 1, 2, 0, 3, 1, 0xFFFF), 3u << 28 | 1u << 24 | 0x802, 0},
        {"profile A", plcr_body(0, 0, 0, 0xFFFF), 0, 0},
        {"profile C", plcr_body(0, 0, 2, 0xFFFF), 0, 0},
        {"profile A next", plcr_body(0, 0, 0, 0xFFFF), 0, 1},
        {"car_type 3", plcr_body(0, 0, 3, 0xFFFF), 0xFF000001, 0},
        {"release profile A 0 (high bits dropped)", plcr_body(1, 0, 0, 0x10000), 0, 0},
        {"release profile A 0 again", plcr_body(1, 0, 0, 0), 2, 0},
    };
    for (const auto &c : ids) {
        Reply r = pf0.send(c.body, 8);
        EXPECT_EQ(r.word(0), c.word0) << c.desc;
        EXPECT_EQ(r.word(1), c.word1) << c.desc;
    }
    // The base node query is not counted. The four FLOW_SCHE ids count as one grant next to the
    // later single grant at 4.
    EXPECT_EQ(bed().se_grants(0).size(), 6u) << "0x800, 0x802, 0x2000, 0x4440, flows 0 and 4";
    // Profile A 0 was released, which leaves A 1 and C 0.
    EXPECT_EQ(bed().profile_grants(0).size(), 2u);
    bed().exhaust_se_ids(0, true);
    // Exhaustion gives 0xFF000002 in the word where that type reports errors.
    EXPECT_EQ(pf0.send(tm_body(0, 1, 0, 0, 0, 0, 0xFFFF), 8).word(1), 0xFF000002u);
    bed().exhaust_profile_ids(0, true);
    EXPECT_EQ(pf0.send(plcr_body(0, 0, 1, 0xFFFF), 8).word(0), 0xFF000002u);

    // settings: range failures give byte 0 = 1 and are not applied
    struct SetCase {
        const char *desc;
        std::vector<uint8_t> body;
        uint8_t result;
    } sets[] = {
        {"flow shape 9215", words_body(8, 28, {9215, 1000, 20, 1, 2000, 40}), 0},
        {"flow shape 9216", words_body(8, 28, {9216, 1000, 20, 1, 2000, 40}), 1},
        {"td queue level", words_body(9, 16, {0, 17, 0x40}), 0},
        {"td level 3", words_body(9, 16, {3, 0, 0}), 1},
        {"se shape 25600", words_body(10, 28, {25600, 1, 1, 0, 1, 1}), 1},
        {"pp shape", words_body(11, 20, {63, 745, 64, 1}), 0},
        {"pp shape c_en 2", words_body(11, 20, {1, 745, 64, 2}), 1},
        {"car pkt rate level B", words_body(13, 56, {1, 0, 1, 10, 10}), 1},
        {"car rate C profile 31", words_body(12, 148, {2, 31, 0, 1, 0, 0, 100, 100, 100, 100, 1, 0}), 0},
        {"car rate C profile 32", words_body(12, 148, {2, 32, 0, 1, 0, 0, 100, 100, 100, 100, 1, 0}), 1},
    };
    // The result is byte 0 of word 0 (buf[4]). The stored lists below keep only the rows that
    // returned 0, so 9216 and profile 32 leave no trace.
    for (const auto &c : sets) {
        Reply r = pf0.send(c.body, 8);
        EXPECT_EQ(r.len(), 8) << c.desc;
        EXPECT_EQ(r.buf[4], c.result) << c.desc;
    }
    ASSERT_EQ(bed().flow_shapes(0).size(), 1u);
    // ebs is the sixth word of the accepted flow shape.
    EXPECT_EQ(bed().flow_shapes(0)[0].ebs, 40u);
    ASSERT_EQ(bed().td_settings(0).size(), 1u);
    EXPECT_EQ(bed().td_settings(0)[0].td_th, 0x40u);
    EXPECT_TRUE(bed().se_shapes(0).empty());
    ASSERT_EQ(bed().pp_shapes(0).size(), 1u);
    ASSERT_EQ(bed().car_rates(0).size(), 1u);
    EXPECT_EQ(bed().car_rates(0)[0].random_disc_e, 1u);

    // RSS key: write then read, most significant word first
    std::vector<uint32_t> key = {0x6D5A56DA, 0x255B0EC2, 0x4167253D, 0x43A38FB0, 0xD0CA2BCB,
                                 0xAE7B30B4, 0x77CB2DA3, 0x8030F20C, 0x6A42B73B, 0xBEAC01FA};
    // The last argument 1 writes the key and 0 reads it. The write reply is the 4-byte status
    // only, and the read returns ten words in 40 bytes.
    Reply w = pf0.send(words_body(14, 44, key, 1), 4);
    EXPECT_EQ(w.len(), 4);
    EXPECT_EQ(w.word(0), 0u);
    EXPECT_EQ(bed().rss_key(0), key);
    // Reading through PF 1 shows that the key belongs to the slot, not to one function.
    Reply rd = pf1.send(words_body(14, 44, {}, 0), 40);
    ASSERT_EQ(rd.len(), 40);
    for (size_t i = 0; i < 10; i++) {
        EXPECT_EQ(rd.word(i), key[i]) << "word " << i;
    }
    EXPECT_TRUE(bed().violations().empty());
}

// Runs several threads: under ThreadSanitizer in CI.
using BedThreads = BedTest;

TEST_F(BedThreads, ConcurrentSendersAndMmio)
{
    // one thread per PF, each on its own register and queue block
    auto worker = [](const emu_test::Mapped &pf, uint32_t h, uint32_t q) {
        for (uint32_t i = 0; i < 200; i++) {
            Reply w = pf.send(reg_body(0, 0, 645 + h, 0x2800BC + 4 * h, 1, {i}), 8);
            EXPECT_EQ(w.word(1), i);
            pf.wr(0x6000 + 0x20 * q + 0x4, i);
            EXPECT_EQ(pf.rd(0x6000 + 0x20 * q + 0x4), i);
        }
    };
    // std::cref makes the thread get a reference to the Mapped object, because std::thread copies
    // its arguments otherwise.
    std::thread a(worker, std::cref(pf0), 0, 10);
    std::thread b(worker, std::cref(pf1), 1, 11);
    a.join();
    b.join();
    // 2 threads × 200 sends give 400 messages. Register 646 ends at 199, the last i of the PF 1
    // thread.
    EXPECT_EQ(bed().agent_messages().size(), 400u);
    EXPECT_EQ(bed().agent_reg(0, 646, 0x2800C0), std::vector<uint32_t>{199});
    EXPECT_TRUE(bed().violations().empty());
}

} // namespace
