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
constexpr uint32_t kRegDtbEventFirst = 4140;    // cfg_finish_int_event0..3, write-1-to-clear
constexpr uint32_t kDtbEventRegs = 4;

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
    // id of the next grant set by a test (-1: lowest free); an id outside
    // the pool is granted apart so that its release is accepted
    int64_t next_grant = -1;
    std::map<uint32_t, Queue> stray_grants;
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

struct Adapter;

// Agent register space of one adapter: register images keyed by (storage
// id, element address), so the two views of one CAR entry (796/721,
// 797/722) share it.  A bus write, `regs[{reg_no, addr}] = image`, keeps the
// read-only bits of every view of the entry; put() is the test's backdoor
// and writes every bit.  Caller holds the bed mutex.
class RegSpace {
public:
    using Key = std::pair<uint32_t, uint32_t>;   // (reg_no, element address)

    class BusWrite {
    public:
        BusWrite &operator=(const std::vector<uint32_t> &img)
        {
            space_.bus_write(key_, img);
            return *this;
        }

    private:
        friend class RegSpace;
        BusWrite(RegSpace &space, const Key &key) : space_(space), key_(key) {}
        RegSpace &space_;
        Key key_;
    };

    BusWrite operator[](const Key &key) { return BusWrite(*this, key); }
    // the stored image, nullptr when the entry was never written
    const std::vector<uint32_t> *find(uint32_t reg_no, uint32_t addr) const;
    void put(uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img);
    // The bed and adapter whose hardware acts on bus writes (the PPU rows);
    // BedImpl::reg_image() attaches them before a REG message writes.
    void attach(BedImpl *bed, Adapter *owner) const
    {
        bed_ = bed;
        owner_ = owner;
    }

private:
    void bus_write(const Key &key, const std::vector<uint32_t> &img);
    std::map<Key, std::vector<uint32_t>> images_;
    mutable BedImpl *bed_ = nullptr;
    mutable Adapter *owner_ = nullptr;
};

// ETM credit-scheduler handshakes (np_emu_tm.cpp).  Counts are register
// reads through REG messages; -1 is forever.
struct EtmState {
    int cfg_busy = 0;             // CFG_STATE reads cfg_state 1 this many more times
    int del_busy = 0;             // FLOW_DEL_CMD reads flow_del_busy 1 this many more times
    int del_busy_after_cmd = 0;   // busy reads every executed delete command leaves
    int ins_drain = -1;           // INS reads left before every INS flag reads 0; -1 never
    std::vector<uint32_t> deletes;   // flow_alt_ind of every executed delete command
};

// Coherent DMA space and DTB engine of one adapter (np_emu_dma.cpp,
// np_emu_dtb.cpp), created on first use.
struct DmaSpace;
struct DtbEngine;
// Table memories of one adapter (np_emu_tables.cpp), created on first use.
// Rows in image order; each memory is allocated (zeroed) at its first use.
constexpr uint32_t kEramRowBytes = 16;
constexpr uint32_t kDdrRowBytes = 64;
constexpr uint32_t kZcamRowBytes = 64;
constexpr uint32_t kEtcamSliceBytes = 10;
struct TableMem {
    std::vector<uint8_t> eram;                               // kEramRows x 16
    std::map<uint64_t, std::array<uint8_t, kDdrRowBytes>> ddr;   // by 64-byte row of the byte address
    std::vector<uint8_t> zcell;                              // (z, cell, row) x 64
    std::array<std::array<std::array<uint8_t, kZcamRowBytes>, kZcamRegs>, kZcamZblocks> zregs{};
    std::vector<EtcamSlice> slices;                          // (block, row, slice)

    uint8_t *eram_row(uint32_t row);                         // nullptr out of range
    const uint8_t *eram_row_if(uint32_t row) const;          // nullptr also before the first write
    uint8_t ddr_byte(uint64_t addr) const;
    void ddr_write(uint64_t addr, const uint8_t *p, size_t len);
    void ddr_read(uint64_t addr, uint8_t *p, size_t len) const;
    uint8_t *zcell_row(uint32_t z, uint32_t cell, uint32_t row);
    uint8_t *zreg_row(uint32_t z, uint32_t reg);
    EtcamSlice *etcam(uint32_t block, uint32_t row, uint32_t slice);
};

// PPU and packet receiver (np_emu_ppu.cpp): the cluster SDT copies, the
// debug handshake and the effective input-port enables.
constexpr uint32_t kPpuClusters = 6;
constexpr uint32_t kPpuSdtEntries = 256;
constexpr uint32_t kPortEnWords = 4;   // ports 0..118, word k = ports 32k..32k+31
struct PpuState {
    std::array<std::array<uint64_t, kPpuSdtEntries>, kPpuClusters> sdt{};
    std::array<bool, kPpuClusters> high_fresh{};   // 575 / 576 written since the last commit
    std::array<bool, kPpuClusters> low_fresh{};
    bool debug_en = false;
    int vld_after = 0;      // reads of ppu_debug_vld showing 0 after debug_en_r goes 1; -1 never
    int vld_wait = 0;       // of those, still to come
    uint32_t port_mask = 0;                        // last cpu_port_en_mask write
    std::array<uint32_t, kPortEnWords> port_en{};
};

struct Adapter {
    uint16_t slot = 0;
    std::vector<FunctionState *> fns;   // by index within the slot
    std::array<std::array<uint32_t, kQueueRegs>, kDtbQueues> qregs{};
    RegSpace regs;   // agent register space (REG messages)
    Firmware fw;
    std::shared_ptr<DmaSpace> dma;
    std::shared_ptr<DtbEngine> dtb;
    std::shared_ptr<TableMem> tables;
    EtmState etm;
    mutable PpuState ppu;   // a bus read of ppu_debug_vld advances the handshake
    Adapter();
};

// ---- the test bed's register map (np_emu_regmap.cpp) -------------------------------
// A field of a mapped row that resets to something other than 0 or that the
// hardware owns.  Bits count from bit 0 of the last word of the image, the
// field is msb .. msb - len + 1.
struct FieldInfo {
    const char *name;
    uint16_t msb, len;
    uint32_t reset;
    bool ro;    // keeps its hardware value on bus writes
};

// One register (or memory) of the map: where element (m, n) sits, how wide it
// is and what it holds at power-up.  Element counts are at least 1: a single
// register is 1 x 1 with steps 0.
struct RowInfo {
    uint32_t reg_no;
    const char *name;
    int subtype;            // register type code a REG message must carry; -1: not checked
    uint32_t addr;          // element (0, 0)
    uint32_t width;         // bytes
    uint32_t m_size, m_step, n_size, n_step;
    bool read_only;         // every bit is the hardware's: bus writes are refused (status 3)
    uint32_t storage;       // reg_no whose entries the row shares: itself, or the row it is a view of
    std::vector<FieldInfo> fields;   // the fields with a reset value or read-only; all others reset to 0

    std::vector<uint32_t> reset_image() const;   // width / 4 words, word 0 most significant
    std::vector<uint32_t> ro_mask() const;       // bits of the row's own read-only fields
};
const std::vector<RowInfo> &reg_map();   // every mapped row, sorted by reg_no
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

    // agent register space (np_emu_regs.cpp): reg_image() is what a bus
    // access sees (a read of ppu_debug_vld counts), reg_peek() observes only
    std::vector<uint32_t> reg_image(const Adapter &a, uint32_t reg_no, uint32_t addr) const;
    std::vector<uint32_t> reg_peek(const Adapter &a, uint32_t reg_no, uint32_t addr) const;

    // PPU and packet receiver (np_emu_ppu.cpp): registers the hardware
    // drives (false for every other register), and what a bus write does
    bool ppu_reg_image(const Adapter &a, uint32_t reg_no, uint32_t addr, bool bus, std::vector<uint32_t> &img) const;
    void ppu_reg_written(Adapter &a, uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img);

    // coherent DMA (np_emu_dma.cpp).  The engine reaches host memory only
    // by bus address; outside a live region an access fails, is a violation
    // and counts a response error on its channel.
    DmaSpace &dma_space(Adapter &a);
    void *dma_alloc(vxp_pci_dev_t *dev, size_t size, uint64_t *bus);
    void dma_free(vxp_pci_dev_t *dev, size_t size, void *cpu, uint64_t bus);
    bool dma_read(Adapter &a, DtbChannel ch, uint64_t bus, void *out, size_t len);
    bool dma_write(Adapter &a, DtbChannel ch, uint64_t bus, const void *in, size_t len);
    // a big-endian word published with release order (completion words)
    bool dma_store_be32(Adapter &a, DtbChannel ch, uint64_t bus, uint32_t value);
    uint8_t *dma_host(const Adapter &a, uint64_t bus, size_t len) const;   // nullptr outside live memory
    void dma_teardown_check();   // live regions become violations

    // DTB engine (np_emu_dtb.cpp)
    DtbEngine &dtb_engine(Adapter &a);
    void dtb_addr_latched(Adapter &a, uint32_t q, uint32_t r);
    // a write of 819: false when the write was lost (fault), the register keeps its value
    bool dtb_kick(Adapter &a, FunctionState *fn, uint32_t q, uint32_t value, const char *path);
    uint32_t dtb_space_left(const Adapter &a, uint32_t q) const;
    void dtb_free_count_set(Adapter &a, uint32_t q, int value);
    void dtb_run(uint64_t now_us);
    // DTB configuration registers the engine drives; false for every other register
    bool dtb_cfg_image(const Adapter &a, uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img) const;
    void dtb_axi_note(Adapter &a, DtbChannel ch, uint64_t bus, uint32_t len, uint32_t q);
    void dtb_resp_err(Adapter &a, DtbChannel ch);

    // table memories (np_emu_tables.cpp) and the DTB commands executed on
    // them (np_emu_cmd.cpp).  A down block runs command by command and stops
    // at the first failing one; the status byte is 0xFF or a model code
    // (0x01 valid clear, 0x02 kind or mode, 0x03 address, 0x04 truncated,
    // 0x06 field combination).  A dump command yields its result rows and
    // destination; the caller writes them.
    TableMem &table_mem(Adapter &a);
    uint8_t dtb_down_exec(Adapter &a, const uint8_t *blk, uint32_t len, std::vector<std::string> &lines);
    uint8_t dtb_dump_exec(Adapter &a, const uint8_t *cmd, std::vector<uint8_t> &rows, uint64_t *dst,
                          std::string &what);

    // firmware (np_emu_firmware.cpp)
    int bar_msg_send(uint64_t bar_phys, crvx_pci_bar_msg *in, crvx_msg_recviver_mem *result);

    // ETM (np_emu_tm.cpp): SE ids of a scheduler type under the current
    // thresholds, the firmware's register effects, the handshake registers
    bool tm_se_range(const Adapter &a, uint32_t type, uint32_t *lo, uint32_t *hi, uint32_t *members) const;
    void tm_pp_shape_apply(Adapter &a, const PpShape &s);
    void tm_td_apply(Adapter &a, const TdSetting &s);
    void etm_reg_read(Adapter &a, uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img);
    void etm_reg_written(Adapter &a, FunctionState &fn, uint32_t reg_no, uint32_t addr,
                         const std::vector<uint32_t> &img);
};

std::string hex(uint64_t v);

// Policer firmware (np_emu_plcr.cpp): an accepted CAR rate writes the
// level's byte-mode profile register, a packet rate the packet view of
// level A's.  The caller has range-checked the record.
void plcr_car_rate_apply(Adapter &a, const CarRate &s);
void plcr_car_pkt_rate_apply(Adapter &a, const CarPktRate &s);

} // namespace np_emu
