// The eTCAM's CPU indirect write path behind the REG messages: twenty
// write-data words (etcam_cpu_ind_wdat0..19, 698..717), the valid-bit word
// (ctrl_tmp1, 719) and the command word (ctrl_tmp0, 718), whose write
// executes.  The almost-full flags (etcam_cpu_fl, 720) are the hardware's:
// they read 0 unless a test sets them (the stuck-queue fault).
//
// Write-data word k holds bits 32k+31 .. 32k of the 640-bit row data; slice
// s is bits 80s+79 .. 80s, its first byte the slice's most significant.  A
// command with rd_wr 0 copies the slices of wr_mode into X (dat_or_mask 1)
// or Y (0) of row addr of block ram_sel; with vben, slice s turns valid
// when vbit bit s is set and invalid when it is clear.
#pragma once

#include <cstdint>
#include <vector>

#include "np_emu_log.h"
#include "np_emu_regs.h"
#include "np_emu_tables.h"

namespace np_emu {

class EtcamCpu : public BusWriteListener {
public:
    EtcamCpu(Log &log, uint16_t slot, const RegisterSpace &regs, TableMemories &tables)
        : log_(log), slot_(slot), regs_(regs), tables_(tables)
    {
    }
    void bus_written(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img) override;

private:
    void execute(uint32_t addr, uint32_t cmd);

    Log &log_;
    uint16_t slot_;
    const RegisterSpace &regs_;
    TableMemories &tables_;
};

} // namespace np_emu
