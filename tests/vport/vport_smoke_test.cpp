/*
 * Loads the module on one emulated slot with two PFs registered and expects slot 0's flow init
 * status to read 1.
 */
#include "np_test_bed.h"
#include "dpp_np_api.h"
#include "dpp_drv_init.h"

namespace {
class Smoke : public np_test::Fixture {
protected:
    Smoke() : Fixture({.load = np_test::Load::module, .slots = 1, .pfs = 2, .register_vports = true}) {}
};
TEST_F(Smoke, Registers)
{
    EXPECT_EQ(dpp_flow_init_status[0], 1u);
}
}
