// BAR 0 accesses: the DTB4K window reaches the adapter's queue register
// file; the message window, the other NP windows and the rest of the BAR
// are stubs whose every access is a violation.
#include "np_emu_internal.h"

namespace np_emu {

bool np_queue_of_addr(uint32_t np_addr, uint32_t *q, uint32_t *r)
{
    uint64_t off = static_cast<uint64_t>(np_addr) - kNpWindowBase + kRegWindowOff;
    return np_addr >= kNpWindowBase && (np_addr & 3) == 0 && queue_of_bar(off, q, r);
}

uint32_t BedImpl::mmio_read_noted(uint64_t phys)
{
    PciFunctionModel *f = nullptr;
    Adapter *a = nullptr;
    uint64_t off = 0;
    if (!bar_of(phys, f, a, off)) {
        log.violation("MMIO read at " + hex(phys) + " outside every BAR");
        return 0xDADEDADEu;
    }
    uint32_t v = 0xDADEDADEu;
    std::string text;
    uint32_t q = 0, r = 0;
    if ((off & 3) != 0) {
        log.violation("unaligned MMIO read at BAR offset " + hex(off) + " of " + f->name());
        text = "unaligned";
    } else if (off >= kMsgWindowOff && off < kMsgWindowEnd) {
        log.violation("MMIO read in the message window at BAR offset " + hex(off) + " of " + f->name());
        v = 0;
        text = "message window";
    } else if (queue_of_bar(off, &q, &r)) {
        v = a->np.queues.read(q, r);
        text = "DTB4K q" + std::to_string(q) + " " + DtbQueueRegs::name(r);
    } else if (off >= kRegWindowOff && off < kRegWindowOff + 0x1000 * kNpWindowCount) {
        uint64_t w = (off - kRegWindowOff) / 0x1000;
        v = 0;
        if (w == 0) {
            log.violation("MMIO read of an unassigned DTB4K offset " + hex(off) + " of " + f->name());
        } else {
            log.violation("MMIO read at BAR offset " + hex(off) + " of " + f->name() + ": unexpected window " +
                          std::to_string(w));
        }
        text = "window " + std::to_string(w);
    } else {
        log.violation("MMIO read at BAR offset " + hex(off) + " of " + f->name() + ": nothing there");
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
    log.event(EventKind::mmio_read, f->slot(), f->index(), off, v, text);
    return v;
}

void BedImpl::mmio_write_noted(uint64_t phys, uint32_t value)
{
    PciFunctionModel *f = nullptr;
    Adapter *a = nullptr;
    uint64_t off = 0;
    if (!bar_of(phys, f, a, off)) {
        log.violation("MMIO write at " + hex(phys) + " outside every BAR");
        return;
    }
    std::string text;
    uint32_t q = 0, r = 0;
    if ((off & 3) != 0) {
        log.violation("unaligned MMIO write at BAR offset " + hex(off) + " of " + f->name());
        text = "unaligned";
    } else if (off >= kMsgWindowOff && off < kMsgWindowEnd) {
        log.violation("MMIO write in the message window at BAR offset " + hex(off) + " of " + f->name());
        text = "message window";
    } else if (queue_of_bar(off, &q, &r)) {
        if (log.recording()) {
            log.event(EventKind::mmio_write, f->slot(), f->index(), off, value,
                      "DTB4K q" + std::to_string(q) + " " + DtbQueueRegs::name(r));
        }
        a->np.queues.write(f->index(), q, r, value, "BAR");
        return;
    } else if (off >= kRegWindowOff && off < kRegWindowOff + 0x1000 * kNpWindowCount) {
        uint64_t w = (off - kRegWindowOff) / 0x1000;
        if (w == 0) {
            log.violation("MMIO write of an unassigned DTB4K offset " + hex(off) + " of " + f->name());
        } else {
            log.violation("MMIO write at BAR offset " + hex(off) + " of " + f->name() + ": unexpected window " +
                          std::to_string(w));
        }
        text = "window " + std::to_string(w);
    } else {
        log.violation("MMIO write at BAR offset " + hex(off) + " of " + f->name() + ": nothing there");
        text = "unassigned";
    }
    log.event(EventKind::mmio_write, f->slot(), f->index(), off, value, text);
}

} // namespace np_emu
