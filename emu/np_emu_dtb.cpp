// The DTB engine of the NP: the kick on a write of a queue's length
// register, one job FIFO per queue, the element fetch (down) and the
// descriptor snapshot (up), the completion words, completion timing and
// faults, and the DTB configuration registers the engine drives (finish
// events, AXI last operation, outstanding counts, stalled state).
//
// The commands themselves are executed against the table memories by
// np_emu_cmd.cpp; a test may queue bytes that replace the rows of the next
// dump command of a queue.
#include <algorithm>
#include <deque>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

constexpr uint32_t kAckBusy = 0x11111100u;
constexpr uint32_t kDownDone = 0x5A5A5A00u;
constexpr uint32_t kUpDone = 0x55555500u;
constexpr uint8_t kStatusOk = 0xFF;
constexpr uint32_t kHdrLen = 16;
constexpr uint32_t kQueueDepth = 32;

// model status code of a dump whose rows cannot be written (the command
// codes are np_emu_cmd.cpp's)
constexpr uint8_t kStDma = 0x05;         // DMA fault on data

// 819 fields
constexpr uint32_t kLenCmdType = 1u << 30;
constexpr uint32_t kLenIntEn = 1u << 29;
constexpr uint32_t kLenUnits = 0x3FFu;
// 821 fields
constexpr uint32_t kDbiEn = 1u << 31;
constexpr uint32_t kUserMask = 0x8FFF00E1u;   // user_en (= dbi_en), epid, vfunc_num, func_num, vfunc_active

// DTB configuration block
constexpr uint32_t kRegEvent0 = 4140;
constexpr uint32_t kAddrEvent0 = 0x3000000;
constexpr uint32_t kRegAxiFirst = 4157;
constexpr uint32_t kAxiFamilyAddr[5] = {0x3000184, 0x30001A0, 0x30001B8, 0x30001D0, 0x30001E8};
constexpr uint32_t kAxiOnload = 4;
constexpr uint32_t kAxiRespErr = 5;
constexpr uint32_t kRegWrCtrlState = 4205;
constexpr uint32_t kRegDumpCmdState = 4208;
constexpr uint32_t kStalled = 0x80000000u;

// default delays of the late mode: just after the module's time-outs
// (2000 and 5,000,000 one-microsecond waits)
constexpr uint64_t kLateDown = 2005;
constexpr uint64_t kLateUp = 5000005;

uint32_t be32(const uint8_t *p)
{
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

int dir_of(bool up) { return up ? 1 : 0; }

struct JobRt {
    uint64_t due = 0;
    bool held = false;
};

} // namespace

struct DtbEngine {
    DtbTiming def{};
    std::map<std::pair<uint32_t, int>, DtbTiming> queue_timing;
    std::map<std::pair<uint32_t, int>, std::deque<DtbTiming>> next_timing;
    std::array<std::deque<size_t>, kDtbQueues> fifo;    // indexes into jobs
    size_t queued = 0;                                  // jobs in all FIFOs
    std::vector<DtbJob> jobs;
    std::vector<JobRt> rt;
    std::array<bool, kDtbQueues> h_latched{}, l_latched{};
    std::array<int, kDtbQueues> free_override{};
    std::map<std::pair<uint32_t, int>, std::deque<uint8_t>> forced_status;
    std::array<uint32_t, kDtbQueues> drop_kicks{};
    std::array<std::deque<std::vector<uint8_t>>, kDtbQueues> dump_data;

    DtbEngine() { free_override.fill(-1); }

    uint32_t pending(uint32_t q) const { return static_cast<uint32_t>(fifo[q].size()); }
    uint32_t pending_dir(bool up) const
    {
        uint32_t n = 0;
        for (const auto &f : fifo) {
            for (size_t i : f) {
                n += jobs[i].up == up ? 1 : 0;
            }
        }
        return n;
    }

    DtbTiming timing_for(uint32_t q, bool up)
    {
        auto key = std::make_pair(q, dir_of(up));
        auto nt = next_timing.find(key);
        if (nt != next_timing.end() && !nt->second.empty()) {
            DtbTiming t = nt->second.front();
            nt->second.pop_front();
            return t;
        }
        auto qt = queue_timing.find(key);
        return qt != queue_timing.end() ? qt->second : def;
    }
};

namespace {

void set_for_dirs(int dir, const std::function<void(int)> &f)
{
    if (dir < 0) {
        f(0);
        f(1);
    } else {
        f(dir);
    }
}

// The user word of the AXI last-operation registers, from the queue's 821.
uint32_t axi_user(const Adapter &a, uint32_t q)
{
    return a.qregs[q][kEpidFunc] & kUserMask;
}

std::vector<uint32_t> stored_or_reset(const Adapter &a, uint32_t reg_no, uint32_t addr)
{
    if (const std::vector<uint32_t> *img = a.regs.find(reg_no, addr)) {
        return *img;
    }
    const RowInfo *row = row_info(reg_no);
    return row != nullptr ? row->reset_image() : std::vector<uint32_t>{0};
}

} // namespace

DtbEngine &BedImpl::dtb_engine(Adapter &a)
{
    if (!a.dtb) {
        a.dtb = std::make_shared<DtbEngine>();
    }
    return *a.dtb;
}

void BedImpl::dtb_addr_latched(Adapter &a, uint32_t q, uint32_t r)
{
    DtbEngine &e = dtb_engine(a);
    (r == kAddrH ? e.h_latched : e.l_latched)[q] = true;
}

uint32_t BedImpl::dtb_space_left(const Adapter &a, uint32_t q) const
{
    if (!a.dtb) {
        return kSpaceLeftReset;
    }
    if (a.dtb->free_override[q] >= 0) {
        return static_cast<uint32_t>(a.dtb->free_override[q]);
    }
    return kSpaceLeftReset - std::min(a.dtb->pending(q), kSpaceLeftReset);
}

void BedImpl::dtb_free_count_set(Adapter &a, uint32_t q, int value)
{
    dtb_engine(a).free_override[q] = value;
}

void BedImpl::dtb_axi_note(Adapter &a, DtbChannel ch, uint64_t bus, uint32_t len, uint32_t q)
{
    int c = static_cast<int>(ch);
    uint32_t reg = kRegAxiFirst + 6 * static_cast<uint32_t>(c);
    uint32_t addr = kAxiFamilyAddr[c];
    a.regs.put(reg, addr, {static_cast<uint32_t>(bus >> 32)});
    a.regs.put(reg + 1, addr + 4, {static_cast<uint32_t>(bus)});
    a.regs.put(reg + 2, addr + 8, {len});
    a.regs.put(reg + 3, addr + 12, {axi_user(a, q)});
}

void BedImpl::dtb_resp_err(Adapter &a, DtbChannel ch)
{
    int c = static_cast<int>(ch);
    if (c < 0) {
        return;
    }
    uint32_t reg = kRegAxiFirst + 6 * static_cast<uint32_t>(c) + kAxiRespErr;
    uint32_t addr = kAxiFamilyAddr[c] + 4 * kAxiRespErr;
    std::vector<uint32_t> img = stored_or_reset(a, reg, addr);
    a.regs.put(reg, addr, {(img.back() + 1) & 0xFFu});
}

bool BedImpl::dtb_cfg_image(const Adapter &a, uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img) const
{
    bool up = false;
    if (reg_no >= kRegAxiFirst && reg_no < kRegAxiFirst + 30 && (reg_no - kRegAxiFirst) % 6 == kAxiOnload) {
        uint32_t c = (reg_no - kRegAxiFirst) / 6;
        if (addr != kAxiFamilyAddr[c] + 4 * kAxiOnload) {
            return false;
        }
        up = c == static_cast<uint32_t>(DtbChannel::rd_pd) || c >= static_cast<uint32_t>(DtbChannel::wr_ddr);
        uint32_t n = a.dtb ? a.dtb->pending_dir(up) : 0;
        img = {std::min<uint32_t>(n, 15)};
        return true;
    }
    if (reg_no == kRegWrCtrlState || reg_no == kRegDumpCmdState) {
        up = reg_no == kRegDumpCmdState;
        const RowInfo *row = row_info(reg_no);
        if (row == nullptr || !row_element(*row, addr)) {
            return false;
        }
        img = stored_or_reset(a, reg_no, addr);
        if (a.dtb && a.dtb->pending_dir(up) != 0) {
            img.back() |= kStalled;
        }
        return true;
    }
    return false;
}

namespace {

void set_event(Adapter &a, uint32_t q)
{
    uint32_t reg = kRegEvent0 + q / 32, addr = kAddrEvent0 + 4 * (q / 32);
    std::vector<uint32_t> img = stored_or_reset(a, reg, addr);
    img.back() |= 1u << (q % 32);
    a.regs.put(reg, addr, img);
}

// Execute one job: fetch, check the framing, write the completion.
void run_job(BedImpl &b, Adapter &a, DtbEngine &e, size_t idx, uint64_t now)
{
    DtbJob &j = e.jobs[idx];
    std::string who = "DTB slot " + std::to_string(a.slot) + " queue " + std::to_string(j.queue) + " " +
                      (j.up ? "up" : "down") + " job at " + hex(j.element);
    uint8_t status = kStatusOk;
    if (!j.up) {
        std::vector<uint8_t> blk(kHdrLen + j.units * 16);
        if (!b.dma_read(a, DtbChannel::rd_table, j.element, blk.data(), blk.size())) {
            j.state = DtbJob::State::failed;   // the NP got nothing to complete
            j.done_us = now;
            return;
        }
        b.dtb_axi_note(a, DtbChannel::rd_table, j.element, static_cast<uint32_t>(blk.size()), j.queue);
        status = b.dtb_down_exec(a, blk.data() + kHdrLen, j.units * 16, j.commands);
    } else {
        // the whole descriptor first: results may overwrite it
        std::vector<uint8_t> desc(j.units * 16);
        if (!b.dma_read(a, DtbChannel::rd_pd, j.element + kHdrLen, desc.data(), desc.size())) {
            j.state = DtbJob::State::failed;
            j.done_us = now;
            return;
        }
        b.dtb_axi_note(a, DtbChannel::rd_pd, j.element + kHdrLen, static_cast<uint32_t>(desc.size()), j.queue);
        for (uint32_t off = 0; off < desc.size() && status == kStatusOk; off += 16) {
            std::string what;
            std::vector<uint8_t> rows;
            uint64_t dst = 0;
            status = b.dtb_dump_exec(a, desc.data() + off, rows, &dst, what);
            j.commands.push_back("+" + std::to_string(off) + " " + what + " to " + hex(dst) + " (" +
                                 std::to_string(rows.size()) + " bytes)");
            if (status != kStatusOk) {
                break;
            }
            auto &queued = e.dump_data[j.queue];
            if (!queued.empty()) {
                std::vector<uint8_t> forced = std::move(queued.front());
                queued.pop_front();
                forced.resize(std::min(forced.size(), rows.size()));
                rows = std::move(forced);
            }
            if (rows.empty()) {
                continue;
            }
            if (!b.dma_write(a, DtbChannel::wr_ddr, dst, rows.data(), rows.size())) {
                status = kStDma;
                break;
            }
            b.dtb_axi_note(a, DtbChannel::wr_ddr, dst, static_cast<uint32_t>(rows.size()), j.queue);
        }
    }

    auto fs = e.forced_status.find({j.queue, dir_of(j.up)});
    if (fs != e.forced_status.end() && !fs->second.empty()) {
        status = fs->second.front();
        fs->second.pop_front();
        j.commands.push_back("status forced to " + hex(status));
    } else if (status != kStatusOk) {
        std::string last = j.commands.empty() ? "" : j.commands.back();
        b.violation(who + ": status " + hex(status) + " at " + last);
    }
    uint32_t word = (j.up ? kUpDone : kDownDone) | status;
    DtbChannel ch = j.up ? DtbChannel::wr_fin : DtbChannel::wr_ctrl;
    if (!b.dma_store_be32(a, ch, j.element, word)) {
        j.state = DtbJob::State::failed;
        j.done_us = now;
        return;
    }
    b.dtb_axi_note(a, ch, j.element, 4, j.queue);
    if (j.int_en) {
        set_event(a, j.queue);
    }
    j.state = DtbJob::State::done;
    j.completion = word;
    j.done_us = now;
    b.event(EventKind::dtb_job, a.slot, 0, j.element, word, who + " completed with " + hex(word));
}

// Complete the due jobs of one queue, oldest first; a held or future job
// keeps the ones behind it waiting.
void run_queue(BedImpl &b, Adapter &a, DtbEngine &e, uint32_t q, uint64_t now)
{
    auto &f = e.fifo[q];
    while (!f.empty()) {
        size_t idx = f.front();
        if (e.rt[idx].held || e.rt[idx].due > now) {
            break;
        }
        f.pop_front();
        e.queued--;
        run_job(b, a, e, idx, now);
    }
}

} // namespace

bool BedImpl::dtb_kick(Adapter &a, FunctionState *fn, uint32_t q, uint32_t value, const char *path)
{
    DtbEngine &e = dtb_engine(a);
    uint8_t fi = fn != nullptr ? fn->index : 0;
    std::string where = std::string(path) + " q" + std::to_string(q) + " kick " + hex(value);
    if (e.drop_kicks[q] > 0) {
        e.drop_kicks[q]--;
        event(EventKind::note, a.slot, fi, q, value, where + ": write lost (fault)");
        return false;
    }
    a.qregs[q][kLen] = value;
    uint32_t epf = a.qregs[q][kEpidFunc];
    if ((epf & kQueueEnBit) == 0 || (epf & kDbiEn) == 0) {
        // A disabled queue, or one whose PCI function identity was never
        // written (no requester to master the DMA as), ignores its kicks;
        // the module finds out by time-out.
        event(EventKind::note, a.slot, fi, q, value,
              where + ((epf & kQueueEnBit) == 0 ? ": ignored, queue_en 0" : ": ignored, dbi_en 0"));
        e.h_latched[q] = e.l_latched[q] = false;
        return true;
    }
    std::string who = "DTB slot " + std::to_string(a.slot) + " queue " + std::to_string(q) + " kick " + hex(value);
    if (!e.h_latched[q] || !e.l_latched[q]) {
        violation(who + ": stale address, 817 and 818 not both written since the last kick");
    }
    e.h_latched[q] = e.l_latched[q] = false;
    if ((value & ~(kLenCmdType | kLenIntEn | kLenUnits)) != 0) {
        violation(who + ": reserved bits set");
    }
    uint32_t units = value & kLenUnits;
    if (units == 0) {
        violation(who + ": length 0");
    }
    if (e.pending(q) >= kQueueDepth) {
        violation(who + ": queue already holds 32 jobs, kick dropped");
        return true;
    }

    DtbJob j;
    j.queue = q;
    j.up = (value & kLenCmdType) != 0;
    j.int_en = (value & kLenIntEn) != 0;
    j.units = units;
    j.element = static_cast<uint64_t>(a.qregs[q][kAddrH]) << 36 | static_cast<uint64_t>(a.qregs[q][kAddrL]) << 4;
    j.kick_us = vxp_user_clock_now_us();
    // what the element holds at this moment: the mark must already be there
    const uint8_t *host = dma_host(a, j.element, kHdrLen + static_cast<size_t>(units) * 16);
    if (host == nullptr) {
        host = dma_host(a, j.element, kHdrLen);
    }
    if (host == nullptr) {
        violation(who + ": element " + hex(j.element) + " is not in DMA memory");
    } else {
        j.ack_at_kick = be32(host);
        size_t n = dma_host(a, j.element, kHdrLen + static_cast<size_t>(units) * 16) != nullptr
                       ? kHdrLen + static_cast<size_t>(units) * 16
                       : kHdrLen;
        j.element_at_kick.assign(host, host + n);
        if (j.ack_at_kick != kAckBusy) {
            violation(who + ": ack word 0 of element " + hex(j.element) + " reads " + hex(j.ack_at_kick) +
                      ", not 0x11111100");
        }
    }

    DtbTiming t = e.timing_for(q, j.up);
    JobRt rt;
    rt.due = j.kick_us;
    switch (t.mode) {
    case DtbTiming::Mode::immediate:
        break;
    case DtbTiming::Mode::latency:
        rt.due += t.us;
        break;
    case DtbTiming::Mode::late:
        rt.due += t.us != 0 ? t.us : (j.up ? kLateUp : kLateDown);
        break;
    case DtbTiming::Mode::hold:
        rt.held = true;
        j.state = DtbJob::State::held;
        break;
    case DtbTiming::Mode::never:
        j.state = DtbJob::State::dropped;
        break;
    }
    event(EventKind::dtb_job, a.slot, fi, j.element, value,
          who + (j.up ? ": up" : ": down") + " job, " + std::to_string(units) + " units at " + hex(j.element));
    bool dropped = j.state == DtbJob::State::dropped;
    e.jobs.push_back(std::move(j));
    e.rt.push_back(rt);
    if (!dropped) {
        e.fifo[q].push_back(e.jobs.size() - 1);
        e.queued++;
        run_queue(*this, a, e, q, vxp_user_clock_now_us());
    }
    return true;
}

void BedImpl::dtb_run(uint64_t now_us)
{
    for (auto &ea : adapters) {
        Adapter &a = *ea.second;
        if (!a.dtb || a.dtb->queued == 0) {
            continue;
        }
        for (uint32_t q = 0; q < kDtbQueues; q++) {
            if (!a.dtb->fifo[q].empty()) {
                run_queue(*this, a, *a.dtb, q, now_us);
            }
        }
    }
}

// ---- Bed accessors ---------------------------------------------------------------------

void Bed::set_dtb_timing(uint16_t slot, const DtbTiming &t)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->dtb_engine(impl_->adapter(slot)).def = t;
}

void Bed::set_dtb_queue_timing(uint16_t slot, uint32_t queue, int dir, const DtbTiming &t)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    DtbEngine &e = impl_->dtb_engine(impl_->adapter(slot));
    set_for_dirs(dir, [&](int d) { e.queue_timing[{queue, d}] = t; });
}

void Bed::push_dtb_timing(uint16_t slot, uint32_t queue, int dir, const DtbTiming &t)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    DtbEngine &e = impl_->dtb_engine(impl_->adapter(slot));
    set_for_dirs(dir, [&](int d) { e.next_timing[{queue, d}].push_back(t); });
}

void Bed::dtb_release(uint16_t slot, uint32_t queue, uint32_t n)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    Adapter &a = impl_->adapter(slot);
    DtbEngine &e = impl_->dtb_engine(a);
    if (queue >= kDtbQueues) {
        return;
    }
    uint64_t now = vxp_user_clock_now_us();
    for (size_t idx : e.fifo[queue]) {
        if (n == 0) {
            break;
        }
        if (e.rt[idx].held) {
            e.rt[idx].held = false;
            e.rt[idx].due = now;
            e.jobs[idx].state = DtbJob::State::pending;
            n--;
        }
    }
    run_queue(*impl_, a, e, queue, now);
}

uint32_t Bed::dtb_pending(uint16_t slot, uint32_t queue) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr || !a->dtb || queue >= kDtbQueues) {
        return 0;
    }
    return a->dtb->pending(queue);
}

std::vector<DtbJob> Bed::dtb_jobs(uint16_t slot) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    if (a == nullptr || !a->dtb) {
        return {};
    }
    return a->dtb->jobs;
}

void Bed::clear_dtb_jobs(uint16_t slot)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    Adapter *a = impl_->adapters.count(slot) != 0 ? impl_->adapters[slot].get() : nullptr;
    if (a == nullptr || !a->dtb) {
        return;
    }
    DtbEngine &e = *a->dtb;
    bool busy = false;
    for (const auto &f : e.fifo) {
        busy = busy || !f.empty();
    }
    if (!busy) {
        e.jobs.clear();
        e.rt.clear();
    }
}

void Bed::force_dtb_status(uint16_t slot, uint32_t queue, int dir, uint8_t status, uint32_t count)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    DtbEngine &e = impl_->dtb_engine(impl_->adapter(slot));
    set_for_dirs(dir, [&](int d) {
        for (uint32_t i = 0; i < count; i++) {
            e.forced_status[{queue, d}].push_back(status);
        }
    });
}

void Bed::drop_dtb_kicks(uint16_t slot, uint32_t queue, uint32_t count)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (queue < kDtbQueues) {
        impl_->dtb_engine(impl_->adapter(slot)).drop_kicks[queue] = count;
    }
}

void Bed::force_dtb_free_count(uint16_t slot, uint32_t queue, int value)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (queue < kDtbQueues) {
        impl_->dtb_free_count_set(impl_->adapter(slot), queue, value);
    }
}

void Bed::push_dtb_dump_data(uint16_t slot, uint32_t queue, const std::vector<uint8_t> &bytes)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    if (queue < kDtbQueues) {
        impl_->dtb_engine(impl_->adapter(slot)).dump_data[queue].push_back(bytes);
    }
}

} // namespace np_emu
