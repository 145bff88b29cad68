// One PCI function of an adapter: its configuration space with the vendor
// capabilities that carry the PCIe id, and BAR 0 with its mappings.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "np_emu.h"
#include "np_emu_log.h"

namespace np_emu {

constexpr uint64_t kBarPhysBase = 0xF0000000ull;
constexpr uint64_t kBarPhysStride = 0x100000ull;
constexpr uint64_t kBarLen = 0x10000ull;
// BAR 0 layout
constexpr uint64_t kMsgWindowOff = 0x2000;      // sibling transport's window
constexpr uint64_t kMsgWindowEnd = 0x3000;
constexpr uint64_t kRegWindowOff = 0x6000;      // NP address 0x2000000: the DTB4K window
constexpr uint32_t kNpWindowCount = 10;         // ten 4 KiB windows

class PciFunctionModel {
public:
    // global_index places BAR 0: one stride per function of the bed
    PciFunctionModel(Log &log, uint16_t slot, uint8_t index, uint32_t global_index, const FunctionOptions &opt);
    PciFunctionModel(const PciFunctionModel &) = delete;
    PciFunctionModel &operator=(const PciFunctionModel &) = delete;

    uint16_t slot() const { return slot_; }
    uint8_t index() const { return index_; }            // within the slot
    uint8_t epid() const { return epid_; }
    uint8_t func_num() const { return func_num_; }
    const std::string &name() const { return name_; }
    uint16_t effective_id() const;                      // what the capability walk finds

    uint64_t bar_start() const { return bar_zero_ ? 0 : kBarPhysBase + global_index_ * kBarPhysStride; }
    uint64_t bar_end() const { return bar_zero_ ? 0 : bar_start() + kBarLen - 1; }
    uint64_t bar_len() const { return bar_zero_ ? 0 : kBarLen; }
    bool owns(uint64_t phys) const { return !bar_zero_ && phys >= bar_start() && phys <= bar_end(); }

    // bus side: a configuration read (-1 and a violation for a bad access),
    // and BAR 0 mapped (0) or refused (-1) and unmapped (false: not mapped)
    int cfg_read(int where, int size, uint32_t *val);
    int map(uint64_t phys, uint64_t size);
    bool unmap(uint64_t phys, uint64_t size);
    uint32_t live_maps() const { return live_maps_; }

    // test knobs
    void set_vendor_id_cap(bool present);
    void set_pcie_id(uint16_t id);
    void add_second_id_cap(uint16_t id);
    void set_bar_zero();
    void fail_next_ioremap() { fail_next_ioremap_ = true; }
    uint8_t cfg_byte(int where) const;

    // the handle the module and the tests hold (its address is the device)
    std::unique_ptr<PciFunction> handle;

private:
    void rebuild_cfg();

    Log &log_;
    uint16_t slot_;
    uint8_t index_;
    uint32_t global_index_;
    uint8_t epid_, func_num_;
    uint16_t pcie_id_;
    bool vendor_id_cap_;
    std::vector<uint16_t> extra_ids_;   // later type-5 capabilities
    bool bar_zero_ = false;
    bool fail_next_ioremap_ = false;
    uint32_t live_maps_ = 0;
    std::string name_;
    std::array<uint8_t, 256> cfg_{};
};

} // namespace np_emu
