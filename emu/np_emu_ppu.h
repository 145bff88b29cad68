// The PPU and the packet receiver behind the REG messages:
//  - each cluster's copy of the SDT table, written through its high and low
//    data registers (575, 576) and committed by the address register (577);
//  - the debug handshake: ppu_debug_vld (550) follows debug_en_r (546)
//    after a number of reads;
//  - the packet receiver's input-port enables (426..429), of which a write
//    changes only the bits named by the last cpu_port_en_mask (447) write.
// The registers keep their raw images in the register space as well.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "np_emu_log.h"
#include "np_emu_regs.h"

namespace np_emu {

constexpr uint32_t kPpuClusters = 6;
constexpr uint32_t kPpuSdtEntries = 256;
constexpr uint32_t kPortEnWords = 4;   // ports 0..118, word k = ports 32k..32k+31
constexpr uint32_t kPorts = 119;
constexpr uint32_t kPortEn3Field = 0x7FFFFFu;   // cfg_isch_port_en_3, bits 22..0

class Ppu : public BusWriteListener {
public:
    Ppu(Log &log, uint16_t slot, const RegisterSpace &regs) : log_(log), slot_(slot), regs_(regs) {}

    // the registers the PPU drives (ppu_debug_vld): what a read shows, false
    // for every other register; a read through the bus then counts
    bool image(uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img) const;
    void count_read(uint32_t reg_no, uint32_t addr);
    void bus_written(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img) override;

    uint64_t sdt(uint32_t cluster, uint32_t entry) const { return sdt_[cluster][entry]; }
    void set_debug_vld_after(int reads);
    bool debug_en() const { return debug_en_; }
    const std::array<uint32_t, kPortEnWords> &port_enables() const { return port_en_; }
    void set_port_enables(const std::vector<uint32_t> &words);

private:
    Log &log_;
    uint16_t slot_;
    const RegisterSpace &regs_;
    std::array<std::array<uint64_t, kPpuSdtEntries>, kPpuClusters> sdt_{};
    std::array<bool, kPpuClusters> high_fresh_{};   // 575 / 576 written since the last commit
    std::array<bool, kPpuClusters> low_fresh_{};
    bool debug_en_ = false;
    int vld_after_ = 0;      // reads of ppu_debug_vld showing 0 after debug_en_r goes 1; -1 never
    int vld_wait_ = 0;       // of those, still to come
    uint32_t port_mask_ = 0;                        // last cpu_port_en_mask write
    std::array<uint32_t, kPortEnWords> port_en_{};
};

} // namespace np_emu
