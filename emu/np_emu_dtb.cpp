// The DTB block: the per-queue register file, the kick, one job FIFO per
// queue, the element fetch (down) and the descriptor snapshot (up), the
// completion words, completion timing and faults, and the DTB configuration
// registers the engine drives (finish events, AXI last operation,
// outstanding counts, stalled state).
//
// The commands themselves are executed against the table memories by
// np_emu_cmd.cpp; a test may queue bytes that replace the rows of the next
// dump command of a queue.
//
// Jobs fall due on the virtual clock, and complete on the thread whose
// platform delay (or kick) reached their due time; or, in the worker-thread
// mode, a thread of the engine's own completes them on real time.
#include "np_emu_dtb.h"

#include <algorithm>
#include <chrono>
#include <functional>

#include "np_emu_regmap.h"
#include "np_emu_util.h"
#include "vexa_platform.h"

namespace np_emu {

namespace {

constexpr uint32_t kAckBusy = 0x11111100u;
constexpr uint32_t kDownDone = 0x5A5A5A00u;
constexpr uint32_t kUpDone = 0x55555500u;
constexpr uint8_t kStatusOk = 0xFF;
constexpr uint32_t kHdrLen = 16;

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

constexpr uint64_t kNever = UINT64_MAX;

const char *const kQueueRegName[kQueueRegs] = {
    "cfg_queue_dtb_addr_h", "cfg_queue_dtb_addr_l", "cfg_queue_dtb_len",
    "info_queue_buf_space_left", "cfg_epid_v_func_num",
};

int dir_of(bool up) { return up ? 1 : 0; }

void set_for_dirs(int dir, const std::function<void(int)> &f)
{
    if (dir < 0) {
        f(0);
        f(1);
    } else {
        f(dir);
    }
}

std::vector<uint32_t> stored_or_reset(const RegisterSpace &regs, uint32_t reg_no, uint32_t addr)
{
    if (const std::vector<uint32_t> *img = regs.find(reg_no, addr)) {
        return *img;
    }
    const RowInfo *row = row_info(reg_no);
    return row != nullptr ? row->reset_image() : std::vector<uint32_t>{0};
}

uint64_t real_us()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace

// ---- queue register file ------------------------------------------------------------------

DtbQueueRegs::DtbQueueRegs(Log &log, uint16_t slot, DtbEngine &engine) : log_(log), slot_(slot), engine_(engine)
{
    for (auto &q : regs_) {
        q[kSpaceLeft] = kSpaceLeftReset;
    }
}

const char *DtbQueueRegs::name(uint32_t r)
{
    return r < kQueueRegs ? kQueueRegName[r] : "?";
}

uint32_t DtbQueueRegs::read(uint32_t q, uint32_t r) const
{
    if (r == kSpaceLeft) {
        return engine_.space_left(q);
    }
    return regs_[q][r];
}

std::string DtbQueueRegs::where(const char *path, uint32_t q, uint32_t r)
{
    return std::string(path) + " q" + std::to_string(q) + " " + kQueueRegName[r];
}

void DtbQueueRegs::note_write(uint8_t fn, uint32_t q, uint32_t r, uint32_t value, const char *path)
{
    if (r == kSpaceLeft) {
        if (log_.recording()) {
            log_.event(EventKind::note, slot_, fn, q, value,
                       where(path, q, r) + ": read-only, write of " + hex(value) + " ignored");
        }
    } else if (r == kAddrH) {
        log_.violation(where(path, q, r) + " = " + hex(value) + ": bits 31..28 must be 0");
    }
}


void DtbQueueRegs::clear(uint32_t q)
{
    auto &r = regs_[q];
    r[kAddrH] = r[kAddrL] = r[kLen] = r[kEpidFunc] = 0;
}

bool DtbQueueRegs::take_address(uint32_t q)
{
    bool both = h_latched_[q] && l_latched_[q];
    h_latched_[q] = l_latched_[q] = false;
    return both;
}

// ---- engine --------------------------------------------------------------------------------

DtbEngine::DtbEngine(Log &log, uint16_t slot, DtbQueueRegs &queues, DmaSpace &dma, TableMemories &tables,
                     RegisterSpace &regs)
    : log_(log), slot_(slot), queues_(queues), dma_(dma), tables_(tables), regs_(regs)
{
    free_override_.fill(-1);
}

DtbEngine::~DtbEngine()
{
    // the bed stops the worker before it takes the adapters down; a thread
    // still running here would be a bug of the bed, and std::terminate says so
}

uint64_t DtbEngine::now() const
{
    return worker_on_ ? real_us() : vxp_user_clock_now_us();
}

uint32_t DtbEngine::pending_dir(bool up) const
{
    uint32_t n = 0;
    for (const auto &f : fifo_) {
        for (size_t i : f) {
            n += jobs_[i].up == up ? 1 : 0;
        }
    }
    return n;
}

DtbTiming DtbEngine::timing_for(uint32_t q, bool up)
{
    if (next_timing_.empty() && queue_timing_.empty()) {
        return def_;   // nothing set per queue: no lookups on every kick
    }
    auto key = std::make_pair(q, dir_of(up));
    auto nt = next_timing_.find(key);
    if (nt != next_timing_.end() && !nt->second.empty()) {
        DtbTiming t = nt->second.front();
        nt->second.pop_front();
        return t;
    }
    auto qt = queue_timing_.find(key);
    return qt != queue_timing_.end() ? qt->second : def_;
}

uint32_t DtbEngine::space_left(uint32_t q) const
{
    if (free_override_[q] >= 0) {
        return static_cast<uint32_t>(free_override_[q]);
    }
    return kSpaceLeftReset - std::min(pending(q), kSpaceLeftReset);
}

void DtbEngine::force_free_count(uint32_t q, int value)
{
    free_override_[q] = value;
}

// The AXI last-operation registers of a channel; the user word comes from
// the queue's 821.  Every job notes three or four accesses, and nobody
// reads them but a diagnosis: they wait here and reach the register space
// when somebody looks at it (flush_notes).
void DtbEngine::axi_note(DtbChannel ch, uint64_t bus, uint32_t len, uint32_t q)
{
    AxiNote &n = axi_[static_cast<size_t>(ch)];
    n.bus = bus;
    n.len = len;
    n.user = queues_.raw(q, kEpidFunc) & kUserMask;
    n.pending = true;
    axi_pending_ = true;
}

void DtbEngine::flush_notes() const
{
    if (!axi_pending_) {
        return;
    }
    for (size_t c = 0; c < axi_.size(); c++) {
        AxiNote &n = axi_[c];
        if (!n.pending) {
            continue;
        }
        uint32_t reg = kRegAxiFirst + 6 * static_cast<uint32_t>(c);
        uint32_t addr = kAxiFamilyAddr[c];
        regs_.put(reg, addr, {static_cast<uint32_t>(n.bus >> 32)});
        regs_.put(reg + 1, addr + 4, {static_cast<uint32_t>(n.bus)});
        regs_.put(reg + 2, addr + 8, {n.len});
        regs_.put(reg + 3, addr + 12, {n.user});
        n.pending = false;
    }
    axi_pending_ = false;
}

void DtbEngine::resp_err(DtbChannel ch)
{
    int c = static_cast<int>(ch);
    if (c < 0) {
        return;
    }
    uint32_t reg = kRegAxiFirst + 6 * static_cast<uint32_t>(c) + kAxiRespErr;
    uint32_t addr = kAxiFamilyAddr[c] + 4 * kAxiRespErr;
    std::vector<uint32_t> img = stored_or_reset(regs_, reg, addr);
    regs_.put(reg, addr, {(img.back() + 1) & 0xFFu});
}

bool DtbEngine::cfg_image(uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img) const
{
    flush_notes();
    bool up = false;
    if (reg_no >= kRegAxiFirst && reg_no < kRegAxiFirst + 30 && (reg_no - kRegAxiFirst) % 6 == kAxiOnload) {
        uint32_t c = (reg_no - kRegAxiFirst) / 6;
        if (addr != kAxiFamilyAddr[c] + 4 * kAxiOnload) {
            return false;
        }
        up = c == static_cast<uint32_t>(DtbChannel::rd_pd) || c >= static_cast<uint32_t>(DtbChannel::wr_ddr);
        img = {std::min<uint32_t>(pending_dir(up), 15)};
        return true;
    }
    if (reg_no == kRegWrCtrlState || reg_no == kRegDumpCmdState) {
        up = reg_no == kRegDumpCmdState;
        const RowInfo *row = row_info(reg_no);
        if (row == nullptr || !row_element(*row, addr)) {
            return false;
        }
        img = stored_or_reset(regs_, reg_no, addr);
        if (pending_dir(up) != 0) {
            img.back() |= kStalled;
        }
        return true;
    }
    return false;
}

void DtbEngine::set_event(uint32_t q)
{
    uint32_t reg = kRegEvent0 + q / 32, addr = kAddrEvent0 + 4 * (q / 32);
    std::vector<uint32_t> img = stored_or_reset(regs_, reg, addr);
    img.back() |= 1u << (q % 32);
    regs_.put(reg, addr, img);
}

// Execute one job: fetch, check the framing, write the completion.  The
// job's lines are built only while the log records, or for the violation
// of a failed command.
void DtbEngine::run_job(size_t idx, uint64_t done_us)
{
    DtbJob &j = jobs_[idx];
    bool rec = log_.recording();
    auto who = [&] {
        return "DTB slot " + std::to_string(slot_) + " queue " + std::to_string(j.queue) + " " +
               (j.up ? "up" : "down") + " job at " + hex(j.element);
    };
    uint8_t status = kStatusOk;
    if (!j.up) {
        fetch_.resize(kHdrLen + static_cast<size_t>(j.units) * 16);
        if (!dma_.read(DtbChannel::rd_table, j.element, fetch_.data(), fetch_.size())) {
            j.state = DtbJob::State::failed;   // the NP got nothing to complete
            j.done_us = done_us;
            return;
        }
        axi_note(DtbChannel::rd_table, j.element, static_cast<uint32_t>(fetch_.size()), j.queue);
        status = dtb_down_exec(tables_, fetch_.data() + kHdrLen, j.units * 16, j.commands, rec);
    } else {
        // the whole descriptor first: results may overwrite it
        fetch_.resize(static_cast<size_t>(j.units) * 16);
        if (!dma_.read(DtbChannel::rd_pd, j.element + kHdrLen, fetch_.data(), fetch_.size())) {
            j.state = DtbJob::State::failed;
            j.done_us = done_us;
            return;
        }
        axi_note(DtbChannel::rd_pd, j.element + kHdrLen, static_cast<uint32_t>(fetch_.size()), j.queue);
        for (uint32_t off = 0; off < fetch_.size() && status == kStatusOk; off += 16) {
            std::string what;
            uint64_t dst = 0;
            status = dtb_dump_exec(tables_, fetch_.data() + off, rows_, &dst, what, rec);
            if (rec || status != kStatusOk) {
                j.commands.push_back("+" + std::to_string(off) + " " + what + " to " + hex(dst) + " (" +
                                     std::to_string(rows_.size()) + " bytes)");
            }
            if (status != kStatusOk) {
                break;
            }
            auto &queued = dump_data_[j.queue];
            if (!queued.empty()) {
                std::vector<uint8_t> forced = std::move(queued.front());
                queued.pop_front();
                forced.resize(std::min(forced.size(), rows_.size()));
                rows_ = std::move(forced);
            }
            if (rows_.empty()) {
                continue;
            }
            if (!dma_.write(DtbChannel::wr_ddr, dst, rows_.data(), rows_.size())) {
                status = kStDma;
                break;
            }
            axi_note(DtbChannel::wr_ddr, dst, static_cast<uint32_t>(rows_.size()), j.queue);
        }
    }

    auto fs = forced_status_.empty() ? forced_status_.end() : forced_status_.find({j.queue, dir_of(j.up)});
    if (fs != forced_status_.end() && !fs->second.empty()) {
        status = fs->second.front();
        fs->second.pop_front();
        j.commands.push_back("status forced to " + hex(status));
    } else if (status != kStatusOk) {
        std::string last = j.commands.empty() ? "" : j.commands.back();
        log_.violation(who() + ": status " + hex(status) + " at " + last);
    }
    uint32_t word = (j.up ? kUpDone : kDownDone) | status;
    DtbChannel ch = j.up ? DtbChannel::wr_fin : DtbChannel::wr_ctrl;
    if (!dma_.store_be32(ch, j.element, word)) {
        j.state = DtbJob::State::failed;
        j.done_us = done_us;
        return;
    }
    axi_note(ch, j.element, 4, j.queue);
    if (j.int_en) {
        set_event(j.queue);
    }
    j.state = DtbJob::State::done;
    j.completion = word;
    j.done_us = done_us;
    if (rec) {
        log_.event(EventKind::dtb_job, slot_, 0, j.element, word, who() + " completed with " + hex(word));
    }
}

// Complete the due jobs of one queue, oldest first; a held or future job
// keeps the ones behind it waiting.  A job's completion time is the virtual
// clock's `now`, or under the worker the platform clock when it completes.
void DtbEngine::run_queue(uint32_t q, uint64_t now)
{
    auto &f = fifo_[q];
    while (!f.empty()) {
        size_t idx = f.front();
        if (rt_[idx].held || rt_[idx].due > now) {
            break;
        }
        f.pop_front();
        queued_--;
        run_job(idx, worker_on_ ? vxp_user_clock_now_us() : now);
    }
}

void DtbEngine::run_all(uint64_t now)
{
    if (queued_ == 0) {
        return;
    }
    for (uint32_t q = 0; q < kDtbQueues; q++) {
        if (!fifo_[q].empty()) {
            run_queue(q, now);
        }
    }
}

void DtbEngine::run_due(uint64_t now_us)
{
    if (!worker_on_) {
        run_all(now_us);
    }
}

// the earliest due time of a job at the head of its queue, kNever when
// every queue is empty or waits for a release
uint64_t DtbEngine::next_due() const
{
    uint64_t next = kNever;
    for (const auto &f : fifo_) {
        if (!f.empty() && !rt_[f.front()].held) {
            next = std::min(next, rt_[f.front()].due);
        }
    }
    return next;
}

std::string DtbEngine::kick_name(uint32_t q, uint32_t value) const
{
    return "DTB slot " + std::to_string(slot_) + " queue " + std::to_string(q) + " kick " + hex(value);
}

bool DtbEngine::kick(uint8_t fn, uint32_t q, uint32_t value, const char *path)
{
    bool rec = log_.recording();
    auto where = [path, q, value] { return std::string(path) + " q" + std::to_string(q) + " kick " + hex(value); };
    if (drop_kicks_[q] > 0) {
        drop_kicks_[q]--;
        if (rec) {
            log_.event(EventKind::note, slot_, fn, q, value, where() + ": write lost (fault)");
        }
        return false;
    }
    uint32_t epf = queues_.raw(q, kEpidFunc);
    if ((epf & kQueueEnBit) == 0 || (epf & kDbiEn) == 0) {
        // A disabled queue, or one whose PCI function identity was never
        // written (no requester to master the DMA as), ignores its kicks;
        // the module finds out by time-out.
        if (rec) {
            log_.event(EventKind::note, slot_, fn, q, value,
                       where() + ((epf & kQueueEnBit) == 0 ? ": ignored, queue_en 0" : ": ignored, dbi_en 0"));
        }
        (void)queues_.take_address(q);
        return true;
    }
    auto who = [this, q, value] { return kick_name(q, value); };
    if (!queues_.take_address(q)) {
        log_.violation(who() + ": stale address, 817 and 818 not both written since the last kick");
    }
    if ((value & ~(kLenCmdType | kLenIntEn | kLenUnits)) != 0) {
        log_.violation(who() + ": reserved bits set");
    }
    uint32_t units = value & kLenUnits;
    if (units == 0) {
        log_.violation(who() + ": length 0");
    }
    if (pending(q) >= kQueueDepth) {
        log_.violation(who() + ": queue already holds 32 jobs, kick dropped");
        return true;
    }

    // the record is built where it is kept
    DtbJob &j = jobs_.emplace_back();
    j.queue = q;
    j.up = (value & kLenCmdType) != 0;
    j.int_en = (value & kLenIntEn) != 0;
    j.units = units;
    j.element = static_cast<uint64_t>(queues_.raw(q, kAddrH)) << 36 | static_cast<uint64_t>(queues_.raw(q, kAddrL))
                                                                         << 4;
    j.kick_us = vxp_user_clock_now_us();
    // what the element holds at this moment: the mark must already be there
    size_t whole = kHdrLen + static_cast<size_t>(units) * 16;
    const uint8_t *host = dma_.host(j.element, whole);
    size_t n = whole;
    if (host == nullptr) {
        host = dma_.host(j.element, kHdrLen);
        n = kHdrLen;
    }
    if (host == nullptr) {
        log_.violation(who() + ": element " + hex(j.element) + " is not in DMA memory");
    } else {
        j.ack_at_kick = be32(host);
        if (rec) {
            j.element_at_kick.assign(host, host + n);
        }
        if (j.ack_at_kick != kAckBusy) {
            log_.violation(who() + ": ack word 0 of element " + hex(j.element) + " reads " + hex(j.ack_at_kick) +
                           ", not 0x11111100");
        }
    }

    DtbTiming t = timing_for(q, j.up);
    JobRt rt;
    rt.due = worker_on_ ? real_us() : j.kick_us;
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
    if (rec) {
        log_.event(EventKind::dtb_job, slot_, fn, j.element, value,
                   who() + (j.up ? ": up" : ": down") + " job, " + std::to_string(units) + " units at " +
                       hex(j.element));
    }
    bool dropped = j.state == DtbJob::State::dropped;
    rt_.push_back(rt);
    if (!dropped) {
        fifo_[q].push_back(jobs_.size() - 1);
        queued_++;
        if (worker_on_) {
            wake_.notify_one();
        } else {
            run_queue(q, vxp_user_clock_now_us());
        }
    }
    return true;
}

void DtbEngine::set_queue_timing(uint32_t q, int dir, const DtbTiming &t)
{
    set_for_dirs(dir, [&](int d) { queue_timing_[{q, d}] = t; });
}

void DtbEngine::push_timing(uint32_t q, int dir, const DtbTiming &t)
{
    set_for_dirs(dir, [&](int d) { next_timing_[{q, d}].push_back(t); });
}

void DtbEngine::release(uint32_t q, uint32_t n)
{
    uint64_t t = now();
    for (size_t idx : fifo_[q]) {
        if (n == 0) {
            break;
        }
        if (rt_[idx].held) {
            rt_[idx].held = false;
            rt_[idx].due = t;
            jobs_[idx].state = DtbJob::State::pending;
            n--;
        }
    }
    if (worker_on_) {
        wake_.notify_one();
    } else {
        run_queue(q, t);
    }
}

void DtbEngine::clear_jobs()
{
    if (queued_ == 0) {
        jobs_.clear();
        rt_.clear();
    }
}

void DtbEngine::force_status(uint32_t q, int dir, uint8_t status, uint32_t count)
{
    set_for_dirs(dir, [&](int d) {
        for (uint32_t i = 0; i < count; i++) {
            forced_status_[{q, d}].push_back(status);
        }
    });
}

// ---- worker-thread completion -----------------------------------------------------------------

std::thread DtbEngine::set_completion(DtbCompletion mode, BedMutex &mu)
{
    bool on = mode == DtbCompletion::worker_thread;
    if (on == worker_on_) {
        return {};
    }
    // pending jobs keep the time they still have to wait, on the new clock
    uint64_t before = now();
    worker_on_ = on;
    uint64_t after = now();
    for (const auto &f : fifo_) {
        for (size_t idx : f) {
            JobRt &rt = rt_[idx];
            if (!rt.held) {
                rt.due = after + (rt.due > before ? rt.due - before : 0);
            }
        }
    }
    if (on) {
        worker_stop_ = false;
        worker_ = std::thread(&DtbEngine::worker_main, this, &mu);
        return {};
    }
    worker_stop_ = true;
    wake_.notify_one();
    return std::move(worker_);
}

// The worker completes every job that is due, then sleeps until the next one
// falls due or a kick, a release or the stop wakes it.  It holds the bed
// mutex except while it sleeps.
void DtbEngine::worker_main(BedMutex *mu)
{
    std::unique_lock<BedMutex> lk(*mu);
    while (!worker_stop_) {
        uint64_t t = real_us();
        run_all(t);
        uint64_t next = next_due();
        if (next == kNever) {
            wake_.wait(lk);
        } else if (next > t) {
            wake_.wait_for(lk, std::chrono::microseconds(next - t));
        }
    }
}

} // namespace np_emu
