// The traffic manager behind the REG messages and the TM firmware: the
// credit scheduler's handshake registers (CFG_STATE, the link delete
// command and its busy bit, the in-scheduler flags), what a delete command
// does to the credit tables, and the ETM registers the firmware writes when
// it applies port shaping and tail-drop thresholds.
//
// Register numbers and addresses are this test bed's map (np_emu_regmap.cpp).
#include "np_emu_tm.h"

#include <algorithm>
#include <string>

#include "np_emu_regmap.h"
#include "np_emu_util.h"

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

// a field of element n of an ETM row as the register holds it now
uint32_t Etm::current_field(uint32_t reg_no, uint32_t n, uint32_t msb, uint32_t len) const
{
    std::vector<uint32_t> img = regs_.image(reg_no, elem(reg_no, n));
    img.resize(width_words(reg_no), 0);
    return image_field(img, msb, len);
}

// ---- SE id pools follow the thresholds ------------------------------------------------

// The ids of scheduler type `type` (FQ 0 .. WFQ8 8) as the credit scheduler
// classifies them with the current thresholds: an SE is of the first type
// whose upper bound lies above its id.
bool Etm::se_range(uint32_t type, uint32_t *lo, uint32_t *hi, uint32_t *members) const
{
    if (type >= 9) {
        return false;
    }
    auto th = [&](uint32_t reg_no, uint32_t msb, uint32_t len) {
        return current_field(reg_no, 0, msb, len) * kThUnit;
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

void Etm::pp_shape_apply(const PpShape &s)
{
    uint32_t credit = current_field(kRegCreditValue, 0, 13, 14);
    uint64_t w = static_cast<uint64_t>(s.cir) * 125 / 745;
    uint64_t cbs = credit != 0 ? (static_cast<uint64_t>(s.cbs) << 10) / credit : 0;
    std::vector<uint32_t> img(1, 0);
    set_image_field(img, 25, 26, static_cast<uint32_t>(std::min<uint64_t>(w, kWeightRam26)));
    regs_.put(kRegPpWeightRam, elem(kRegPpWeightRam, s.pp_port), img);
    img.assign(1, 0);
    set_image_field(img, 17, 17, static_cast<uint32_t>(std::min<uint64_t>(cbs, kCbs17)));
    set_image_field(img, 0, 1, s.c_en);
    regs_.put(kRegPpCbsShapeEnRam, elem(kRegPpCbsShapeEnRam, s.pp_port), img);
    log_.event(EventKind::note, slot_, 0, s.pp_port, s.cir,
          "firmware PP_SHAPE pp " + std::to_string(s.pp_port) + ": weight_ram " + hex(w) + " cbs " + hex(cbs) +
              " c_en " + std::to_string(s.c_en));
}

void Etm::td_apply(const TdSetting &s)
{
    bool bytes = current_field(kRegByteMode, 0, 0, 1) == 1;
    uint32_t code = current_field(kRegBlkSize, 0, 1, 2);
    uint64_t blk = code == 2 ? 512 : code == 3 ? 1024 : 256;
    uint64_t v = static_cast<uint64_t>(s.td_th) << 10;
    if (!bytes) {
        v /= blk;
    }
    std::vector<uint32_t> img(1, 0);
    set_image_field(img, 28, 29, static_cast<uint32_t>(std::min<uint64_t>(v, kTd29)));
    switch (s.level) {
    case 0:
        regs_.put(kRegFlowTdTh, elem(kRegFlowTdTh, s.id), img);
        break;
    case 1:
        regs_.put(kRegPpTdTh, elem(kRegPpTdTh, s.id), img);
        break;
    default:
        regs_.put(kRegSysTdTh, elem(kRegSysTdTh, 0), img);
        break;
    }
    log_.event(EventKind::note, slot_, 0, s.id, s.td_th,
          "firmware TD level " + std::to_string(s.level) + " id " + std::to_string(s.id) + ": raw " + hex(img[0]) +
              (bytes ? " (bytes)" : " (blocks of " + std::to_string(blk) + ")"));
}

// ---- handshake registers ------------------------------------------------------------------

void Etm::on_read(uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img)
{
    (void)addr;
    switch (reg_no) {
    case kRegCfgState:
        if (cfg_busy_ != 0) {
            set_image_field(img, 0, 1, 1);
            if (cfg_busy_ > 0) {
                cfg_busy_--;
            }
        }
        break;
    case kRegFlowDelCmd:
        set_image_field(img, kDelBusyBit, 1, del_busy_ != 0 ? 1 : 0);
        if (del_busy_ > 0) {
            del_busy_--;
        }
        break;
    case kRegSeInsTbl:
    case kRegFlowqueInsTbl:
        if (ins_drain_ == 0) {
            std::fill(img.begin(), img.end(), 0);
        } else if (ins_drain_ > 0) {
            ins_drain_--;
        }
        break;
    default:
        break;
    }
}

void Etm::on_written(uint8_t fn, uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img)
{
    switch (reg_no) {
    case kRegPpWeight:
    case kRegPpCfg:
        if (cfg_busy_ != 0) {
            log_.violation("ETM " + std::string(reg_no == kRegPpWeight ? "pp_weight" : "pp_cfg") + " " + hex(addr) +
                      " written while a credit-table write is in progress");
        }
        break;
    case kRegFlowDelCmd: {
        // flow_del_busy is the hardware's: the stored command never holds it
        std::vector<uint32_t> stored = img;
        set_image_field(stored, kDelBusyBit, 1, 0);
        regs_.put(reg_no, addr, stored);
        if (image_field(img, kDelCmdBit, 1) != 1) {
            break;
        }
        uint32_t id = image_field(img, 15, 16);
        if (del_busy_ != 0) {
            log_.violation("ETM delete command " + hex(id) + " written while the previous one is busy");
        }
        deletes_.push_back(id);
        if (id < kFlowLinks) {
            std::vector<uint32_t> link(width_words(kRegFlowqueParaTbl), 0);
            set_image_field(link, 30, 15, kLinkNone);
            regs_.put(kRegFlowqueParaTbl, elem(kRegFlowqueParaTbl, id), link);
            regs_.put(kRegFlowqueInsTbl, elem(kRegFlowqueInsTbl, id),
                       std::vector<uint32_t>(width_words(kRegFlowqueInsTbl), 0));
        } else if (id - kSeDelBase < kSeIds) {
            uint32_t se = id - kSeDelBase;
            std::vector<uint32_t> link(width_words(kRegSeParaTbl), 0);
            set_image_field(link, 30, 15, kLinkNone);
            regs_.put(kRegSeParaTbl, elem(kRegSeParaTbl, se), link);
            regs_.put(kRegSeInsTbl, elem(kRegSeInsTbl, se), std::vector<uint32_t>(width_words(kRegSeInsTbl), 0));
        } else {
            log_.violation("ETM delete command for id " + hex(id) + ", beyond every credit table");
        }
        if (del_busy_ >= 0) {
            del_busy_ = del_busy_after_cmd_;
        }
        log_.event(EventKind::note, slot_, fn, id, id,
              "ETM delete " + std::string(id < kFlowLinks ? "flow link " + std::to_string(id)
                                                          : "SE " + std::to_string(id - kSeDelBase)));
        break;
    }
    default:
        break;
    }
}

} // namespace np_emu
