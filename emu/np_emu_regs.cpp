// NP registers: the BAR 0 windows, the per-queue DTB register file and the
// register space the firmware keeps for REG messages.
#include <algorithm>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

const char *const kQueueRegName[kQueueRegs] = {
    "cfg_queue_dtb_addr_h", "cfg_queue_dtb_addr_l", "cfg_queue_dtb_len",
    "info_queue_buf_space_left", "cfg_epid_v_func_num",
};

RowInfo single(uint32_t reg_no, int subtype, uint32_t addr, uint32_t reset = 0, bool ro = false)
{
    return RowInfo{reg_no, subtype, addr, 4, 1, 0, 1, 0, ro, reset};
}

// The catalogue rows whose geometry is fixed by the hardware description;
// every other row is plain storage keyed by (reg_no, address).
std::vector<RowInfo> build_rows()
{
    std::vector<RowInfo> r;
    for (uint32_t h = 0; h < 4; h++) {
        r.push_back(single(645 + h, 0, 0x2800BC + 4 * h, 0x1));                 // hashN_ext_flag 1
        r.push_back(single(649 + 2 * h, 0, 0x2801A4 + 8 * h, 0x12121212));      // depths 3..0
        r.push_back(single(650 + 2 * h, 0, 0x2801A8 + 8 * h, 0x12121212));      // depths 7..4
    }
    r.push_back(single(658, 0, 0x2801C8));
    r.push_back(single(659, 0, 0x2801CC, 0x55550000));   // hash1 0x5555, hash0 0
    r.push_back(single(660, 0, 0x2801D0, 0xFFFFAAAA));   // hash3 0xFFFF, hash2 0xAAAA
    for (uint32_t k = 0; k < 3; k++) {
        static const uint32_t base[3] = {0x10000, 0x10014, 0x10015};
        r.push_back(RowInfo{661 + k, 1, base[k], 64, 4, 16384, 8, 2048, false, 0});
    }
    for (uint32_t k = 0; k < 4; k++) {
        r.push_back(single(665 + k, 0, 0x300004 + 4 * k));   // SMMU0 WDAT0..3
        r.push_back(single(671 + k, 0, 0x300044 + 4 * k));   // SMMU0 RDAT0..3
    }
    r.push_back(single(669, 0, 0x300014));
    r.push_back(single(670, 0, 0x300040));
    r.push_back(single(676, 0, 0x30010C, 0x1));          // wr_arb_cpu_rdy
    for (uint32_t k = 0; k < kQueueRegs; k++) {
        r.push_back(RowInfo{kRegQueueFirst + k, -1, kNpWindowBase + 4 * k, 4, 1, 0, kDtbQueues, kQueueStride,
                            k == kSpaceLeft, k == kSpaceLeft ? kSpaceLeftReset : 0});
    }
    for (uint32_t k = 0; k < 4; k++) {
        r.push_back(single(4140 + k, -1, 0x3000000 + 4 * k));   // finish_int_event0..3
    }
    r.push_back(single(4156, -1, 0x3000180));
    static const uint32_t family[5] = {0x3000184, 0x30001A0, 0x30001B8, 0x30001D0, 0x30001E8};
    for (uint32_t c = 0; c < 5; c++) {
        for (uint32_t k = 0; k < 6; k++) {
            r.push_back(single(4157 + 6 * c + k, -1, family[c] + 4 * k, 0, true));
        }
    }
    static const uint32_t idle[5] = {0x5, 0x80004, 0x20020, 0x2A, 0x1};
    for (uint32_t k = 0; k < 5; k++) {
        r.push_back(single(4205 + k, -1, 0x3000248 + 4 * k, idle[k], true));
    }
    std::sort(r.begin(), r.end(), [](const RowInfo &a, const RowInfo &b) { return a.reg_no < b.reg_no; });
    return r;
}

std::vector<uint32_t> reset_image(const RowInfo &r)
{
    std::vector<uint32_t> img(r.width / 4, 0);
    img.back() = r.reset;
    return img;
}

// BAR offset -> (queue, register) of the DTB4K window; false for the holes
bool queue_of_bar(uint64_t off, uint32_t *q, uint32_t *r)
{
    if (off < kRegWindowOff || off >= kRegWindowOff + 0x1000) {
        return false;
    }
    uint64_t in = off - kRegWindowOff;
    *q = static_cast<uint32_t>(in / kQueueStride);
    *r = static_cast<uint32_t>((in % kQueueStride) / 4);
    return *r < kQueueRegs;
}

} // namespace

const RowInfo *row_info(uint32_t reg_no)
{
    static const std::vector<RowInfo> rows = build_rows();
    auto it = std::lower_bound(rows.begin(), rows.end(), reg_no,
                               [](const RowInfo &a, uint32_t n) { return a.reg_no < n; });
    return (it != rows.end() && it->reg_no == reg_no) ? &*it : nullptr;
}

bool row_element(const RowInfo &r, uint32_t addr)
{
    if (addr < r.addr) {
        return false;
    }
    uint64_t d = addr - r.addr;
    for (uint64_t m = 0; m < std::max<uint32_t>(r.m_size, 1); m++) {
        uint64_t base = m * r.m_step;
        if (d < base) {
            break;
        }
        uint64_t rest = d - base;
        if (r.n_step == 0) {
            if (rest == 0) {
                return true;
            }
        } else if (rest % r.n_step == 0 && rest / r.n_step < std::max<uint32_t>(r.n_size, 1)) {
            return true;
        }
        if (r.m_step == 0) {
            break;
        }
    }
    return false;
}

uint32_t BedImpl::queue_reg_read(Adapter &a, uint32_t q, uint32_t r)
{
    return a.qregs[q][r];
}

bool BedImpl::queue_reg_write(Adapter &a, FunctionState *fn, uint32_t q, uint32_t r, uint32_t value, const char *path)
{
    uint8_t fi = fn != nullptr ? fn->index : 0;
    std::string where = std::string(path) + " q" + std::to_string(q) + " " + kQueueRegName[r];
    switch (r) {
    case kSpaceLeft:
        event(EventKind::note, a.slot, fi, q, value, where + ": read-only, write of " + hex(value) + " ignored");
        return false;
    case kAddrH:
        // bus bits 63..36 of the element: a 64-bit bus address leaves 31..28 clear
        if ((value & 0xF0000000u) != 0) {
            violation(where + " = " + hex(value) + ": bits 31..28 must be 0");
        }
        break;
    case kLen:
        event(EventKind::note, a.slot, fi, q, value,
              where + " kick: cmd_type " + std::to_string((value >> 30) & 1) + " int_en " +
                  std::to_string((value >> 29) & 1) + " len " + std::to_string(value & 0x3FF) +
                  " (DTB engine not modelled)");
        break;
    default:
        break;
    }
    a.qregs[q][r] = value;
    return true;
}

uint32_t BedImpl::mmio_read(uint64_t phys)
{
    FunctionState *f = fn_of_phys(phys);
    if (f == nullptr) {
        violation("MMIO read at " + hex(phys) + " outside every BAR");
        return 0xDADEDADEu;
    }
    Adapter &a = adapter(f->slot);
    uint64_t off = phys - f->bar_start();
    uint32_t v = 0xDADEDADEu;
    std::string text;
    uint32_t q = 0, r = 0;
    if ((off & 3) != 0) {
        violation("unaligned MMIO read at BAR offset " + hex(off) + " of " + f->name);
        text = "unaligned";
    } else if (off >= kMsgWindowOff && off < kMsgWindowEnd) {
        violation("MMIO read in the message window at BAR offset " + hex(off) + " of " + f->name);
        v = 0;
        text = "message window";
    } else if (queue_of_bar(off, &q, &r)) {
        v = queue_reg_read(a, q, r);
        text = "DTB4K q" + std::to_string(q) + " " + kQueueRegName[r];
    } else if (off >= kRegWindowOff && off < kRegWindowOff + 0x1000 * kNpWindowCount) {
        uint64_t w = (off - kRegWindowOff) / 0x1000;
        v = 0;
        if (w == 0) {
            violation("MMIO read of an unassigned DTB4K offset " + hex(off) + " of " + f->name);
        } else {
            violation("MMIO read at BAR offset " + hex(off) + " of " + f->name + ": unexpected window " +
                      std::to_string(w));
        }
        text = "window " + std::to_string(w);
    } else {
        violation("MMIO read at BAR offset " + hex(off) + " of " + f->name + ": nothing there");
        text = "unassigned";
    }
    auto ov = read_override_at.find(off);
    if (ov != read_override_at.end()) {
        v = ov->second;
        text += " (overridden)";
    } else if (read_override_all) {
        v = read_override_value;
        text += " (overridden)";
    }
    event(EventKind::mmio_read, f->slot, f->index, off, v, text);
    return v;
}

void BedImpl::mmio_write(uint64_t phys, uint32_t value)
{
    FunctionState *f = fn_of_phys(phys);
    if (f == nullptr) {
        violation("MMIO write at " + hex(phys) + " outside every BAR");
        return;
    }
    Adapter &a = adapter(f->slot);
    uint64_t off = phys - f->bar_start();
    std::string text;
    uint32_t q = 0, r = 0;
    if ((off & 3) != 0) {
        violation("unaligned MMIO write at BAR offset " + hex(off) + " of " + f->name);
        text = "unaligned";
    } else if (off >= kMsgWindowOff && off < kMsgWindowEnd) {
        violation("MMIO write in the message window at BAR offset " + hex(off) + " of " + f->name);
        text = "message window";
    } else if (queue_of_bar(off, &q, &r)) {
        text = "DTB4K q" + std::to_string(q) + " " + kQueueRegName[r];
        event(EventKind::mmio_write, f->slot, f->index, off, value, text);
        queue_reg_write(a, f, q, r, value, "BAR");
        return;
    } else if (off >= kRegWindowOff && off < kRegWindowOff + 0x1000 * kNpWindowCount) {
        uint64_t w = (off - kRegWindowOff) / 0x1000;
        if (w == 0) {
            violation("MMIO write of an unassigned DTB4K offset " + hex(off) + " of " + f->name);
        } else {
            violation("MMIO write at BAR offset " + hex(off) + " of " + f->name + ": unexpected window " +
                      std::to_string(w));
        }
        text = "window " + std::to_string(w);
    } else {
        violation("MMIO write at BAR offset " + hex(off) + " of " + f->name + ": nothing there");
        text = "unassigned";
    }
    event(EventKind::mmio_write, f->slot, f->index, off, value, text);
}

std::vector<uint32_t> BedImpl::reg_image(const Adapter &a, uint32_t reg_no, uint32_t addr) const
{
    if (reg_no >= kRegQueueFirst && reg_no < kRegQueueFirst + kQueueRegs) {
        uint32_t base = kNpWindowBase + 4 * (reg_no - kRegQueueFirst);
        if (addr < base || (addr - base) % kQueueStride != 0 || (addr - base) / kQueueStride >= kDtbQueues) {
            return {};
        }
        return {a.qregs[(addr - base) / kQueueStride][reg_no - kRegQueueFirst]};
    }
    auto it = a.regs.find({reg_no, addr});
    if (it != a.regs.end()) {
        return it->second;
    }
    const RowInfo *row = row_info(reg_no);
    if (row != nullptr && row_element(*row, addr)) {
        return reset_image(*row);
    }
    return {};
}

// ---- Bed accessors ---------------------------------------------------------------------

uint32_t Bed::np_bar_reg(uint16_t slot, uint32_t np_addr) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    uint64_t off = static_cast<uint64_t>(np_addr) - kNpWindowBase + kRegWindowOff;
    uint32_t q = 0, r = 0;
    if (np_addr < kNpWindowBase || (np_addr & 3) != 0 || !queue_of_bar(off, &q, &r)) {
        return 0;
    }
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr) {
        return r == kSpaceLeft ? kSpaceLeftReset : 0;
    }
    return a->qregs[q][r];
}

void Bed::set_np_bar_reg(uint16_t slot, uint32_t np_addr, uint32_t v)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    uint64_t off = static_cast<uint64_t>(np_addr) - kNpWindowBase + kRegWindowOff;
    uint32_t q = 0, r = 0;
    if (np_addr < kNpWindowBase || (np_addr & 3) != 0 || !queue_of_bar(off, &q, &r)) {
        return;   // the other windows are stubs
    }
    impl_->adapter(slot).qregs[q][r] = v;
}

std::vector<uint32_t> Bed::agent_reg(uint16_t slot, uint32_t reg_no, uint32_t addr) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr) {
        Adapter fresh;
        return impl_->reg_image(fresh, reg_no, addr);
    }
    return impl_->reg_image(*a, reg_no, addr);
}

void Bed::set_agent_reg(uint16_t slot, uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &words)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    Adapter &a = impl_->adapter(slot);
    if (reg_no >= kRegQueueFirst && reg_no < kRegQueueFirst + kQueueRegs) {
        uint32_t base = kNpWindowBase + 4 * (reg_no - kRegQueueFirst);
        if (addr >= base && (addr - base) % kQueueStride == 0 && (addr - base) / kQueueStride < kDtbQueues &&
            !words.empty()) {
            a.qregs[(addr - base) / kQueueStride][reg_no - kRegQueueFirst] = words.back();
        }
        return;
    }
    a.regs[{reg_no, addr}] = words;
}

} // namespace np_emu
