// Table memories of the NP: eRAM (SMMU0), DDR (SMMU1), ZCAM and eTCAM.
#include "np_emu_tables.h"

#include <cstring>

namespace np_emu {

// Out of range returns nullptr without allocating; the first in-range call allocates the whole
// eRAM, zeroed.
uint8_t *Eram::row(uint32_t row)
{
    if (row >= kEramRows) {
        return nullptr;
    }
    if (rows_.empty()) {
        rows_.assign(static_cast<size_t>(kEramRows) * kEramRowBytes, 0);
    }
    return rows_.data() + static_cast<size_t>(row) * kEramRowBytes;
}

// Never allocates, so before any row() call every in-range row also gives nullptr.
const uint8_t *Eram::row_if(uint32_t row) const
{
    if (row >= kEramRows || rows_.empty()) {
        return nullptr;
    }
    return rows_.data() + static_cast<size_t>(row) * kEramRowBytes;
}

uint8_t Ddr::byte(uint64_t addr) const
{
    // Rows never written read as 0. Example: address 130 is row 2, byte 2.
    auto it = rows_.find(addr / kDdrRowBytes);
    return it == rows_.end() ? 0 : it->second[addr % kDdrRowBytes];
}

void Ddr::write(uint64_t addr, const uint8_t *p, size_t len)
{
    for (size_t i = 0; i < len; i++) {
        uint64_t at = addr + i;
        // operator[] creates a missing row zero-filled, so the row's other bytes stay 0.
        rows_[at / kDdrRowBytes][at % kDdrRowBytes] = p[i];
    }
}

void Ddr::read(uint64_t addr, uint8_t *p, size_t len) const
{
    for (size_t i = 0; i < len; i++) {
        p[i] = byte(addr + i);
    }
}

uint8_t *Zcam::cell_row(uint32_t z, uint32_t cell, uint32_t row)
{
    if (z >= kZcamZblocks || cell >= kZcamCells || row >= kZcamRows) {
        return nullptr;
    }
    // Every cell row is allocated at once on the first in-range call, laid out z, then cell, then
    // row.
    if (cells_.empty()) {
        cells_.assign(static_cast<size_t>(kZcamZblocks) * kZcamCells * kZcamRows * kZcamRowBytes, 0);
    }
    return cells_.data() + ((static_cast<size_t>(z) * kZcamCells + cell) * kZcamRows + row) * kZcamRowBytes;
}

uint8_t *Zcam::reg_row(uint32_t z, uint32_t reg)
{
    if (z >= kZcamZblocks || reg >= kZcamRegs) {
        return nullptr;
    }
    // The register rows are fixed arrays, zeroed by their initializer and never allocated.
    return regs_[z][reg].data();
}

EtcamSlice *Etcam::slice(uint32_t block, uint32_t row, uint32_t slice)
{
    if (block >= kEtcamBlocks || row >= kEtcamRows || slice >= kEtcamSlices) {
        return nullptr;
    }
    if (slices_.empty()) {
        // Allocated once on the first in-range call, indexed block, then row, then slice.
        slices_.resize(static_cast<size_t>(kEtcamBlocks) * kEtcamRows * kEtcamSlices);
    }
    return &slices_[(static_cast<size_t>(block) * kEtcamRows + row) * kEtcamSlices + slice];
}

} // namespace np_emu
