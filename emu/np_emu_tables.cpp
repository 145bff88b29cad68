// Table memories of the NP: eRAM (SMMU0), DDR (SMMU1), ZCAM and eTCAM.
//
// Every row is kept as raw bytes in image order (byte 0 is the row's most
// significant byte), exactly as the DTB commands carry them.  Memories are
// zero at adapter creation and allocated on first use; DDR is sparse.
#include <cstring>

#include "np_emu_internal.h"

namespace np_emu {

uint8_t *TableMem::eram_row(uint32_t row)
{
    if (row >= kEramRows) {
        return nullptr;
    }
    if (eram.empty()) {
        eram.assign(static_cast<size_t>(kEramRows) * kEramRowBytes, 0);
    }
    return eram.data() + static_cast<size_t>(row) * kEramRowBytes;
}

const uint8_t *TableMem::eram_row_if(uint32_t row) const
{
    if (row >= kEramRows || eram.empty()) {
        return nullptr;
    }
    return eram.data() + static_cast<size_t>(row) * kEramRowBytes;
}

uint8_t TableMem::ddr_byte(uint64_t addr) const
{
    auto it = ddr.find(addr / kDdrRowBytes);
    return it == ddr.end() ? 0 : it->second[addr % kDdrRowBytes];
}

void TableMem::ddr_write(uint64_t addr, const uint8_t *p, size_t len)
{
    for (size_t i = 0; i < len; i++) {
        uint64_t at = addr + i;
        ddr[at / kDdrRowBytes][at % kDdrRowBytes] = p[i];
    }
}

void TableMem::ddr_read(uint64_t addr, uint8_t *p, size_t len) const
{
    for (size_t i = 0; i < len; i++) {
        p[i] = ddr_byte(addr + i);
    }
}

uint8_t *TableMem::zcell_row(uint32_t z, uint32_t cell, uint32_t row)
{
    if (z >= kZcamZblocks || cell >= kZcamCells || row >= kZcamRows) {
        return nullptr;
    }
    if (zcell.empty()) {
        zcell.assign(static_cast<size_t>(kZcamZblocks) * kZcamCells * kZcamRows * kZcamRowBytes, 0);
    }
    return zcell.data() + ((static_cast<size_t>(z) * kZcamCells + cell) * kZcamRows + row) * kZcamRowBytes;
}

uint8_t *TableMem::zreg_row(uint32_t z, uint32_t reg)
{
    if (z >= kZcamZblocks || reg >= kZcamRegs) {
        return nullptr;
    }
    return zregs[z][reg].data();
}

EtcamSlice *TableMem::etcam(uint32_t block, uint32_t row, uint32_t slice)
{
    if (block >= kEtcamBlocks || row >= kEtcamRows || slice >= kEtcamSlices) {
        return nullptr;
    }
    if (slices.empty()) {
        slices.resize(static_cast<size_t>(kEtcamBlocks) * kEtcamRows * kEtcamSlices);
    }
    return &slices[(static_cast<size_t>(block) * kEtcamRows + row) * kEtcamSlices + slice];
}

TableMem &BedImpl::table_mem(Adapter &a)
{
    if (!a.tables) {
        a.tables = std::make_shared<TableMem>();
    }
    return *a.tables;
}

// ---- Bed accessors ---------------------------------------------------------------------------

namespace {

// The adapter's memories under the bed mutex.
template <typename F>
auto with_tables(BedImpl &b, uint16_t slot, F f)
{
    std::lock_guard<std::mutex> lk(b.mu);
    return f(b.table_mem(b.adapter(slot)));
}

std::vector<uint8_t> bytes_of(const uint8_t *p, size_t n)
{
    return p == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(p, p + n);
}

} // namespace

std::vector<uint8_t> Bed::eram_row(uint16_t slot, uint32_t row) const
{
    return with_tables(*impl_, slot, [&](TableMem &t) {
        if (row >= kEramRows) {
            return std::vector<uint8_t>{};
        }
        const uint8_t *p = t.eram_row_if(row);
        return p == nullptr ? std::vector<uint8_t>(kEramRowBytes, 0) : bytes_of(p, kEramRowBytes);
    });
}

bool Bed::set_eram_row(uint16_t slot, uint32_t row, const std::vector<uint8_t> &bytes)
{
    return with_tables(*impl_, slot, [&](TableMem &t) {
        uint8_t *p = t.eram_row(row);
        if (p == nullptr || bytes.size() != kEramRowBytes) {
            return false;
        }
        std::memcpy(p, bytes.data(), kEramRowBytes);
        return true;
    });
}

std::vector<uint8_t> Bed::ddr_row(uint16_t slot, uint64_t row) const
{
    return with_tables(*impl_, slot, [&](TableMem &t) {
        std::vector<uint8_t> out(kDdrRowBytes);
        t.ddr_read(row * kDdrRowBytes, out.data(), out.size());
        return out;
    });
}

bool Bed::set_ddr_row(uint16_t slot, uint64_t row, const std::vector<uint8_t> &bytes)
{
    return with_tables(*impl_, slot, [&](TableMem &t) {
        if (bytes.size() != kDdrRowBytes) {
            return false;
        }
        t.ddr_write(row * kDdrRowBytes, bytes.data(), bytes.size());
        return true;
    });
}

std::vector<uint8_t> Bed::zcam_row(uint16_t slot, uint32_t zblock, uint32_t cell, uint32_t row) const
{
    return with_tables(*impl_, slot,
                       [&](TableMem &t) { return bytes_of(t.zcell_row(zblock, cell, row), kZcamRowBytes); });
}

bool Bed::set_zcam_row(uint16_t slot, uint32_t zblock, uint32_t cell, uint32_t row, const std::vector<uint8_t> &bytes)
{
    return with_tables(*impl_, slot, [&](TableMem &t) {
        uint8_t *p = t.zcell_row(zblock, cell, row);
        if (p == nullptr || bytes.size() != kZcamRowBytes) {
            return false;
        }
        std::memcpy(p, bytes.data(), kZcamRowBytes);
        return true;
    });
}

std::vector<uint8_t> Bed::zreg(uint16_t slot, uint32_t zblock, uint32_t reg) const
{
    return with_tables(*impl_, slot, [&](TableMem &t) { return bytes_of(t.zreg_row(zblock, reg), kZcamRowBytes); });
}

bool Bed::set_zreg(uint16_t slot, uint32_t zblock, uint32_t reg, const std::vector<uint8_t> &bytes)
{
    return with_tables(*impl_, slot, [&](TableMem &t) {
        uint8_t *p = t.zreg_row(zblock, reg);
        if (p == nullptr || bytes.size() != kZcamRowBytes) {
            return false;
        }
        std::memcpy(p, bytes.data(), kZcamRowBytes);
        return true;
    });
}

EtcamSlice Bed::etcam_slice(uint16_t slot, uint32_t block, uint32_t row, uint32_t slice) const
{
    return with_tables(*impl_, slot, [&](TableMem &t) {
        const EtcamSlice *s = t.etcam(block, row, slice);
        return s == nullptr ? EtcamSlice{} : *s;
    });
}

bool Bed::set_etcam_slice(uint16_t slot, uint32_t block, uint32_t row, uint32_t slice, const EtcamSlice &s)
{
    return with_tables(*impl_, slot, [&](TableMem &t) {
        EtcamSlice *p = t.etcam(block, row, slice);
        if (p == nullptr) {
            return false;
        }
        *p = s;
        return true;
    });
}

} // namespace np_emu
