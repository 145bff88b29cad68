// Vport registration and unregistration through the exported calls: the
// slot's flow resources set up once and released with the slot's last PF,
// the queue and DMA block of each PF at the firmware and the emulated
// adapter, VFs ignored, a second slot kept apart, and the load and unload
// around registered PFs with their log lines in order.
#include "vport_test_util.h"

#include <cstring>

#include "dpp_apt_se.h"
#include "dpp_drv_hash.h"
#include "dpp_hash.h"
#include "np_emu_hash.h"

namespace {

using namespace vport_test;

// Looks the flow configuration up by slot alone, filling only the slot of a zeroed device. A
// failed lookup gives nullptr, which is how the tests detect a released slot.
DPP_SE_CFG *se_cfg_of(uint16_t slot)
{
    DPP_SE_CFG *p = nullptr;
    DPP_DEV_T dev{};
    dev.pcie_channel.slot = slot;
    return dpp_se_cfg_get(&dev, &p) == DPP_OK ? p : nullptr;
}

// True when device 0 exists and its hash mutexes for the slot are marked ready. A missing manager
// or device counts as not ready.
bool hash_mutexes_ready(uint16_t slot)
{
    const DPP_DEV_MGR_T *mgr = dpp_dev_mgr_get();
    return mgr != nullptr && mgr->p_dev_array[0] != nullptr && mgr->p_dev_array[0]->hash_mutex_ready[slot] != 0;
}

// Two PFs of slot 0 registered by the bed.
class VportRegister : public VportBed {
protected:
    // One slot with two PFs, both registered by the bed before each test.
    VportRegister() : VportBed(1, 2) {}
};

// The module loaded, no PF registered: each test registers its own.
class VportRegisterBare : public Fixture {
protected:
    // No PF is created up front; each test adds its functions through function().
    VportRegisterBare() : Fixture({.load = Load::module, .pfs = 0}) {}

    // Adds an emulated PCI function to the slot with the given endpoint and function number,
    // without registering it.
    np_emu::PciFunction &function(uint16_t slot, uint8_t epid, uint8_t func)
    {
        np_emu::FunctionOptions opt;
        opt.epid = epid;
        opt.func_num = func;
        return bed().add_function(slot, opt);
    }
};

// The flow set-up runs for the first PF of a slot only. The second PF finds the slot's status
// already at 1 and skips it.
TEST_F(VportRegister, TwoPfsOfASlotRunTheFlowSetUpOnce)
{
    // the bed registered both; the log of that is gone, so do it again here
    DPP_PF_INFO_T pf0 = pf_info(0), pf1 = pf_info(1);
    // Unregistering in reverse order brings the slot's flow status back to 0, so the registrations
    // below start from scratch.
    ASSERT_EQ(dpp_vport_unregister(&pf1), DPP_OK);
    ASSERT_EQ(dpp_vport_unregister(&pf0), DPP_OK);
    EXPECT_EQ(dpp_flow_init_status[0], 0u);
    fresh();

    ASSERT_EQ(dpp_vport_register(&pf0, fn(0).dev()), DPP_OK);
    ASSERT_EQ(dpp_vport_register(&pf1, fn(1).dev()), DPP_OK);
    // Once only, though two PFs registered.
    EXPECT_EQ(log_exact("[dpp_flow_init] slot:0 start.\n"), 1u) << "the second PF finds the slot set up";
    EXPECT_EQ(log_exact("[dpp_flow_init] success.\n"), 1u);
    for (uint16_t vport : {0x0000, 0x0100}) {
        EXPECT_EQ(log_exact(strf("[dpp_vport_register] slot: 0 vport: 0x%04x register start.\n", vport)), 1u);
        EXPECT_EQ(log_exact(strf("[dpp_vport_register] slot: 0 vport: 0x%04x register success.\n", vport)), 1u);
    }
    // the order of the first registration's steps
    long start = log_index("[dpp_vport_register] slot: 0 vport: 0x0000 register start.");
    // Each search starts at the previous hit, so the chain breaks if a step is missing or was
    // logged before the one it follows. A start below 0 means the first line was not found at all.
    long chan = log_index("[dpp_dev_pcie_channel_add] slot: 0 vport: 0x0000 base_addr", start);
    long flow = log_index("[dpp_flow_init] slot:0 start.", chan);
    long queue = log_index("dpp_dtb_queue_requst:slot 0 name pf vport 0x0 queue_id", flow);
    long user = log_index("dpp_dtb_user_info_set:queue", queue);
    long done = log_index("[dpp_vport_register] slot: 0 vport: 0x0000 register success.", user);
    // Required order: channel added, flow set-up, queue request, the queue's user info, then
    // success.
    EXPECT_TRUE(start >= 0 && chan > start && flow > chan && queue > flow && user > queue && done > user)
        << log_messages();
    EXPECT_EQ(dpp_flow_init_status[0], 1u);
    EXPECT_TRUE(hash_mutexes_ready(0));
    EXPECT_NE(se_cfg_of(0), nullptr);
}

TEST_F(VportRegister, EachPfGetsItsQueueAndDmaBlock)
{
    for (size_t i = 0; i < pf_count(); i++) {
        SCOPED_TRACE(i);
        // The firmware's record of the queue names the PF's vport and the function whose channel
        // asked for it.
        auto grant = bed().dtb_queue(0, queue(i));
        EXPECT_TRUE(grant.granted);
        EXPECT_EQ(grant.name, "pf");
        EXPECT_EQ(grant.vport, pf_info(i).vport);
        EXPECT_EQ(grant.fn, fn(i).index()) << "requested through the PF's own channel";
        EXPECT_EQ(block(i).dma_size, kBlockSize);
        // the block is the PF's, and both rings sit in it
        bool found = false;
        // The DMA region whose bus address is the block's must have the block's size and belong to
        // the PF's function.
        for (const auto &r : bed().dma_regions(0)) {
            if (r.bus == block(i).dma_phy_addr) {
                found = true;
                EXPECT_EQ(r.size, kBlockSize);
                EXPECT_EQ(r.fn, fn(i).index());
            }
        }
        EXPECT_TRUE(found);
        // register 821: dbi_en, queue_en, endpoint 5 (index 0), function number, no VF
        uint32_t r821 = bed().np_bar_reg(0, 0x2000010 + queue(i) * 0x20);
        EXPECT_EQ(r821, 0x80000000u | 0x40000000u | 5u << 24 | (pf_info(i).vport >> 8 & 7u) << 5) << std::hex << r821;
    }
    EXPECT_NE(queue(0), queue(1));
    // Two PFs, two blocks: no other DMA region is in use.
    EXPECT_EQ(bed().dma_regions(0).size(), 2u);
}

TEST_F(VportRegister, UnregisteringTheLastPfReleasesTheSlot)
{
    // Queue ids and the configuration pointer are read before the unregistrations release them.
    DPP_PF_INFO_T pf0 = pf_info(0), pf1 = pf_info(1);
    uint32_t q0 = queue(0), q1 = queue(1);
    DPP_SE_CFG *cfg = se_cfg_of(0);
    ASSERT_NE(cfg, nullptr);

    fresh();
    // PF 1 leaves first with last_flag 0. Its queue, block, channel and vport manager go, while
    // the slot's flow status and configuration stay for PF 0.
    ASSERT_EQ(dpp_vport_unregister(&pf1), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_flow_uninit] slot[0] last_flag[0] start.\n"), 1u);
    EXPECT_EQ(dpp_flow_init_status[0], 1u) << "PF 0 still uses the slot";
    EXPECT_EQ(se_cfg_of(0), cfg);
    EXPECT_FALSE(bed().dtb_queue(0, q1).granted);
    EXPECT_TRUE(bed().dtb_queue(0, q0).granted);
    EXPECT_EQ(bed().dma_regions(0).size(), 1u);
    DPP_DEV_T dev{};
    EXPECT_EQ(dpp_dev_get(&pf1, &dev), DPP_NP_RC_POINT_NULL) << "the channel is gone";
    EXPECT_EQ(g_vport_mgr[0][1].table_lock[0], nullptr) << "the manager is gone";
    EXPECT_NE(g_vport_mgr[0][0].table_lock[0], nullptr);

    fresh();
    // PF 0 is the last PF of the slot, so last_flag is 1 and the slot's flow set-up is released
    // with it.
    ASSERT_EQ(dpp_vport_unregister(&pf0), DPP_OK);
    EXPECT_EQ(log_exact("[dpp_flow_uninit] slot[0] last_flag[1] start.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_flow_uninit] slot[0] success.\n"), 1u);
    EXPECT_EQ(log_exact("[dpp_vport_unregister] slot: 0 vport: 0x0000 unregister success.\n"), 1u);
    EXPECT_EQ(dpp_flow_init_status[0], 0u);
    EXPECT_EQ(se_cfg_of(0), nullptr) << "the engine's store forgot the freed configuration";
    EXPECT_EQ(g_apt_se_cfg[0], nullptr) << "so did the adapter's";
    EXPECT_FALSE(hash_mutexes_ready(0));
    EXPECT_FALSE(bed().dtb_queue(0, q0).granted);
    EXPECT_TRUE(bed().dma_regions(0).empty());
    EXPECT_FALSE(fn(0).mapped());
    EXPECT_FALSE(fn(1).mapped());
    EXPECT_EQ(g_vport_mgr[0][0].mc_table.mc_info, nullptr);
    // the order of the release: queue at the firmware, block, flow, channel
    long rel = log_index("dpp_dtb_queue_release:slot 0 name pf queue_id");
    long dma = log_index("[dpp_dtb_dma_mem_release]:slot 0 queue", rel);
    long flow = log_index("[dpp_flow_uninit] slot[0] last_flag[1] start.", dma);
    long chan = log_index("[dpp_dev_pcie_channel_del] slot: 0 vport: 0x0000 success.", flow);
    EXPECT_TRUE(rel >= 0 && dma > rel && flow > dma && chan > flow) << log_messages();

    // lookups by slot now fail cleanly instead of reaching freed memory
    EXPECT_EQ(dpp_se_cfg_get_by_slot(0, &cfg), DPP_NP_RC_POINT_NULL);
    // The bed registered both PFs, and both were unregistered by hand above, so the bed is told of
    // each.
    forget_registration(0, 0x0000);
    forget_registration(0, 0x0100);
}

TEST_F(VportRegisterBare, AVfIsIgnored)
{
    np_emu::PciFunction &f = function(0, 0, 0);
    // Each of these vports registers as a VF. The call returns DPP_OK with no mapping, no agent
    // message and no log line.
    for (uint16_t vport : {0x0800, 0x0805, 0x1B05}) {
        SCOPED_TRACE(vport);
        DPP_PF_INFO_T vf{0, vport};
        fresh();
        EXPECT_EQ(dpp_vport_register(&vf, f.dev()), DPP_OK);
        EXPECT_FALSE(f.mapped());
        EXPECT_TRUE(bed().agent_messages().empty()) << "no queue requested";
        EXPECT_EQ(vxp_user_log_count(), 0u) << "not even a start line";
        EXPECT_EQ(dpp_vport_unregister(&vf), DPP_OK);
        // Unregistering the VF leaves the slot's flow status at 0 as well.
        EXPECT_EQ(dpp_flow_init_status[0], 0u);
    }
    // A null PF info or a null device is refused with DPP_NP_RC_POINT_NULL, and so is a null PF
    // info on unregistration.
    EXPECT_EQ(dpp_vport_register(nullptr, f.dev()), DPP_NP_RC_POINT_NULL);
    DPP_PF_INFO_T pf{0, 0};
    EXPECT_EQ(dpp_vport_register(&pf, nullptr), DPP_NP_RC_POINT_NULL);
    EXPECT_EQ(dpp_vport_unregister(nullptr), DPP_NP_RC_POINT_NULL);
}

TEST_F(VportRegister, RegisteringAPfTwiceIsRefusedAtTheChannel)
{
    DPP_PF_INFO_T pf0 = pf_info(0);
    // Counted first, so any queue request from the second attempt would show up as a new agent
    // message.
    uint32_t msgs = static_cast<uint32_t>(bed().agent_messages().size());
    // Vport 0x0000 already has a channel, so the second registration stops at that step.
    EXPECT_EQ(dpp_vport_register(&pf0, fn(0).dev()), DPP_NP_RC_PCIE_CHANNEL_FAIL);
    EXPECT_TRUE(np_log_contains("pcie slot 0 vport 0x0000 already init."));
    EXPECT_EQ(bed().agent_messages().size(), msgs) << "no second queue";
    // the first registration is untouched
    EXPECT_TRUE(fn(0).mapped());
    EXPECT_TRUE(bed().dtb_queue(0, queue(0)).granted);
    // The first registration still works: its entry can be created, and attribute 44 then reads 1.
    EXPECT_EQ(dpp_vport_create(&pf0), DPP_OK);
    EXPECT_EQ(attr_in_row(pf0, 44), 1u);
}

// A second slot: its own flow resources, hash state and tables; ACL
// configuration shared and left alone.
class VportTwoSlots : public VportBed {
protected:
    // Two slots with one PF each: pf_info(0) is in slot 0 and pf_info(1) in slot 1.
    VportTwoSlots() : VportBed(2, 1) {}
};

TEST_F(VportTwoSlots, EachSlotHasItsOwnFlowResources)
{
    DPP_PF_INFO_T a = pf_info(0), b = pf_info(1);
    ASSERT_EQ(a.slot, 0);
    ASSERT_EQ(b.slot, 1);
    EXPECT_EQ(dpp_flow_init_status[0], 1u);
    EXPECT_EQ(dpp_flow_init_status[1], 1u);
    DPP_SE_CFG *c0 = se_cfg_of(0), *c1 = se_cfg_of(1);
    ASSERT_NE(c0, nullptr);
    ASSERT_NE(c1, nullptr);
    // Each slot has its own configuration object, bound to its own slot number.
    EXPECT_NE(c0, c1);
    EXPECT_EQ(c0->dev.pcie_channel.slot, 0);
    EXPECT_EQ(c1->dev.pcie_channel.slot, 1);

    // a vport entry written in slot 0 stays out of slot 1's adapter
    ASSERT_EQ(dpp_vport_create(&a), DPP_OK);
    ASSERT_EQ(dpp_vport_rss_en_set(&a, 1), DPP_OK);
    EXPECT_EQ(attr_in_row(a, 42), 1u);
    // The same row index in slot 1's adapter stays all zero.
    EXPECT_EQ(vport_row_at(1, vqm_vfid_of(a.vport)), std::vector<uint8_t>(16, 0));
    // Preset to a nonzero value. The get must fail for b, since slot 1 holds no entry.
    uint32_t idx = 7;
    EXPECT_EQ(dpp_vport_hash_index_get(&b, &idx), DPP_NP_RC_VALUE_INVALID) << "slot 1 has no entry for it";

    // a hash entry of slot 0 is in slot 0's mirror and ZCAM only
    np_emu::hash_search_config_preset(bed(), 0);
    np_emu::hash_search_config_preset(bed(), 1);
    CRVX_L2_ENTRY_T uc{};
    const uint8_t mac[6] = {0x02, 0, 0, 0, 0, 0x01};
    std::memcpy(uc.key.dmac_addr, mac, 6);
    uc.entry.vqm_vfid = 0x480;
    // Inserted through slot 0's device and PF 0's queue.
    ASSERT_EQ(dpp_apt_dtb_hash_insert(&dev(0), queue(0), 64, &uc), DPP_OK);
    const std::vector<uint8_t> key = {0, 0, 0x02, 0, 0, 0, 0, 0x01};
    // The same key is a hit in slot 0's emulated table and a miss in slot 1's.
    EXPECT_TRUE(np_emu::hash_lookup(bed(), 0, 0, {1, 0, 8, 0}, key).hit);
    EXPECT_FALSE(np_emu::hash_lookup(bed(), 1, 0, {1, 0, 8, 0}, key).hit);
    DPP_HASH_CFG *h0 = nullptr, *h1 = nullptr;
    ASSERT_EQ(dpp_hash_cfg_get(c0, 0, &h0), DPP_OK);
    ASSERT_EQ(dpp_hash_cfg_get(c1, 0, &h1), DPP_OK);
    // The software copy of each slot's hash table: one entry and one successful insert in slot 0,
    // none in slot 1.
    EXPECT_EQ(h0->hash_rb.tn_list.used, 1u);
    EXPECT_EQ(h1->hash_rb.tn_list.used, 0u);
    EXPECT_EQ(h0->hash_stat.insert_ok, 1u);
    EXPECT_EQ(h1->hash_stat.insert_ok, 0u);

    // the last PF of slot 1 leaving takes only slot 1's resources
    close_pf(1, b.vport);
    EXPECT_EQ(dpp_flow_init_status[1], 0u);
    EXPECT_EQ(se_cfg_of(1), nullptr);
    EXPECT_FALSE(hash_mutexes_ready(1));
    EXPECT_EQ(dpp_flow_init_status[0], 1u);
    EXPECT_EQ(se_cfg_of(0), c0);
    EXPECT_TRUE(hash_mutexes_ready(0));
    EXPECT_EQ(dpp_vport_rss_en_set(&a, 0), DPP_OK) << "slot 0 goes on working";
    EXPECT_EQ(attr_in_row(a, 42), 0u);
    EXPECT_EQ(h0->hash_rb.tn_list.used, 1u) << "slot 0's mirror kept";
    // The entry is deleted through slot 0, which must still work after slot 1 was released, and
    // the lookup then misses.
    EXPECT_EQ(dpp_apt_dtb_hash_delete(&dev(0), queue(0), 64, &uc), DPP_OK);
    EXPECT_FALSE(np_emu::hash_lookup(bed(), 0, 0, {1, 0, 8, 0}, key).hit);
}

// Load and unload with several PFs in between, every line in its order.
TEST_F(VportRegisterBare, LoadRegisterUnregisterUnloadInOrder)
{
    // Two PFs in slot 0 and one in slot 1, each paired with its own emulated function.
    std::vector<np_emu::PciFunction *> fns = {&function(0, 0, 0), &function(0, 0, 1), &function(1, 1, 2)};
    std::vector<DPP_PF_INFO_T> pfs = {{0, 0x0000}, {0, 0x0100}, {1, 0x1200}};
    // the bed loaded the module: start from an unloaded one
    dpp_np_exit();
    fresh();

    // Loaded again, the three PFs are registered in order and then unregistered in reverse.
    ASSERT_EQ(dpp_np_init(), 0);
    for (size_t i = 0; i < pfs.size(); i++) {
        ASSERT_EQ(dpp_vport_register(&pfs[i], fns[i]->dev()), DPP_OK);
    }
    // The loop i-- > 0 runs i = 2, 1, 0, so slot 1's PF leaves first.
    for (size_t i = pfs.size(); i-- > 0;) {
        ASSERT_EQ(dpp_vport_unregister(&pfs[i]), DPP_OK);
    }
    dpp_np_exit();
    ASSERT_EQ(dpp_np_init(), 0) << "the bed unloads at teardown";

    // These lines must appear in this order, with other lines allowed in between. Each slot's flow
    // set-up runs for its first PF, and each slot's last PF unregisters with last_flag 1.
    const char *order[] = {
        "[dpp_np_init] start.\n",
        "[dpp_np_init] success.\n",
        "[dpp_vport_register] slot: 0 vport: 0x0000 register start.\n",
        "[dpp_flow_init] slot:0 start.\n",
        "[dpp_flow_init] success.\n",
        "[dpp_vport_register] slot: 0 vport: 0x0000 register success.\n",
        "[dpp_vport_register] slot: 0 vport: 0x0100 register start.\n",
        "[dpp_vport_register] slot: 0 vport: 0x0100 register success.\n",
        "[dpp_vport_register] slot: 1 vport: 0x1200 register start.\n",
        "[dpp_flow_init] slot:1 start.\n",
        "[dpp_flow_init] success.\n",
        "[dpp_vport_register] slot: 1 vport: 0x1200 register success.\n",
        "[dpp_vport_unregister] slot: 1 vport: 0x1200 unregister start.\n",
        "[dpp_flow_uninit] slot[1] last_flag[1] start.\n",
        "[dpp_flow_uninit] slot[1] success.\n",
        "[dpp_vport_unregister] slot: 1 vport: 0x1200 unregister success.\n",
        "[dpp_vport_unregister] slot: 0 vport: 0x0100 unregister start.\n",
        "[dpp_flow_uninit] slot[0] last_flag[0] start.\n",
        "[dpp_vport_unregister] slot: 0 vport: 0x0100 unregister success.\n",
        "[dpp_vport_unregister] slot: 0 vport: 0x0000 unregister start.\n",
        "[dpp_flow_uninit] slot[0] last_flag[1] start.\n",
        "[dpp_vport_unregister] slot: 0 vport: 0x0000 unregister success.\n",
        "[dpp_np_exit] start.\n",
        "[dpp_netlink_exit] success.\n",
        "dpp_dtb_mgr_destory:slot 0 dev 0 done!!!",
        "dpp_dtb_mgr_destory:slot 1 dev 0 done!!!",
        "[dpp_np_exit] success.\n",
    };
    auto texts = log_texts();
    size_t at = 0;
    for (const char *line : order) {
        // Searches forward from just past the previous match. Running off the end means the line
        // is absent or came too early.
        while (at < texts.size() && texts[at] != line) {
            at++;
        }
        ASSERT_LT(at, texts.size()) << "missing or out of order: " << line << "\n" << log_messages();
        at++;
    }
    // Slot 0's flow set-up ran once for its two PFs.
    EXPECT_EQ(log_exact("[dpp_flow_init] slot:0 start.\n"), 1u);
    // No line of the whole run reports a failed call.
    EXPECT_EQ(log_count("Fail!"), 0u) << log_messages();
}

} // namespace
