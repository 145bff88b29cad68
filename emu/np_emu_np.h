// The NP core of one adapter: its register space, the DTB register file and
// engine, the table memories, the PPU, the traffic manager and the SMMU0
// indirect access.  It powers up with the search configuration the
// firmware programs for the driver's table plan (np_emu_hash.h).
#pragma once

#include <cstdint>
#include <vector>

#include "np_emu_dma.h"
#include "np_emu_dtb.h"
#include "np_emu_etcam.h"
#include "np_emu_log.h"
#include "np_emu_ppu.h"
#include "np_emu_regs.h"
#include "np_emu_smmu0.h"
#include "np_emu_tables.h"
#include "np_emu_tm.h"

namespace np_emu {

class NpCore {
public:
    NpCore(Log &log, uint16_t slot, DmaSpace &dma);
    NpCore(const NpCore &) = delete;
    NpCore &operator=(const NpCore &) = delete;

    RegisterSpace regs;      // agent register space (REG messages)
    TableMemories tables;
    DtbQueueRegs queues;     // 817..821 of the 128 queues
    DtbEngine dtb;
    Ppu ppu;
    EtcamCpu etcam_cpu;      // eTCAM CPU write path: hears register writes first
    Etm etm;
    Smmu0 smmu0;             // eRAM entries through the CPU indirect registers

    // What a REG message reads of (reg_no, addr): the hardware-driven
    // registers, the queue register file and the stored or power-up images;
    // empty for an unknown row never written.  A bus read counts (the PPU
    // debug handshake moves on), a peek only looks.
    std::vector<uint32_t> reg_read(uint32_t reg_no, uint32_t addr);
    std::vector<uint32_t> reg_peek(uint32_t reg_no, uint32_t addr) const;
    // the queue and register of a REG message's element of 817..821; false for others
    static bool queue_reg_of(uint32_t reg_no, uint32_t addr, uint32_t *q, uint32_t *r);
};

} // namespace np_emu
