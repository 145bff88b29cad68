// The DTB table-command tests.
//
// Command layouts are written down from the hardware formats, field by field
// (msb, width), and packed by the shared bed's own packer, so an encoder
// that places a field wrongly cannot be confirmed by itself.  What reached
// the NP is read from the emulated adapter: the element bytes of each DTB
// job and the table memories.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_dtb_table.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace dtbtab_test {

using namespace np_test;

constexpr uint32_t kKickLenReg = 0x6000 + 8; // 819 of queue 0 in BAR 0; + 0x20 per queue

// Device 0 with one PF channel, the slot's DTB manager and one queue granted
// by the firmware, bound to the PF, its rings in one DMA block (the way the
// vport bring-up does it).  Completions are immediate.
class DtbTab : public Fixture {
protected:
    DtbTab()
        : Fixture({.load = Load::device,
                   .slots = 1,
                   .pfs = 1,
                   .dtb_manager = true,
                   .queue = true,
                   .timing = np_emu::DtbTiming{np_emu::DtbTiming::Mode::immediate, 0}})
    {
    }
};

} // namespace dtbtab_test
