// The traffic manager behind the REG messages and the TM firmware: the
// credit scheduler's handshake registers (CFG_STATE, the link delete
// command and its busy bit, the in-scheduler flags), what a delete command
// does to the credit tables, and the ETM registers the firmware writes when
// it applies port shaping and tail-drop thresholds.
//
// Register numbers and addresses are this test bed's map (np_emu_regmap.cpp).
#include <algorithm>

#include "np_emu_internal.h"

namespace np_emu {

namespace {

// ETM rows of the map
constexpr uint32_t kRegBlkSize = 1;
constexpr uint32_t kRegCreditValue = 5;
constexpr uint32_t kRegByteMode = 6;
constexpr uint32_t kRegSysTdTh = 7;
constexpr uint32_t kRegPpTdTh = 8;
constexpr uint32_t kRegFlowTdTh = 9;
constexpr uint32_t kRegCfgState = 11;
constexpr uint32_t kRegThSp = 12;
constexpr uint32_t kRegThWfqFq = 13;
constexpr uint32_t kRegThWfq2Fq2 = 14;
constexpr uint32_t kRegThWfq4Fq4 = 15;
constexpr uint32_t kRegFlowDelCmd = 16;
constexpr uint32_t kRegPpWeight = 17;
constexpr uint32_t kRegPpCfg = 18;
constexpr uint32_t kRegPpWeightRam = 19;
constexpr uint32_t kRegPpCbsShapeEnRam = 20;
constexpr uint32_t kRegSeParaTbl = 21;
constexpr uint32_t kRegFlowqueParaTbl = 22;
constexpr uint32_t kRegSeInsTbl = 23;
constexpr uint32_t kRegFlowqueInsTbl = 24;

constexpr uint32_t kFlowLinks = 18432;     // C links 0..9215, E links 9216..18431
constexpr uint32_t kSeIds = 25600;
constexpr uint32_t kSeDelBase = 18432;     // delete-command id of SE 0
constexpr uint32_t kLinkNone = 0x7FFF;     // reset link of every credit-table entry
constexpr uint32_t kTd29 = 0x1FFFFFFFu;
constexpr uint32_t kWeightRam26 = 0x3FFFFFFu;
constexpr uint32_t kCbs17 = 0x1FFFFu;

// flow_del_cmd fields
constexpr uint32_t kDelBusyBit = 19;
constexpr uint32_t kDelCmdBit = 18;

uint32_t get_field(const std::vector<uint32_t> &img, uint32_t msb, uint32_t len)
{
    uint32_t v = 0;
    uint32_t nbits = static_cast<uint32_t>(img.size()) * 32;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        if (bit < nbits && ((img[img.size() - 1 - bit / 32] >> (bit % 32)) & 1) != 0) {
            v |= 1u << i;
        }
    }
    return v;
}

void set_field(std::vector<uint32_t> &img, uint32_t msb, uint32_t len, uint32_t value)
{
    uint32_t nbits = static_cast<uint32_t>(img.size()) * 32;
    for (uint32_t i = 0; i < len; i++) {
        uint32_t bit = msb + 1 - len + i;
        if (bit >= nbits) {
            continue;
        }
        uint32_t &w = img[img.size() - 1 - bit / 32];
        uint32_t m = 1u << (bit % 32);
        w = ((value >> i) & 1) != 0 ? (w | m) : (w & ~m);
    }
}

// NP address of element n of a mapped row
uint32_t elem(uint32_t reg_no, uint32_t n)
{
    const RowInfo *r = row_info(reg_no);
    return r->addr + n * r->n_step;
}

uint32_t width_words(uint32_t reg_no)
{
    return row_info(reg_no)->width / 4;
}

// power-up split of the SE ids reads 8 ids per threshold unit
constexpr uint32_t kThUnit = 8;
constexpr uint32_t kSpBase = 0x4000;
constexpr uint32_t kMembers[9] = {1, 2, 4, 8, 1, 1, 2, 4, 8};   // by scheduler type FQ..WFQ8

} // namespace

// ---- register values ------------------------------------------------------------------

namespace {
std::vector<uint32_t> current(const BedImpl &bed, const Adapter &a, uint32_t reg_no, uint32_t addr)
{
    std::vector<uint32_t> img = bed.reg_image(a, reg_no, addr);
    img.resize(width_words(reg_no), 0);
    return img;
}

uint32_t current_field(const BedImpl &bed, const Adapter &a, uint32_t reg_no, uint32_t n, uint32_t msb, uint32_t len)
{
    return get_field(current(bed, a, reg_no, elem(reg_no, n)), msb, len);
}
} // namespace

// ---- SE id pools follow the thresholds ------------------------------------------------

// The ids of scheduler type `type` (FQ 0 .. WFQ8 8) as the credit scheduler
// classifies them with the current thresholds: an SE is of the first type
// whose upper bound lies above its id.
bool BedImpl::tm_se_range(const Adapter &a, uint32_t type, uint32_t *lo, uint32_t *hi, uint32_t *members) const
{
    if (type >= 9) {
        return false;
    }
    auto th = [&](uint32_t reg_no, uint32_t msb, uint32_t len) {
        return current_field(*this, a, reg_no, 0, msb, len) * kThUnit;
    };
    // upper bounds (exclusive) in classification order FQ, FQ2, FQ4, FQ8, SP, WFQ, WFQ2, WFQ4, WFQ8
    const uint32_t bound[9] = {
        th(kRegThWfqFq, 31, 16),
        th(kRegThWfq2Fq2, 31, 16),
        th(kRegThWfq4Fq4, 31, 16),
        kSpBase,
        th(kRegThSp, 14, 15) + kSpBase,
        th(kRegThWfqFq, 15, 16) + kSpBase,
        th(kRegThWfq2Fq2, 15, 16) + kSpBase,
        th(kRegThWfq4Fq4, 15, 16) + kSpBase,
        kSeIds,
    };
    uint32_t start = 0;
    for (uint32_t k = 0; k < type; k++) {
        start = std::max(start, bound[k]);
    }
    uint32_t m = kMembers[type];
    start = (start + m - 1) / m * m;
    uint32_t end = std::min(bound[type], kSeIds);
    if (start + m > end) {
        return false;
    }
    *lo = start;
    *hi = end - 1;
    *members = m;
    return true;
}

// ---- firmware effects -------------------------------------------------------------------

void BedImpl::tm_pp_shape_apply(Adapter &a, const PpShape &s)
{
    uint32_t credit = current_field(*this, a, kRegCreditValue, 0, 13, 14);
    uint64_t w = static_cast<uint64_t>(s.cir) * 125 / 745;
    uint64_t cbs = credit != 0 ? (static_cast<uint64_t>(s.cbs) << 10) / credit : 0;
    std::vector<uint32_t> img(1, 0);
    set_field(img, 25, 26, static_cast<uint32_t>(std::min<uint64_t>(w, kWeightRam26)));
    a.regs.put(kRegPpWeightRam, elem(kRegPpWeightRam, s.pp_port), img);
    img.assign(1, 0);
    set_field(img, 17, 17, static_cast<uint32_t>(std::min<uint64_t>(cbs, kCbs17)));
    set_field(img, 0, 1, s.c_en);
    a.regs.put(kRegPpCbsShapeEnRam, elem(kRegPpCbsShapeEnRam, s.pp_port), img);
    event(EventKind::note, a.slot, 0, s.pp_port, s.cir,
          "firmware PP_SHAPE pp " + std::to_string(s.pp_port) + ": weight_ram " + hex(w) + " cbs " + hex(cbs) +
              " c_en " + std::to_string(s.c_en));
}

void BedImpl::tm_td_apply(Adapter &a, const TdSetting &s)
{
    bool bytes = current_field(*this, a, kRegByteMode, 0, 0, 1) == 1;
    uint32_t code = current_field(*this, a, kRegBlkSize, 0, 1, 2);
    uint64_t blk = code == 2 ? 512 : code == 3 ? 1024 : 256;
    uint64_t v = static_cast<uint64_t>(s.td_th) << 10;
    if (!bytes) {
        v /= blk;
    }
    std::vector<uint32_t> img(1, 0);
    set_field(img, 28, 29, static_cast<uint32_t>(std::min<uint64_t>(v, kTd29)));
    switch (s.level) {
    case 0:
        a.regs.put(kRegFlowTdTh, elem(kRegFlowTdTh, s.id), img);
        break;
    case 1:
        a.regs.put(kRegPpTdTh, elem(kRegPpTdTh, s.id), img);
        break;
    default:
        a.regs.put(kRegSysTdTh, elem(kRegSysTdTh, 0), img);
        break;
    }
    event(EventKind::note, a.slot, 0, s.id, s.td_th,
          "firmware TD level " + std::to_string(s.level) + " id " + std::to_string(s.id) + ": raw " + hex(img[0]) +
              (bytes ? " (bytes)" : " (blocks of " + std::to_string(blk) + ")"));
}

// ---- handshake registers ------------------------------------------------------------------

void BedImpl::etm_reg_read(Adapter &a, uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img)
{
    (void)addr;
    EtmState &e = a.etm;
    switch (reg_no) {
    case kRegCfgState:
        if (e.cfg_busy != 0) {
            set_field(img, 0, 1, 1);
            if (e.cfg_busy > 0) {
                e.cfg_busy--;
            }
        }
        break;
    case kRegFlowDelCmd:
        set_field(img, kDelBusyBit, 1, e.del_busy != 0 ? 1 : 0);
        if (e.del_busy > 0) {
            e.del_busy--;
        }
        break;
    case kRegSeInsTbl:
    case kRegFlowqueInsTbl:
        if (e.ins_drain == 0) {
            std::fill(img.begin(), img.end(), 0);
        } else if (e.ins_drain > 0) {
            e.ins_drain--;
        }
        break;
    default:
        break;
    }
}

void BedImpl::etm_reg_written(Adapter &a, FunctionState &fn, uint32_t reg_no, uint32_t addr,
                              const std::vector<uint32_t> &img)
{
    EtmState &e = a.etm;
    switch (reg_no) {
    case kRegPpWeight:
    case kRegPpCfg:
        if (e.cfg_busy != 0) {
            violation("ETM " + std::string(reg_no == kRegPpWeight ? "pp_weight" : "pp_cfg") + " " + hex(addr) +
                      " written while a credit-table write is in progress");
        }
        break;
    case kRegFlowDelCmd: {
        // flow_del_busy is the hardware's: the stored command never holds it
        std::vector<uint32_t> stored = img;
        set_field(stored, kDelBusyBit, 1, 0);
        a.regs.put(reg_no, addr, stored);
        if (get_field(img, kDelCmdBit, 1) != 1) {
            break;
        }
        uint32_t id = get_field(img, 15, 16);
        if (e.del_busy != 0) {
            violation("ETM delete command " + hex(id) + " written while the previous one is busy");
        }
        e.deletes.push_back(id);
        if (id < kFlowLinks) {
            std::vector<uint32_t> link(width_words(kRegFlowqueParaTbl), 0);
            set_field(link, 30, 15, kLinkNone);
            a.regs.put(kRegFlowqueParaTbl, elem(kRegFlowqueParaTbl, id), link);
            a.regs.put(kRegFlowqueInsTbl, elem(kRegFlowqueInsTbl, id),
                       std::vector<uint32_t>(width_words(kRegFlowqueInsTbl), 0));
        } else if (id - kSeDelBase < kSeIds) {
            uint32_t se = id - kSeDelBase;
            std::vector<uint32_t> link(width_words(kRegSeParaTbl), 0);
            set_field(link, 30, 15, kLinkNone);
            a.regs.put(kRegSeParaTbl, elem(kRegSeParaTbl, se), link);
            a.regs.put(kRegSeInsTbl, elem(kRegSeInsTbl, se), std::vector<uint32_t>(width_words(kRegSeInsTbl), 0));
        } else {
            violation("ETM delete command for id " + hex(id) + ", beyond every credit table");
        }
        if (e.del_busy >= 0) {
            e.del_busy = e.del_busy_after_cmd;
        }
        event(EventKind::note, a.slot, fn.index, id, id,
              "ETM delete " + std::string(id < kFlowLinks ? "flow link " + std::to_string(id)
                                                          : "SE " + std::to_string(id - kSeDelBase)));
        break;
    }
    default:
        break;
    }
}

// ---- Bed knobs ---------------------------------------------------------------------------

void Bed::set_crdt_cfg_busy(uint16_t slot, int reads)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).etm.cfg_busy = reads;
}

void Bed::set_flow_del_busy(uint16_t slot, int reads)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).etm.del_busy = reads;
}

void Bed::set_flow_del_busy_after_cmd(uint16_t slot, int reads)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).etm.del_busy_after_cmd = reads;
}

void Bed::set_ins_drain_after(uint16_t slot, int reads)
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    impl_->adapter(slot).etm.ins_drain = reads;
}

std::vector<uint32_t> Bed::crdt_deletes(uint16_t slot) const
{
    std::lock_guard<std::mutex> lk(impl_->mu);
    const Adapter *a = impl_->find_adapter(slot);
    return a == nullptr ? std::vector<uint32_t>{} : a->etm.deletes;
}

} // namespace np_emu
