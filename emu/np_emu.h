// The emulated adapter: the test bed that stands in for the NP, its PCI
// functions, the management firmware and the sibling BAR-message transport.
//
// It is written from the hardware and firmware formats alone and shares no
// code with module/: every decoder here is its own.  A Bed installs itself as
// the platform backend for its lifetime; tests reach hardware state through
// the observation and fault API below (the "backend" side), the module only
// through the platform calls (the "bus" side).
//
// All Bed and PciFunction methods are thread-safe: one mutex per Bed covers
// every adapter, the firmware and the logs.  The DTB worker threads (see
// set_dtb_completion) take the same mutex for every completion.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "vexa_platform.h"

namespace np_emu {

// ---- event log and violations ----------------------------------------------
enum class EventKind { mmio_read, mmio_write, ioremap, iounmap, agent_msg, dma_alloc, dma_free, note, dtb_job, dma_access };

struct Event {
    EventKind kind;
    uint16_t slot;
    uint8_t fn;          // function index within the adapter
    uint64_t addr;       // BAR offset for MMIO, bus address for DMA
    uint32_t value;      // MMIO value
    std::string text;    // decoded description
};

// One agent message as the firmware received it.
struct AgentMessage {
    uint16_t slot;
    uint8_t fn;
    // the descriptor as handed to the transport
    uint64_t virt_addr;
    uint64_t bar_phys;    // physical address behind virt_addr
    uint16_t payload_len, emec, src, dst, src_pcieid, dst_pcieid;
    uint32_t event_id;
    uint16_t buffer_len;  // reply buffer length given
    bool reply_buffer_was_zero;
    std::vector<uint8_t> body;   // exact bytes of the message body
    std::vector<uint8_t> reply;  // exact bytes written into the reply buffer
    int transport_rc;            // what the transport returned
};

// ---- faults -------------------------------------------------------------------
// A rule applies to agent messages of the given type (-1: any) and oper
// (-1: any), skips `skip` matching messages, then fires `count` times
// (-1: forever).  `oper` is byte 3 of REG messages and byte 2 of DTB, TM,
// PLCR and THASH messages; the other types carry none, so a rule naming an
// oper never matches them.
struct AgentFault {
    int type = -1;
    int oper = -1;
    int reg_no = -1;              // REG messages only (-1: any)
    uint32_t skip = 0;
    int count = 1;
    enum class Effect {
        transport_error,          // transport returns `value` (e.g. 0xFFFFFF92); the firmware never sees the message
        bad_marker,               // reply byte 0 = `value` (not 0xFF)
        // The firmware refuses without acting: REG status word, DTB
        // msg_result, byte 0 (releases, shaping, TD, rates), THASH write
        // result, or the top byte of an id reply (TM word1, PLCR word0)
        // = `value`.  No state changes.  No effect on a THASH read.
        force_result,
        reply_len,                // reply payload length forced to `value` bytes (longer: zero-padded, cut at buffer_len)
    } effect = Effect::transport_error;
    uint32_t value = 0;
    int slot = -1;                // adapter (-1: any)
};

// ---- firmware records (what the firmware applied) ------------------------------------
struct FlowShape { uint32_t flow_id, cir, cbs, db_en, eir, ebs; };
struct TdSetting { uint32_t level, id, td_th; };
struct SeShape { uint32_t se_id, pir, pbs, db_en, cir, cbs; };
struct PpShape { uint32_t pp_port, cir, cbs, c_en; };
struct CarRate {
    uint32_t car_level, profile_id, pkt_sign, cd, cf, cm, cir, cbs, eir, ebs, random_disc_e, random_disc_c;
    uint32_t c_pri[8], e_green_pri[8], e_yellow_pri[8];
};
struct CarPktRate { uint32_t car_level, profile_id, pkt_sign, cir, cbs; uint32_t pri[8]; };

// An SE id block (or, for FLOW_SCHE, a block of flow ids) granted by the firmware.
struct SeGrant {
    uint32_t id;        // first SE id (or flow id)
    uint32_t count;     // member count (numq for flows)
    uint32_t level, type;
    uint32_t port, vport;
    uint8_t fn;
    bool flow;          // FLOW_SCHE: ids are flow ids 0..9215
};

struct ProfileGrant { uint32_t car_type, id, vport; uint8_t fn; };

// ---- PCI function -----------------------------------------------------------------
struct FunctionOptions {
    uint8_t epid = 0;
    uint8_t func_num = 0;
    uint16_t pcie_id = 0;         // 0: ((epid + 1) << 8) | func_num
    bool vendor_id_cap = true;    // the type-5 vendor capability carrying the id
    std::string name = {};        // "" : derived ("0000:<0x3b + slot>:<epid>.<func>")
};

// ---- coherent DMA and the DTB engine -------------------------------------------------
// A live coherent allocation, by bus address.
struct DmaRegion {
    uint64_t bus;
    uint64_t size;
    uint8_t fn;         // function index within the slot it was allocated on
    void *host;         // what the module was given as the virtual address
};

// DMA channels of the DTB engine, in the order of their AXI register families.
enum class DtbChannel : int { rd_table = 0, rd_pd = 1, wr_ctrl = 2, wr_ddr = 3, wr_fin = 4, any = -1 };

// When a kicked DTB job completes.  latency and late: `us` after the kick
// (late with us 0: just after the module's default time-out of that
// direction, so the completion lands on an element the module gave up).
struct DtbTiming {
    enum class Mode { immediate, latency, hold, never, late } mode = Mode::latency;
    uint64_t us = 3;
};

// One DTB job as the engine saw it (kept for the bed's lifetime).
struct DtbJob {
    uint32_t queue = 0;
    bool up = false;
    bool int_en = false;
    uint32_t units = 0;                      // kick length, 16-byte units
    uint64_t element = 0;                    // bus address from 817/818
    uint32_t ack_at_kick = 0;                // ack word 0 (big-endian decoded) at the kick
    std::vector<uint8_t> element_at_kick;    // header + payload bytes as they lay at the kick
    uint64_t kick_us = 0;                    // platform clock (vxp_user_clock_now_us)
    enum class State { pending, held, done, dropped, failed } state = State::pending;
    uint32_t completion = 0;                 // word written (host order); 0 when none
    uint64_t done_us = 0;
    std::vector<std::string> commands;       // decoded framing, one line per command
};

// ---- table memories -----------------------------------------------------------------
// Rows are raw bytes in image order: byte 0 is the row's most significant byte.
constexpr uint32_t kEramRows = 0x80000;     // 16-byte rows
constexpr uint32_t kZcamZblocks = 32;       // zblock z = zgroup * 8 + zblock in group
constexpr uint32_t kZcamCells = 4;          // zcells per zblock, 512 rows of 64 bytes
constexpr uint32_t kZcamRows = 512;
constexpr uint32_t kZcamRegs = 4;           // zregs per zblock, SRAM addresses 13..16
constexpr uint32_t kZcamRegFirst = 13;
constexpr uint32_t kEtcamBlocks = 8;
constexpr uint32_t kEtcamRows = 512;
constexpr uint32_t kEtcamSlices = 8;        // slice k: mask bit k, image bytes 10 * (7 - k) .. + 9

// One 128-bit statistics counter: packets (the row's high 64 bits), bytes.
struct Counter128 {
    uint64_t packets = 0;
    uint64_t bytes = 0;
    bool operator==(const Counter128 &) const = default;
};

struct EtcamSlice {
    std::array<uint8_t, 10> x{};
    std::array<uint8_t, 10> y{};
    bool valid = false;
    bool operator==(const EtcamSlice &) const = default;
};

// How the DTB engine of an adapter completes the jobs it was kicked for.
//
// virtual_clock (the default): a job falls due on the platform's virtual
// clock, which only the platform delays advance, and completes on the
// thread whose delay (or whose kick, for the immediate timing) reached its
// due time.  Deterministic: time-outs cost no wall time, and a test can
// count the microseconds a wait took.
//
// worker_thread: a background thread of the adapter completes each job on
// real time, when the DtbTiming of its kick has passed (immediate: at once;
// latency and late: `us` after the kick; hold: once dtb_release lets it go;
// never: not at all), so module callers meet completions arriving from
// another thread as they would from the NP.  For concurrency and stress
// tests:
//
//     bed.set_dtb_completion(0, np_emu::DtbCompletion::worker_thread);
//     bed.set_dtb_timing(0, {np_emu::DtbTiming::Mode::latency, 50});
//     ... several threads write and dump through one queue ...
//     bed.set_dtb_completion(0, np_emu::DtbCompletion::virtual_clock);
//
// While any adapter runs a worker the platform clock is real, so the
// module's waits take real time: give its time-outs room (the DTB down and
// dump time-outs count one-microsecond waits).  Adapters left on the
// virtual clock go on completing on the platform delays.  Switching the
// mode carries pending jobs over with the time they still have to wait.
// The Bed stops the worker threads first thing when it is destroyed; jobs
// still pending then stay pending.  Set the mode from one thread at a time.
enum class DtbCompletion { virtual_clock, worker_thread };

class Bed;
struct BedImpl;
class PciFunctionModel;

// Owned by the Bed; references stay valid for the Bed's lifetime.
class PciFunction {
public:
    vxp_pci_dev_t *dev() const;          // the handle the module is given
    uint16_t slot() const;
    uint8_t index() const;               // order of creation within the slot
    uint16_t pcie_id() const;            // id the module finds: last type-5 capability, 0 when none
    uint64_t bar_phys() const;
    uint64_t bar_len() const;
    // configuration space knobs
    void set_vendor_id_cap(bool present);
    void set_pcie_id(uint16_t id);                 // id carried by the type-5 capability
    void add_second_id_cap(uint16_t id);           // a later type-5 capability (last wins)
    void set_bar_zero();                           // start = end = 0
    void fail_next_ioremap();
    uint8_t cfg_byte(int where) const;
    bool mapped() const;                           // a live ioremap of BAR 0

    PciFunction(const PciFunction &) = delete;
    PciFunction &operator=(const PciFunction &) = delete;

private:
    friend struct BedImpl;
    PciFunction(BedImpl *bed, PciFunctionModel *st) : bed_(bed), st_(st) {}
    BedImpl *bed_;
    PciFunctionModel *st_;
};

// ---- the whole test bed ----------------------------------------------------------------
class Bed {
public:
    Bed();   // installs the platform backend; virtual clock on.  One Bed at a time.
    ~Bed();  // runs teardown_check(), prints what it found to stderr, uninstalls the backend, clock real again
    Bed(const Bed &) = delete;
    Bed &operator=(const Bed &) = delete;

    // topology
    PciFunction &add_function(uint16_t slot, const FunctionOptions &opt);
    PciFunction *function_of(vxp_pci_dev_t *dev);
    PciFunction *function(uint16_t slot, uint8_t index);   // nullptr when absent

    // NP register window (BAR offset 0x6000 + (NP address - 0x2000000)) and
    // agent register space, keyed by register number and element address.
    uint32_t np_bar_reg(uint16_t slot, uint32_t np_addr) const;      // DTB4K window register (other windows read 0)
    void set_np_bar_reg(uint16_t slot, uint32_t np_addr, uint32_t v); // backdoor: RO 820 included
    // a register image as the firmware holds it: width/4 words, word 0 most
    // significant; rows never written read their reset image, unknown rows
    // never written give an empty vector.  817..821 are the queue register file.
    std::vector<uint32_t> agent_reg(uint16_t slot, uint32_t reg_no, uint32_t addr) const;
    void set_agent_reg(uint16_t slot, uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &words);

    // firmware state
    struct QueueGrant { bool granted; std::string name; uint32_t vport; uint8_t fn; };
    QueueGrant dtb_queue(uint16_t slot, uint32_t queue) const;
    void exhaust_dtb_queues(uint16_t slot, bool exhausted);
    void set_dtb_grant_enables(uint16_t slot, bool enable);        // false: grant without queue_en (kicks ignored)
    // the next request is granted this id (if free); an id of 128 or more
    // is a faulty grant outside the pool, reported by dtb_queue() too
    void set_dtb_next_grant(uint16_t slot, uint32_t queue);
    std::vector<uint32_t> rss_key(uint16_t slot) const;             // ten words, rsk_319_288 first
    void set_rss_key(uint16_t slot, const std::vector<uint32_t> &words);
    std::vector<SeGrant> se_grants(uint16_t slot) const;
    void exhaust_se_ids(uint16_t slot, bool exhausted);
    void set_base_node(uint16_t slot, uint32_t port, uint32_t se_id); // default 0x4400 + port
    std::vector<ProfileGrant> profile_grants(uint16_t slot) const;
    void exhaust_profile_ids(uint16_t slot, bool exhausted);
    // settings the firmware accepted, in arrival order
    std::vector<FlowShape> flow_shapes(uint16_t slot) const;
    std::vector<TdSetting> td_settings(uint16_t slot) const;
    std::vector<SeShape> se_shapes(uint16_t slot) const;
    std::vector<PpShape> pp_shapes(uint16_t slot) const;
    std::vector<CarRate> car_rates(uint16_t slot) const;
    std::vector<CarPktRate> car_pkt_rates(uint16_t slot) const;

    // ETM credit scheduler (counts are register reads; -1: forever)
    void set_crdt_cfg_busy(uint16_t slot, int reads);           // CFG_STATE cfg_state 1 for the next reads
    void set_flow_del_busy(uint16_t slot, int reads);           // FLOW_DEL_CMD busy for the next reads
    void set_flow_del_busy_after_cmd(uint16_t slot, int reads); // busy reads each delete command leaves (default 0)
    void set_ins_drain_after(uint16_t slot, int reads);         // INS flags read 0 after that many INS reads (default never)
    std::vector<uint32_t> crdt_deletes(uint16_t slot) const;    // flow_alt_ind of every executed delete, in order

    // SMMU0 indirect eRAM access (counts are register reads; -1: forever)
    void set_smmu0_ready_after(uint16_t slot, int reads);   // WR_ARB_CPU_RDY reads 0 for the next reads (-1: stuck at 0)
    void set_smmu0_done_after(uint16_t slot, int reads);    // RD_DONE reads 0 this many times after each read (-1: never set)
    uint32_t smmu0_commands(uint16_t slot) const;           // indirect commands executed

    // PPU and packet receiver
    // entry addr of cluster's SDT copy: high word << 32 | low word (0 until written)
    uint64_t ppu_sdt(uint16_t slot, uint32_t cluster, uint32_t addr) const;
    // ppu_debug_vld reads 0 this many bus reads after debug_en_r goes 1
    // (default 0: at once; -1: never, the handshake fault)
    void set_ppu_debug_vld_after(uint16_t slot, int reads);
    bool ppu_debug_en(uint16_t slot) const;
    // effective input-port enables, four words: word k holds ports 32k..32k+31
    // (ports 96..118 in word 3 bits 22..0).  A port-enable write changes only
    // the bits of the last cpu_port_en_mask write.
    std::vector<uint32_t> port_enables(uint16_t slot) const;
    bool port_enabled(uint16_t slot, uint32_t port) const;
    void set_port_enables(uint16_t slot, const std::vector<uint32_t> &words);

    // observation
    std::vector<AgentMessage> agent_messages() const;
    void clear_agent_messages();
    std::vector<Event> events() const;
    void clear_events();
    // What the bed records besides violations: the event log, the decoded
    // command lines of every DTB job (DtbJob::commands) and the element
    // bytes at each kick (DtbJob::element_at_kick).  On by default; a
    // benchmark turns it off so that the adapter's bookkeeping does not
    // weigh on the driver's figures.  Every check that finds a violation
    // runs either way.
    void set_recording(bool on);
    bool recording() const;
    std::vector<std::string> violations() const;    // empty on a clean run
    void clear_violations();
    // Adds the teardown findings (live BAR mappings) to the violation list and
    // returns the whole list.  Call after the module has let go of the bed.
    std::vector<std::string> teardown_check();

    // faults
    void add_agent_fault(const AgentFault &f);
    void clear_faults();
    void set_mmio_read_override(bool on, uint32_t value = 0xDADEDADEu);   // every BAR read returns value (default: a timed-out read)
    void set_mmio_read_override_at(uint64_t bar_off, uint32_t value);     // the same for one BAR offset (any function)
    void clear_mmio_read_overrides();

    // coherent DMA space: bus addresses start high (bits above 36 set), one
    // unmapped guard page after each allocation
    std::vector<DmaRegion> dma_regions(uint16_t slot) const;      // live, by bus address
    void set_dma_next_bus(uint16_t slot, uint64_t bus);            // placement of the next allocation (page aligned)
    void fail_dma_alloc(uint16_t slot, uint32_t nth, uint64_t size = 0);   // the nth matching allocation from now fails (size 0: any)
    void fail_dma_access(uint16_t slot, DtbChannel ch, uint32_t count);    // the engine's next count DMA accesses fault
    std::vector<uint8_t> dma_peek(uint16_t slot, uint64_t bus, size_t len) const;   // empty outside live memory
    bool dma_poke(uint16_t slot, uint64_t bus, const std::vector<uint8_t> &bytes);

    // DTB engine: completion timing, per adapter, queue and direction (dir 0
    // down, 1 up, -1 both); jobs of one queue complete in kick order
    void set_dtb_timing(uint16_t slot, const DtbTiming &t);                     // adapter default
    void set_dtb_queue_timing(uint16_t slot, uint32_t queue, int dir, const DtbTiming &t);
    void push_dtb_timing(uint16_t slot, uint32_t queue, int dir, const DtbTiming &t);   // for one job, in turn
    void dtb_release(uint16_t slot, uint32_t queue, uint32_t n);                // the n oldest held jobs
    // who completes the adapter's jobs, and on which clock (DtbCompletion above)
    void set_dtb_completion(uint16_t slot, DtbCompletion mode);
    DtbCompletion dtb_completion(uint16_t slot) const;
    uint32_t dtb_pending(uint16_t slot, uint32_t queue) const;
    std::vector<DtbJob> dtb_jobs(uint16_t slot) const;
    void clear_dtb_jobs(uint16_t slot);                                         // forgets finished jobs only
    // DTB faults
    void force_dtb_status(uint16_t slot, uint32_t queue, int dir, uint8_t status, uint32_t count = 1);   // the next count completions carry status instead of success
    void drop_dtb_kicks(uint16_t slot, uint32_t queue, uint32_t count);         // the next count kick (819) writes are lost
    void force_dtb_free_count(uint16_t slot, uint32_t queue, int value);        // free count forced to value; -1: derived again
    // bytes the NP writes to the destination of the next dump command of the
    // queue, instead of the rows the command names
    void push_dtb_dump_data(uint16_t slot, uint32_t queue, const std::vector<uint8_t> &bytes);

    // table memories, raw: read, preload or corrupt.  Getters answer an
    // empty vector (a default slice) out of range; setters false.
    std::vector<uint8_t> eram_row(uint16_t slot, uint32_t row) const;                  // 16 bytes
    bool set_eram_row(uint16_t slot, uint32_t row, const std::vector<uint8_t> &bytes);
    std::vector<uint8_t> ddr_row(uint16_t slot, uint64_t row) const;                   // 64 bytes at byte row * 64
    bool set_ddr_row(uint16_t slot, uint64_t row, const std::vector<uint8_t> &bytes);
    std::vector<uint8_t> zcam_row(uint16_t slot, uint32_t zblock, uint32_t cell, uint32_t row) const;   // 64 bytes
    bool set_zcam_row(uint16_t slot, uint32_t zblock, uint32_t cell, uint32_t row, const std::vector<uint8_t> &bytes);
    std::vector<uint8_t> zreg(uint16_t slot, uint32_t zblock, uint32_t reg) const;     // 64 bytes, reg 0..3
    bool set_zreg(uint16_t slot, uint32_t zblock, uint32_t reg, const std::vector<uint8_t> &bytes);
    EtcamSlice etcam_slice(uint16_t slot, uint32_t block, uint32_t row, uint32_t slice) const;
    bool set_etcam_slice(uint16_t slot, uint32_t block, uint32_t row, uint32_t slice, const EtcamSlice &s);

    // statistics counters as the microcode keeps them in the counter area,
    // eRAM rows 0x68000..0x75FFF (np_emu_stat.h): 64-bit counter i in half
    // i % 2 of row i / 2 (even: the low half), 128-bit counter i in row i.
    // A preload is seen by the DTB dump of the row and, while the engine's
    // window is at its power-up place, by the indirect read and clear.
    // Setters answer false beyond the area, getters 0.
    bool set_counter64(uint16_t slot, uint32_t index, uint64_t value);
    uint64_t counter64(uint16_t slot, uint32_t index) const;
    bool set_counter128(uint16_t slot, uint32_t index, const Counter128 &c);
    Counter128 counter128(uint16_t slot, uint32_t index) const;
    // the statistics engine's window of PPU counters (registers 800, 801):
    // first row and depth in 128-bit rows (power-up 0x68000, 0xE000)
    void set_stat_ppu_window(uint16_t slot, uint32_t base_row, uint32_t depth);

private:
    std::unique_ptr<BedImpl> impl_;
};

} // namespace np_emu
