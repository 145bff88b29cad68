// The management firmware: one decoder and handler per message type.
#include "np_emu_firmware.h"

#include <algorithm>
#include <cstring>

#include "np_emu_regmap.h"
#include "np_emu_util.h"

namespace np_emu {

namespace {

constexpr uint32_t kSeIdMax = 25599;
constexpr uint32_t kFlowIdMax = 9215;
constexpr uint32_t kPpPortMax = 63;
// Status words of the DTB replies. A failed TM or PLCR id reply instead carries kIdFail in its top
// byte, with a reason code of argument (1) or pool (2) below it.
constexpr uint32_t kDtbNoQueue = 0xD80;       // pool exhausted
constexpr uint32_t kDtbNotRequested = 0xd14;
constexpr uint32_t kDtbNameError = 0xd15;
constexpr uint32_t kIdFail = 0xFF000000u;     // top byte of a failed id reply
constexpr uint32_t kIdFailArg = 1;
constexpr uint32_t kIdFailPool = 2;

// body size of each message type, 0 for types never sent
constexpr uint32_t kBodySize[kMsgMax] = {144, 44, 24, 16, 0, 0, 0, 0, 28, 16, 28, 20, 148, 56, 44};

// Indexed by message type, like kBodySize. type_name falls back to the number for types at or
// above kMsgMax.
const char *const kTypeName[kMsgMax] = {
    "REG", "DTB", "TM", "PLCR", "TLB", "FLR", "RESET", "PXE",
    "TM_FLOW_SHAPE", "TM_TD", "TM_SE_SHAPE", "TM_PP_SHAPE", "PLCR_CAR_RATE", "PLCR_CAR_PKT_RATE", "PPU_THASH_RSK",
};

// Little-endian read: bytes 01 02 03 04 read as 0x04030201.
uint32_t rd32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Little-endian store that first grows the vector with zeros until at + 4 fits. handle_thash
// builds its replies from an empty vector this way.
void wr32(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
    if (v.size() < at + 4) {
        v.resize(at + 4, 0);
    }
    for (int i = 0; i < 4; i++) {
        v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
    }
}

// The 8-byte reply of the DTB, TM and PLCR requests: w0 in bytes 0..3 and w1 in bytes 4..7.
std::vector<uint8_t> words8(uint32_t w0, uint32_t w1)
{
    std::vector<uint8_t> p(8, 0);
    wr32(p, 0, w0);
    wr32(p, 4, w1);
    return p;
}

// An 8-byte reply in which only byte 0 is set. A result above 255 keeps just its low byte.
std::vector<uint8_t> byte0(uint32_t result)
{
    std::vector<uint8_t> p(8, 0);
    p[0] = static_cast<uint8_t>(result);
    return p;
}

// REG keeps its operation in header byte 3, because byte 2 is its subtype. The other listed types
// keep it in byte 2, and every other type has none (-1).
int oper_of_type(uint8_t type, const std::vector<uint8_t> &b)
{
    switch (type) {
    case kMsgReg:
        return b[3];
    case kMsgDtb:
    case kMsgTm:
    case kMsgPlcr:
    case kMsgPpuThashRsk:
        return b[2];
    default:
        return -1;
    }
}

// Reply length in bytes. A REG reply is a status word plus val_len words, so val_len 3 expects 16.
// A hash key read (oper 0) expects 40 and a write 4. The result is -1 wherever the header gives no
// length.
int expected_reply_of(uint8_t type, const std::vector<uint8_t> &b)
{
    switch (type) {
    case kMsgReg: {
        uint32_t n = rd32(&b[12]);
        return (n == 0 || n > 32) ? -1 : static_cast<int>(4 + 4 * n);
    }
    case kMsgDtb: case kMsgTm: case kMsgPlcr:
    case kMsgTmFlowShape: case kMsgTmTd: case kMsgTmSeShape: case kMsgTmPpShape:
    case kMsgPlcrCarRate: case kMsgPlcrCarPktRate:
        return 8;
    case kMsgPpuThashRsk:
        return b[2] == 0 ? 40 : (b[2] == 1 ? 4 : -1);
    default:
        return -1;
    }
}

// Profile ids per CAR type. A 0 marks an unknown type, which a request answers as an argument
// failure and a release as status 1.
uint32_t profile_pool(uint32_t car_type)
{
    switch (car_type) {
    case 0: return 512;
    case 1: return 128;
    case 2: return 32;
    default: return 0;
    }
}

// SE ids of one scheduler type and its member count; the ranges follow the
// credit scheduler's thresholds (Etm::se_range, np_emu_tm.cpp)
struct SeRange { uint32_t lo, hi, members; };
// The base node of PP port p is 0x4400 + p unless base_nodes overrides it. SE grants skip any
// block that contains a port's base node.
constexpr uint32_t kBaseNodeFirst = 0x4400;   // one WFQ SE per PP port

// Blocks are keyed by first id and do not overlap, so only the last block starting below first +
// count can reach into the requested range. Example: a block at 10 of 4 overlaps a request at 12,
// since 10 + 4 > 12.
bool overlaps(const std::map<uint32_t, SeGrant> &blocks, uint32_t first, uint32_t count)
{
    auto it = blocks.lower_bound(first + count);
    if (it == blocks.begin()) {
        return false;
    }
    --it;
    return it->second.id + it->second.count > first;
}

} // namespace

// ---- REG ------------------------------------------------------------------------------
std::vector<uint8_t> Firmware::handle_reg(AgentRequest &c)
{
    // The REG body holds the subtype in byte 2 and oper in byte 3, then reg_no, addr and val_len
    // at bytes 4, 8 and 12, with the image from byte 16.
    uint8_t subtype = c.b[2], oper = c.b[3];
    uint32_t reg_no = rd32(&c.b[4]), addr = rd32(&c.b[8]), val_len = rd32(&c.b[12]);
    c.text += std::string(oper == 0 ? " WR" : oper == 1 ? " RD" : " oper?") + " reg " + std::to_string(reg_no) +
              " addr " + hex(addr) + " len " + std::to_string(val_len);
    // The reply is sized for at most 32 words before val_len is checked, so every failure reply
    // still has room for its status word. fail logs the reason and returns that status in word 0,
    // with the other words zero.
    uint32_t words = std::min<uint32_t>(val_len, 32);
    std::vector<uint8_t> p(4 + 4 * words, 0);
    auto fail = [&](uint32_t status, const std::string &why) {
        bad(c, why);
        wr32(p, 0, status);
        return p;
    };
    // A subtype above 2 is only logged, and the request goes on.
    if (subtype > 2) {
        bad(c, "subtype " + std::to_string(subtype) + " is not a register type");
    }
    if (oper > 1) {
        return fail(1, "oper " + std::to_string(oper));
    }
    if (reg_no > kMaxRegNo) {
        return fail(1, "reg_no beyond the catalogue");
    }
    if (val_len == 0 || val_len > 32) {
        return fail(2, "bad val_len");
    }
    std::vector<uint32_t> img(val_len);
    bool val_zero = true;
    for (uint32_t i = 0; i < val_len; i++) {
        img[i] = rd32(&c.b[16 + 4 * i]);
        val_zero = val_zero && img[i] == 0;
    }
    // Body bytes past the image must be zero. This is only logged.
    if (!std::all_of(c.b.begin() + 16 + 4 * val_len, c.b.end(), [](uint8_t x) { return x == 0; })) {
        bad(c, "bytes beyond the register image are not zero");
    }
    if (oper == 1 && !val_zero) {
        bad(c, "read request carries a non-zero image");
    }
    // For a catalogued register, addr must be one of its elements and its width in bytes must
    // equal 4 * val_len. A reg_no with no catalogue row skips these checks.
    const RowInfo *row = row_info(reg_no);
    if (row != nullptr) {
        if (!row_element(*row, addr)) {
            return fail(1, "address is no element of the register");
        }
        if (row->width != 4 * val_len) {
            return fail(2, "val_len does not match the register width " + std::to_string(row->width));
        }
        if (row->subtype >= 0 && row->subtype != subtype) {
            bad(c, "subtype " + std::to_string(subtype) + ", the register's is " + std::to_string(row->subtype));
        }
    }
    uint32_t status = 0;
    std::vector<uint32_t> out;
    // The five DTB queue registers go to the queue register file instead of the register space.
    // There a write of 819 kicks, and a read of 820 shows the engine's free count.
    bool queue_reg = reg_no >= kRegQueueFirst && reg_no < kRegQueueFirst + kQueueRegs;
    // A forced status still answers with the register's current image, but nothing is written.
    if (c.forced) {
        status = *c.forced;
        out = np_.reg_read(reg_no, addr);
    } else if (queue_reg) {
        // The queue comes from the element address: queue blocks sit kQueueStride apart from the
        // row's base address, so base + 0x40 is queue 2.
        uint32_t q = (addr - row->addr) / kQueueStride, r = reg_no - kRegQueueFirst;
        // Only the first image word is written. Status 3 reports a register that ignores writes or
        // a kick that was lost; the reply then carries what the register now reads.
        if (oper == 0 && !np_.queues.write(c.fn.index(), q, r, img[0], "agent")) {
            status = 3;
        }
        out = {np_.queues.read(q, r)};
    } else {
        // A register that was never written reads as empty and answers zeros. An image of a
        // different length than an earlier access is logged, then padded or cut to val_len.
        out = np_.reg_read(reg_no, addr);
        if (out.empty()) {
            out.assign(val_len, 0);
        } else if (out.size() != val_len) {
            bad(c, "width differs from an earlier access (" + std::to_string(out.size()) + " words)");
            out.resize(val_len, 0);
        }
        if (oper == 0) {
            // A read-only register keeps its value and answers status 3 with its old image. Any
            // other write goes to the register space before the TM model's on_written sees it.
            if (row != nullptr && row->read_only) {
                status = 3;
            } else {
                out = img;
                np_.regs.bus_write(reg_no, addr, img);
                np_.etm.on_written(c.fn.index(), reg_no, addr, img);
            }
        } else {
            np_.etm.on_read(reg_no, addr, out);
        }
    }
    // A queue register answers a single word, so out is padded with zeros to val_len before it is
    // copied in after the status word.
    out.resize(val_len, 0);
    wr32(p, 0, status);
    for (uint32_t i = 0; i < val_len; i++) {
        wr32(p, 4 + 4 * i, out[i]);
    }
    c.text += " -> status " + std::to_string(status) + (out.empty() ? "" : " word0 " + hex(out[0]));
    return p;
}

// ---- DTB queues --------------------------------------------------------------------------
std::vector<uint8_t> Firmware::handle_dtb(AgentRequest &c)
{
    // The DTB body holds oper in byte 2, a 32-byte name at byte 4, vport at byte 36 and queue at
    // byte 40. The name need not end in a zero byte, hence the strnlen bound of 32.
    uint8_t oper = c.b[2];
    uint32_t vport = rd32(&c.b[36]), queue = rd32(&c.b[40]);
    std::array<uint8_t, 32> name{};
    std::memcpy(name.data(), &c.b[4], name.size());
    std::string shown(reinterpret_cast<const char *>(name.data()), strnlen(reinterpret_cast<const char *>(name.data()), 32));
    State &fw = st_;
    if (oper == 0) {
        c.text += " QUEUE_REQUEST name \"" + shown + "\" vport " + hex(vport);
        if (queue != 0) {
            bad(c, "queue_id of a request is not 0");
        }
        // vport carries the sender's epid in bits 14..12 and its func in bits 10..8. A mismatch is
        // only logged.
        uint32_t epid = (vport >> 12) & 7, func = (vport >> 8) & 7;
        if (epid != c.fn.epid() || func != c.fn.func_num()) {
            bad(c, "vport " + hex(vport) + " does not name the sending function " + c.fn.name());
        }
        if (c.forced) {
            c.text += " -> forced " + hex(*c.forced);
            return words8(*c.forced, 0xFFFFFFFFu);
        }
        // A pending next_grant is used up by this request whatever happens. A number at or above
        // kDtbQueues is granted as a stray outside the pool, and a free pool queue is granted
        // directly. A queue that is already taken falls through to the first-free search.
        if (fw.next_grant >= 0) {
            uint32_t q = static_cast<uint32_t>(fw.next_grant);
            fw.next_grant = -1;
            if (q >= kDtbQueues) {
                fw.stray_grants[q] = Queue{true, name, vport, c.fn.index()};
                c.text += " -> queue " + std::to_string(q) + " (outside the pool)";
                return words8(0, q);
            }
            if (!fw.queues[q].granted) {
                fw.queues[q] = Queue{true, name, vport, c.fn.index()};
                if (fw.grant_enables) {
                    np_.queues.enable(q);
                }
                c.text += " -> queue " + std::to_string(q);
                return words8(0, q);
            }
        }
        // The search takes the first free queue from 0 upward. queues_exhausted makes it find
        // nothing, so the request fails. queue_en is set only when grant_enables is on.
        for (uint32_t q = 0; q < kDtbQueues && !fw.queues_exhausted; q++) {
            if (!fw.queues[q].granted) {
                fw.queues[q] = Queue{true, name, vport, c.fn.index()};
                if (fw.grant_enables) {
                    np_.queues.enable(q);
                }
                c.text += " -> queue " + std::to_string(q);
                return words8(0, q);
            }
        }
        c.text += " -> no queue left";
        return words8(kDtbNoQueue, 0xFFFFFFFFu);
    }
    if (oper == 1) {
        c.text += " QUEUE_RELEASE name \"" + shown + "\" queue " + std::to_string(queue);
        if (vport != 0) {
            bad(c, "vport of a release is not 0");
        }
        uint32_t result = 0;
        // The release is decided in this order: a forced result, then the stray grants, then the
        // pool. Names are compared on all 32 bytes, including any bytes after a zero byte.
        auto stray = fw.stray_grants.find(queue);
        if (c.forced) {
            result = *c.forced;
        } else if (stray != fw.stray_grants.end()) {
            if (stray->second.name != name) {
                result = kDtbNameError;
            } else {
                fw.stray_grants.erase(stray);
            }
        } else if (queue >= kDtbQueues || !fw.queues[queue].granted) {
            result = kDtbNotRequested;
        } else if (fw.queues[queue].name != name) {
            result = kDtbNameError;
        } else {
            // pending jobs stay: the free count keeps showing them
            fw.queues[queue] = Queue{};
            np_.queues.clear(queue);
        }
        c.text += " -> " + hex(result);
        // The reply echoes the queue number in word 1 whatever the result.
        return words8(result, queue);
    }
    bad(c, "oper " + std::to_string(oper));
    return words8(1, 0xFFFFFFFFu);
}

// ---- TM: SE ids ----------------------------------------------------------------------------
std::vector<uint8_t> Firmware::handle_tm(AgentRequest &c)
{
    // The TM body holds oper and num in header bytes 2 and 3, then the port, vport, level, type
    // and se_id words from byte 4.
    uint8_t oper = c.b[2], num = c.b[3];
    uint32_t port = rd32(&c.b[4]), vport = rd32(&c.b[8]), level = rd32(&c.b[12]), type = rd32(&c.b[16]),
             se_id = rd32(&c.b[20]);
    State &fw = st_;
    auto id_fail = [&](uint32_t code) { return words8(0, kIdFail | code); };
    c.text += " port " + std::to_string(port) + " vport " + hex(vport) + " level " + std::to_string(level) +
              " type " + std::to_string(type) + " num " + std::to_string(num) + " se_id " + hex(se_id);
    if (oper == 0) {
        c.text = "TM SEID_REQUEST" + c.text.substr(2);
        if (se_id != 0xFFFF) {
            bad(c, "se_id of a request is not 0xFFFF");
        }
        // Type 9 (flow) may ask for num consecutive ids. For any other type, a num other than 1 is
        // only logged, because the grant size comes from the type's member count.
        if (type != 9 && num != 1) {
            bad(c, "num of a non-flow request is not 1");
        }
        if (c.forced) {
            // A forced code goes into the top byte of word 1, the same place where id_fail puts
            // its 0xFF.
            return words8(0, *c.forced << 24);
        }
        // The arguments must be type 0..9, level 0..15, port 0..63 and num at least 1. After those
        // checks, se_exhausted fails every request as a pool failure.
        if (type >= 10 || level > 15 || port > kPpPortMax || num == 0) {
            return id_fail(kIdFailArg);
        }
        if (fw.se_exhausted) {
            return id_fail(kIdFailPool);
        }
        SeGrant g{0, 0, level, type, port, vport, c.fn.index(), type == 9};
        if (g.flow) {
            g.count = num;
            // Flows take the lowest id at which num consecutive ids fit at or below kFlowIdMax
            // without touching a granted block. Example: with 0..3 granted, a request with num 2
            // gets id 4.
            for (uint32_t id = 0; id + num - 1 <= kFlowIdMax; id++) {
                if (!overlaps(fw.flow_blocks, id, num)) {
                    g.id = id;
                    fw.flow_blocks[id] = g;
                    c.text += " -> flow " + std::to_string(id);
                    // Word 0 packs the level into bits 31..28, the type into 27..24 and the id
                    // below them. Example: level 1, type 9 and id 5 give 0x19000005.
                    return words8(level << 28 | type << 24 | id, 0);
                }
            }
            return id_fail(kIdFailPool);
        }
        SeRange r{};
        // Other types take aligned blocks of members ids inside the range the TM model gives for
        // the type. The search steps by members from lo and skips any block that holds some port's
        // base node or overlaps a grant.
        if (!np_.etm.se_range(type, &r.lo, &r.hi, &r.members)) {
            return id_fail(kIdFailPool);
        }
        g.count = r.members;
        for (uint32_t id = r.lo; id + r.members - 1 <= r.hi; id += r.members) {
            bool reserved = false;
            for (uint32_t p = 0; p <= kPpPortMax; p++) {
                uint32_t bn = base_node(p);
                reserved = reserved || (bn >= id && bn < id + r.members);
            }
            if (!reserved && !overlaps(fw.se_blocks, id, r.members)) {
                g.id = id;
                fw.se_blocks[id] = g;
                c.text += " -> se " + hex(id);
                return words8(level << 28 | type << 24 | id, 0);
            }
        }
        return id_fail(kIdFailPool);
    }
    if (oper == 1) {
        c.text = "TM SEID_RELEASE" + c.text.substr(2);
        if (num != 1) {
            bad(c, "num of a release is not 1");
        }
        if (c.forced) {
            return byte0(*c.forced);
        }
        // A release must name a block's first id and match its level, type and granting function.
        // Anything else answers 2 and leaves every grant in place.
        auto &blocks = type == 9 ? fw.flow_blocks : fw.se_blocks;
        auto it = blocks.find(se_id);
        if (it == blocks.end() || it->second.level != level || it->second.type != type || it->second.fn != c.fn.index()) {
            c.text += " -> unknown";
            return byte0(2);
        }
        blocks.erase(it);
        return byte0(0);
    }
    if (oper == 2) {
        c.text = "TM SEID_QUERY" + c.text.substr(2);
        // Odd query fields are only logged. The answer is the port's base node at level 4, type 5:
        // port 3 with no override gives 0x45004403.
        if (num != 1 || level != 4 || type != 5 || se_id != 0xFFFF) {
            bad(c, "base node query fields are not num 1, level 4, type 5, se_id 0xFFFF");
        }
        if (c.forced) {
            return words8(0, *c.forced << 24);
        }
        if (port > kPpPortMax) {
            return id_fail(kIdFailArg);
        }
        uint32_t id = base_node(port);
        return words8(4u << 28 | 5u << 24 | id, 0);
    }
    bad(c, "oper " + std::to_string(oper));
    return id_fail(kIdFailArg);
}

// ---- PLCR: profile ids --------------------------------------------------------------------
std::vector<uint8_t> Firmware::handle_plcr(AgentRequest &c)
{
    uint8_t oper = c.b[2];
    // The PLCR body holds oper in byte 2, then the vport, car_type and profile_id words from byte
    // 4.
    uint32_t vport = rd32(&c.b[4]), car_type = rd32(&c.b[8]), profile_id = rd32(&c.b[12]);
    State &fw = st_;
    uint32_t pool = profile_pool(car_type);
    c.text += " vport " + hex(vport) + " car_type " + std::to_string(car_type) + " profile_id " + hex(profile_id);
    if (oper == 0) {
        c.text = "PLCR PROFILEID_REQUEST" + c.text.substr(4);
        if (profile_id != 0xFFFF) {
            bad(c, "profile_id of a request is not 0xFFFF");
        }
        if (c.forced) {
            return words8(*c.forced << 24, 0);
        }
        if (pool == 0) {
            return words8(kIdFail | kIdFailArg, 0);
        }
        // Profile ids are numbered separately per CAR type, lowest free id first.
        // profiles_exhausted makes the search find nothing.
        for (uint32_t id = 0; id < pool && !fw.profiles_exhausted; id++) {
            if (fw.profiles.count({car_type, id}) == 0) {
                fw.profiles[{car_type, id}] = ProfileGrant{car_type, id, vport, c.fn.index()};
                c.text += " -> " + std::to_string(id);
                // Success puts 0 in word 0 and the id in word 1. A failure instead puts kIdFail
                // and its reason in word 0.
                return words8(0, id);
            }
        }
        return words8(kIdFail | kIdFailPool, 0);
    }
    if (oper == 1) {
        c.text = "PLCR PROFILEID_RELEASE" + c.text.substr(4);
        if (c.forced) {
            return byte0(*c.forced);
        }
        if (pool == 0) {
            return byte0(1);
        }
        // Only the low 16 bits of profile_id name the profile, and only the function that was
        // granted it may release it.
        auto it = fw.profiles.find({car_type, profile_id & 0xFFFF});
        if (it == fw.profiles.end() || it->second.fn != c.fn.index()) {
            return byte0(2);
        }
        fw.profiles.erase(it);
        return byte0(0);
    }
    bad(c, "oper " + std::to_string(oper));
    return byte0(1);
}

// ---- shaping, thresholds and rates ---------------------------------------------------------
std::vector<uint8_t> Firmware::handle_setting(AgentRequest &c)
{
    uint8_t type = c.type;
    // After the 4-byte header, the body is a run of 32-bit fields, and u(i) is field i. The log
    // lists (kBodySize[type] - 4) / 4 of them: PLCR_CAR_RATE's 148-byte body gives 36, which are
    // twelve scalars and three lists of eight priorities.
    const uint8_t *w = &c.b[4];
    auto u = [&](int i) { return rd32(w + 4 * i); };
    State &fw = st_;
    bool ok = true;
    std::string args;
    for (uint32_t i = 0; i < (kBodySize[type] - 4) / 4; i++) {
        args += (i == 0 ? " " : ",") + std::to_string(u(static_cast<int>(i)));
    }
    c.text += args;
    // A forced result skips the range checks, and nothing is recorded.
    if (c.forced) {
        return byte0(*c.forced);
    }
    switch (type) {
    case kMsgTmFlowShape: {
        FlowShape s{u(0), u(1), u(2), u(3), u(4), u(5)};
        // Each setting is range-checked, then appended to the settings history. TD, PP shapes and
        // both CAR rates are also applied at once. A setting out of range answers 1 and changes
        // nothing.
        ok = s.flow_id <= kFlowIdMax;
        if (ok) fw.settings.flow_shapes.push_back(s);
        break;
    }
    case kMsgTmTd: {
        TdSetting s{u(0), u(1), u(2)};
        // At level 0 the id must lie in the flow range and at level 1 in the PP ports. Level 2
        // accepts any id.
        ok = s.level <= 2 && (s.level != 0 || s.id <= kFlowIdMax) && (s.level != 1 || s.id <= kPpPortMax);
        if (ok) fw.settings.td.push_back(s);
        if (ok) np_.etm.td_apply(s);
        break;
    }
    case kMsgTmSeShape: {
        SeShape s{u(0), u(1), u(2), u(3), u(4), u(5)};
        ok = s.se_id <= kSeIdMax;
        if (ok) fw.settings.se_shapes.push_back(s);
        break;
    }
    case kMsgTmPpShape: {
        PpShape s{u(0), u(1), u(2), u(3)};
        ok = s.pp_port <= kPpPortMax && s.c_en <= 1;
        if (ok) fw.settings.pp_shapes.push_back(s);
        if (ok) np_.etm.pp_shape_apply(s);
        break;
    }
    case kMsgPlcrCarRate: {
        CarRate s{};
        s.car_level = u(0); s.profile_id = u(1); s.pkt_sign = u(2); s.cd = u(3); s.cf = u(4); s.cm = u(5);
        s.cir = u(6); s.cbs = u(7); s.eir = u(8); s.ebs = u(9); s.random_disc_e = u(10); s.random_disc_c = u(11);
        for (int i = 0; i < 8; i++) {
            s.c_pri[i] = u(12 + i);
            s.e_green_pri[i] = u(20 + i);
            s.e_yellow_pri[i] = u(28 + i);
        }
        // The profile id must lie in the pool of its CAR level (512, 128 or 32 ids). The
        // random-discard flags are checked only above level 0.
        ok = s.car_level <= 2 && s.profile_id < profile_pool(s.car_level) && s.pkt_sign <= 1 && s.cd <= 2 &&
             s.cf <= 1 && s.cm <= 1 && s.cir <= 0x7FFFFF && s.cbs <= 0x7FFFFFF && s.eir <= 0x7FFFFF &&
             s.ebs <= 0x7FFFFFF && (s.car_level == 0 || (s.random_disc_e <= 1 && s.random_disc_c <= 1));
        for (int i = 0; i < 8; i++) {
            ok = ok && s.c_pri[i] <= 31 && s.e_green_pri[i] <= 31 && s.e_yellow_pri[i] <= 31;
        }
        if (ok) fw.settings.car_rates.push_back(s);
        if (ok) car_rate_apply(s);
        break;
    }
    case kMsgPlcrCarPktRate: {
        CarPktRate s{};
        s.car_level = u(0); s.profile_id = u(1); s.pkt_sign = u(2); s.cir = u(3); s.cbs = u(4);
        for (int i = 0; i < 8; i++) {
            s.pri[i] = u(5 + i);
        }
        // Packet-rate profiles exist only at CAR level 0, which is why the profile bound is 511.
        ok = s.car_level == 0 && s.profile_id <= 511 && s.pkt_sign <= 1 && s.cir <= 0x1FFFFFFF && s.cbs <= 8191;
        for (int i = 0; i < 8; i++) {
            ok = ok && s.pri[i] <= 31;
        }
        if (ok) fw.settings.car_pkt_rates.push_back(s);
        if (ok) car_pkt_rate_apply(s);
        break;
    }
    default:
        break;
    }
    c.text += ok ? " -> 0" : " -> 1 (out of range)";
    return byte0(ok ? 0 : 1);
}

// ---- RSS hash key ------------------------------------------------------------------------------
std::vector<uint8_t> Firmware::handle_thash(AgentRequest &c)
{
    uint8_t oper = c.b[2];
    State &fw = st_;
    std::vector<uint8_t> p;
    // oper 1 stores the ten key words found from byte 4. oper 0 answers them as a 40-byte reply
    // that wr32 grows from an empty vector.
    if (oper == 1) {
        c.text += " WR";
        uint32_t result = 0;
        // A forced result is answered in place of 0, and the stored key stays unchanged.
        if (c.forced) {
            result = *c.forced;
        } else {
            for (size_t i = 0; i < 10; i++) {
                fw.rss_key[i] = rd32(&c.b[4 + 4 * i]);
            }
        }
        wr32(p, 0, result);
        return p;
    }
    if (oper == 0) {
        c.text += " RD";
        for (size_t i = 0; i < 40; i++) {
            if (c.b[4 + i] != 0) {
                bad(c, "read request carries a non-zero key");
                break;
            }
        }
        for (size_t i = 0; i < 10; i++) {
            wr32(p, 4 * i, fw.rss_key[i]);
        }
        return p;
    }
    bad(c, "oper " + std::to_string(oper));
    wr32(p, 0, 1);
    return p;
}

// Header bytes 2 and 3 that must be 0 for a type, and the bound of the
// operation byte where there is one.
void Firmware::check_header(AgentRequest &c)
{
    uint8_t type = c.type;
    const auto &b = c.b;
    // Byte 0 is devId for every type. DTB, PLCR and hash requests must leave byte 3 zero, TM and
    // REG have no reserved header bytes, and the settings types must leave both bytes 2 and 3
    // zero. Each of these checks only logs.
    if (b[0] != 0) {
        bad(c, "devId " + std::to_string(b[0]) + " is not 0");
    }
    switch (type) {
    case kMsgReg:
        break;   // subtype and oper checked by the handler
    case kMsgDtb:
    case kMsgPlcr:
    case kMsgPpuThashRsk:
        if (b[3] != 0) {
            bad(c, "reserved byte 3 is not 0");
        }
        break;
    case kMsgTm:
        break;
    default:
        if (b[2] != 0 || b[3] != 0) {
            bad(c, "reserved header bytes are not 0");
        }
        break;
    }
}


uint32_t Firmware::base_node(uint32_t port) const
{
    auto it = st_.base_nodes.find(port);
    return it != st_.base_nodes.end() ? it->second : kBaseNodeFirst + port;
}

void Firmware::bad(AgentRequest &c, const std::string &what)
{
    log_.violation(std::string("agent ") + c.text + ": " + what);
}

uint32_t Firmware::body_size(uint8_t type)
{
    return type < kMsgMax ? kBodySize[type] : 0;
}

std::string Firmware::type_name(uint8_t type)
{
    return type < kMsgMax ? kTypeName[type] : "type " + std::to_string(type);
}

int Firmware::oper_of(uint8_t type, const std::vector<uint8_t> &b)
{
    return oper_of_type(type, b);
}

int Firmware::expected_reply(uint8_t type, const std::vector<uint8_t> &b)
{
    return expected_reply_of(type, b);
}

std::vector<uint8_t> Firmware::serve(AgentRequest &c)
{
    // A type with body size 0 is refused with a bare 4-byte status of 1. Otherwise the header is
    // checked, which only logs, and any type not handled by name is treated as a setting.
    if (body_size(c.type) == 0) {
        bad(c, "message type never sent");
        return {1, 0, 0, 0};
    }
    check_header(c);
    switch (c.type) {
    case kMsgReg: return handle_reg(c);
    case kMsgDtb: return handle_dtb(c);
    case kMsgTm: return handle_tm(c);
    case kMsgPlcr: return handle_plcr(c);
    case kMsgPpuThashRsk: return handle_thash(c);
    default: return handle_setting(c);
    }
}

// ---- state for the tests ------------------------------------------------------------------------

Bed::QueueGrant Firmware::queue_grant(uint32_t queue) const
{
    // Names are kept as 32 raw bytes; the name shown stops at the first zero byte.
    auto grant = [](const Queue &q) {
        const char *n = reinterpret_cast<const char *>(q.name.data());
        return Bed::QueueGrant{true, std::string(n, strnlen(n, q.name.size())), q.vport, q.fn};
    };
    // Stray grants always carry numbers at or above kDtbQueues, so looking them up first cannot
    // hide a pool queue.
    auto stray = st_.stray_grants.find(queue);
    if (stray != st_.stray_grants.end()) {
        return grant(stray->second);
    }
    if (queue >= kDtbQueues || !st_.queues[queue].granted) {
        return Bed::QueueGrant{false, "", 0, 0};
    }
    return grant(st_.queues[queue]);
}

std::vector<SeGrant> Firmware::se_grants() const
{
    std::vector<SeGrant> v;
    for (const auto &e : st_.se_blocks) v.push_back(e.second);
    for (const auto &e : st_.flow_blocks) v.push_back(e.second);
    return v;
}

std::vector<ProfileGrant> Firmware::profile_grants() const
{
    std::vector<ProfileGrant> v;
    for (const auto &e : st_.profiles) v.push_back(e.second);
    return v;
}

// Missing words become zero, and words beyond the key's size are ignored.
void Firmware::set_rss_key(const std::vector<uint32_t> &words)
{
    auto &k = st_.rss_key;
    k.fill(0);
    std::copy_n(words.begin(), std::min(words.size(), k.size()), k.begin());
}

} // namespace np_emu
