// The locks of the tables a slot's PFs share: one mutex per table family
// (uplink and LAG, VLAN filter, VLAN offload), all made with the slot's flow
// resources and all gone with them.
#include "rss_test_util.h"

#include <string>

#include "dpp_drv_init.h"
#include "dpp_tbl_slot_lock.h"
#include "dpp_tbl_uplink.h"
#include "dpp_tbl_vlan.h"

namespace {

using namespace rss_test;

class SlotLock : public RssBed {
protected:
    SlotLock() : RssBed(2) {}

    struct Locks {
        DPP_STATUS uplink_rc, filter_rc, offload_rc;
        VEXA_MUTEX_T *uplink, *filter, *offload;
    };

    // The three locks of slot 0 as the table operations look them up.
    static Locks locks_of(DPP_PF_INFO_T pf, DPP_DEV_T dev)
    {
        Locks l{};
        l.uplink_rc = dpp_uplink_slot_lock_get(&pf, &l.uplink);
        l.filter_rc = dpp_vlan_slot_lock_get(&dev, DPP_SDT_VLAN_FILTER, &l.filter);
        l.offload_rc = dpp_vlan_slot_lock_get(&dev, DPP_SDT_VQM_VFID_VLAN, &l.offload);
        return l;
    }
};

TEST_F(SlotLock, EveryFamilyHasItsOwnLockAndAllLiveWithTheFlowResources)
{
    DPP_PF_INFO_T pf0 = pf_info(0);
    DPP_DEV_T dev0 = dev(0);
    Locks l = locks_of(pf0, dev0);
    ASSERT_EQ(l.uplink_rc, DPP_OK);
    ASSERT_EQ(l.filter_rc, DPP_OK);
    ASSERT_EQ(l.offload_rc, DPP_OK);
    EXPECT_NE(l.uplink, nullptr);
    EXPECT_NE(l.uplink, l.filter);
    EXPECT_NE(l.uplink, l.offload);
    EXPECT_NE(l.filter, l.offload);

    // one family's lock held does not keep another family's table from changing
    ASSERT_EQ(vexa_comm_mutex_lock(l.uplink), DPP_OK);
    EXPECT_EQ(dpp_add_vlan_filter(&pf0, 100), DPP_OK);
    ASSERT_EQ(vexa_comm_mutex_unlock(l.uplink), DPP_OK);

    close_pf(0, 0x0100);
    EXPECT_EQ(dpp_flow_init_status[0], 1u) << "one PF left";
    Locks one_left = locks_of(pf0, dev0);
    EXPECT_EQ(one_left.uplink_rc, DPP_OK);
    EXPECT_EQ(one_left.filter_rc, DPP_OK);
    EXPECT_EQ(one_left.offload_rc, DPP_OK);
    EXPECT_EQ(one_left.uplink, l.uplink);

    close_pf(0, 0x0000);
    EXPECT_EQ(dpp_flow_init_status[0], 0u);
    Locks none = locks_of(pf0, dev0);
    EXPECT_EQ(none.uplink_rc, DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(none.filter_rc, DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(none.offload_rc, DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_slot_lock_destroy(&dev0), DPP_OK) << "a slot without locks is left as it is";

    // the next registration makes them again, and both families work under them
    Pf &again = add_pf(0, 0, 2);
    ASSERT_TRUE(again.registered);
    Locks back = locks_of(again.pf, again.dev);
    EXPECT_EQ(back.uplink_rc, DPP_OK);
    EXPECT_EQ(back.filter_rc, DPP_OK);
    EXPECT_EQ(back.offload_rc, DPP_OK);
    EXPECT_EQ(dpp_lag_group_create(&again.pf, 1), DPP_OK);
    EXPECT_EQ(dpp_vlan_filter_init(&again.pf), DPP_OK);
    EXPECT_EQ(dpp_add_vlan_filter(&again.pf, 7), DPP_OK);
}

TEST_F(SlotLock, SetUpAndTeardownRefuseABadDevice)
{
    DPP_DEV_T far = dev(0);
    far.pcie_channel.slot = DPP_DEV_SLOT_MAX;
    struct Op {
        const char *name;
        DPP_STATUS (*call)(DPP_DEV_T *);
    };
    const Op ops[] = {{"dpp_slot_lock_create", dpp_slot_lock_create}, {"dpp_slot_lock_destroy", dpp_slot_lock_destroy}};
    // the line each refusal ends with, before the caller's name
    const struct {
        DPP_DEV_T *dev;
        DPP_STATUS rc;
        std::string line;
    } refusals[] = {
        {nullptr, DPP_NP_RC_POINT_NULL, "[Error:POINT NULL] ! FUNCTION : "},
        {&far, DPP_NP_RC_VALUE_INVALID, "[Error:VALUE[0x40] INVALID] [min=0x0,max=0x3f] ! FUNCTION :"},
    };
    for (const Op &op : ops) {
        for (const auto &r : refusals) {
            SCOPED_TRACE(std::string(op.name) + (r.dev == nullptr ? ", no device" : ", slot 64"));
            fresh();
            EXPECT_EQ(op.call(r.dev), r.rc);
            EXPECT_TRUE(np_log_contains(r.line + op.name)) << log_messages();
        }
    }
    // the slot's own locks are untouched
    Locks l = locks_of(pf_info(0), dev(0));
    EXPECT_EQ(l.uplink_rc, DPP_OK);
    EXPECT_EQ(l.filter_rc, DPP_OK);
    EXPECT_EQ(l.offload_rc, DPP_OK);
    EXPECT_EQ(dpp_slot_lock_find(DPP_DEV_SLOT_MAX, DppSlotLock::uplink), nullptr);
}

} // namespace
