// Table memories of the NP: eRAM (SMMU0), DDR (SMMU1), ZCAM and eTCAM.
//
// Every row is kept as raw bytes in image order (byte 0 is the row's most
// significant byte), exactly as the DTB commands carry them.  Memories are
// zero at adapter creation and allocated on first use; DDR is sparse.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "np_emu.h"

namespace np_emu {

constexpr uint32_t kEramRowBytes = 16;
constexpr uint32_t kDdrRowBytes = 64;
constexpr uint32_t kZcamRowBytes = 64;
constexpr uint32_t kEtcamSliceBytes = 10;

class Eram {
public:
    uint8_t *row(uint32_t row);                  // nullptr out of range
    const uint8_t *row_if(uint32_t row) const;   // nullptr also before the first write

private:
    std::vector<uint8_t> rows_;                  // kEramRows x 16
};

class Ddr {
public:
    uint8_t byte(uint64_t addr) const;
    void write(uint64_t addr, const uint8_t *p, size_t len);
    void read(uint64_t addr, uint8_t *p, size_t len) const;

private:
    std::map<uint64_t, std::array<uint8_t, kDdrRowBytes>> rows_;   // by 64-byte row of the byte address
};

class Zcam {
public:
    uint8_t *cell_row(uint32_t z, uint32_t cell, uint32_t row);   // nullptr out of range
    uint8_t *reg_row(uint32_t z, uint32_t reg);                   // zreg 0..3 (SRAM 13..16)

private:
    std::vector<uint8_t> cells_;                                  // (z, cell, row) x 64
    std::array<std::array<std::array<uint8_t, kZcamRowBytes>, kZcamRegs>, kZcamZblocks> regs_{};
};

class Etcam {
public:
    EtcamSlice *slice(uint32_t block, uint32_t row, uint32_t slice);   // nullptr out of range

private:
    std::vector<EtcamSlice> slices_;                                   // (block, row, slice)
};

struct TableMemories {
    Eram eram;
    Ddr ddr;
    Zcam zcam;
    Etcam etcam;
};

// The DTB commands as the NP executes them on the memories (np_emu_cmd.cpp).
// A down block runs command by command and stops at the first failing one;
// the status byte is 0xFF or a model code (0x01 valid clear, 0x02 kind or
// mode, 0x03 address, 0x04 truncated, 0x06 field combination), one line
// per command goes to `lines` (without `all_lines`, the failing command's
// only).  A dump command yields its result rows and destination, which the
// caller writes, and `what` it names (without `describe`, on a refusal only).
uint8_t dtb_down_exec(TableMemories &t, const uint8_t *blk, uint32_t len, std::vector<std::string> &lines,
                      bool all_lines = true);
uint8_t dtb_dump_exec(TableMemories &t, const uint8_t *cmd, std::vector<uint8_t> &rows, uint64_t *dst,
                      std::string &what, bool describe = true);

} // namespace np_emu
