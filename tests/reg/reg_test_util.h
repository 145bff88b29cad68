// The register tests: device 0 loaded on the shared bed with one PF channel.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "dpp_dev.h"
#include "dpp_init.h"
#include "dpp_reg_api.h"
#include "np_test_bed.h"

namespace reg_test {

class RegTest : public np_test::Fixture {
protected:
    RegTest() : Fixture({.load = np_test::Load::device, .slots = 1, .pfs = 1}) {}

    // nothing reached the adapter since the last clear
    void expect_no_access(const std::string &desc)
    {
        EXPECT_TRUE(bed().agent_messages().empty()) << desc;
        EXPECT_TRUE(np_test::events_of(bed(), np_emu::EventKind::mmio_write).empty()) << desc;
        EXPECT_TRUE(np_test::events_of(bed(), np_emu::EventKind::mmio_read).empty()) << desc;
    }
};

} // namespace reg_test
