// Internal state of the emulated adapter, shared by the emu/ sources only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "np_emu.h"

namespace np_emu {

// ---- constants of the hardware and firmware formats ---------------------------
constexpr uint64_t kBarPhysBase = 0xF0000000ull;
constexpr uint64_t kBarPhysStride = 0x100000ull;
constexpr uint64_t kBarLen = 0x10000ull;
constexpr uint64_t kMsgWindowOff = 0x2000;      // sibling transport's window
constexpr uint64_t kMsgWindowEnd = 0x3000;
constexpr uint64_t kRegWindowOff = 0x6000;      // NP address 0x2000000
constexpr uint32_t kNpWindowBase = 0x2000000u;
constexpr uint32_t kNpWindowCount = 10;         // ten 4 KiB windows
constexpr uint32_t kDtbQueues = 128;
constexpr uint32_t kQueueStride = 0x20;
constexpr uint32_t kMaxRegNo = 4439;

// per-queue register file, index by (reg_no - 817)
enum QueueReg : uint32_t { kAddrH = 0, kAddrL = 1, kLen = 2, kSpaceLeft = 3, kEpidFunc = 4, kQueueRegs = 5 };
constexpr uint32_t kRegQueueFirst = 817;
constexpr uint32_t kSpaceLeftReset = 32;
constexpr uint32_t kQueueEnBit = 1u << 30;

constexpr uint8_t kCfgCapPtr = 0x34;
constexpr uint8_t kCapIdVendor = 0x09;
constexpr uint8_t kCapIdOther = 0x11;          // MSI-X: present, unrelated
constexpr uint8_t kVendorCapTypeId = 5;        // carries the PCIe id at +6

// agent message types
enum MsgType : uint8_t {
    kMsgReg = 0, kMsgDtb = 1, kMsgTm = 2, kMsgPlcr = 3,
    kMsgTlb = 4, kMsgFlr = 5, kMsgReset = 6, kMsgPxe = 7,
    kMsgTmFlowShape = 8, kMsgTmTd = 9, kMsgTmSeShape = 10, kMsgTmPpShape = 11,
    kMsgPlcrCarRate = 12, kMsgPlcrCarPktRate = 13, kMsgPpuThashRsk = 14, kMsgMax = 15,
};

// ---- per-object state -----------------------------------------------------------
struct FunctionState {
    uint16_t slot = 0;
    uint8_t index = 0;          // within the slot
    uint32_t global_index = 0;  // within the bed: BAR placement
    uint8_t epid = 0, func_num = 0;
    uint16_t pcie_id = 0;
    bool vendor_id_cap = true;
    std::vector<uint16_t> extra_ids;   // later type-5 capabilities
    bool bar_zero = false;
    bool fail_next_ioremap = false;
    uint32_t live_maps = 0;
    std::string name;
    std::array<uint8_t, 256> cfg{};
    std::unique_ptr<PciFunction> handle;

    uint64_t bar_start() const { return bar_zero ? 0 : kBarPhysBase + global_index * kBarPhysStride; }
    uint64_t bar_end() const { return bar_zero ? 0 : bar_start() + kBarLen - 1; }
    uint16_t effective_id() const;     // what the capability walk finds
    void rebuild_cfg();
};

struct Firmware {
    // DTB queue pool
    struct Queue { bool granted = false; std::array<uint8_t, 32> name{}; uint32_t vport = 0; uint8_t fn = 0; };
    std::array<Queue, kDtbQueues> queues{};
    bool queues_exhausted = false;
    bool grant_enables = true;
    // TM
    std::map<uint32_t, SeGrant> se_blocks;     // by first SE id
    std::map<uint32_t, SeGrant> flow_blocks;   // by first flow id
    bool se_exhausted = false;
    std::map<uint32_t, uint32_t> base_nodes;   // port -> SE id (overrides)
    // PLCR
    std::map<std::pair<uint32_t, uint32_t>, ProfileGrant> profiles;   // (car_type, id)
    bool profiles_exhausted = false;
    // settings
    std::vector<FlowShape> flow_shapes;
    std::vector<TdSetting> td;
    std::vector<SeShape> se_shapes;
    std::vector<PpShape> pp_shapes;
    std::vector<CarRate> car_rates;
    std::vector<CarPktRate> car_pkt_rates;
    std::array<uint32_t, 10> rss_key{};
};

struct Adapter {
    uint16_t slot = 0;
    std::vector<FunctionState *> fns;   // by index within the slot
    std::array<std::array<uint32_t, kQueueRegs>, kDtbQueues> qregs{};
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> regs;   // (reg_no, addr) -> image
    Firmware fw;
    Adapter();
};

// Geometry and reset value of a catalogue row the model can place.
struct RowInfo {
    uint32_t reg_no;
    int subtype;            // -1: not checked
    uint32_t addr;
    uint32_t width;         // bytes
    uint32_t m_size, m_step, n_size, n_step;
    bool read_only;
    uint32_t reset;         // reset value of the last (least significant) word
};
const RowInfo *row_info(uint32_t reg_no);
// element index of addr in the row, false when no element sits there
bool row_element(const RowInfo &r, uint32_t addr);

struct FaultRule {
    AgentFault f;
    uint32_t seen = 0;
    uint32_t fired = 0;
};

struct BedImpl {
    mutable std::mutex mu;   // guards everything below
    std::map<uint16_t, std::unique_ptr<Adapter>> adapters;
    std::vector<std::unique_ptr<FunctionState>> fns;   // by global index
    std::vector<Event> events;
    std::vector<std::string> violations;
    std::vector<AgentMessage> messages;
    std::vector<FaultRule> faults;
    bool read_override_all = false;
    uint32_t read_override_value = 0xDADEDADEu;
    std::map<uint64_t, uint32_t> read_override_at;
    vxp_backend_t backend{};

    // all below: caller holds mu
    Adapter &adapter(uint16_t slot);
    const Adapter *find_adapter(uint16_t slot) const;
    FunctionState *fn_of_dev(vxp_pci_dev_t *dev) const;
    FunctionState *fn_of_phys(uint64_t phys) const;     // BAR range containing phys
    void violation(const std::string &text);
    void event(EventKind k, uint16_t slot, uint8_t fn, uint64_t addr, uint32_t value, std::string text);
    PciFunction *make_handle(FunctionState *st);

    // MMIO (np_emu_regs.cpp)
    uint32_t mmio_read(uint64_t phys);
    void mmio_write(uint64_t phys, uint32_t value);
    uint32_t queue_reg_read(Adapter &a, uint32_t q, uint32_t r);
    // returns false when the register ignores writes
    bool queue_reg_write(Adapter &a, FunctionState *fn, uint32_t q, uint32_t r, uint32_t value, const char *path);

    // agent register space (np_emu_regs.cpp)
    std::vector<uint32_t> reg_image(const Adapter &a, uint32_t reg_no, uint32_t addr) const;

    // firmware (np_emu_firmware.cpp)
    int bar_msg_send(uint64_t bar_phys, crvx_pci_bar_msg *in, crvx_msg_recviver_mem *result);
};

std::string hex(uint64_t v);

} // namespace np_emu
