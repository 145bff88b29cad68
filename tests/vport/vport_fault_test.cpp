// A registration that fails at any step leaves the PF as it was before the
// call (no channel, no BAR mapping, no queue at the firmware, no DMA block,
// no flow resources it created, no vport manager, every allocation given
// back), and the same PF then registers cleanly.  A registration whose undo
// itself stopped half way is cleaned up by the PF's unregistration.
#include "vport_test_util.h"

#include "dpp_sdt.h"
#include "dpp_sdt_mgr.h"
#include "np_test_agent.h"

namespace {

using namespace vport_test;
using Effect = np_emu::AgentFault::Effect;

constexpr uint8_t kOperRequest = 0;
constexpr uint8_t kOperRelease = 1;

// The module loaded, the PFs created by each test; slot 0's DTB manager
// made up front (it lives from its first registration to the unload, so a
// failed registration leaves it by design).
class VportFault : public Fixture {
protected:
    VportFault() : Fixture({.load = Load::module, .pfs = 0}) {}

    void SetUp() override
    {
        Fixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_EQ(dpp_dtb_mgr_create(0, 0), DPP_OK);
    }

    np_emu::PciFunction &function(uint8_t epid, uint8_t func)
    {
        np_emu::FunctionOptions opt;
        opt.epid = epid;
        opt.func_num = func;
        return bed().add_function(0, opt);
    }

    struct Snapshot {
        uint32_t malloc_num;
        int64_t kmalloc_live;
        uint32_t mappings;
        size_t dma_regions;
        uint32_t granted;
        uint32_t flow_flag;
        DPP_SE_CFG *se_cfg;
        uint32_t acl_ready;
    };

    Snapshot snapshot() const
    {
        Snapshot s{};
        s.malloc_num = g_vexa_malloc_num;
        s.kmalloc_live = vxp_user_kmalloc_live();
        s.mappings = vxp_user_live_mappings();
        s.dma_regions = bed().dma_regions(0).size();
        for (uint32_t q = 0; q < 128; q++) {
            s.granted += bed().dtb_queue(0, q).granted ? 1u : 0u;
        }
        s.flow_flag = dpp_flow_init_status[0];
        s.se_cfg = g_apt_se_cfg[0];
        s.acl_ready = dpp_apt_acl_res_ready();
        return s;
    }

    // Nothing of the PF is left, and the slot is as it was.
    void expect_as_before(const Snapshot &before, const DPP_PF_INFO_T &pf, np_emu::PciFunction &f)
    {
        Snapshot now = snapshot();
        EXPECT_EQ(now.malloc_num, before.malloc_num) << "allocations given back";
        EXPECT_EQ(now.kmalloc_live, before.kmalloc_live);
        EXPECT_EQ(now.mappings, before.mappings) << "BAR unmapped";
        EXPECT_FALSE(f.mapped());
        EXPECT_EQ(now.dma_regions, before.dma_regions) << "DMA block freed";
        EXPECT_EQ(now.granted, before.granted) << "queue back at the firmware";
        EXPECT_EQ(now.flow_flag, before.flow_flag);
        EXPECT_EQ(now.se_cfg, before.se_cfg);
        EXPECT_EQ(now.acl_ready, before.acl_ready);
        DPP_DEV_T dev{};
        EXPECT_EQ(dpp_dev_get(const_cast<DPP_PF_INFO_T *>(&pf), &dev), DPP_NP_RC_POINT_NULL) << "no channel";
        const dpp_vport_mgr_t &mgr = g_vport_mgr[pf.slot][dpp_vport_channel_id(pf.vport)];
        EXPECT_EQ(mgr.mc_table.mc_info, nullptr);
        EXPECT_EQ(mgr.table_lock[0], nullptr);
        EXPECT_EQ(mgr.table_lock[255], nullptr);
    }

    // Registers, uses and unregisters the PF: the proof that nothing of a
    // failed attempt is in its way.
    void register_cleanly(DPP_PF_INFO_T pf, np_emu::PciFunction &f)
    {
        ASSERT_EQ(dpp_vport_register(&pf, f.dev()), DPP_OK);
        EXPECT_EQ(dpp_vport_create(&pf), DPP_OK);
        EXPECT_EQ(row_bits(bed().eram_row(0, kVportBaseRow + vqm_vfid_of(pf.vport)), 127, 127), 1u);
        EXPECT_EQ(dpp_vport_delete(&pf), DPP_OK);
        EXPECT_EQ(dpp_vport_unregister(&pf), DPP_OK);
    }
};

struct FaultCase {
    const char *desc;
    std::function<void(np_emu::Bed &, np_emu::PciFunction &)> arm;
    DPP_STATUS rc;
    const char *failing_step;   // the callee the registration names
};

const std::vector<FaultCase> &fault_cases()
{
    static const std::vector<FaultCase> cases = {
        {"BAR 0 not mapped", [](np_emu::Bed &, np_emu::PciFunction &f) { f.fail_next_ioremap(); }, 0x600,
         "dpp_dev_pcie_channel_add"},
        {"no PCIe id capability",
         [](np_emu::Bed &, np_emu::PciFunction &f) { f.set_vendor_id_cap(false); }, 0x600,
         "dpp_dev_pcie_channel_add"},
        {"PCIe id 0", [](np_emu::Bed &, np_emu::PciFunction &f) { f.set_pcie_id(0); }, 0x600,
         "dpp_dev_pcie_channel_add"},
        {"firmware refuses the queue",
         [](np_emu::Bed &b, np_emu::PciFunction &) {
             b.add_agent_fault({.type = np_test::kMsgDtb, .oper = kOperRequest, .effect = Effect::force_result,
                                .value = 0x7});
         },
         0x7, "dpp_apt_dtb_res_init"},
        {"firmware has no queue left", [](np_emu::Bed &b, np_emu::PciFunction &) { b.exhaust_dtb_queues(0, true); },
         0xD80, "dpp_apt_dtb_res_init"},
        {"agent transport fails",
         [](np_emu::Bed &b, np_emu::PciFunction &) {
             b.add_agent_fault({.type = np_test::kMsgDtb, .oper = kOperRequest, .effect = Effect::transport_error,
                                .value = 0xFFFFFF92u});
         },
         0x1, "dpp_apt_dtb_res_init"},
        {"no DMA memory for the rings", [](np_emu::Bed &b, np_emu::PciFunction &) { b.fail_dma_alloc(0, 1); },
         static_cast<DPP_STATUS>(-12), "dpp_apt_dtb_res_init"},
    };
    return cases;
}

void disarm(np_emu::Bed &b, np_emu::PciFunction &f)
{
    b.clear_faults();
    b.exhaust_dtb_queues(0, false);
    f.set_vendor_id_cap(true);
    f.set_pcie_id(0x0100 | f.index());
}

TEST_F(VportFault, EachStepFailingAsTheFirstPfOfTheSlot)
{
    for (const FaultCase &c : fault_cases()) {
        SCOPED_TRACE(c.desc);
        np_emu::PciFunction &f = function(0, static_cast<uint8_t>(&c - fault_cases().data()));
        DPP_PF_INFO_T pf{0, static_cast<uint16_t>(f.index() << 8)};
        Snapshot before = snapshot();
        c.arm(bed(), f);
        fresh();
        EXPECT_EQ(dpp_vport_register(&pf, f.dev()), c.rc);
        EXPECT_TRUE(np_log_contains(strf("dpp_vport_register Call %s Fail!", c.failing_step))) << log_messages();
        EXPECT_FALSE(np_log_contains("register success"));
        disarm(bed(), f);
        expect_as_before(before, pf, f);
        register_cleanly(pf, f);
    }
}

TEST_F(VportFault, EachStepFailingBesideARegisteredPf)
{
    np_emu::PciFunction &f0 = function(0, 0);
    DPP_PF_INFO_T pf0{0, 0x0000};
    ASSERT_EQ(dpp_vport_register(&pf0, f0.dev()), DPP_OK);
    ASSERT_EQ(dpp_vport_create(&pf0), DPP_OK);
    for (const FaultCase &c : fault_cases()) {
        SCOPED_TRACE(c.desc);
        np_emu::PciFunction &f = function(0, static_cast<uint8_t>(1 + (&c - fault_cases().data())));
        DPP_PF_INFO_T pf{0, static_cast<uint16_t>(f.index() << 8)};
        Snapshot before = snapshot();
        c.arm(bed(), f);
        EXPECT_EQ(dpp_vport_register(&pf, f.dev()), c.rc);
        disarm(bed(), f);
        expect_as_before(before, pf, f);
        // the slot's resources are the registered PF's and stay in use
        EXPECT_EQ(dpp_flow_init_status[0], 1u);
        EXPECT_TRUE(f0.mapped());
        EXPECT_EQ(dpp_vport_rss_en_set(&pf0, 1), DPP_OK);
        EXPECT_EQ(dpp_vport_rss_en_set(&pf0, 0), DPP_OK);
        register_cleanly(pf, f);
    }
    ASSERT_EQ(dpp_vport_unregister(&pf0), DPP_OK);
}

// A PF of endpoint 5..7 has no hardware endpoint number for its queue: the
// registration is refused at the queue's binding, after the flow set-up.
TEST_F(VportFault, AnEndpointWithoutHardwareIdIsRefusedAndRolledBack)
{
    np_emu::PciFunction &f = function(5, 0);
    DPP_PF_INFO_T pf{0, 0x5000};
    Snapshot before = snapshot();
    EXPECT_EQ(dpp_vport_register(&pf, f.dev()), DPP_NP_RC_VALUE_INVALID);
    EXPECT_TRUE(np_log_contains("dpp_apt_dtb_res_init Call dpp_dtb_user_info_set Fail!"));
    expect_as_before(before, pf, f);
    EXPECT_EQ(dpp_flow_init_status[0], 0u) << "the flow set-up this call made went again";
}

// The flow set-up failing at its hash tables (no SDT store to write the
// descriptors into) takes down the configuration, mutexes, function and
// bulks it had made.
TEST_F(VportFault, FlowSetUpFailingAtItsTablesTakesItselfDown)
{
    np_emu::PciFunction &f = function(0, 0);
    DPP_PF_INFO_T pf{0, 0x0000};
    ASSERT_EQ(dpp_sdt_mgr_destroy(0), DPP_OK);
    Snapshot before = snapshot();
    fresh();
    EXPECT_NE(dpp_vport_register(&pf, f.dev()), DPP_OK);
    EXPECT_TRUE(np_log_contains("dpp_flow_init Call dpp_apt_hash_tbl_res_init Fail!")) << log_messages();
    expect_as_before(before, pf, f);
    uint32_t dev_id = 0;
    ASSERT_EQ(dpp_sdt_init(1, &dev_id), DPP_OK);
    register_cleanly(pf, f);
}

// Every allocation of the path fails in turn, for the first PF of the slot
// (flow set-up included) and then for a PF beside a registered one.
TEST_F(VportFault, AnAllocationFailingAnywhereLeavesNothingBehind)
{
    np_emu::PciFunction &f0 = function(0, 0);
    np_emu::PciFunction &f1 = function(0, 1);
    DPP_PF_INFO_T pf0{0, 0x0000}, pf1{0, 0x0100};
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round == 0 ? "first PF of the slot" : "beside a registered PF");
        np_emu::PciFunction &f = round == 0 ? f0 : f1;
        DPP_PF_INFO_T pf = round == 0 ? pf0 : pf1;
        uint32_t failures = 0;
        for (uint32_t nth = 1;; nth++) {
            Snapshot before = snapshot();
            vxp_user_kmalloc_fail_nth(nth);
            DPP_STATUS rc = dpp_vport_register(&pf, f.dev());
            vxp_user_kmalloc_fail_nth(0);
            if (rc == DPP_OK) {
                break;
            }
            SCOPED_TRACE(nth);
            failures++;
            expect_as_before(before, pf, f);
            if (HasFailure()) {
                return;
            }
            ASSERT_LT(nth, 2000u) << "the registration never succeeds";
        }
        // the vport manager alone makes 257 allocations
        EXPECT_GT(failures, 257u);
        EXPECT_EQ(dpp_vport_create(&pf), DPP_OK);
        if (round == 1) {
            EXPECT_EQ(dpp_vport_unregister(&pf1), DPP_OK);
            EXPECT_EQ(dpp_vport_unregister(&pf0), DPP_OK);
        }
    }
}

// The undo itself stopping half way (the firmware refuses to take the
// queue back) leaves the PF holding its queue and channel: the PF's
// unregistration then releases them.
TEST_F(VportFault, AnUnregistrationReleasesWhatAStoppedUndoLeft)
{
    np_emu::PciFunction &f = function(0, 0);
    DPP_PF_INFO_T pf{0, 0x0000};
    // the module's ACL configuration, built by its first flow set-up, lives
    // until the unload: have it built before counting
    register_cleanly(pf, f);
    Snapshot before = snapshot();
    // the allocation that fails the vport manager, the last step
    uint32_t nth = 0;
    for (uint32_t n = 1; n < 2000 && nth == 0; n++) {
        fresh();
        vxp_user_kmalloc_fail_nth(n);
        DPP_STATUS rc = dpp_vport_register(&pf, f.dev());
        vxp_user_kmalloc_fail_nth(0);
        ASSERT_NE(rc, DPP_OK) << "registered before its manager failed";
        if (np_log_contains("dpp_vport_register Call dpp_vport_mgr_init Fail!")) {
            nth = n;
        }
    }
    ASSERT_NE(nth, 0u);
    expect_as_before(before, pf, f);

    // again, with the firmware refusing to take the queue back
    bed().add_agent_fault({.type = np_test::kMsgDtb, .oper = kOperRelease, .effect = Effect::force_result,
                           .value = 0xd14});
    fresh();
    vxp_user_kmalloc_fail_nth(nth);
    EXPECT_EQ(dpp_vport_register(&pf, f.dev()), DPP_NP_RC_POINT_NULL);
    vxp_user_kmalloc_fail_nth(0);
    EXPECT_TRUE(np_log_contains("dtb slot 0 queue id 0 not request."));
    // the undo stopped at the queue: channel, flow and queue are still there
    EXPECT_TRUE(f.mapped());
    EXPECT_EQ(dpp_flow_init_status[0], 1u);
    EXPECT_EQ(snapshot().granted, before.granted + 1);
    EXPECT_EQ(bed().dma_regions(0).size(), before.dma_regions) << "the block went before the queue";

    bed().clear_faults();
    fresh();
    EXPECT_EQ(dpp_vport_unregister(&pf), DPP_OK) << log_messages();
    expect_as_before(before, pf, f);
    register_cleanly(pf, f);
}

} // namespace
