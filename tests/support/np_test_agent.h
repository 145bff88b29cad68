// Agent messages as the firmware's message tables give them: body builders
// (little-endian, field by field at the documented offsets) and decoders of
// what the emulated firmware received.
//
// Every body starts with devId (byte 0) and the message type (byte 1).
#pragma once

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "np_emu.h"
#include "np_test_bytes.h"

namespace np_test {

// message types (body byte 1)
constexpr uint8_t kMsgReg = 0;
constexpr uint8_t kMsgDtb = 1;
constexpr uint8_t kMsgTm = 2;
constexpr uint8_t kMsgPlcr = 3;
constexpr uint8_t kMsgThash = 14;

// REG opers (body byte 3)
constexpr uint8_t kOperWr = 0;
constexpr uint8_t kOperRd = 1;

// ---- builders ------------------------------------------------------------------------
// REG, 144 bytes: devId 0, type 0, subtype, oper, reg_no @4, addr @8,
// val_len (words) @12, val @16 (at most 32 words).
inline Bytes reg_body(uint8_t subtype, uint8_t oper, uint32_t reg_no, uint32_t addr, uint32_t val_len,
                      const std::vector<uint32_t> &val = {})
{
    Bytes b(144, 0);
    b[1] = kMsgReg;
    b[2] = subtype;
    b[3] = oper;
    put_le32(b, 4, reg_no);
    put_le32(b, 8, addr);
    put_le32(b, 12, val_len);
    for (size_t i = 0; i < val.size() && i < 32; i++) {
        put_le32(b, 16 + 4 * i, val[i]);
    }
    return b;
}

// DTB, 44 bytes: devId, type 1, oper, 0, name (32 bytes, zero-padded),
// vport @36, queue_id @40.
inline Bytes dtb_body(uint8_t oper, const std::string &name, uint32_t vport, uint32_t queue)
{
    Bytes b(44, 0);
    b[1] = kMsgDtb;
    b[2] = oper;
    std::memcpy(&b[4], name.data(), name.size() < 32 ? name.size() : 32);
    put_le32(b, 36, vport);
    put_le32(b, 40, queue);
    return b;
}

// TM, 24 bytes: devId 0, type 2, oper, num, port, vport, level, type, se_id.
inline Bytes tm_body(uint8_t oper, uint8_t num, uint32_t port, uint32_t vport, uint32_t level, uint32_t type,
                     uint32_t se_id)
{
    return le_words({0, kMsgTm, oper, num}, {port, vport, level, type, se_id});
}

// PLCR, 16 bytes: devId 0, type 3, oper, 0, vport, car_type, profile_id.
inline Bytes plcr_body(uint8_t oper, uint32_t vport, uint32_t car_type, uint32_t profile_id)
{
    return le_words({0, kMsgPlcr, oper, 0}, {vport, car_type, profile_id});
}

// Any other type: `size` bytes, oper in byte 2, the 32-bit arguments from
// offset 4.
inline Bytes words_body(uint8_t type, size_t size, const std::vector<uint32_t> &w, uint8_t oper = 0)
{
    Bytes b(size, 0);
    b[1] = type;
    b[2] = oper;
    for (size_t i = 0; i < w.size(); i++) {
        put_le32(b, 4 + 4 * i, w[i]);
    }
    return b;
}

// ---- decoders ------------------------------------------------------------------------
// One REG message as the firmware received it.
struct RegAccess {
    uint8_t subtype;
    uint8_t oper;
    uint32_t reg_no;
    uint32_t addr;
    std::vector<uint32_t> val;   // val_len words of the image
};

// The REG messages received since the last clear, in order.
inline std::vector<RegAccess> reg_accesses(const np_emu::Bed &bed)
{
    std::vector<RegAccess> out;
    for (const auto &m : bed.agent_messages()) {
        if (m.body.size() != 144 || m.body[1] != kMsgReg) {
            continue;
        }
        RegAccess r{m.body[2], m.body[3], le32(m.body, 4), le32(m.body, 8), {}};
        for (uint32_t i = 0; i < le32(m.body, 12) && i < 32; i++) {
            r.val.push_back(le32(m.body, 16 + 4 * i));
        }
        out.push_back(r);
    }
    return out;
}

// The REG writes among them.
inline std::vector<RegAccess> reg_writes(const np_emu::Bed &bed)
{
    std::vector<RegAccess> out;
    for (const auto &r : reg_accesses(bed)) {
        if (r.oper == kOperWr) {
            out.push_back(r);
        }
    }
    return out;
}

// The messages of one type, whole.
inline std::vector<np_emu::AgentMessage> messages_of(const np_emu::Bed &bed, uint8_t type)
{
    std::vector<np_emu::AgentMessage> out;
    for (const auto &m : bed.agent_messages()) {
        if (m.body.size() >= 2 && m.body[1] == type) {
            out.push_back(m);
        }
    }
    return out;
}

// The bodies of the messages of one type.
inline std::vector<Bytes> bodies_of(const np_emu::Bed &bed, uint8_t type)
{
    std::vector<Bytes> out;
    for (const auto &m : messages_of(bed, type)) {
        out.push_back(m.body);
    }
    return out;
}

} // namespace np_test
