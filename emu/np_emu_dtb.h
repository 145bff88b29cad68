// The DTB block of the NP: the per-queue register file in the DTB4K window
// (817..821) and the engine behind it, which takes a kick on a write of a
// queue's length register, keeps one job FIFO per queue, fetches elements
// and descriptors from DMA memory, runs their commands on the table
// memories and writes the completion words.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "np_emu.h"
#include "np_emu_dma.h"
#include "np_emu_log.h"
#include "np_emu_mutex.h"
#include "np_emu_regs.h"
#include "np_emu_tables.h"

namespace np_emu {

constexpr uint32_t kNpWindowBase = 0x2000000u;  // NP address of the DTB4K window
constexpr uint32_t kDtbQueues = 128;
constexpr uint32_t kQueueStride = 0x20;
constexpr uint32_t kRegQueueFirst = 817;
constexpr uint32_t kSpaceLeftReset = 32;
constexpr uint32_t kQueueEnBit = 1u << 30;

// registers of a queue's block, by (reg_no - 817)
enum QueueReg : uint32_t { kAddrH = 0, kAddrL = 1, kLen = 2, kSpaceLeft = 3, kEpidFunc = 4, kQueueRegs = 5 };

class DtbEngine;

// The jobs a queue holds, oldest first, as indexes into the engine's job
// list.  A kick that finds kQueueDepth jobs is dropped, so the ring never
// overflows.
constexpr uint32_t kQueueDepth = 32;

class JobFifo {
public:
    class const_iterator {
    public:
        const_iterator(const JobFifo *f, uint32_t i) : f_(f), i_(i) {}
        size_t operator*() const { return (*f_)[i_]; }
        const_iterator &operator++()
        {
            i_++;
            return *this;
        }
        bool operator!=(const const_iterator &o) const { return i_ != o.i_; }

    private:
        const JobFifo *f_;
        uint32_t i_;
    };

    bool empty() const { return n_ == 0; }
    uint32_t size() const { return n_; }
    size_t front() const { return at_[head_]; }
    size_t operator[](uint32_t i) const { return at_[(head_ + i) % kQueueDepth]; }
    void pop_front()
    {
        head_ = (head_ + 1) % kQueueDepth;
        n_--;
    }
    void push_back(size_t idx)
    {
        at_[(head_ + n_) % kQueueDepth] = idx;
        n_++;
    }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, n_}; }

private:
    std::array<size_t, kQueueDepth> at_{};
    uint32_t head_ = 0;
    uint32_t n_ = 0;
};

// The per-queue register file.  The BAR window and REG messages reach the
// same registers with the same semantics; a write of 819 kicks.
class DtbQueueRegs {
public:
    DtbQueueRegs(Log &log, uint16_t slot, DtbEngine &engine);

    static const char *name(uint32_t r);
    // what a read sees: 820 is the engine's free count
    uint32_t read(uint32_t q, uint32_t r) const;
    // a write from the bus (`path` names it in the log): false when the
    // register ignores writes
    bool write(uint8_t fn, uint32_t q, uint32_t r, uint32_t value, const char *path);

    uint32_t raw(uint32_t q, uint32_t r) const { return regs_[q][r]; }
    void set_raw(uint32_t q, uint32_t r, uint32_t v) { regs_[q][r] = v; }
    // the firmware's side: queue_en set at a grant, the block cleared at a release
    void enable(uint32_t q) { regs_[q][kEpidFunc] |= kQueueEnBit; }
    void clear(uint32_t q);
    // true when both address halves were written since the last kick; forgets them
    bool take_address(uint32_t q);

private:
    static std::string where(const char *path, uint32_t q, uint32_t r);   // names a register in a line
    // what a write of a read-only register or a bad address half leaves behind
    void note_write(uint8_t fn, uint32_t q, uint32_t r, uint32_t value, const char *path);

    Log &log_;
    uint16_t slot_;
    DtbEngine &engine_;
    std::array<std::array<uint32_t, kQueueRegs>, kDtbQueues> regs_{};
    std::array<bool, kDtbQueues> h_latched_{}, l_latched_{};
};

class DtbEngine {
public:
    DtbEngine(Log &log, uint16_t slot, DtbQueueRegs &queues, DmaSpace &dma, TableMemories &tables,
              RegisterSpace &regs);
    ~DtbEngine();   // the worker thread is stopped by then (stop_worker)
    DtbEngine(const DtbEngine &) = delete;
    DtbEngine &operator=(const DtbEngine &) = delete;

    // A write of 819 that reached the register (`value` as written): false
    // when the write was lost (fault), and the register keeps its value.
    bool kick(uint8_t fn, uint32_t q, uint32_t value, const char *path);
    uint32_t space_left(uint32_t q) const;
    void force_free_count(uint32_t q, int value);
    // Virtual clock: complete the jobs due by now_us.  Does nothing while
    // the worker thread completes this engine's jobs.
    void run_due(uint64_t now_us);
    // configuration registers the engine drives (AXI outstanding counts,
    // stalled states); false for every other register
    bool cfg_image(uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img) const;
    // a faulted DMA access of a channel: its response-error counter counts
    void resp_err(DtbChannel ch);
    // the AXI last-operation notes of the jobs run since the last flush,
    // into the register space (cfg_image flushes before it answers; a
    // backdoor write of those registers flushes first)
    void flush_notes() const;

    // completion timing and faults (dir 0 down, 1 up, -1 both)
    void set_timing(const DtbTiming &t) { def_ = t; }
    void set_queue_timing(uint32_t q, int dir, const DtbTiming &t);
    void push_timing(uint32_t q, int dir, const DtbTiming &t);
    void release(uint32_t q, uint32_t n);
    uint32_t pending(uint32_t q) const { return fifo_[q].size(); }
    const std::vector<DtbJob> &jobs() const { return jobs_; }
    void clear_jobs();
    void force_status(uint32_t q, int dir, uint8_t status, uint32_t count);
    void drop_kicks(uint32_t q, uint32_t count) { drop_kicks_[q] = count; }
    void push_dump_data(uint32_t q, const std::vector<uint8_t> &bytes) { dump_data_[q].push_back(bytes); }

    // Completion mode.  The caller holds `mu`, the bed mutex the worker
    // takes for every completion.  Leaving the worker mode hands back the
    // thread, which the caller joins once it has let go of `mu`.
    DtbCompletion completion() const { return worker_on_ ? DtbCompletion::worker_thread : DtbCompletion::virtual_clock; }
    std::thread set_completion(DtbCompletion mode, BedMutex &mu);

private:
    struct JobRt {
        uint64_t due = 0;   // on the engine's clock (see now())
        bool held = false;
    };

    uint64_t now() const;   // virtual clock, or real time under the worker
    std::string kick_name(uint32_t q, uint32_t value) const;   // names a kick in a line
    uint32_t pending_dir(bool up) const;
    DtbTiming timing_for(uint32_t q, bool up);
    void run_job(size_t idx, uint64_t done_us);
    void run_queue(uint32_t q, uint64_t now);
    void run_all(uint64_t now);
    uint64_t next_due() const;
    void axi_note(DtbChannel ch, uint64_t bus, uint32_t len, uint32_t q);

    // the last access of each channel, not yet in the register space
    struct AxiNote {
        uint64_t bus = 0;
        uint32_t len = 0;
        uint32_t user = 0;
        bool pending = false;
    };
    void set_event(uint32_t q);
    void worker_main(BedMutex *mu);

    Log &log_;
    uint16_t slot_;
    DtbQueueRegs &queues_;
    DmaSpace &dma_;
    TableMemories &tables_;
    RegisterSpace &regs_;

    DtbTiming def_{};
    std::map<std::pair<uint32_t, int>, DtbTiming> queue_timing_;
    std::map<std::pair<uint32_t, int>, std::deque<DtbTiming>> next_timing_;
    std::array<JobFifo, kDtbQueues> fifo_;
    size_t queued_ = 0;                                  // jobs in all FIFOs
    std::vector<DtbJob> jobs_;
    std::vector<JobRt> rt_;
    std::array<int, kDtbQueues> free_override_{};
    std::map<std::pair<uint32_t, int>, std::deque<uint8_t>> forced_status_;
    std::array<uint32_t, kDtbQueues> drop_kicks_{};
    std::array<std::deque<std::vector<uint8_t>>, kDtbQueues> dump_data_;
    mutable std::array<AxiNote, 5> axi_{};   // by channel
    mutable bool axi_pending_ = false;
    std::vector<uint8_t> fetch_;   // the block or descriptor of the running job
    std::vector<uint8_t> rows_;    // the rows of the running dump command

    // worker-thread completion (all under the bed mutex)
    bool worker_on_ = false;
    bool worker_stop_ = false;
    std::thread worker_;
    std::condition_variable_any wake_;
};

// in line: every BAR write of a queue register comes here
inline bool DtbQueueRegs::write(uint8_t fn, uint32_t q, uint32_t r, uint32_t value, const char *path)
{
    switch (r) {
    case kSpaceLeft:
        note_write(fn, q, r, value, path);
        return false;
    case kAddrH:
        // bus bits 63..36 of the element: a 64-bit bus address leaves 31..28 clear
        if ((value & 0xF0000000u) != 0) {
            note_write(fn, q, r, value, path);
        }
        h_latched_[q] = true;
        break;
    case kAddrL:
        l_latched_[q] = true;
        break;
    case kLen:
        // the kick: the register takes the value unless the write is lost
        if (engine_.kick(fn, q, value, path)) {
            regs_[q][r] = value;
        }
        return true;
    default:
        break;
    }
    regs_[q][r] = value;
    return true;
}

} // namespace np_emu
