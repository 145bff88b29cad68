// The DTB tests: device 0 on the shared bed with one PF channel and the
// slot's DTB manager, and (for the queue tests) one queue granted by the
// firmware, bound to the PF and carried by a DMA block of the size the vport
// bring-up uses.
//
// What reached the hardware is read back from the emulated adapter: BAR
// writes, agent messages, the DTB jobs it saw and the DMA memory itself.
// Offsets and values are written down from the hardware formats in
// tests/support, never taken from the module's records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dpp_agent_channel.h"
#include "dpp_dev.h"
#include "dpp_dtb.h"
#include "dpp_dtb_cfg.h"
#include "dpp_init.h"
#include "dpp_kernel_init.h"
#include "np_test_bed.h"
#include "vexa_comm_print.h"

namespace dtb_test {

using namespace np_test;

// Device 0 with one PF channel (slot 0, vport 0x0000) and the slot's DTB manager.
class DtbDev : public Fixture {
protected:
    DtbDev() : DtbDev(false) {}
    explicit DtbDev(bool queue)
        : Fixture({.load = Load::device, .slots = 1, .pfs = 1, .dtb_manager = true, .queue = queue})
    {
    }
};

// ... and a queue bound to the PF with its rings in one DMA block.
class DtbQueue : public DtbDev {
protected:
    DtbQueue() : DtbDev(true) {}
};

} // namespace dtb_test
