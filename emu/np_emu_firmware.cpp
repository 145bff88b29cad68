// The management firmware behind the sibling BAR-message transport: the
// descriptor checks, the reply framing, one decoder and handler per message
// type, and the agent fault rules.
#include <algorithm>
#include <cstring>
#include <optional>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

constexpr uint32_t kSeIdMax = 25599;
constexpr uint32_t kFlowIdMax = 9215;
constexpr uint32_t kPpPortMax = 63;
constexpr uint32_t kDtbNoQueue = 0xD80;       // pool exhausted
constexpr uint32_t kDtbNotRequested = 0xd14;
constexpr uint32_t kDtbNameError = 0xd15;
constexpr uint32_t kIdFail = 0xFF000000u;     // top byte of a failed id reply
constexpr uint32_t kIdFailArg = 1;
constexpr uint32_t kIdFailPool = 2;

// body size of each message type, 0 for types never sent
constexpr uint32_t kBodySize[kMsgMax] = {144, 44, 24, 16, 0, 0, 0, 0, 28, 16, 28, 20, 148, 56, 44};

const char *const kTypeName[kMsgMax] = {
    "REG", "DTB", "TM", "PLCR", "TLB", "FLR", "RESET", "PXE",
    "TM_FLOW_SHAPE", "TM_TD", "TM_SE_SHAPE", "TM_PP_SHAPE", "PLCR_CAR_RATE", "PLCR_CAR_PKT_RATE", "PPU_THASH_RSK",
};

uint32_t rd32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

void wr32(std::vector<uint8_t> &v, size_t at, uint32_t x)
{
    if (v.size() < at + 4) {
        v.resize(at + 4, 0);
    }
    for (int i = 0; i < 4; i++) {
        v[at + static_cast<size_t>(i)] = static_cast<uint8_t>(x >> (8 * i));
    }
}

std::vector<uint8_t> words8(uint32_t w0, uint32_t w1)
{
    std::vector<uint8_t> p(8, 0);
    wr32(p, 0, w0);
    wr32(p, 4, w1);
    return p;
}

std::vector<uint8_t> byte0(uint32_t result)
{
    std::vector<uint8_t> p(8, 0);
    p[0] = static_cast<uint8_t>(result);
    return p;
}

// the operation byte a fault rule matches on; -1 for types without one
int oper_of(uint8_t type, const std::vector<uint8_t> &b)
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

// reply payload the module must have sized its buffer for; -1 when unknown
int expected_reply(uint8_t type, const std::vector<uint8_t> &b)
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
// credit scheduler's thresholds (BedImpl::tm_se_range, np_emu_tm.cpp)
struct SeRange { uint32_t lo, hi, members; };
constexpr uint32_t kBaseNodeFirst = 0x4400;   // one WFQ SE per PP port

uint32_t base_node(const Firmware &fw, uint32_t port)
{
    auto it = fw.base_nodes.find(port);
    return it != fw.base_nodes.end() ? it->second : kBaseNodeFirst + port;
}

bool overlaps(const std::map<uint32_t, SeGrant> &blocks, uint32_t first, uint32_t count)
{
    auto it = blocks.lower_bound(first + count);
    if (it == blocks.begin()) {
        return false;
    }
    --it;
    return it->second.id + it->second.count > first;
}

struct Ctx {
    BedImpl &bed;
    Adapter &a;
    FunctionState &fn;
    const std::vector<uint8_t> &b;   // body, zero-padded to its type's size
    std::optional<uint32_t> forced;
    std::string text;

    void bad(const std::string &what) { bed.violation(std::string("agent ") + text + ": " + what); }
};

// ---- REG ------------------------------------------------------------------------------
std::vector<uint8_t> handle_reg(Ctx &c)
{
    uint8_t subtype = c.b[2], oper = c.b[3];
    uint32_t reg_no = rd32(&c.b[4]), addr = rd32(&c.b[8]), val_len = rd32(&c.b[12]);
    c.text += std::string(oper == 0 ? " WR" : oper == 1 ? " RD" : " oper?") + " reg " + std::to_string(reg_no) +
              " addr " + hex(addr) + " len " + std::to_string(val_len);
    uint32_t words = std::min<uint32_t>(val_len, 32);
    std::vector<uint8_t> p(4 + 4 * words, 0);
    auto fail = [&](uint32_t status, const std::string &why) {
        c.bad(why);
        wr32(p, 0, status);
        return p;
    };
    if (subtype > 2) {
        c.bad("subtype " + std::to_string(subtype) + " is not a register type");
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
    if (!std::all_of(c.b.begin() + 16 + 4 * val_len, c.b.end(), [](uint8_t x) { return x == 0; })) {
        c.bad("bytes beyond the register image are not zero");
    }
    if (oper == 1 && !val_zero) {
        c.bad("read request carries a non-zero image");
    }
    const RowInfo *row = row_info(reg_no);
    if (row != nullptr) {
        if (!row_element(*row, addr)) {
            return fail(1, "address is no element of the register");
        }
        if (row->width != 4 * val_len) {
            return fail(2, "val_len does not match the register width " + std::to_string(row->width));
        }
        if (row->subtype >= 0 && row->subtype != subtype) {
            c.bad("subtype " + std::to_string(subtype) + ", the register's is " + std::to_string(row->subtype));
        }
    }
    uint32_t status = 0;
    std::vector<uint32_t> out;
    bool queue_reg = reg_no >= kRegQueueFirst && reg_no < kRegQueueFirst + kQueueRegs;
    if (c.forced) {
        status = *c.forced;
        out = c.bed.reg_image(c.a, reg_no, addr);
    } else if (queue_reg) {
        uint32_t q = (addr - row->addr) / kQueueStride, r = reg_no - kRegQueueFirst;
        if (oper == 0 && !c.bed.queue_reg_write(c.a, &c.fn, q, r, img[0], "agent")) {
            status = 3;
        }
        out = {c.bed.queue_reg_read(c.a, q, r)};
    } else {
        auto key = std::make_pair(reg_no, addr);
        out = c.bed.reg_image(c.a, reg_no, addr);
        if (out.empty()) {
            out.assign(val_len, 0);
        } else if (out.size() != val_len) {
            c.bad("width differs from an earlier access (" + std::to_string(out.size()) + " words)");
            out.resize(val_len, 0);
        }
        if (oper == 0) {
            if (row != nullptr && row->read_only) {
                status = 3;
            } else {
                out = img;
                c.a.regs[key] = img;
                c.bed.etm_reg_written(c.a, c.fn, reg_no, addr, img);
            }
        } else {
            c.bed.etm_reg_read(c.a, reg_no, addr, out);
        }
    }
    out.resize(val_len, 0);
    wr32(p, 0, status);
    for (uint32_t i = 0; i < val_len; i++) {
        wr32(p, 4 + 4 * i, out[i]);
    }
    c.text += " -> status " + std::to_string(status) + (out.empty() ? "" : " word0 " + hex(out[0]));
    return p;
}

// ---- DTB queues --------------------------------------------------------------------------
std::vector<uint8_t> handle_dtb(Ctx &c)
{
    uint8_t oper = c.b[2];
    uint32_t vport = rd32(&c.b[36]), queue = rd32(&c.b[40]);
    std::array<uint8_t, 32> name{};
    std::memcpy(name.data(), &c.b[4], name.size());
    std::string shown(reinterpret_cast<const char *>(name.data()), strnlen(reinterpret_cast<const char *>(name.data()), 32));
    Firmware &fw = c.a.fw;
    if (oper == 0) {
        c.text += " QUEUE_REQUEST name \"" + shown + "\" vport " + hex(vport);
        if (queue != 0) {
            c.bad("queue_id of a request is not 0");
        }
        uint32_t epid = (vport >> 12) & 7, func = (vport >> 8) & 7;
        if (epid != c.fn.epid || func != c.fn.func_num) {
            c.bad("vport " + hex(vport) + " does not name the sending function " + c.fn.name);
        }
        if (c.forced) {
            c.text += " -> forced " + hex(*c.forced);
            return words8(*c.forced, 0xFFFFFFFFu);
        }
        if (fw.next_grant >= 0) {
            uint32_t q = static_cast<uint32_t>(fw.next_grant);
            fw.next_grant = -1;
            if (q >= kDtbQueues) {
                fw.stray_grants[q] = Firmware::Queue{true, name, vport, c.fn.index};
                c.text += " -> queue " + std::to_string(q) + " (outside the pool)";
                return words8(0, q);
            }
            if (!fw.queues[q].granted) {
                fw.queues[q] = Firmware::Queue{true, name, vport, c.fn.index};
                if (fw.grant_enables) {
                    c.a.qregs[q][kEpidFunc] |= kQueueEnBit;
                }
                c.text += " -> queue " + std::to_string(q);
                return words8(0, q);
            }
        }
        for (uint32_t q = 0; q < kDtbQueues && !fw.queues_exhausted; q++) {
            if (!fw.queues[q].granted) {
                fw.queues[q] = Firmware::Queue{true, name, vport, c.fn.index};
                if (fw.grant_enables) {
                    c.a.qregs[q][kEpidFunc] |= kQueueEnBit;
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
            c.bad("vport of a release is not 0");
        }
        uint32_t result = 0;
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
            fw.queues[queue] = Firmware::Queue{};
            auto &r = c.a.qregs[queue];
            r[kAddrH] = r[kAddrL] = r[kLen] = r[kEpidFunc] = 0;
        }
        c.text += " -> " + hex(result);
        return words8(result, queue);
    }
    c.bad("oper " + std::to_string(oper));
    return words8(1, 0xFFFFFFFFu);
}

// ---- TM: SE ids ----------------------------------------------------------------------------
std::vector<uint8_t> handle_tm(Ctx &c)
{
    uint8_t oper = c.b[2], num = c.b[3];
    uint32_t port = rd32(&c.b[4]), vport = rd32(&c.b[8]), level = rd32(&c.b[12]), type = rd32(&c.b[16]),
             se_id = rd32(&c.b[20]);
    Firmware &fw = c.a.fw;
    auto id_fail = [&](uint32_t code) { return words8(0, kIdFail | code); };
    c.text += " port " + std::to_string(port) + " vport " + hex(vport) + " level " + std::to_string(level) +
              " type " + std::to_string(type) + " num " + std::to_string(num) + " se_id " + hex(se_id);
    if (oper == 0) {
        c.text = "TM SEID_REQUEST" + c.text.substr(2);
        if (se_id != 0xFFFF) {
            c.bad("se_id of a request is not 0xFFFF");
        }
        if (type != 9 && num != 1) {
            c.bad("num of a non-flow request is not 1");
        }
        if (c.forced) {
            return words8(0, *c.forced << 24);
        }
        if (type >= 10 || level > 15 || port > kPpPortMax || num == 0) {
            return id_fail(kIdFailArg);
        }
        if (fw.se_exhausted) {
            return id_fail(kIdFailPool);
        }
        SeGrant g{0, 0, level, type, port, vport, c.fn.index, type == 9};
        if (g.flow) {
            g.count = num;
            for (uint32_t id = 0; id + num - 1 <= kFlowIdMax; id++) {
                if (!overlaps(fw.flow_blocks, id, num)) {
                    g.id = id;
                    fw.flow_blocks[id] = g;
                    c.text += " -> flow " + std::to_string(id);
                    return words8(level << 28 | type << 24 | id, 0);
                }
            }
            return id_fail(kIdFailPool);
        }
        SeRange r{};
        if (!c.bed.tm_se_range(c.a, type, &r.lo, &r.hi, &r.members)) {
            return id_fail(kIdFailPool);
        }
        g.count = r.members;
        for (uint32_t id = r.lo; id + r.members - 1 <= r.hi; id += r.members) {
            bool reserved = false;
            for (uint32_t p = 0; p <= kPpPortMax; p++) {
                uint32_t bn = base_node(fw, p);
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
            c.bad("num of a release is not 1");
        }
        if (c.forced) {
            return byte0(*c.forced);
        }
        auto &blocks = type == 9 ? fw.flow_blocks : fw.se_blocks;
        auto it = blocks.find(se_id);
        if (it == blocks.end() || it->second.level != level || it->second.type != type || it->second.fn != c.fn.index) {
            c.text += " -> unknown";
            return byte0(2);
        }
        blocks.erase(it);
        return byte0(0);
    }
    if (oper == 2) {
        c.text = "TM SEID_QUERY" + c.text.substr(2);
        if (num != 1 || level != 4 || type != 5 || se_id != 0xFFFF) {
            c.bad("base node query fields are not num 1, level 4, type 5, se_id 0xFFFF");
        }
        if (c.forced) {
            return words8(0, *c.forced << 24);
        }
        if (port > kPpPortMax) {
            return id_fail(kIdFailArg);
        }
        uint32_t id = base_node(fw, port);
        return words8(4u << 28 | 5u << 24 | id, 0);
    }
    c.bad("oper " + std::to_string(oper));
    return id_fail(kIdFailArg);
}

// ---- PLCR: profile ids --------------------------------------------------------------------
std::vector<uint8_t> handle_plcr(Ctx &c)
{
    uint8_t oper = c.b[2];
    uint32_t vport = rd32(&c.b[4]), car_type = rd32(&c.b[8]), profile_id = rd32(&c.b[12]);
    Firmware &fw = c.a.fw;
    uint32_t pool = profile_pool(car_type);
    c.text += " vport " + hex(vport) + " car_type " + std::to_string(car_type) + " profile_id " + hex(profile_id);
    if (oper == 0) {
        c.text = "PLCR PROFILEID_REQUEST" + c.text.substr(4);
        if (profile_id != 0xFFFF) {
            c.bad("profile_id of a request is not 0xFFFF");
        }
        if (c.forced) {
            return words8(*c.forced << 24, 0);
        }
        if (pool == 0) {
            return words8(kIdFail | kIdFailArg, 0);
        }
        for (uint32_t id = 0; id < pool && !fw.profiles_exhausted; id++) {
            if (fw.profiles.count({car_type, id}) == 0) {
                fw.profiles[{car_type, id}] = ProfileGrant{car_type, id, vport, c.fn.index};
                c.text += " -> " + std::to_string(id);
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
        auto it = fw.profiles.find({car_type, profile_id & 0xFFFF});
        if (it == fw.profiles.end() || it->second.fn != c.fn.index) {
            return byte0(2);
        }
        fw.profiles.erase(it);
        return byte0(0);
    }
    c.bad("oper " + std::to_string(oper));
    return byte0(1);
}

// ---- shaping, thresholds and rates ---------------------------------------------------------
std::vector<uint8_t> handle_setting(Ctx &c, uint8_t type)
{
    const uint8_t *w = &c.b[4];
    auto u = [&](int i) { return rd32(w + 4 * i); };
    Firmware &fw = c.a.fw;
    bool ok = true;
    std::string args;
    for (uint32_t i = 0; i < (kBodySize[type] - 4) / 4; i++) {
        args += (i == 0 ? " " : ",") + std::to_string(u(static_cast<int>(i)));
    }
    c.text += args;
    if (c.forced) {
        return byte0(*c.forced);
    }
    switch (type) {
    case kMsgTmFlowShape: {
        FlowShape s{u(0), u(1), u(2), u(3), u(4), u(5)};
        ok = s.flow_id <= kFlowIdMax;
        if (ok) fw.flow_shapes.push_back(s);
        break;
    }
    case kMsgTmTd: {
        TdSetting s{u(0), u(1), u(2)};
        ok = s.level <= 2 && (s.level != 0 || s.id <= kFlowIdMax) && (s.level != 1 || s.id <= kPpPortMax);
        if (ok) fw.td.push_back(s);
        if (ok) c.bed.tm_td_apply(c.a, s);
        break;
    }
    case kMsgTmSeShape: {
        SeShape s{u(0), u(1), u(2), u(3), u(4), u(5)};
        ok = s.se_id <= kSeIdMax;
        if (ok) fw.se_shapes.push_back(s);
        break;
    }
    case kMsgTmPpShape: {
        PpShape s{u(0), u(1), u(2), u(3)};
        ok = s.pp_port <= kPpPortMax && s.c_en <= 1;
        if (ok) fw.pp_shapes.push_back(s);
        if (ok) c.bed.tm_pp_shape_apply(c.a, s);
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
        ok = s.car_level <= 2 && s.profile_id < profile_pool(s.car_level) && s.pkt_sign <= 1 && s.cd <= 2 &&
             s.cf <= 1 && s.cm <= 1 && s.cir <= 0x7FFFFF && s.cbs <= 0x7FFFFFF && s.eir <= 0x7FFFFF &&
             s.ebs <= 0x7FFFFFF && (s.car_level == 0 || (s.random_disc_e <= 1 && s.random_disc_c <= 1));
        for (int i = 0; i < 8; i++) {
            ok = ok && s.c_pri[i] <= 31 && s.e_green_pri[i] <= 31 && s.e_yellow_pri[i] <= 31;
        }
        if (ok) fw.car_rates.push_back(s);
        if (ok) plcr_car_rate_apply(c.a, s);
        break;
    }
    case kMsgPlcrCarPktRate: {
        CarPktRate s{};
        s.car_level = u(0); s.profile_id = u(1); s.pkt_sign = u(2); s.cir = u(3); s.cbs = u(4);
        for (int i = 0; i < 8; i++) {
            s.pri[i] = u(5 + i);
        }
        ok = s.car_level == 0 && s.profile_id <= 511 && s.pkt_sign <= 1 && s.cir <= 0x1FFFFFFF && s.cbs <= 8191;
        for (int i = 0; i < 8; i++) {
            ok = ok && s.pri[i] <= 31;
        }
        if (ok) fw.car_pkt_rates.push_back(s);
        if (ok) plcr_car_pkt_rate_apply(c.a, s);
        break;
    }
    default:
        break;
    }
    c.text += ok ? " -> 0" : " -> 1 (out of range)";
    return byte0(ok ? 0 : 1);
}

// ---- RSS hash key ------------------------------------------------------------------------------
std::vector<uint8_t> handle_thash(Ctx &c)
{
    uint8_t oper = c.b[2];
    Firmware &fw = c.a.fw;
    std::vector<uint8_t> p;
    if (oper == 1) {
        c.text += " WR";
        uint32_t result = 0;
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
                c.bad("read request carries a non-zero key");
                break;
            }
        }
        for (size_t i = 0; i < 10; i++) {
            wr32(p, 4 * i, fw.rss_key[i]);
        }
        return p;
    }
    c.bad("oper " + std::to_string(oper));
    wr32(p, 0, 1);
    return p;
}

// Header bytes 2 and 3 that must be 0 for a type, and the bound of the
// operation byte where there is one.
void check_header(Ctx &c, uint8_t type)
{
    const auto &b = c.b;
    if (b[0] != 0) {
        c.bad("devId " + std::to_string(b[0]) + " is not 0");
    }
    switch (type) {
    case kMsgReg:
        break;   // subtype and oper checked by the handler
    case kMsgDtb:
    case kMsgPlcr:
    case kMsgPpuThashRsk:
        if (b[3] != 0) {
            c.bad("reserved byte 3 is not 0");
        }
        break;
    case kMsgTm:
        break;
    default:
        if (b[2] != 0 || b[3] != 0) {
            c.bad("reserved header bytes are not 0");
        }
        break;
    }
}

} // namespace

int BedImpl::bar_msg_send(uint64_t bar_phys, crvx_pci_bar_msg *in, crvx_msg_recviver_mem *result)
{
    AgentMessage m{};
    m.virt_addr = in->virt_addr;
    m.bar_phys = bar_phys;
    m.payload_len = in->payload_len;
    m.emec = in->emec;
    m.src = in->src;
    m.dst = in->dst;
    m.event_id = in->event_id;
    m.src_pcieid = in->src_pcieid;
    m.dst_pcieid = in->dst_pcieid;
    m.buffer_len = result->buffer_len;
    m.transport_rc = 0;

    FunctionState *f = fn_of_phys(bar_phys);
    if (f == nullptr) {
        violation("agent message through " + hex(bar_phys) + ", outside every BAR");
        m.transport_rc = -19;
        messages.push_back(std::move(m));
        return -19;
    }
    m.slot = f->slot;
    m.fn = f->index;
    Adapter &a = adapter(f->slot);
    std::string who = "agent message from " + f->name + ": ";
    if (bar_phys != f->bar_start() + kMsgWindowOff) {
        violation(who + "virt_addr is BAR offset " + hex(bar_phys - f->bar_start()) + ", not 0x2000");
    }
    if (in->payload_addr == nullptr || result->recv_buffer == nullptr) {
        violation(who + "null payload or reply buffer");
        m.transport_rc = -22;
        messages.push_back(std::move(m));
        return -22;
    }
    const auto *src = static_cast<const uint8_t *>(in->payload_addr);
    m.body.assign(src, src + in->payload_len);
    if (in->emec != 0 || in->src != MSG_CHAN_END_PF || in->dst != MSG_CHAN_END_RISC || in->event_id != 16 ||
        in->dst_pcieid != 0) {
        violation(who + "descriptor emec " + std::to_string(in->emec) + " src " + std::to_string(in->src) + " dst " +
                  std::to_string(in->dst) + " event_id " + std::to_string(in->event_id) + " dst_pcieid " +
                  std::to_string(in->dst_pcieid) + " (want 0, 1, 3, 16, 0)");
    }
    if (in->src_pcieid != f->effective_id()) {
        violation(who + "src_pcieid " + hex(in->src_pcieid) + ", the function's id is " + hex(f->effective_id()));
    }
    auto *buf = static_cast<uint8_t *>(result->recv_buffer);
    m.reply_buffer_was_zero = std::all_of(buf, buf + result->buffer_len, [](uint8_t x) { return x == 0; });
    if (!m.reply_buffer_was_zero) {
        violation(who + "reply buffer is not zero-filled");
    }

    uint8_t type = m.body.size() >= 2 ? m.body[1] : 0xFF;
    uint32_t size = type < kMsgMax ? kBodySize[type] : 0;
    std::vector<uint8_t> b(std::max<size_t>(size, 4), 0);
    std::memcpy(b.data(), m.body.data(), std::min(b.size(), m.body.size()));
    if (size != 0 && in->payload_len != size) {
        violation(who + "payload_len " + std::to_string(in->payload_len) + " for type " + std::to_string(type) +
                  ", its body is " + std::to_string(size));
    }
    int want = size != 0 ? expected_reply(type, b) : -1;
    if (want >= 0 && result->buffer_len != want + 4) {
        violation(who + "buffer_len " + std::to_string(result->buffer_len) + ", the reply needs " +
                  std::to_string(want) + " + 4");
    }

    // fault rules
    std::optional<uint32_t> transport, marker, forced, reply_len;
    int oper = size != 0 ? oper_of(type, b) : -1;
    for (auto &r : faults) {
        const AgentFault &rf = r.f;
        if ((rf.type >= 0 && rf.type != type) || (rf.oper >= 0 && rf.oper != oper) ||
            (rf.slot >= 0 && rf.slot != f->slot) ||
            (rf.reg_no >= 0 && (type != kMsgReg || static_cast<uint32_t>(rf.reg_no) != rd32(&b[4])))) {
            continue;
        }
        if (r.seen++ < rf.skip || (rf.count >= 0 && r.fired >= static_cast<uint32_t>(rf.count))) {
            continue;
        }
        r.fired++;
        switch (rf.effect) {
        case AgentFault::Effect::transport_error: transport = rf.value; break;
        case AgentFault::Effect::bad_marker: marker = rf.value; break;
        case AgentFault::Effect::force_result: forced = rf.value; break;
        case AgentFault::Effect::reply_len: reply_len = rf.value; break;
        }
    }
    if (transport) {
        m.transport_rc = static_cast<int>(*transport);
        event(EventKind::agent_msg, f->slot, f->index, bar_phys - f->bar_start(), *transport,
              "agent type " + std::to_string(type) + ": transport error " + hex(*transport) + " (fault)");
        messages.push_back(std::move(m));
        return static_cast<int>(*transport);
    }

    Ctx c{*this, a, *f, b, forced, type < kMsgMax ? kTypeName[type] : "type " + std::to_string(type)};
    std::vector<uint8_t> payload;
    if (size == 0) {
        c.bad("message type never sent");
        wr32(payload, 0, 1);
    } else {
        check_header(c, type);
        switch (type) {
        case kMsgReg: payload = handle_reg(c); break;
        case kMsgDtb: payload = handle_dtb(c); break;
        case kMsgTm: payload = handle_tm(c); break;
        case kMsgPlcr: payload = handle_plcr(c); break;
        case kMsgPpuThashRsk: payload = handle_thash(c); break;
        default: payload = handle_setting(c, type); break;
        }
    }
    if (forced) {
        c.text += " (forced result " + hex(*forced) + ")";
    }
    if (reply_len) {
        payload.resize(*reply_len, 0);
    }

    // framing: marker, length, unused byte, payload; never beyond buffer_len
    std::vector<uint8_t> frame(4 + payload.size(), 0);
    frame[0] = marker ? static_cast<uint8_t>(*marker) : 0xFF;
    frame[1] = static_cast<uint8_t>(payload.size());
    frame[2] = static_cast<uint8_t>(payload.size() >> 8);
    std::copy(payload.begin(), payload.end(), frame.begin() + 4);
    frame.resize(std::min<size_t>(frame.size(), result->buffer_len));
    std::copy(frame.begin(), frame.end(), buf);
    m.reply = frame;
    event(EventKind::agent_msg, f->slot, f->index, bar_phys - f->bar_start(), type, c.text);
    messages.push_back(std::move(m));
    return 0;
}

// ---- Bed accessors ------------------------------------------------------------------------

namespace {
template <typename T, typename F>
std::vector<T> with_fw(const BedImpl &b, uint16_t slot, F get)
{
    std::lock_guard<std::mutex> lk(b.mu);
    const Adapter *a = b.find_adapter(slot);
    return a == nullptr ? std::vector<T>{} : get(a->fw);
}
} // namespace

Bed::QueueGrant Bed::dtb_queue(uint16_t slot, uint32_t queue) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a != nullptr && a->fw.stray_grants.count(queue) != 0) {
        const auto &q = a->fw.stray_grants.at(queue);
        const char *n = reinterpret_cast<const char *>(q.name.data());
        return QueueGrant{true, std::string(n, strnlen(n, q.name.size())), q.vport, q.fn};
    }
    if (a == nullptr || queue >= kDtbQueues || !a->fw.queues[queue].granted) {
        return QueueGrant{false, "", 0, 0};
    }
    const auto &q = a->fw.queues[queue];
    const char *n = reinterpret_cast<const char *>(q.name.data());
    return QueueGrant{true, std::string(n, strnlen(n, q.name.size())), q.vport, q.fn};
}

void Bed::exhaust_dtb_queues(uint16_t slot, bool exhausted)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).fw.queues_exhausted = exhausted;
}

void Bed::set_dtb_next_grant(uint16_t slot, uint32_t queue)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).fw.next_grant = queue;
}

void Bed::set_dtb_grant_enables(uint16_t slot, bool enable)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).fw.grant_enables = enable;
}

std::vector<uint32_t> Bed::rss_key(uint16_t slot) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr) {
        return std::vector<uint32_t>(10, 0);
    }
    return std::vector<uint32_t>(a->fw.rss_key.begin(), a->fw.rss_key.end());
}

void Bed::set_rss_key(uint16_t slot, const std::vector<uint32_t> &words)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    auto &k = impl_->adapter(slot).fw.rss_key;
    k.fill(0);
    std::copy_n(words.begin(), std::min(words.size(), k.size()), k.begin());
}

std::vector<SeGrant> Bed::se_grants(uint16_t slot) const
{
    return with_fw<SeGrant>(*impl_, slot, [](const Firmware &fw) {
        std::vector<SeGrant> v;
        for (const auto &e : fw.se_blocks) v.push_back(e.second);
        for (const auto &e : fw.flow_blocks) v.push_back(e.second);
        return v;
    });
}

void Bed::exhaust_se_ids(uint16_t slot, bool exhausted)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).fw.se_exhausted = exhausted;
}

void Bed::set_base_node(uint16_t slot, uint32_t port, uint32_t se_id)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).fw.base_nodes[port] = se_id;
}

std::vector<ProfileGrant> Bed::profile_grants(uint16_t slot) const
{
    return with_fw<ProfileGrant>(*impl_, slot, [](const Firmware &fw) {
        std::vector<ProfileGrant> v;
        for (const auto &e : fw.profiles) v.push_back(e.second);
        return v;
    });
}

void Bed::exhaust_profile_ids(uint16_t slot, bool exhausted)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).fw.profiles_exhausted = exhausted;
}

std::vector<FlowShape> Bed::flow_shapes(uint16_t slot) const
{
    return with_fw<FlowShape>(*impl_, slot, [](const Firmware &fw) { return fw.flow_shapes; });
}

std::vector<TdSetting> Bed::td_settings(uint16_t slot) const
{
    return with_fw<TdSetting>(*impl_, slot, [](const Firmware &fw) { return fw.td; });
}

std::vector<SeShape> Bed::se_shapes(uint16_t slot) const
{
    return with_fw<SeShape>(*impl_, slot, [](const Firmware &fw) { return fw.se_shapes; });
}

std::vector<PpShape> Bed::pp_shapes(uint16_t slot) const
{
    return with_fw<PpShape>(*impl_, slot, [](const Firmware &fw) { return fw.pp_shapes; });
}

std::vector<CarRate> Bed::car_rates(uint16_t slot) const
{
    return with_fw<CarRate>(*impl_, slot, [](const Firmware &fw) { return fw.car_rates; });
}

std::vector<CarPktRate> Bed::car_pkt_rates(uint16_t slot) const
{
    return with_fw<CarPktRate>(*impl_, slot, [](const Firmware &fw) { return fw.car_pkt_rates; });
}

} // namespace np_emu
