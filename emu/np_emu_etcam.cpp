// The eTCAM's CPU indirect write path.  See np_emu_etcam.h.
#include "np_emu_etcam.h"

#include <algorithm>
#include <string>

#include "np_emu_regmap.h"
#include "np_emu_util.h"

namespace np_emu {

namespace {

// The twenty write-data words are consecutive registers, so word k of the row data is register
// kRegWdat0 + k.
constexpr uint32_t kRegWdat0 = 698;
constexpr uint32_t kWdatWords = 20;
constexpr uint32_t kRegCtrlTmp0 = 718;
constexpr uint32_t kRegCtrlTmp1 = 719;
constexpr uint32_t kRegCpuFl = 720;

// Extracts the len-bit field whose top bit is msb by shifting down by msb + 1 - len and masking. A
// len of 32 gives an all-ones mask because 0 - 1 wraps. Example: bits(cmd, 12, 3) shifts right by
// 10 and masks with 7, which yields ram_sel.
uint32_t bits(uint32_t v, uint32_t msb, uint32_t len)
{
    return (v >> (msb + 1 - len)) & ((len == 32 ? 0 : (1u << len)) - 1u);
}

// Takes the last word of the register's image at its catalogued address, or at address 0 when the
// catalogue has no row. An empty image reads as 0.
uint32_t word_of(const RegisterSpace &regs, uint32_t reg_no)
{
    const RowInfo *r = row_info(reg_no);
    std::vector<uint32_t> img = regs.image(reg_no, r != nullptr ? r->addr : 0);
    return img.empty() ? 0 : img.back();
}

} // namespace

void EtcamCpu::bus_written(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img)
{
    // Only a bus write of the command word executes. The data words and ctrl_tmp1 are read from
    // the register space at that moment, so they must already hold their values.
    if (reg_no == kRegCtrlTmp0 && !img.empty()) {
        execute(addr, img.back());
    }
}

// ctrl_tmp0: reg_tcam_flag 31, flush 30..23, rd_wr 22, wr_mode 21..14,
// dat_or_mask 13, ram_sel 12..10, addr 8..0; ctrl_tmp1: row_or_col_msk 9,
// vben 8, vbit 7..0.
void EtcamCpu::execute(uint32_t addr, uint32_t cmd)
{
    uint32_t tmp1 = word_of(regs_, kRegCtrlTmp1);
    uint32_t reg_tcam = bits(cmd, 31, 1), flush = bits(cmd, 30, 8), rd_wr = bits(cmd, 22, 1);
    uint32_t wr_mode = bits(cmd, 21, 8), dm = bits(cmd, 13, 1), block = bits(cmd, 12, 3), row = bits(cmd, 8, 9);
    uint32_t row_col = bits(tmp1, 9, 1), vben = bits(tmp1, 8, 1), vbit = bits(tmp1, 7, 8);
    std::string what = "eTCAM CPU " + std::string(rd_wr != 0 ? "read" : "write") + " block " +
                       std::to_string(block) + " row " + hex(row) + " wr_mode " + hex(wr_mode) + (dm != 0 ? " X" : " Y") +
                       " vben " + std::to_string(vben) + " vbit " + hex(vbit);
    // Bit ram_sel of etcam_cpu_fl marks that block's queue as almost full. The command is then
    // refused with a violation, and no slice is touched.
    if (((word_of(regs_, kRegCpuFl) >> block) & 1u) != 0) {
        log_.violation(what + ": command while the block's CPU queue is almost full");
        return;
    }
    if (reg_tcam != 0 || flush != 0 || row_col != 0) {
        log_.violation(what + ": not a plain entry write (reg_tcam_flag, flush, row_or_col_msk)");
        return;
    }
    if (rd_wr != 0) {
        log_.violation(what + ": CPU reads are not modelled");
        return;
    }
    // the 640-bit data, byte 0 its most significant: word k is bits 32k+31..32k
    uint8_t data[kEtcamSlices * kEtcamSliceBytes] = {};
    // Word k is stored backwards from the end of the buffer: k = 0 fills the last four bytes and k
    // = 19 the first four. Each word is big-endian, so byte 0 holds the most significant bits.
    for (uint32_t k = 0; k < kWdatWords; k++) {
        uint32_t w = word_of(regs_, kRegWdat0 + k);
        uint8_t *p = data + sizeof(data) - 4 * (k + 1);
        p[0] = static_cast<uint8_t>(w >> 24);
        p[1] = static_cast<uint8_t>(w >> 16);
        p[2] = static_cast<uint8_t>(w >> 8);
        p[3] = static_cast<uint8_t>(w);
    }
    // Slice s starts at byte kEtcamSliceBytes * (kEtcamSlices - 1 - s), so slice 0 is the last
    // bytes. Only the slices set in wr_mode are copied, into X when dat_or_mask is 1 and into Y
    // otherwise. Their valid flag changes only when vben is set.
    for (uint32_t s = 0; s < kEtcamSlices; s++) {
        if (((wr_mode >> s) & 1u) == 0) {
            continue;
        }
        EtcamSlice *slice = tables_.etcam.slice(block, row, s);
        const uint8_t *src = data + kEtcamSliceBytes * (kEtcamSlices - 1 - s);
        std::copy(src, src + kEtcamSliceBytes, dm != 0 ? slice->x.begin() : slice->y.begin());
        if (vben != 0) {
            slice->valid = ((vbit >> s) & 1u) != 0;
        }
    }
    // The note is logged only after a command that wrote. Refused commands return earlier without
    // it.
    log_.event(EventKind::note, slot_, 0, addr, cmd, what);
}

} // namespace np_emu
