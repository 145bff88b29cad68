// The PPU and the packet receiver behind the REG messages.
#include "np_emu_ppu.h"

#include <string>

#include "np_emu_regmap.h"
#include "np_emu_util.h"

namespace np_emu {

namespace {

constexpr uint32_t kRegPortEn0 = 426;
constexpr uint32_t kRegPortEn3 = 429;
constexpr uint32_t kRegCpuPortEnMask = 447;
constexpr uint32_t kRegDebugEn = 546;
constexpr uint32_t kRegDebugVld = 550;
constexpr uint32_t kRegClsHigh = 575;
constexpr uint32_t kRegClsLow = 576;
constexpr uint32_t kRegClsAddr = 577;

constexpr uint32_t kOperateTypeBit = 8;         // addr_r_mex: operate_type 8, addr 7..0
constexpr uint32_t kSdtAddrMask = 0xFFu;

uint32_t last_word(const std::vector<uint32_t> &img)
{
    return img.empty() ? 0 : img.back();
}

// cluster (m index) of an element address of a cluster row
bool cluster_of(uint32_t reg_no, uint32_t addr, uint32_t *cluster)
{
    const RowInfo *r = row_info(reg_no);
    if (r == nullptr || addr < r->addr || r->m_step == 0 || (addr - r->addr) % r->m_step != 0) {
        return false;
    }
    uint32_t c = (addr - r->addr) / r->m_step;
    if (c >= r->m_size || c >= kPpuClusters) {
        return false;
    }
    *cluster = c;
    return true;
}

uint32_t cluster_addr(uint32_t reg_no, uint32_t cluster)
{
    const RowInfo *r = row_info(reg_no);
    return r->addr + cluster * r->m_step;
}

bool is_debug_vld(uint32_t reg_no, uint32_t addr)
{
    if (reg_no != kRegDebugVld) {
        return false;
    }
    const RowInfo *r = row_info(reg_no);
    return r != nullptr && row_element(*r, addr);
}

} // namespace

bool Ppu::image(uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img) const
{
    if (!is_debug_vld(reg_no, addr)) {
        return false;
    }
    img.assign(row_info(reg_no)->width / 4, 0);
    img.back() = debug_en_ && vld_wait_ == 0 ? 1 : 0;
    return true;
}

void Ppu::count_read(uint32_t reg_no, uint32_t addr)
{
    if (is_debug_vld(reg_no, addr) && debug_en_ && vld_wait_ > 0) {
        vld_wait_--;
    }
}

void Ppu::bus_written(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img)
{
    uint32_t v = last_word(img);
    uint32_t c = 0;

    // an enable word: only the mask's bits of its field take the written value
    auto port_en = [&](uint32_t word, uint32_t field) {
        // with no mask bit of its field the write changes nothing: a note, as
        // raw register writes (diagnostics) may do this on purpose
        uint32_t m = port_mask_ & field;
        uint32_t before = port_en_[word];
        port_en_[word] = (before & ~m) | (v & m);
        log_.event(EventKind::note, slot_, 0, addr, v,
                   "NPPU port_en_" + std::to_string(word) + " " + hex(v) + " under mask " + hex(port_mask_) +
                       ": enables " + hex(before) + " -> " + hex(port_en_[word]) + (m == 0 ? " (no mask bit)" : ""));
    };

    switch (reg_no) {
    case kRegCpuPortEnMask:
        port_mask_ = v;
        break;
    case kRegPortEn0:
    case kRegPortEn0 + 1:
    case kRegPortEn0 + 2:
        port_en(reg_no - kRegPortEn0, 0xFFFFFFFFu);
        break;
    case kRegPortEn3:
        // the change-enable bits 26 and 25 stay in the raw image only
        port_en(3, kPortEn3Field);
        break;
    case kRegDebugEn: {
        bool en = (v & 1) != 0;
        if (en && !debug_en_) {
            vld_wait_ = vld_after_;
        }
        debug_en_ = en;
        log_.event(EventKind::note, slot_, 0, addr, v, std::string("PPU debug mode ") + (en ? "on" : "off"));
        break;
    }
    case kRegClsHigh:
        if (cluster_of(reg_no, addr, &c)) {
            high_fresh_[c] = true;
        }
        break;
    case kRegClsLow:
        if (cluster_of(reg_no, addr, &c)) {
            low_fresh_[c] = true;
        }
        break;
    case kRegClsAddr: {
        if (!cluster_of(reg_no, addr, &c)) {
            break;
        }
        uint32_t entry = v & kSdtAddrMask;
        std::string where = "PPU cluster " + std::to_string(c) + " SDT entry " + std::to_string(entry);
        if (((v >> kOperateTypeBit) & 1) != 0) {
            log_.violation(where + ": operate_type 1 is undefined, nothing written");
            break;
        }
        // the data registers hold whatever was last written: an address
        // written before both of them commits stale data, which the note says
        bool stale = !high_fresh_[c] || !low_fresh_[c];
        uint64_t high = last_word(regs_.image(kRegClsHigh, cluster_addr(kRegClsHigh, c)));
        uint64_t low = last_word(regs_.image(kRegClsLow, cluster_addr(kRegClsLow, c)));
        sdt_[c][entry] = high << 32 | low;
        high_fresh_[c] = false;
        low_fresh_[c] = false;
        log_.event(EventKind::note, slot_, 0, addr, v,
                   where + " = " + hex(sdt_[c][entry]) +
                       (stale ? " (stale: address before both data registers)" : ""));
        break;
    }
    default:
        break;
    }
}

void Ppu::set_debug_vld_after(int reads)
{
    vld_after_ = reads;
    vld_wait_ = reads;
}

void Ppu::set_port_enables(const std::vector<uint32_t> &words)
{
    for (size_t k = 0; k < kPortEnWords; k++) {
        port_en_[k] = k < words.size() ? words[k] : 0;
    }
    port_en_[kPortEnWords - 1] &= kPortEn3Field;
}

} // namespace np_emu
