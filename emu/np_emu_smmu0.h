// The SMMU0 CPU indirect access behind the REG messages: single eRAM
// entries written and read through the data, command and result registers
// (665..676), on the same eRAM the DTB engine writes.
//
//   665..668 WDAT0..3   latches
//   669 CMD             rw 31, rd_mode 30 (1: read and clear), req_mode
//                       27..26, ind_addr 25..0 (bit address); a write of it
//                       executes the command
//   670 RD_DONE         bit 0: cleared by every command, set when a read
//                       has placed its result
//   671..674 RDAT0..3   the result
//   676 WR_ARB_CPU_RDY  bit 0, 1 while the engine takes commands
//
// Widths: a write names its width by operation code (0 = 128, 1 = 64,
// 2 = 1 bit); a read by its own code (0 = 128, 2 = 64, 1 = 32 bits).  A
// 128-bit read places the row from RDAT3 (bits 127..96) down; a narrower
// one places the entry in RDAT3 (64 bits: high word in RDAT3, low in
// RDAT2) and zeros below.  A read and clear zeros the addressed entry, not
// the row.  Bits of the address below the entry's width are ignored (and
// noted in the event log).
#pragma once

#include <cstdint>
#include <vector>

#include "np_emu_log.h"
#include "np_emu_regs.h"
#include "np_emu_tables.h"

namespace np_emu {

constexpr uint32_t kRegSmmu0Wdat0 = 665;
constexpr uint32_t kRegSmmu0Cmd = 669;
constexpr uint32_t kRegSmmu0RdDone = 670;
constexpr uint32_t kRegSmmu0Rdat0 = 671;
constexpr uint32_t kRegSmmu0Ready = 676;

class Smmu0 : public BusWriteListener {
public:
    Smmu0(Log &log, uint16_t slot, RegisterSpace &regs, Eram &eram)
        : log_(log), slot_(slot), regs_(regs), eram_(eram)
    {
    }

    // the registers the engine drives (RD_DONE, WR_ARB_CPU_RDY): what a read
    // shows, false for every other register; a read through the bus then counts
    bool image(uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img) const;
    void count_read(uint32_t reg_no, uint32_t addr);
    void bus_written(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img) override;

    // handshake knobs; counts are register reads, -1 is forever
    void set_ready_after(int reads) { ready_wait_ = reads; }   // WR_ARB_CPU_RDY reads 0 this many times
    void set_done_after(int reads) { done_after_ = reads; }    // RD_DONE reads 0 this many times after each read
    uint32_t commands() const { return commands_; }            // commands executed

private:
    void execute(uint32_t cmd);
    void write_entry(uint32_t req_mode, uint32_t addr);
    void read_entry(bool clear, uint32_t req_mode, uint32_t addr);

    Log &log_;
    uint16_t slot_;
    RegisterSpace &regs_;
    Eram &eram_;
    bool done_ = false;      // a read has completed since the last command
    int done_after_ = 0;     // RD_DONE reads showing 0 after each read command; -1 never set
    int done_wait_ = 0;      // of those, still to come
    int ready_wait_ = 0;     // WR_ARB_CPU_RDY reads still showing 0; -1 stuck
    uint32_t commands_ = 0;
};

} // namespace np_emu
