// The traffic manager behind the REG messages and the TM firmware: the
// credit scheduler's handshake registers (CFG_STATE, the link delete
// command and its busy bit, the in-scheduler flags), what a delete command
// does to the credit tables, and the ETM registers the firmware writes when
// it applies port shaping and tail-drop thresholds.
#pragma once

#include <cstdint>
#include <vector>

#include "np_emu.h"
#include "np_emu_log.h"
#include "np_emu_regs.h"

namespace np_emu {

class Etm {
public:
    Etm(Log &log, uint16_t slot, RegisterSpace &regs) : log_(log), slot_(slot), regs_(regs) {}

    // SE ids of a scheduler type (FQ 0 .. WFQ8 8) under the current
    // thresholds, and their member count; false when the type has none
    bool se_range(uint32_t type, uint32_t *lo, uint32_t *hi, uint32_t *members) const;
    // what the firmware writes when it accepts port shaping or a threshold
    void pp_shape_apply(const PpShape &s);
    void td_apply(const TdSetting &s);
    // a REG message read of an ETM register (the handshakes move on), and a write
    void on_read(uint32_t reg_no, uint32_t addr, std::vector<uint32_t> &img);
    void on_written(uint8_t fn, uint32_t reg_no, uint32_t addr, const std::vector<uint32_t> &img);

    // handshake knobs; counts are register reads, -1 is forever
    void set_cfg_busy(int reads) { cfg_busy_ = reads; }
    void set_del_busy(int reads) { del_busy_ = reads; }
    void set_del_busy_after_cmd(int reads) { del_busy_after_cmd_ = reads; }
    void set_ins_drain(int reads) { ins_drain_ = reads; }
    const std::vector<uint32_t> &deletes() const { return deletes_; }

private:
    uint32_t current_field(uint32_t reg_no, uint32_t n, uint32_t msb, uint32_t len) const;

    Log &log_;
    uint16_t slot_;
    RegisterSpace &regs_;
    int cfg_busy_ = 0;             // CFG_STATE reads cfg_state 1 this many more times
    int del_busy_ = 0;             // FLOW_DEL_CMD reads flow_del_busy 1 this many more times
    int del_busy_after_cmd_ = 0;   // busy reads every executed delete command leaves
    int ins_drain_ = -1;           // INS reads left before every INS flag reads 0; -1 never
    std::vector<uint32_t> deletes_;   // flow_alt_ind of every executed delete command
};

} // namespace np_emu
