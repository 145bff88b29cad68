// DTB managers, ring init, queue lookup by vport and queue free.
#include "dpp_np_init.h"
#include "dtb_test_util.h"

namespace {

using namespace dtb_test;

TEST_F(DtbDev, ManagerCreateResetDestroy)
{
    EXPECT_NE(dpp_dtb_mgr_get(0, 0), nullptr) << "made by dpp_dtb_init";
    // The braced list runs its calls left to right, so each case sees the state the earlier ones
    // left: "destroy missing" runs after slot 63 dev 1 was destroyed, and "init again" meets the
    // manager the fixture's dpp_dtb_init already made, returning DPP_OK rather than the exist code
    // that a second create gets.
    struct Case {
        const char *desc;
        DPP_STATUS rc;
        DPP_STATUS want;
        // When set, the line must appear exactly once in the log. When null, the log is not
        // checked for that case.
        const char *line;   // a log line the call must leave, or null
    } cases[] = {
        {"create again", dpp_dtb_mgr_create(0, 0), DPP_RC_DTB_MGR_EXIST, nullptr},
        {"init again", dpp_dtb_init(&dev()), DPP_OK, nullptr},
        {"create slot 63 dev 1", dpp_dtb_mgr_create(63, 1), DPP_OK, "dpp_dtb_mgr_create:slot 63 dev 1 done!!!"},
        {"create slot 64", dpp_dtb_mgr_create(64, 0), VEXA_RC_VALUE_INVALID, nullptr},
        {"create dev 2", dpp_dtb_mgr_create(0, 2), VEXA_RC_VALUE_INVALID, nullptr},
        {"reset missing", dpp_dtb_mgr_reset(7, 0), DPP_RC_DTB_MGR_NOT_EXIST,
         "slot 7 ErrorCode[0xd01]: dtb manager is not exist!!!\n"},
        {"destroy slot 63 dev 1", dpp_dtb_mgr_destory(63, 1), DPP_OK, "dpp_dtb_mgr_destory:slot 63 dev 1 done!!!"},
        {"destroy missing", dpp_dtb_mgr_destory(63, 1), DPP_OK, nullptr},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.rc, c.want) << c.desc;
        if (c.line != nullptr) {
            EXPECT_EQ(log_count(c.line), 1u) << c.desc;
        }
    }
    // Slot 63 dev 1 is gone after its destroy. The out-of-range pairs (slot 64, dev 2) also look
    // up to null, matching the bounds the create cases refused.
    EXPECT_EQ(dpp_dtb_mgr_get(63, 1), nullptr);
    EXPECT_EQ(dpp_dtb_mgr_get(64, 0), nullptr);
    EXPECT_EQ(dpp_dtb_mgr_get(0, 2), nullptr);

    // reset zero-fills in place
    DPP_DTB_MGR_T *m = dpp_dtb_mgr_get(0, 0);
    // Nonzero values are planted so the reset has something visible to clear.
    m->queue_info[4].init_flag = 1;
    m->queue_info[4].vport = 0x100;
    ASSERT_EQ(dpp_dtb_mgr_reset(0, 0), DPP_OK);
    // The same pointer comes back, so reset clears the manager in place instead of freeing and
    // allocating a new one.
    EXPECT_EQ(dpp_dtb_mgr_get(0, 0), m);
    EXPECT_EQ(m->queue_info[4].init_flag, 0u);
    EXPECT_EQ(m->queue_info[4].vport, 0u);
}

// With the allocation failing, create reports VEXA_RC_POINT_NULL, registers no manager and leaves
// g_vexa_malloc_num where it was, so nothing is half-allocated.
TEST_F(DtbDev, ManagerAllocationFailure)
{
    uint32_t before = g_vexa_malloc_num;
    vxp_user_kmalloc_fail_nth(1);
    EXPECT_EQ(dpp_dtb_mgr_create(9, 0), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dtb_mgr_get(9, 0), nullptr);
    EXPECT_EQ(g_vexa_malloc_num, before);
}

TEST_F(DtbDev, ElementOperationsNeedManagerAndInit)
{
    // Without manager 0/0, every element call below must stop at the manager check before touching
    // a queue.
    ASSERT_EQ(dpp_dtb_mgr_destory(0, 0), DPP_OK);
    vxp_user_log_clear();
    uint32_t v = 0;
    uint32_t arr[128] = {};
    DPP_DTB_QUEUE_CFG_T cfg{};
    struct Case {
        const char *desc;
        DPP_STATUS rc;
    } missing[] = {
        {"ack read", dpp_dtb_item_ack_rd(&dev(), 0, 0, 0, 0, &v)},
        {"down init", dpp_dtb_queue_down_init(&dev(), 0, &cfg)},
        {"search", dpp_dtb_queue_id_search_by_vport(&dev(), arr, &v)},
        {"queue free", dpp_dtb_queue_id_free(&dev(), 0)},
        {"user addr set", dpp_dtb_tab_up_item_user_addr_set(&dev(), 0, 0, 1, 1)},
        {"user addr clr", dpp_dtb_tab_up_item_user_addr_clr(&dev(), 0, 0)},
    };
    for (const auto &c : missing) {
        EXPECT_EQ(c.rc, DPP_RC_DTB_MGR_NOT_EXIST) << c.desc;
    }
    // The count is checked as at least six, one per refused call, because a call may print the
    // line more than once.
    EXPECT_GE(log_count("slot 0 ErrorCode[0xd01]: DTB Manager is not exist!!!\n"), 6u);
    // The fresh manager has every queue uninitialised, and queue 3 is never bound, so each call of
    // the second table meets the not-init check.
    ASSERT_EQ(dpp_dtb_init(&dev()), DPP_OK);

    vxp_user_log_clear();
    struct Uninit {
        const char *desc;
        DPP_STATUS rc;
    } uninit[] = {
        {"ack read", dpp_dtb_item_ack_rd(&dev(), 3, 1, 0, 0, &v)},
        {"ack write", dpp_dtb_item_ack_wr(&dev(), 3, 0, 0, 0, 0)},
        {"buff read", dpp_dtb_item_buff_rd(&dev(), 3, 0, 0, 0, 1, &v)},
        {"up reservation", dpp_dtb_tab_up_free_item_get(&dev(), 3, &v)},
        {"copy out", dpp_dtb_tab_up_data_get(&dev(), 3, 0, 1, &v)},
    };
    for (const auto &c : uninit) {
        EXPECT_EQ(c.rc, DPP_RC_DTB_QUEUE_NOT_INIT) << c.desc;
    }
    // Each of the five refusals prints its line once. No register write happens before the
    // refusal.
    EXPECT_EQ(log_count("dtb slot 0 queue 3 is not init.\n"), 5u);
    EXPECT_TRUE(writes().empty());
}

// Each case hits a single bound: queue below 128, direction 0 or 1, element below 32, ack word and
// buffer position below 4, plus null out-pointer, null handle and address 0 for dpp_dtb_wr32.
TEST_F(DtbDev, ElementIndexChecks)
{
    uint32_t v = 0;
    struct Case {
        const char *desc;
        DPP_STATUS rc;
        DPP_STATUS want;
    } cases[] = {
        {"queue 128", dpp_dtb_item_ack_rd(&dev(), 128, 0, 0, 0, &v), VEXA_RC_VALUE_INVALID},
        {"direction 2", dpp_dtb_item_ack_rd(&dev(), 0, 2, 0, 0, &v), VEXA_RC_VALUE_INVALID},
        {"element 32", dpp_dtb_item_ack_rd(&dev(), 0, 0, 32, 0, &v), VEXA_RC_VALUE_INVALID},
        {"word 4", dpp_dtb_item_ack_wr(&dev(), 0, 0, 0, 4, 0), VEXA_RC_VALUE_INVALID},
        {"null out", dpp_dtb_item_ack_rd(&dev(), 0, 0, 0, 0, nullptr), VEXA_RC_POINT_NULL},
        {"buff pos 4", dpp_dtb_item_buff_wr(&dev(), 0, 0, 0, 4, 1, &v), VEXA_RC_VALUE_INVALID},
        {"null handle", dpp_dtb_init(nullptr), VEXA_RC_POINT_NULL},
        {"null address", dpp_dtb_wr32(&dev(), 0, 1), VEXA_RC_POINT_NULL},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.rc, c.want) << c.desc;
    }
}

TEST_F(DtbDev, DestroyAllAtUnload)
{
    // the unload path owns device 0: give the fixture's state back first
    ASSERT_EQ(dpp_dev_pcie_channel_del(&pf_info()), DPP_OK);
    // The order matters: the PCIe channel is dropped first, then every manager, then device 0, so
    // dpp_np_init below starts from nothing.
    ASSERT_EQ(dpp_dtb_mgr_destory_all(), DPP_OK);
    ASSERT_EQ(dpp_uninit(0), DPP_OK);

    ASSERT_EQ(dpp_np_init(), 0);
    ASSERT_EQ(dpp_dtb_mgr_create(0, 0), DPP_OK);
    ASSERT_EQ(dpp_dtb_mgr_create(5, 1), DPP_OK);
    ASSERT_EQ(dpp_dtb_mgr_create(63, 0), DPP_OK);
    vxp_user_log_clear();
    // dpp_np_exit must destroy all three managers, including the dev 1 one. Every slot/dev pair
    // then looks up to null and the allocation counter returns to its value at the start.
    dpp_np_exit();
    for (uint32_t s = 0; s < 64; s++) {
        for (uint32_t d = 0; d < 2; d++) {
            EXPECT_EQ(dpp_dtb_mgr_get(s, d), nullptr) << s << "/" << d;
        }
    }
    EXPECT_EQ(log_count("dpp_dtb_mgr_destory:slot 5 dev 1 done!!!"), 1u);
    EXPECT_EQ(g_vexa_malloc_num, malloc_start());

    // what the fixture's TearDown gives back again
    ASSERT_EQ(dpp_init(0), DPP_OK);
    // TearDown expects device 0 and its channel to exist, so both are restored here.
    ASSERT_EQ(dpp_dev_pcie_channel_add(&pf_info(), fn().dev()), DPP_OK);
}

// Item size 0 is the default 16400 bytes; the ring is handed over free.
TEST_F(DtbQueue, RingGeometryAndInit)
{
    uint32_t h = 0, l = 0, th = 0, tl = 0;
    struct Case {
        uint32_t element;
    } cases[] = {{0}, {1}, {31}};
    // Elements 0, 1 and 31 cover the first, the second and the last of the 32. The second address
    // pair must lie exactly 16 bytes past the element's start.
    for (const auto &c : cases) {
        ASSERT_EQ(dpp_dtb_down_table_elemet_addr_get(&dev(), queue(), c.element, &h, &l, &th, &tl), DPP_OK);
        uint64_t want = down_elem_bus(c.element);
        EXPECT_EQ((uint64_t{h} << 32) | l, want) << c.element;
        EXPECT_EQ((uint64_t{th} << 32) | tl, want + 16) << c.element;
    }
    // A physical address above bit 36 makes the high kick word nonzero. Distinct physical and
    // virtual addresses catch any mix-up of the two.
    EXPECT_GT(block().dma_phy_addr >> 36, 0u) << "bus addresses exercise the high kick half";
    EXPECT_NE(block().dma_phy_addr, block().dma_vir_addr);
    for (uint32_t e = 0; e < 32; e++) {
        EXPECT_EQ(down_ack(e), 0u) << "no test pattern left in element " << e;
        EXPECT_EQ(up_ack(e), 0u) << e;
    }
    DPP_DTB_MGR_T *m = dpp_dtb_mgr_get(0, 0);
    EXPECT_EQ(m->queue_info[queue()].tab_down.item_size, kItemSize);
    EXPECT_EQ(m->queue_info[queue()].tab_up.item_size, kItemSize);
    EXPECT_EQ(m->queue_info[queue()].init_flag, 1u);
    EXPECT_EQ(m->queue_info[queue()].vport, 0u);

    // a custom element size is taken as given
    ASSERT_EQ(dpp_dtb_down_channel_addr_set(&dev(), queue(), block().dma_phy_addr, block().dma_vir_addr, 0x1010), DPP_OK);
    ASSERT_EQ(dpp_dtb_down_table_elemet_addr_get(&dev(), queue(), 2, &h, &l, &th, &tl), DPP_OK);
    // With item size 0x1010, element 2 starts 2 * 0x1010 = 0x2020 bytes past the ring's physical
    // base.
    EXPECT_EQ((uint64_t{h} << 32) | l, block().dma_phy_addr + 2 * 0x1010);
    EXPECT_EQ(log_count("dtb slot [0] queue [0] down init success!!!\n"), 1u);
    // Size 0 puts the default geometry back for the rest of the fixture.
    ASSERT_EQ(dpp_dtb_down_channel_addr_set(&dev(), queue(), block().dma_phy_addr, block().dma_vir_addr, 0), DPP_OK);
}

// A ring whose memory cannot be tested is not left marked initialised, so
// the lookup by vport does not find it.
TEST_F(DtbDev, FailedRingInitLeavesQueueUnused)
{
    // A virtual address of 0 fails the memory test with VEXA_RC_POINT_NULL. The queue must stay
    // with init_flag 0.
    EXPECT_EQ(dpp_dtb_down_channel_addr_set(&dev(), 6, 0xA500000000ull, 0, 0), VEXA_RC_POINT_NULL);
    EXPECT_EQ(dpp_dtb_mgr_get(0, 0)->queue_info[6].init_flag, 0u);
    uint32_t arr[128] = {};
    uint32_t n = 9;
    // The count is preset to 9 so the test can see the failed search write 0 into it.
    EXPECT_EQ(dpp_dtb_queue_id_search_by_vport(&dev(), arr, &n), DPP_RC_DTB_VPORT_NO_QUEUE);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(log_count("slot 0 ErrorCode[0xd14]: vport 0x0000 no queue not found!!!\n"), 1u);
}

TEST_F(DtbDev, SearchByVport)
{
    // rings in host memory are enough for the bookkeeping
    std::vector<uint8_t> mem(32 * kItemSize + 16);
    // Rounds the buffer start up to 16 bytes. For example, an address ending in 0x08 becomes 0x08
    // + 15 = 0x17, masked down to 0x10. The 16 spare bytes keep 32 elements inside the vector.
    uint64_t vir = (reinterpret_cast<uintptr_t>(mem.data()) + 15) & ~uint64_t{15};
    struct Init {
        uint32_t queue;
        uint16_t vport;
    } inits[] = {{7, 0x0000}, {3, 0x0000}, {5, 0x0100}, {100, 0x0000}};
    for (const auto &i : inits) {
        DPP_DEV_T d = dev();
        d.pcie_channel.vport = i.vport;
        ASSERT_EQ(dpp_dtb_down_channel_addr_set(&d, i.queue, 0xA500000000ull, vir, 0), DPP_OK);
    }
    uint32_t arr[128] = {};
    uint32_t n = 0;
    ASSERT_EQ(dpp_dtb_queue_id_search_by_vport(&dev(), arr, &n), DPP_OK);
    EXPECT_EQ(std::vector<uint32_t>(arr, arr + n), std::vector<uint32_t>({3, 7, 100})) << "ascending";
    uint32_t first = 0;
    // dpp_dtb_queue_id_get answers with the lowest queue of the handle's vport.
    ASSERT_EQ(dpp_dtb_queue_id_get(&dev(), &first), DPP_OK);
    EXPECT_EQ(first, 3u);
    DPP_DEV_T other = dev();
    other.pcie_channel.vport = 0x0100;
    ASSERT_EQ(dpp_dtb_queue_id_get(&other, &first), DPP_OK);
    EXPECT_EQ(first, 5u);
    other.pcie_channel.vport = 0x0200;
    EXPECT_EQ(dpp_dtb_queue_id_get(&other, &first), DPP_RC_DTB_VPORT_NO_QUEUE);
    EXPECT_EQ(log_count("slot 0 ErrorCode[0xd14]: vport 0x0200 no queue not found!!!\n"), 1u);
}

TEST_F(DtbQueue, QueueFreeWaitsForTheHardware)
{
    // Hold timing keeps the issued element from completing until the bed releases it.
    bed().set_dtb_queue_timing(0, queue(), 0, {np_emu::DtbTiming::Mode::hold, 0});
    uint32_t e = 0;
    ASSERT_EQ(issue(eram64_block(1), &e), DPP_OK);
    DPP_DTB_MGR_T *m = dpp_dtb_mgr_get(0, 0);
    // Vector 7 is planted to show that freeing the queue keeps owner data.
    m->queue_info[queue()].vector = 7;

    // Freeing a queue that still has an outstanding element is refused with DPP_RC_DTB_QUEUE_BUSY.
    // The init flag and write index stay unchanged.
    EXPECT_EQ(dpp_dtb_queue_id_free(&dev(), queue()), DPP_RC_DTB_QUEUE_BUSY);
    EXPECT_EQ(m->queue_info[queue()].init_flag, 1u) << "nothing changed";
    EXPECT_EQ(m->queue_info[queue()].tab_down.wr_index, 1u);

    bed().dtb_release(0, queue(), 1);
    ASSERT_EQ(dpp_dtb_tab_down_success_status_check(&dev(), queue(), e), DPP_OK);
    // Planted up-table state that a successful free must zero.
    m->queue_info[queue()].tab_up.user_addr[3] = {1, 5, 6};
    m->queue_info[queue()].tab_up.data_len[3] = 9;
    ASSERT_EQ(dpp_dtb_queue_id_free(&dev(), queue()), DPP_OK);
    EXPECT_EQ(m->queue_info[queue()].init_flag, 0u);
    EXPECT_EQ(m->queue_info[queue()].tab_down.start_vir_addr, 0u);
    EXPECT_EQ(m->queue_info[queue()].tab_up.user_addr[3].user_flag, 0u);
    EXPECT_EQ(m->queue_info[queue()].tab_up.data_len[3], 0u);
    EXPECT_EQ(m->queue_info[queue()].vector, 7u) << "owner data stays";
    // the fixture frees the queue once more: bind it again
    ASSERT_EQ(dpp_dtb_down_channel_addr_set(&dev(), queue(), block().dma_phy_addr, block().dma_vir_addr, 0), DPP_OK);
}

} // namespace
