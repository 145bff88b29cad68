// The SMMU0 CPU indirect access behind the REG messages.  See np_emu_smmu0.h.
#include "np_emu_smmu0.h"

#include <string>

#include "np_emu_regmap.h"
#include "np_emu_util.h"

namespace np_emu {

namespace {

// Every read rewrites all four RDAT registers, so a narrower read leaves zeros in the ones its
// entry does not reach.
constexpr uint32_t kRdatRegs = 4;
// ind_addr is a bit address into 128-bit eRAM rows: row = addr / 128, and the bit offset within
// the row is addr % 128.
constexpr uint32_t kRowBits = 128;

// the command register: rw 31, rd_mode 30, req_mode 27..26, ind_addr 25..0
constexpr uint32_t cmd_rw(uint32_t c) { return (c >> 31) & 1u; }
constexpr uint32_t cmd_rd_mode(uint32_t c) { return (c >> 30) & 1u; }
// Two bits, so the value is 0..3 and always indexes inside the four-entry width tables below.
constexpr uint32_t cmd_req_mode(uint32_t c) { return (c >> 26) & 3u; }
constexpr uint32_t cmd_addr(uint32_t c) { return c & 0x3FFFFFFu; }

// bits of an entry: by the write code and by the read code
constexpr uint32_t kWriteBits[4] = {128, 64, 1, 0};   // 3: no such write
// The read codes differ from the write codes: here 1 is 32 bits and 2 is 64 bits.
constexpr uint32_t kReadBits[4] = {128, 32, 64, 0};    // 3: no such read

bool is_element(uint32_t reg_no, uint32_t addr)
{
    const RowInfo *r = row_info(reg_no);
    return r != nullptr && row_element(*r, addr);
}

// Element (0, 0) of a mapped row, which is where the single WDAT and RDAT latches sit.
uint32_t reg_addr(uint32_t reg_no)
{
    return row_info(reg_no)->addr;
}

// Big-endian, matching the row images, where byte 0 is the most significant.
void put_be32(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// Word k of an entry of `bits` (32, 64 or 128) at bit offset `off` of its
// row, k = 0 the entry's most significant word: its place in the row bytes.
uint8_t *entry_word(uint8_t *row, uint32_t bits, uint32_t off, uint32_t k)
{
    // byte 0 holds row bits 127..120; the entry's top bit is off + bits - 1
    uint32_t top = off + bits - 1;
    // Example: a 64-bit entry at off 0 has top 63, so word 0 is at byte (127 - 63) / 8 = 8 and
    // word 1 at byte 12; at off 64, top is 127 and the words are at bytes 0 and 4.
    return row + (kRowBits - 1 - top) / 8 + 4 * k;
}

} // namespace

// Returns false for the registers the engine does not drive, so the caller shows the stored image
// instead.
bool Smmu0::image(uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img) const
{
    if (reg_no == kRegSmmu0RdDone && is_element(reg_no, addr)) {
        img = {done_ && done_wait_ == 0 ? 1u : 0u};
        return true;
    }
    if (reg_no == kRegSmmu0Ready && is_element(reg_no, addr)) {
        img = {ready_wait_ == 0 ? 1u : 0u};
        return true;
    }
    return false;
}

void Smmu0::count_read(uint32_t reg_no, uint32_t addr)
{
    // A count of -1 is never decremented, so WR_ARB_CPU_RDY keeps reading 0.
    if (reg_no == kRegSmmu0RdDone && is_element(reg_no, addr) && done_ && done_wait_ > 0) {
        done_wait_--;
    }
    if (reg_no == kRegSmmu0Ready && is_element(reg_no, addr) && ready_wait_ > 0) {
        ready_wait_--;
    }
}

void Smmu0::bus_written(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img)
{
    // Only the last word of the written image is taken as the command, and an empty write is
    // ignored.
    if (reg_no == kRegSmmu0Cmd && is_element(reg_no, addr) && !img.empty()) {
        execute(img.back());
    }
}

void Smmu0::execute(uint32_t cmd)
{
    commands_++;
    // RD_DONE drops on every command; a write command never raises it again.
    done_ = false;
    // The violation is only logged, and the command still runs.
    if (ready_wait_ != 0) {
        log_.violation("slot " + std::to_string(slot_) + " smmu0: command " + hex(cmd) +
                       " written while the engine is not ready");
    }
    if (cmd_rw(cmd) == 0) {
        if (cmd_rd_mode(cmd) != 0) {
            log_.violation("slot " + std::to_string(slot_) + " smmu0: write command " + hex(cmd) +
                           " with the read-and-clear bit");
        }
        write_entry(cmd_req_mode(cmd), cmd_addr(cmd));
        return;
    }
    read_entry(cmd_rd_mode(cmd) != 0, cmd_req_mode(cmd), cmd_addr(cmd));
}

void Smmu0::write_entry(uint32_t req_mode, uint32_t addr)
{
    uint32_t bits = kWriteBits[req_mode];
    std::string what = "slot " + std::to_string(slot_) + " smmu0 write mode " + std::to_string(req_mode) +
                       " addr " + hex(addr);
    if (bits == 0) {
        log_.violation(what + ": no such write width");
        return;
    }
    // The offset is rounded down to the width. Example: a 64-bit write at 456 gives row 3, offset
    // 72 rounded to 64, and a note that the low bits were ignored.
    if (addr % bits != 0) {
        what += " (low bits ignored)";
    }
    uint32_t row_no = addr / kRowBits;
    uint32_t off = addr % kRowBits / bits * bits;
    uint8_t *row = eram_.row(row_no);
    uint32_t wdat[4];
    for (uint32_t k = 0; k < 4; k++) {
        // A latch the bus never wrote gives its power-up image; an empty image counts as 0.
        std::vector<uint32_t> w = regs_.image(kRegSmmu0Wdat0 + k, reg_addr(kRegSmmu0Wdat0 + k));
        wdat[k] = w.empty() ? 0 : w.back();
    }
    if (bits == 1) {
        // Byte 15 holds row bits 7..0, so offset 9 lands in byte 14, bit 1; only bit 0 of WDAT0 is
        // stored.
        uint8_t &b = row[15 - off / 8];
        b = static_cast<uint8_t>((b & ~(1u << (off % 8))) | ((wdat[0] & 1u) << (off % 8)));
    } else {
        // WDATk holds entry bits 32k + 31 .. 32k: the top data register first
        uint32_t words = bits / 32;
        for (uint32_t k = 0; k < words; k++) {
            // For 128 bits, word 0 (bits 127..96) takes WDAT3; for 64 bits, word 0 takes WDAT1 and
            // word 1 takes WDAT0.
            put_be32(entry_word(row, bits, off, k), wdat[words - 1 - k]);
        }
    }
    log_.event(EventKind::note, slot_, 0, row_no, addr, what + " row " + hex(row_no));
}

void Smmu0::read_entry(bool clear, uint32_t req_mode, uint32_t addr)
{
    uint32_t bits = kReadBits[req_mode];
    std::string what = std::string("slot ") + std::to_string(slot_) + " smmu0 read" + (clear ? " and clear" : "") +
                       " mode " + std::to_string(req_mode) + " addr " + hex(addr);
    uint32_t rdat[kRdatRegs] = {};
    if (bits == 0) {
        log_.violation(what + ": no such read width");
    } else {
        if (addr % bits != 0) {
            what += " (low bits ignored)";
        }
        uint32_t row_no = addr / kRowBits;
        uint32_t off = addr % kRowBits / bits * bits;
        uint8_t *row = eram_.row(row_no);
        // the entry from RDAT3 down
        uint32_t words = bits / 32;
        for (uint32_t k = 0; k < words; k++) {
            uint8_t *p = entry_word(row, bits, off, k);
            // For a 64-bit entry, the high word goes to RDAT3 and the low word to RDAT2; a 32-bit
            // entry fills only RDAT3.
            rdat[kRdatRegs - 1 - k] = be32(p);
            if (clear) {
                put_be32(p, 0);
            }
        }
        what += " row " + hex(row_no);
    }
    for (uint32_t k = 0; k < kRdatRegs; k++) {
        // put rather than bus_write, so listeners are not called; this also runs on a bad width,
        // leaving zeros.
        regs_.put(kRegSmmu0Rdat0 + k, reg_addr(kRegSmmu0Rdat0 + k), {rdat[k]});
    }
    // With done_after_ at -1, done_ stays false and RD_DONE never reads 1.
    if (done_after_ >= 0) {
        done_ = true;
        done_wait_ = done_after_;
    }
    log_.event(EventKind::note, slot_, 0, addr / kRowBits, addr, what);
}

} // namespace np_emu
