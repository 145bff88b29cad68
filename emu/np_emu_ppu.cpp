// The PPU and the packet receiver behind the REG messages:
//  - each cluster's copy of the SDT table, written through its high and low
//    data registers (575, 576) and committed by the address register (577);
//  - the debug handshake: ppu_debug_vld (550) follows debug_en_r (546)
//    after a number of reads;
//  - the packet receiver's input-port enables (426..429), of which a write
//    changes only the bits named by the last cpu_port_en_mask (447) write.
// The registers keep their raw images in the register space as well.
#include "np_emu_internal.h"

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

constexpr uint32_t kPorts = 119;
constexpr uint32_t kPortsPerWord = 32;
constexpr uint32_t kPortEn3Field = 0x7FFFFFu;   // cfg_isch_port_en_3, bits 22..0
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

} // namespace

bool BedImpl::ppu_reg_image(const Adapter &a, uint32_t reg_no, uint32_t addr, bool bus,
                            std::vector<uint32_t> &img) const
{
    if (reg_no != kRegDebugVld) {
        return false;
    }
    const RowInfo *r = row_info(reg_no);
    if (r == nullptr || !row_element(*r, addr)) {
        return false;
    }
    PpuState &p = a.ppu;
    uint32_t vld = 0;
    if (p.debug_en) {
        if (p.vld_wait == 0) {
            vld = 1;
        } else if (bus && p.vld_wait > 0) {
            p.vld_wait--;
        }
    }
    img.assign(r->width / 4, 0);
    img.back() = vld;
    return true;
}

void BedImpl::ppu_reg_written(Adapter &a, uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img)
{
    PpuState &p = a.ppu;
    uint32_t v = last_word(img);
    uint32_t c = 0;

    // an enable word: only the mask's bits of its field take the written value
    auto port_en = [&](uint32_t word, uint32_t field) {
        // with no mask bit of its field the write changes nothing: a note, as
        // raw register writes (diagnostics) may do this on purpose
        uint32_t m = p.port_mask & field;
        uint32_t before = p.port_en[word];
        p.port_en[word] = (before & ~m) | (v & m);
        event(EventKind::note, a.slot, 0, addr, v,
              "NPPU port_en_" + std::to_string(word) + " " + hex(v) + " under mask " + hex(p.port_mask) +
                  ": enables " + hex(before) + " -> " + hex(p.port_en[word]) + (m == 0 ? " (no mask bit)" : ""));
    };

    switch (reg_no) {
    case kRegCpuPortEnMask:
        p.port_mask = v;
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
        if (en && !p.debug_en) {
            p.vld_wait = p.vld_after;
        }
        p.debug_en = en;
        event(EventKind::note, a.slot, 0, addr, v, std::string("PPU debug mode ") + (en ? "on" : "off"));
        break;
    }
    case kRegClsHigh:
        if (cluster_of(reg_no, addr, &c)) {
            p.high_fresh[c] = true;
        }
        break;
    case kRegClsLow:
        if (cluster_of(reg_no, addr, &c)) {
            p.low_fresh[c] = true;
        }
        break;
    case kRegClsAddr: {
        if (!cluster_of(reg_no, addr, &c)) {
            break;
        }
        uint32_t entry = v & kSdtAddrMask;
        std::string where = "PPU cluster " + std::to_string(c) + " SDT entry " + std::to_string(entry);
        if (((v >> kOperateTypeBit) & 1) != 0) {
            violation(where + ": operate_type 1 is undefined, nothing written");
            break;
        }
        // the data registers hold whatever was last written: an address
        // written before both of them commits stale data, which the note says
        bool stale = !p.high_fresh[c] || !p.low_fresh[c];
        uint64_t high = last_word(reg_peek(a, kRegClsHigh, cluster_addr(kRegClsHigh, c)));
        uint64_t low = last_word(reg_peek(a, kRegClsLow, cluster_addr(kRegClsLow, c)));
        p.sdt[c][entry] = high << 32 | low;
        p.high_fresh[c] = false;
        p.low_fresh[c] = false;
        event(EventKind::note, a.slot, 0, addr, v,
              where + " = " + hex(p.sdt[c][entry]) + (stale ? " (stale: address before both data registers)" : ""));
        break;
    }
    default:
        break;
    }
}

// ---- Bed accessors ---------------------------------------------------------------------

uint64_t Bed::ppu_sdt(uint16_t slot, uint32_t cluster, uint32_t addr) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr || cluster >= kPpuClusters || addr >= kPpuSdtEntries) {
        return 0;
    }
    return a->ppu.sdt[cluster][addr];
}

void Bed::set_ppu_debug_vld_after(uint16_t slot, int reads)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    PpuState &p = impl_->adapter(slot).ppu;
    p.vld_after = reads;
    p.vld_wait = reads;
}

bool Bed::ppu_debug_en(uint16_t slot) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    return a != nullptr && a->ppu.debug_en;
}

std::vector<uint32_t> Bed::port_enables(uint16_t slot) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr) {
        return std::vector<uint32_t>(kPortEnWords, 0);
    }
    return std::vector<uint32_t>(a->ppu.port_en.begin(), a->ppu.port_en.end());
}

bool Bed::port_enabled(uint16_t slot, uint32_t port) const
{
    if (port >= kPorts) {
        return false;
    }
    std::vector<uint32_t> w = port_enables(slot);
    return ((w[port / kPortsPerWord] >> (port % kPortsPerWord)) & 1) != 0;
}

void Bed::set_port_enables(uint16_t slot, const std::vector<uint32_t> &words)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    PpuState &p = impl_->adapter(slot).ppu;
    for (size_t k = 0; k < kPortEnWords; k++) {
        p.port_en[k] = k < words.size() ? words[k] : 0;
    }
    p.port_en[kPortEnWords - 1] &= kPortEn3Field;
}

} // namespace np_emu
