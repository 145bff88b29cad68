// The sibling BAR-message transport in front of the firmware.  One message
// goes through these steps, each of which may add violations:
//  1. the descriptor as handed over, recorded;
//  2. the descriptor and the buffers checked (a message that cannot be
//     taken ends here with a transport error);
//  3. the body read at its type's size, the lengths checked;
//  4. the fault rules matched (a transport error ends here too);
//  5. the firmware serves the message;
//  6. the reply framed into the buffer, never beyond its length.
#include <algorithm>
#include <cstring>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

// 1. the descriptor as handed to the transport
AgentMessage describe(uint64_t bar_phys, const crvx_pci_bar_msg &in, const crvx_msg_recviver_mem &result)
{
    AgentMessage m{};
    m.virt_addr = in.virt_addr;
    m.bar_phys = bar_phys;
    m.payload_len = in.payload_len;
    m.emec = in.emec;
    m.src = in.src;
    m.dst = in.dst;
    m.event_id = in.event_id;
    m.src_pcieid = in.src_pcieid;
    m.dst_pcieid = in.dst_pcieid;
    m.buffer_len = result.buffer_len;
    m.transport_rc = 0;
    return m;
}

// 2. The descriptor as the sending function must fill it, and the buffers:
// 0, or the transport error of a message that cannot be taken.
int check_descriptor(Log &log, const PciFunctionModel &f, AgentMessage &m, const crvx_pci_bar_msg &in,
                     const crvx_msg_recviver_mem &result)
{
    std::string who = "agent message from " + f.name() + ": ";
    if (m.bar_phys != f.bar_start() + kMsgWindowOff) {
        log.violation(who + "virt_addr is BAR offset " + hex(m.bar_phys - f.bar_start()) + ", not 0x2000");
    }
    if (in.payload_addr == nullptr || result.recv_buffer == nullptr) {
        log.violation(who + "null payload or reply buffer");
        return -22;
    }
    const auto *src = static_cast<const uint8_t *>(in.payload_addr);
    m.body.assign(src, src + in.payload_len);
    if (in.emec != 0 || in.src != MSG_CHAN_END_PF || in.dst != MSG_CHAN_END_RISC || in.event_id != 16 ||
        in.dst_pcieid != 0) {
        log.violation(who + "descriptor emec " + std::to_string(in.emec) + " src " + std::to_string(in.src) +
                      " dst " + std::to_string(in.dst) + " event_id " + std::to_string(in.event_id) +
                      " dst_pcieid " + std::to_string(in.dst_pcieid) + " (want 0, 1, 3, 16, 0)");
    }
    if (in.src_pcieid != f.effective_id()) {
        log.violation(who + "src_pcieid " + hex(in.src_pcieid) + ", the function's id is " + hex(f.effective_id()));
    }
    const auto *buf = static_cast<const uint8_t *>(result.recv_buffer);
    m.reply_buffer_was_zero = std::all_of(buf, buf + result.buffer_len, [](uint8_t x) { return x == 0; });
    if (!m.reply_buffer_was_zero) {
        log.violation(who + "reply buffer is not zero-filled");
    }
    return 0;
}

// 3. The body zero-padded (or cut) to its type's size, and the lengths the
// type implies for the payload and the reply buffer.
struct Body {
    uint8_t type;
    uint32_t size;   // the type's body size, 0 for a type never sent
    std::vector<uint8_t> b;
    int oper;        // the operation byte fault rules match on, -1 when none
};

Body read_body(Log &log, const PciFunctionModel &f, const AgentMessage &m)
{
    std::string who = "agent message from " + f.name() + ": ";
    Body body{};
    body.type = m.body.size() >= 2 ? m.body[1] : 0xFF;
    body.size = Firmware::body_size(body.type);
    body.b.assign(std::max<size_t>(body.size, 4), 0);
    std::memcpy(body.b.data(), m.body.data(), std::min(body.b.size(), m.body.size()));
    if (body.size != 0 && m.payload_len != body.size) {
        log.violation(who + "payload_len " + std::to_string(m.payload_len) + " for type " +
                      std::to_string(body.type) + ", its body is " + std::to_string(body.size));
    }
    int want = body.size != 0 ? Firmware::expected_reply(body.type, body.b) : -1;
    if (want >= 0 && m.buffer_len != want + 4) {
        log.violation(who + "buffer_len " + std::to_string(m.buffer_len) + ", the reply needs " +
                      std::to_string(want) + " + 4");
    }
    body.oper = body.size != 0 ? Firmware::oper_of(body.type, body.b) : -1;
    return body;
}

uint32_t rd32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// 6. marker, length, unused byte, payload; never beyond buffer_len
std::vector<uint8_t> frame_reply(const std::vector<uint8_t> &payload, const AgentFaultHits &hits,
                                 crvx_msg_recviver_mem &result)
{
    std::vector<uint8_t> frame(4 + payload.size(), 0);
    frame[0] = hits.marker ? static_cast<uint8_t>(*hits.marker) : 0xFF;
    frame[1] = static_cast<uint8_t>(payload.size());
    frame[2] = static_cast<uint8_t>(payload.size() >> 8);
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    frame.resize(std::min<size_t>(frame.size(), result.buffer_len));
    std::copy(frame.begin(), frame.end(), static_cast<uint8_t *>(result.recv_buffer));
    return frame;
}

} // namespace

// 4. Every rule that matches the message counts it; those past their skip
// and within their count fire, a later rule overriding an earlier one of
// the same effect.
AgentFaultHits BedImpl::match_faults(uint8_t type, int oper, uint16_t slot, const std::vector<uint8_t> &b)
{
    AgentFaultHits hits;
    for (auto &r : faults) {
        const AgentFault &rf = r.f;
        if ((rf.type >= 0 && rf.type != type) || (rf.oper >= 0 && rf.oper != oper) ||
            (rf.slot >= 0 && rf.slot != slot) ||
            (rf.reg_no >= 0 && (type != kMsgReg || static_cast<uint32_t>(rf.reg_no) != rd32(&b[4])))) {
            continue;
        }
        if (r.seen++ < rf.skip || (rf.count >= 0 && r.fired >= static_cast<uint32_t>(rf.count))) {
            continue;
        }
        r.fired++;
        switch (rf.effect) {
        case AgentFault::Effect::transport_error: hits.transport = rf.value; break;
        case AgentFault::Effect::bad_marker: hits.marker = rf.value; break;
        case AgentFault::Effect::force_result: hits.forced = rf.value; break;
        case AgentFault::Effect::reply_len: hits.reply_len = rf.value; break;
        }
    }
    return hits;
}

int BedImpl::bar_msg_send(uint64_t bar_phys, crvx_pci_bar_msg *in, crvx_msg_recviver_mem *result)
{
    AgentMessage m = describe(bar_phys, *in, *result);
    PciFunctionModel *f = fn_of_phys(bar_phys);
    if (f == nullptr) {
        log.violation("agent message through " + hex(bar_phys) + ", outside every BAR");
        m.transport_rc = -19;
        log.message(std::move(m));
        return -19;
    }
    m.slot = f->slot();
    m.fn = f->index();
    Adapter &a = adapter(f->slot());
    if (int rc = check_descriptor(log, *f, m, *in, *result); rc != 0) {
        m.transport_rc = rc;
        log.message(std::move(m));
        return rc;
    }
    Body body = read_body(log, *f, m);

    AgentFaultHits hits = match_faults(body.type, body.oper, f->slot(), body.b);
    uint64_t off = bar_phys - f->bar_start();
    if (hits.transport) {
        m.transport_rc = static_cast<int>(*hits.transport);
        log.event(EventKind::agent_msg, f->slot(), f->index(), off, *hits.transport,
                  "agent type " + std::to_string(body.type) + ": transport error " + hex(*hits.transport) +
                      " (fault)");
        log.message(std::move(m));
        return static_cast<int>(*hits.transport);
    }

    AgentRequest rq{*f, body.type, body.b, hits.forced, Firmware::type_name(body.type)};
    std::vector<uint8_t> payload = a.fw.serve(rq);
    if (hits.forced) {
        rq.text += " (forced result " + hex(*hits.forced) + ")";
    }
    if (hits.reply_len) {
        payload.resize(*hits.reply_len, 0);
    }

    m.reply = frame_reply(payload, hits, *result);
    log.event(EventKind::agent_msg, f->slot(), f->index(), off, body.type, rq.text);
    log.message(std::move(m));
    return 0;
}

} // namespace np_emu
