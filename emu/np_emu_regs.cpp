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

// The storage of an entry: the row a view belongs to, or the number itself
// for numbers the map does not place.
RegSpace::Key storage_key(uint32_t reg_no, uint32_t addr)
{
    const RowInfo *row = row_info(reg_no);
    return {row != nullptr ? row->storage : reg_no, addr};
}

} // namespace

// ---- agent register space ---------------------------------------------------------

const std::vector<uint32_t> *RegSpace::find(uint32_t reg_no, uint32_t addr) const
{
    auto it = images_.find(storage_key(reg_no, addr));
    return it != images_.end() ? &it->second : nullptr;
}

void RegSpace::put(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img)
{
    images_[storage_key(reg_no, addr)] = img;
}

// The hardware's bits survive a write through any view of the entry: the
// mask is the union of the read-only fields of every row sharing it.
void RegSpace::bus_write(const Key &key, const std::vector<uint32_t> &img)
{
    const RowInfo *row = row_info(key.first);
    Key at = storage_key(key.first, key.second);
    if (row == nullptr) {
        images_[at] = img;
        return;
    }
    if (key.first >= kRegDtbEventFirst && key.first < kRegDtbEventFirst + kDtbEventRegs && img.size() == 1) {
        // finish-interrupt events: a 1 clears the bit, a 0 leaves it
        auto ev = images_.find(at);
        uint32_t old = ev != images_.end() && !ev->second.empty() ? ev->second.back() : 0;
        images_[at] = {old & ~img[0]};
        return;
    }
    std::vector<uint32_t> old;
    auto it = images_.find(at);
    if (it != images_.end()) {
        old = it->second;
    } else {
        old = row->reset_image();
    }
    std::vector<uint32_t> mask(img.size(), 0);
    for (const RowInfo &view : reg_map()) {
        if (view.storage != row->storage || view.width != 4 * img.size()) {
            continue;
        }
        std::vector<uint32_t> m = view.ro_mask();
        for (size_t i = 0; i < mask.size(); i++) {
            mask[i] |= m[i];
        }
    }
    std::vector<uint32_t> merged = img;
    if (old.size() == img.size()) {
        for (size_t i = 0; i < merged.size(); i++) {
            merged[i] = (old[i] & mask[i]) | (img[i] & ~mask[i]);
        }
    }
    images_[at] = merged;
    if (bed_ != nullptr && owner_ != nullptr) {
        bed_->ppu_reg_written(*owner_, key.first, key.second, merged);
    }
}

uint32_t BedImpl::queue_reg_read(Adapter &a, uint32_t q, uint32_t r)
{
    if (r == kSpaceLeft) {
        return dtb_space_left(a, q);
    }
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
        dtb_addr_latched(a, q, r);
        break;
    case kAddrL:
        dtb_addr_latched(a, q, r);
        break;
    case kLen:
        // the kick: the engine stores the value unless the write is lost
        dtb_kick(a, fn, q, value, path);
        return true;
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
    // the adapter is never const in fact: only the view passed here is
    a.regs.attach(const_cast<BedImpl *>(this), const_cast<Adapter *>(&a));
    std::vector<uint32_t> ppu;
    if (ppu_reg_image(a, reg_no, addr, true, ppu)) {
        return ppu;
    }
    return reg_peek(a, reg_no, addr);
}

std::vector<uint32_t> BedImpl::reg_peek(const Adapter &a, uint32_t reg_no, uint32_t addr) const
{
    std::vector<uint32_t> ppu;
    if (ppu_reg_image(a, reg_no, addr, false, ppu)) {
        return ppu;
    }
    if (reg_no >= kRegQueueFirst && reg_no < kRegQueueFirst + kQueueRegs) {
        uint32_t base = kNpWindowBase + 4 * (reg_no - kRegQueueFirst);
        if (addr < base || (addr - base) % kQueueStride != 0 || (addr - base) / kQueueStride >= kDtbQueues) {
            return {};
        }
        uint32_t q = (addr - base) / kQueueStride, r = reg_no - kRegQueueFirst;
        return {r == kSpaceLeft ? dtb_space_left(a, q) : a.qregs[q][r]};
    }
    std::vector<uint32_t> driven;
    if (dtb_cfg_image(a, reg_no, addr, driven)) {
        return driven;
    }
    if (const std::vector<uint32_t> *img = a.regs.find(reg_no, addr)) {
        return *img;
    }
    const RowInfo *row = row_info(reg_no);
    if (row != nullptr && row_element(*row, addr)) {
        return row->reset_image();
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
    return r == kSpaceLeft ? impl_->dtb_space_left(*a, q) : a->qregs[q][r];
}

void Bed::set_np_bar_reg(uint16_t slot, uint32_t np_addr, uint32_t v)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    uint64_t off = static_cast<uint64_t>(np_addr) - kNpWindowBase + kRegWindowOff;
    uint32_t q = 0, r = 0;
    if (np_addr < kNpWindowBase || (np_addr & 3) != 0 || !queue_of_bar(off, &q, &r)) {
        return;   // the other windows are stubs
    }
    if (r == kSpaceLeft) {
        // the free count is the engine's: a write here forces it until cleared
        impl_->dtb_free_count_set(impl_->adapter(slot), q, static_cast<int>(v));
        return;
    }
    impl_->adapter(slot).qregs[q][r] = v;
}

std::vector<uint32_t> Bed::agent_reg(uint16_t slot, uint32_t reg_no, uint32_t addr) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr) {
        Adapter fresh;
        return impl_->reg_peek(fresh, reg_no, addr);
    }
    return impl_->reg_peek(*a, reg_no, addr);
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
    a.regs.put(reg_no, addr, words);
}

} // namespace np_emu
