// DTB commands as the NP executes them: the table-write commands of a down
// block and the dump commands of an up descriptor, decoded from their
// 128-bit formats and run against the table memories.
//
// A command is one big-endian 128-bit number, byte 0 holding bits
// 127..120; fields are named msb..lsb.  Bits outside the fields of a kind
// must be 0: a set one is an invalid field combination (0x06).
#include <cstring>
#include <string>
#include <initializer_list>
#include <utility>

#include "np_emu_tables.h"
#include "np_emu_util.h"

namespace np_emu {

namespace {

constexpr uint8_t kOk = 0xFF;
constexpr uint8_t kStValid = 0x01;      // valid bit clear
constexpr uint8_t kStKind = 0x02;       // unknown or unsupported kind or mode
constexpr uint8_t kStAddr = 0x03;       // address out of range
constexpr uint8_t kStTruncated = 0x04;  // data beyond the block
constexpr uint8_t kStCombo = 0x06;      // invalid field combination

constexpr uint32_t kCmdBytes = 16;

struct Field {
    uint32_t msb;
    uint32_t len;
};

constexpr Field kValid{127, 1};
constexpr Field kTypeMode{126, 3};
constexpr Field kUpType{126, 2};
constexpr Field kDstH{63, 32};
constexpr Field kDstL{31, 32};

// The command as one 128-bit number: a field is a shift and a mask.
class Cmd {
public:
    explicit Cmd(const uint8_t *b) : v_(static_cast<U128>(be64(b)) << 64 | be64(b + 8)) {}

    uint32_t get(Field f) const { return static_cast<uint32_t>((v_ >> lsb(f)) & ones(f.len)); }

    uint64_t dst() const { return static_cast<uint64_t>(get(kDstH)) << 32 | get(kDstL); }

    // true when no bit outside the fields is set
    bool clean(std::initializer_list<Field> fields) const
    {
        U128 mask = 0;
        for (const Field &f : fields) {
            mask |= ones(f.len) << lsb(f);
        }
        return (v_ & ~mask) == 0;
    }

private:
    using U128 = unsigned __int128;
    static uint32_t lsb(Field f) { return f.msb + 1 - f.len; }
    static U128 ones(uint32_t len) { return (static_cast<U128>(1) << len) - 1; }

    U128 v_;
};

void put_be32(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

std::string dec(uint64_t v)
{
    return std::to_string(v);
}

// One executed (or refused) down command: status, data bytes behind it and
// a line for the job log.
struct DownResult {
    uint8_t status = kOk;
    uint32_t data = 0;
    std::string line;
};

// The line of a command is built only when somebody reads it: the job log
// while it takes lines (`describe`), and the violation of a refused
// command always.  `head` names the command; a refusal adds why.
template <class Head>
class Outcome {
public:
    Outcome(bool describe, Head head) : describe_(describe), head_(head) {}

    DownResult refuse(uint8_t status, const std::string &why)
    {
        DownResult r;
        r.status = status;
        r.line = head_() + why;
        return r;
    }
    // executed; `detail` (what was written) only when described
    template <class Detail>
    DownResult done(uint32_t data, Detail detail)
    {
        DownResult r;
        r.data = data;
        if (describe_) {
            r.line = head_() + detail();
        }
        return r;
    }
    DownResult done(uint32_t data)
    {
        return done(data, [] { return std::string(); });
    }

private:
    bool describe_;
    Head head_;
};

// ---- table writes ------------------------------------------------------------------------

// eRAM: addr is a bit address, row = addr / 128.  The 128-bit mode writes
// the 16 data bytes behind the command; the 64-bit mode writes data_h:data_l
// into half (addr >> 6) & 1, half 1 being row bytes 0..7; the 1-bit mode
// writes data_h bit 0 into bit addr & 127 counted from the row's LSB.
DownResult eram_write(TableMemories &t, const Cmd &c, const uint8_t *data, uint32_t avail, bool describe)
{
    constexpr Field kMode{123, 2}, kCpuWr{121, 1}, kCpuRd{120, 1}, kCpuRdMode{119, 1}, kAddr{113, 26};
    constexpr Field kDataH{63, 32}, kDataL{31, 32}, kBit{0, 1};
    uint32_t mode = c.get(kMode);
    uint32_t addr = c.get(kAddr);
    uint32_t row = addr >> 7;
    static const char *const kModeName[4] = {"128-bit", "64-bit", "1-bit", "32-bit"};
    Outcome out(describe,
                [&] { return std::string("eRAM ") + kModeName[mode] + " addr " + hex(addr) + " row " + hex(row); });
    if (mode == 3) {
        return out.refuse(kStKind, ": 32-bit mode is not supported");
    }
    if (c.get(kCpuWr) != 1 || c.get(kCpuRd) != 0 || c.get(kCpuRdMode) != 0) {
        return out.refuse(kStKind, ": not a CPU write (cpu_wr " + dec(c.get(kCpuWr)) + " cpu_rd " +
                                       dec(c.get(kCpuRd)) + " cpu_rd_mode " + dec(c.get(kCpuRdMode)) + ")");
    }
    bool clean = mode == 0   ? c.clean({kValid, kTypeMode, kMode, kCpuWr, kCpuRd, kCpuRdMode, kAddr})
                 : mode == 1 ? c.clean({kValid, kTypeMode, kMode, kCpuWr, kCpuRd, kCpuRdMode, kAddr, kDataH, kDataL})
                             : c.clean({kValid, kTypeMode, kMode, kCpuWr, kCpuRd, kCpuRdMode, kAddr, kBit});
    if (!clean) {
        return out.refuse(kStCombo, ": bits set outside the fields");
    }
    uint32_t n = mode == 0 ? 16 : 0;
    if (n > avail) {
        return out.refuse(kStTruncated, ": " + dec(n) + " data bytes beyond the block");
    }
    uint8_t *p = t.eram.row(row);
    if (p == nullptr) {
        return out.refuse(kStAddr, ": row beyond the eRAM");
    }
    switch (mode) {
    case 0:
        if (addr % 128 != 0) {
            return out.refuse(kStCombo, ": not row aligned");
        }
        std::memcpy(p, data, 16);
        return out.done(n);
    case 1: {
        if (addr % 64 != 0) {
            return out.refuse(kStCombo, ": not 64-bit aligned");
        }
        uint32_t half = (addr >> 6) & 1u;
        uint8_t *h = p + (half == 1 ? 0 : 8);
        put_be32(h, c.get(kDataH));
        put_be32(h + 4, c.get(kDataL));
        return out.done(n, [&] { return " half " + dec(half) + " = " + hex(c.get(kDataH)) + ":" + hex(c.get(kDataL)); });
    }
    default: {
        uint32_t bit = addr & 127u;
        uint8_t &b = p[15 - bit / 8];
        uint8_t m = static_cast<uint8_t>(1u << (bit % 8));
        b = static_cast<uint8_t>(c.get(kBit) != 0 ? (b | m) : (b & ~m));
        return out.done(n, [&] { return " bit " + dec(bit) + " = " + dec(c.get(kBit)); });
    }
    }
}

// DDR: (rw_len + 1) x 16 bytes at byte address baddr x 65536 + rw_addr x
// (rw_len + 1) x 16.  The flags are only logged.
DownResult ddr_write(TableMemories &t, const Cmd &c, const uint8_t *data, uint32_t avail, bool describe)
{
    constexpr Field kRwLen{123, 2}, kV46{121, 1}, kLpm{120, 1}, kBaddr{119, 20}, kEcc{99, 1}, kRwAddr{29, 30};
    uint32_t rw_len = c.get(kRwLen);
    uint64_t unit = (rw_len + 1) * 16ull;
    uint64_t addr = static_cast<uint64_t>(c.get(kBaddr)) * 65536 + c.get(kRwAddr) * unit;
    Outcome out(describe, [&] {
        return "DDR rw_len " + dec(rw_len) + " baddr " + hex(c.get(kBaddr)) + " rw_addr " + hex(c.get(kRwAddr)) +
               " byte " + hex(addr) + " v46 " + dec(c.get(kV46)) + " lpm " + dec(c.get(kLpm)) + " ecc " +
               dec(c.get(kEcc));
    });
    if (!c.clean({kValid, kTypeMode, kRwLen, kV46, kLpm, kBaddr, kEcc, kRwAddr})) {
        return out.refuse(kStCombo, ": bits set outside the fields");
    }
    uint32_t n = static_cast<uint32_t>(unit);
    if (n > avail) {
        return out.refuse(kStTruncated, ": " + dec(n) + " data bytes beyond the block");
    }
    t.ddr.write(addr, data, unit);
    return out.done(n);
}

// ZCAM: one 64-byte row, unit u (bytes 16u..16u+15) written when mask bit
// 3 - u is set.  A zreg (ram_reg_flag 1) is zcell 0, SRAM 13..16.
DownResult zcam_write(TableMemories &t, const Cmd &c, const uint8_t *data, uint32_t avail, bool describe)
{
    constexpr Field kFlag{123, 1}, kGroup{122, 2}, kBlock{120, 3}, kCell{117, 2}, kMask{115, 4}, kSram{111, 9};
    uint32_t flag = c.get(kFlag), z = c.get(kGroup) * 8 + c.get(kBlock), cell = c.get(kCell);
    uint32_t mask = c.get(kMask), sram = c.get(kSram);
    Outcome out(describe, [&] {
        return std::string("ZCAM ") + (flag != 0 ? "zreg" : "zcell") + " zgroup " + dec(c.get(kGroup)) +
               " zblock " + dec(c.get(kBlock)) + " cell " + dec(cell) + " sram " + hex(sram) + " mask " + hex(mask);
    });
    if (!c.clean({kValid, kTypeMode, kFlag, kGroup, kBlock, kCell, kMask, kSram})) {
        return out.refuse(kStCombo, ": bits set outside the fields");
    }
    uint32_t n = kZcamRowBytes;
    if (n > avail) {
        return out.refuse(kStTruncated, ": " + dec(n) + " data bytes beyond the block");
    }
    uint8_t *p = nullptr;
    if (flag == 0) {
        p = t.zcam.cell_row(z, cell, sram);
    } else if (cell == 0 && sram >= kZcamRegFirst) {
        p = t.zcam.reg_row(z, sram - kZcamRegFirst);
    }
    if (p == nullptr) {
        return out.refuse(kStAddr, ": no such row");
    }
    for (uint32_t u = 0; u < 4; u++) {
        if ((mask >> (3 - u)) & 1u) {
            std::memcpy(p + 16 * u, data + 16 * u, 16);
        }
    }
    return out.done(n);
}

// eTCAM: for each bit k of wr_mode, image bytes 10(7 - k)..+9 go to slice k
// of the row, X when data_or_mask is 1, Y when 0; with vben the slice's
// valid bit becomes vbit bit k.
DownResult etcam_write(TableMemories &t, const Cmd &c, const uint8_t *data, uint32_t avail, bool describe)
{
    constexpr Field kBlock{123, 3}, kInit{120, 1}, kRowCol{119, 1}, kVben{118, 1}, kRegTcam{117, 1}, kUload{116, 8};
    constexpr Field kRdWr{108, 1}, kWrMode{107, 8}, kDm{99, 1}, kAddr{98, 9}, kVbit{89, 8};
    uint32_t block = c.get(kBlock), row = c.get(kAddr), wr_mode = c.get(kWrMode), dm = c.get(kDm);
    uint32_t vben = c.get(kVben), vbit = c.get(kVbit);
    Outcome out(describe, [&] {
        return "eTCAM block " + dec(block) + " row " + hex(row) + " wr_mode " + hex(wr_mode) +
               (dm != 0 ? " X" : " Y") + " vben " + dec(vben) + " vbit " + hex(vbit);
    });
    if (c.get(kInit) != 0 || c.get(kRowCol) != 0 || c.get(kRegTcam) != 0 || c.get(kUload) != 0 ||
        c.get(kRdWr) != 0) {
        return out.refuse(kStKind, ": not a plain entry write (init_en, row_or_col_msk, reg_tcam_flag, uload, rd_wr)");
    }
    if (!c.clean({kValid, kTypeMode, kBlock, kInit, kRowCol, kVben, kRegTcam, kUload, kRdWr, kWrMode, kDm, kAddr,
                  kVbit})) {
        return out.refuse(kStCombo, ": bits set outside the fields");
    }
    uint32_t n = kEtcamSlices * kEtcamSliceBytes;
    if (n > avail) {
        return out.refuse(kStTruncated, ": " + dec(n) + " data bytes beyond the block");
    }
    for (uint32_t k = 0; k < kEtcamSlices; k++) {
        if (((wr_mode >> k) & 1u) == 0) {
            continue;
        }
        EtcamSlice *s = t.etcam.slice(block, row, k);
        const uint8_t *src = data + kEtcamSliceBytes * (7 - k);
        std::memcpy(dm != 0 ? s->x.data() : s->y.data(), src, kEtcamSliceBytes);
        if (vben != 0) {
            s->valid = ((vbit >> k) & 1u) != 0;
        }
    }
    return out.done(n);
}

// ---- dumps --------------------------------------------------------------------------------

// What a dump command names, for the job log (`describe`) and for a
// refusal; the refusal's status is returned.
template <class Head>
class DumpOutcome {
public:
    DumpOutcome(std::string &what, bool describe, Head head) : what_(what), describe_(describe), head_(head) {}

    uint8_t refuse(uint8_t status, const std::string &why)
    {
        what_ = head_() + why;
        return status;
    }
    uint8_t done()
    {
        if (describe_) {
            what_ = head_();
        }
        return kOk;
    }

private:
    std::string &what_;
    bool describe_;
    Head head_;
};

uint8_t eram_dump(TableMemories &t, const Cmd &c, std::vector<uint8_t> &rows, std::string &what, bool describe)
{
    constexpr Field kBase{106, 19}, kDepth{83, 20};
    uint32_t base = c.get(kBase), depth = c.get(kDepth);
    DumpOutcome out(what, describe, [&] { return "eRAM base " + hex(base) + " depth " + dec(depth); });
    if (!c.clean({kValid, kUpType, kBase, kDepth, kDstH, kDstL})) {
        return out.refuse(kStCombo, ": bits set outside the fields");
    }
    if (depth != 0 && static_cast<uint64_t>(base) + depth > kEramRows) {
        return out.refuse(kStAddr, ": rows beyond the eRAM");
    }
    rows.assign(static_cast<size_t>(depth) * kEramRowBytes, 0);
    for (uint32_t i = 0; i < depth; i++) {
        if (const uint8_t *p = t.eram.row_if(base + i)) {
            std::memcpy(rows.data() + static_cast<size_t>(i) * kEramRowBytes, p, kEramRowBytes);
        }
    }
    return out.done();
}

uint8_t ddr_dump(TableMemories &t, const Cmd &c, std::vector<uint8_t> &rows, std::string &what, bool describe)
{
    constexpr Field kBase{117, 30}, kDepth{83, 20};
    uint32_t base = c.get(kBase), depth = c.get(kDepth);
    DumpOutcome out(what, describe, [&] { return "DDR base " + hex(base) + " depth " + dec(depth); });
    if (!c.clean({kValid, kUpType, kBase, kDepth, kDstH, kDstL})) {
        return out.refuse(kStCombo, ": bits set outside the fields");
    }
    rows.assign(static_cast<size_t>(depth) * kDdrRowBytes, 0);
    t.ddr.read(static_cast<uint64_t>(base) * kDdrRowBytes, rows.data(), rows.size());
    return out.done();
}

uint8_t zcam_dump(TableMemories &t, const Cmd &c, std::vector<uint8_t> &rows, std::string &what, bool describe)
{
    constexpr Field kGroup{124, 2}, kBlock{122, 3}, kFlag{119, 1}, kCell{118, 2}, kSram{116, 9};
    constexpr Field kDepth{97, 10}, kWidth{65, 2};
    uint32_t z = c.get(kGroup) * 8 + c.get(kBlock), flag = c.get(kFlag), cell = c.get(kCell);
    uint32_t sram = c.get(kSram), depth = c.get(kDepth), width = c.get(kWidth);
    DumpOutcome out(what, describe, [&] {
        return std::string("ZCAM ") + (flag != 0 ? "zreg" : "zcell") + " zgroup " + dec(c.get(kGroup)) +
               " zblock " + dec(c.get(kBlock)) + " cell " + dec(cell) + " sram " + hex(sram) + " depth " +
               dec(depth) + " width " + dec(width);
    });
    if (!c.clean({kValid, kUpType, kGroup, kBlock, kFlag, kCell, kSram, kDepth, kWidth, kDstH, kDstL})) {
        return out.refuse(kStCombo, ": bits set outside the fields");
    }
    if (width == 3) {
        return out.refuse(kStKind, ": reserved width");
    }
    uint32_t row_bytes = 16u << width;
    rows.assign(static_cast<size_t>(depth) * row_bytes, 0);
    for (uint32_t i = 0; i < depth; i++) {
        uint8_t *p = nullptr;
        if (flag == 0) {
            p = t.zcam.cell_row(z, cell, sram + i);
        } else if (cell == 0 && sram + i >= kZcamRegFirst) {
            p = t.zcam.reg_row(z, sram + i - kZcamRegFirst);
        }
        if (p == nullptr) {
            return out.refuse(kStAddr, ": row " + hex(sram + i) + " does not exist");
        }
        std::memcpy(rows.data() + static_cast<size_t>(i) * row_bytes, p, row_bytes);
    }
    return out.done();
}

// Per row: the selected slices, highest mask bit first, right-aligned in
// whole 16-byte units with leading zeros.  tb_width names how many slices
// a row holds (0: 8, 1: 4, 2: 2, 3: 1).
uint8_t etcam_dump(TableMemories &t, const Cmd &c, std::vector<uint8_t> &rows, std::string &what, bool describe)
{
    constexpr Field kBlock{124, 3}, kAddr{121, 9}, kRdMode{112, 8}, kDm{104, 1}, kDepth{91, 10}, kWidth{81, 2};
    uint32_t block = c.get(kBlock), addr = c.get(kAddr), rd_mode = c.get(kRdMode), dm = c.get(kDm);
    uint32_t depth = c.get(kDepth), width = c.get(kWidth);
    uint32_t n = static_cast<uint32_t>(__builtin_popcount(rd_mode));
    DumpOutcome out(what, describe, [&] {
        return "eTCAM block " + dec(block) + " row " + hex(addr) + " rd_mode " + hex(rd_mode) +
               (dm != 0 ? " X" : " Y") + " depth " + dec(depth) + " width " + dec(width);
    });
    if (!c.clean({kValid, kUpType, kBlock, kAddr, kRdMode, kDm, kDepth, kWidth, kDstH, kDstL})) {
        return out.refuse(kStCombo, ": bits set outside the fields");
    }
    if (n == 0 || n != (8u >> width)) {
        return out.refuse(kStCombo, ": " + dec(n) + " slices selected, width " + dec(width) + " holds " +
                                        dec(8u >> width));
    }
    if (depth != 0 && addr + depth > kEtcamRows) {
        return out.refuse(kStAddr, ": rows beyond the block");
    }
    uint32_t row_bytes = (kEtcamSliceBytes * n + 15) / 16 * 16;
    rows.assign(static_cast<size_t>(depth) * row_bytes, 0);
    for (uint32_t i = 0; i < depth; i++) {
        uint8_t *p = rows.data() + static_cast<size_t>(i) * row_bytes + (row_bytes - kEtcamSliceBytes * n);
        for (int k = kEtcamSlices - 1; k >= 0; k--) {
            if (((rd_mode >> k) & 1u) == 0) {
                continue;
            }
            const EtcamSlice *s = t.etcam.slice(block, addr + i, static_cast<uint32_t>(k));
            std::memcpy(p, dm != 0 ? s->x.data() : s->y.data(), kEtcamSliceBytes);
            p += kEtcamSliceBytes;
        }
    }
    return out.done();
}

} // namespace

namespace {

// one command of a down block, by kind; `avail` data bytes follow it
DownResult down_command(TableMemories &t, const Cmd &c, const uint8_t *data, uint32_t avail, bool describe)
{
    switch (c.get(kTypeMode)) {
    case 0: return eram_write(t, c, data, avail, describe);
    case 1: return ddr_write(t, c, data, avail, describe);
    case 2: return zcam_write(t, c, data, avail, describe);
    case 3: return etcam_write(t, c, data, avail, describe);
    default: {
        DownResult r;
        r.status = kStKind;
        r.line = "unknown command kind " + dec(c.get(kTypeMode));
        return r;
    }
    }
}

} // namespace

uint8_t dtb_down_exec(TableMemories &t, const uint8_t *blk, uint32_t len, std::vector<std::string> &lines,
                      bool all_lines)
{
    uint32_t off = 0;
    while (off < len) {
        auto at = [off] { return "+" + dec(off) + " "; };
        if (len - off < kCmdBytes) {
            lines.push_back(at() + "command cut by the end of the block");
            return kStTruncated;
        }
        Cmd c(blk + off);
        if (c.get(kValid) != 1) {
            lines.push_back(at() + "valid bit clear");
            return kStValid;
        }
        DownResult r = down_command(t, c, blk + off + kCmdBytes, len - off - kCmdBytes, all_lines);
        if (r.status != kOk) {
            lines.push_back(at() + r.line);
            return r.status;
        }
        if (all_lines) {
            lines.push_back(at() + r.line + ", data " + dec(r.data));
        }
        off += kCmdBytes + r.data;
    }
    return kOk;
}

uint8_t dtb_dump_exec(TableMemories &t, const uint8_t *cmd, std::vector<uint8_t> &rows, uint64_t *dst,
                      std::string &what, bool describe)
{
    Cmd c(cmd);
    *dst = c.dst();
    rows.clear();
    if (c.get(kValid) != 1) {
        what = "valid bit clear";
        return kStValid;
    }
    switch (c.get(kUpType)) {
    case 0: return eram_dump(t, c, rows, what, describe);
    case 1: return ddr_dump(t, c, rows, what, describe);
    case 2: return zcam_dump(t, c, rows, what, describe);
    default: return etcam_dump(t, c, rows, what, describe);
    }
}

} // namespace np_emu
