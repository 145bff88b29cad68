// The DTB engine of the NP: the kick on a write of a queue's length
// register, one job FIFO per queue, the element fetch (down) and the
// descriptor snapshot (up), the completion words, completion timing and
// faults, and the DTB configuration registers the engine drives (finish
// events, AXI last operation, outstanding counts, stalled state).
//
// Commands are parsed only as far as their framing: a down block must be
// a sequence of valid commands each followed by its data, a dump command
// must name a destination the DMA space holds.  Table memories are not
// written yet; a dump writes rows only when a test queued them.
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

// model status codes
constexpr uint8_t kStValid = 0x01;       // valid bit clear
constexpr uint8_t kStKind = 0x02;        // unknown or unsupported kind or mode
constexpr uint8_t kStTruncated = 0x04;   // data beyond the block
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

// Field msb..msb-len+1 of a 128-bit big-endian command (byte 0 holds bits
// 127..120).
uint32_t cmd_bits(const uint8_t *cmd, uint32_t msb, uint32_t len)
{
    uint32_t v = 0;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb - i;
        uint32_t byte = 15 - bit / 8;
        v = (v << 1) | ((cmd[byte] >> (bit % 8)) & 1u);
    }
    return v;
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

// Walk a down block: every command valid, of a known kind, its data within
// the block.  Returns the status byte (0xFF when the block is well formed).
uint8_t parse_down(const uint8_t *blk, uint32_t len, std::vector<std::string> &lines)
{
    static const char *const kKind[4] = {"eRAM", "DDR", "ZCAM", "eTCAM"};
    uint32_t off = 0;
    while (off < len) {
        const uint8_t *cmd = blk + off;
        std::string at = "+" + std::to_string(off) + " ";
        if (cmd_bits(cmd, 127, 1) != 1) {
            lines.push_back(at + "valid bit clear");
            return kStValid;
        }
        uint32_t type = cmd_bits(cmd, 126, 3);
        uint32_t data = 0;
        std::string what;
        switch (type) {
        case 0: {   // eRAM: 128-bit data follows, 64/1-bit data is in the command
            uint32_t mode = cmd_bits(cmd, 123, 2);
            if (mode == 3) {
                lines.push_back(at + "eRAM 32-bit mode is not supported");
                return kStKind;
            }
            data = mode == 0 ? 16 : 0;
            what = " mode " + std::to_string(mode) + " addr " + hex(cmd_bits(cmd, 113, 26));
            break;
        }
        case 1:     // DDR: (rw_len + 1) x 128 bits
            data = (cmd_bits(cmd, 123, 2) + 1) * 16;
            what = " baddr " + hex(cmd_bits(cmd, 119, 20)) + " rw_addr " + hex(cmd_bits(cmd, 29, 30));
            break;
        case 2:     // ZCAM: one 512-bit row
            data = 64;
            what = " zgroup " + std::to_string(cmd_bits(cmd, 122, 2)) + " zblock " +
                   std::to_string(cmd_bits(cmd, 120, 3)) + " sram " + hex(cmd_bits(cmd, 111, 9));
            break;
        case 3:     // eTCAM: 640 bits
            data = 80;
            what = " block " + std::to_string(cmd_bits(cmd, 123, 3)) + " addr " + hex(cmd_bits(cmd, 98, 9));
            break;
        default:
            lines.push_back(at + "unknown command kind " + std::to_string(type));
            return kStKind;
        }
        if (off + 16 + data > len) {
            lines.push_back(at + kKind[type] + what + ": " + std::to_string(data) + " data bytes beyond the block");
            return kStTruncated;
        }
        lines.push_back(at + kKind[type] + what + " data " + std::to_string(data));
        off += 16 + data;
    }
    return kStatusOk;
}

// Bytes a dump command writes to its destination; 0 with *status set when
// the command is malformed.
uint64_t dump_result_size(const uint8_t *cmd, uint8_t *status, std::string &what)
{
    uint32_t type = cmd_bits(cmd, 126, 2);
    switch (type) {
    case 0: {
        uint32_t depth = cmd_bits(cmd, 83, 20);
        what = "eRAM base " + hex(cmd_bits(cmd, 106, 19)) + " depth " + std::to_string(depth);
        return static_cast<uint64_t>(depth) * 16;
    }
    case 1: {
        uint32_t depth = cmd_bits(cmd, 83, 20);
        what = "DDR base " + hex(cmd_bits(cmd, 117, 30)) + " depth " + std::to_string(depth);
        return static_cast<uint64_t>(depth) * 64;
    }
    case 2: {
        uint32_t depth = cmd_bits(cmd, 97, 10);
        uint32_t width = cmd_bits(cmd, 65, 2);
        what = "ZCAM sram " + hex(cmd_bits(cmd, 116, 9)) + " depth " + std::to_string(depth) + " width " +
               std::to_string(width);
        if (width == 3) {
            *status = kStKind;
            return 0;
        }
        return static_cast<uint64_t>(depth) * (16u << width);
    }
    default: {
        uint32_t depth = cmd_bits(cmd, 91, 10);
        uint32_t slices = static_cast<uint32_t>(__builtin_popcount(cmd_bits(cmd, 112, 8)));
        what = "eTCAM block " + std::to_string(cmd_bits(cmd, 124, 3)) + " depth " + std::to_string(depth) +
               " slices " + std::to_string(slices);
        return static_cast<uint64_t>(depth) * ((10 * slices + 15) / 16) * 16;
    }
    }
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
        status = parse_down(blk.data() + kHdrLen, j.units * 16, j.commands);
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
            const uint8_t *cmd = desc.data() + off;
            std::string at = "+" + std::to_string(off) + " ";
            if (cmd_bits(cmd, 127, 1) != 1) {
                j.commands.push_back(at + "valid bit clear");
                status = kStValid;
                break;
            }
            std::string what;
            uint64_t size = dump_result_size(cmd, &status, what);
            uint64_t dst = static_cast<uint64_t>(be32(cmd + 8)) << 32 | be32(cmd + 12);
            j.commands.push_back(at + what + " to " + hex(dst) + " (" + std::to_string(size) + " bytes)");
            if (status != kStatusOk) {
                break;
            }
            auto &queued = e.dump_data[j.queue];
            if (!queued.empty()) {
                std::vector<uint8_t> rows = queued.front();
                queued.pop_front();
                rows.resize(std::min<uint64_t>(rows.size(), size));
                if (!rows.empty()) {
                    if (!b.dma_write(a, DtbChannel::wr_ddr, dst, rows.data(), rows.size())) {
                        status = kStDma;
                        break;
                    }
                    b.dtb_axi_note(a, DtbChannel::wr_ddr, dst, static_cast<uint32_t>(rows.size()), j.queue);
                }
            } else if (size != 0 && b.dma_host(a, dst, size) == nullptr) {
                b.violation(who + ": dump destination " + hex(dst) + " + " + std::to_string(size) +
                            " bytes lies outside every live DMA allocation");
                b.dtb_resp_err(a, DtbChannel::wr_ddr);
                status = kStDma;
            }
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
